/*
 * Builds motions in place and gives each case a fresh battle. MotionBuilder keeps a cursor on the
 * current frame of one motion, plus per-frame counts of action and condition events, and writes
 * straight into the MotionSet. EngineTest::SetUp clears every global record and then seeds both
 * fighters with a looping free stand. Enter, Child and SystemCount are the shortcuts cases use to
 * place objects and count them.
 */
#include "fixture.h"

#include <cstdlib>
#include <cstring>

void SetBox(Box& box, int x1, int y1, int x2, int y2) {
  box = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
         static_cast<int16_t>(y2)};
}

MotionBuilder& MotionBuilder::Frame(int duration, int nextRule, int nextTarget) {
  // frame_ starts at -1, so the first Frame fills frame 0. Going past kFramesPerMotion aborts the
  // test run instead of writing beyond the frames.
  if (++frame_ >= kFramesPerMotion) std::abort();
  // The event counts restart on each frame, so Action and Condition fill that frame's arrays from
  // index 0.
  actions_ = conditions_ = 0;
  MotionFrame& f = frame();
  f.duration = static_cast<uint8_t>(duration);
  f.nextRule = static_cast<uint8_t>(nextRule);
  f.nextTarget = static_cast<uint8_t>(nextTarget);
  return *this;
}

MotionBuilder& MotionBuilder::At(int frame) {
  // Set one below the target because Frame increments before writing; At(0) followed by Frame
  // rewrites frame 0.
  frame_ = frame - 1;
  return *this;
}

MotionBuilder& MotionBuilder::Free() {
  frame().free = 1;
  return *this;
}

MotionBuilder& MotionBuilder::Posture(int posture) {
  frame().posture = static_cast<uint8_t>(posture);
  return *this;
}

MotionBuilder& MotionBuilder::Cancel(int kind) {
  frame().cancelKind = static_cast<uint8_t>(kind);
  return *this;
}

MotionBuilder& MotionBuilder::SuperCancel() {
  frame().superCancel = 1;
  return *this;
}

MotionBuilder& MotionBuilder::NextRelative() {
  frame().nextRelative = 1;
  return *this;
}

MotionBuilder& MotionBuilder::Landing(int target, bool isMotion, bool relative) {
  frame().landingTarget = static_cast<uint8_t>(target);
  frame().landingIsMotion = isMotion;
  frame().landingRelative = relative;
  return *this;
}

MotionBuilder& MotionBuilder::Loop(int times, bool counted, int afterLoopFrame) {
  frame().loopTimes = static_cast<uint8_t>(times);
  frame().loopFlag = counted;
  frame().afterLoopFrame = static_cast<uint8_t>(afterLoopFrame);
  return *this;
}

MotionBuilder& MotionBuilder::VelX(int mode, int vel, int acc) {
  frame().velXMode = static_cast<uint8_t>(mode);
  frame().velX = static_cast<int16_t>(vel);
  frame().accX = static_cast<int16_t>(acc);
  return *this;
}

MotionBuilder& MotionBuilder::VelY(int mode, int vel, int acc) {
  frame().velYMode = static_cast<uint8_t>(mode);
  frame().velY = static_cast<int16_t>(vel);
  frame().accY = static_cast<int16_t>(acc);
  return *this;
}

MotionBuilder& MotionBuilder::Hits(int hits) {
  frame().attackHits = static_cast<uint8_t>(hits);
  return *this;
}

MotionBuilder& MotionBuilder::Counter(int state) {
  frame().counterState = static_cast<uint8_t>(state);
  return *this;
}

MotionBuilder& MotionBuilder::Body(int x1, int y1, int x2, int y2) {
  SetBox(frame().bodyBox, x1, y1, x2, y2);
  return *this;
}

MotionBuilder& MotionBuilder::Clash(int x1, int y1, int x2, int y2) {
  for (Box& box : frame().clashBoxes) {
    // A box whose corners coincide, as after SetUp zeroes the set, counts as empty. The first
    // empty box is filled, and when none is empty the call changes nothing.
    if (box.x1 != box.x2 || box.y1 != box.y2) continue;
    SetBox(box, x1, y1, x2, y2);
    break;
  }
  return *this;
}

MotionBuilder& MotionBuilder::Action(int kind, int param, int a, int b, int c, int d, int e) {
  FrameEvent& event = frame().actionEvents[actions_++];
  event = {static_cast<uint8_t>(kind), static_cast<uint8_t>(param), static_cast<int16_t>(a),
           static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d),
           static_cast<int16_t>(e), 0, 0, 0, 0};
  return *this;
}

MotionBuilder& MotionBuilder::Condition(int kind, int a, int b) {
  FrameEvent& event = frame().conditionEvents[conditions_++];
  event = {static_cast<uint8_t>(kind), 0, static_cast<int16_t>(a), static_cast<int16_t>(b),
           0, 0, 0, 0, 0, 0, 0};
  return *this;
}

MotionBuilder& MotionBuilder::NoChainRepeat() {
  // Applies to the whole motion, whichever frame is current.
  set_.motions[motion_].header.noChainRepeat = 1;
  return *this;
}

void EngineTest::SetUp() {
  for (MotionSet* set : {&P1MotionSet, &P2MotionSet, &SystemMotionSet})
    std::memset(static_cast<void*>(set), 0, sizeof(MotionSet));
  std::memset(static_cast<void*>(PlayerObjects), 0, sizeof PlayerObjects);
  std::memset(static_cast<void*>(SystemObjects), 0, sizeof SystemObjects);
  Battle = BattleState{};
  Camera = CameraState{};
  for (int i = 0; i < 2; ++i) TurnDelay[i] = TradeLifeBaseline[i] = TradeCounters[i] = 0;
  ResetFakes();
  ResetFighter(p1, kOwnerP1);
  ResetFighter(p2, kOwnerP2);
  // System objects go through ResetFighter too; the pool test shows an owner of kOwnerSystem
  // leaves them inactive at x 0.
  for (GameObject& object : SystemObjects) ResetFighter(object, kOwnerSystem);
  // A 10-tick free frame with a body box 40 wide and 80 tall, standing on the feet.
  Build(set1, kMotionStand).Frame(10, 2, 0).Free().Body(-20, -80, 20, 0);
  Build(set2, kMotionStand).Frame(10, 2, 0).Free().Body(-20, -80, 20, 0);
}

void EngineTest::Enter(GameObject& object, int motion, int frame) {
  object.motion = static_cast<uint8_t>(motion);
  object.frame = static_cast<uint8_t>(frame);
  // Zeroing both tick counters makes the next tick treat the frame as just entered, as the entry
  // tests expect.
  object.frameTime = 0;
  object.frameTick = 0;
}

GameObject& EngineTest::Child(int owner, int motion) {
  GameObject child{};
  child.owner = owner;
  child.active = 1;
  child.parentSlot = 0;
  child.motion = static_cast<uint8_t>(motion);
  // posY is kept in thousandths of y (420 becomes 420000), as ResetFighter does for x.
  child.posY = 420000.0f;
  child.y = 420;
  SpawnObject(child, kSpawn);
  // SpawnObject writes the slot into the local copy, and the reference returned is the pooled
  // object. When the side is full, slotIndex stays at 0 and this returns the fighter itself.
  return PlayerObjects[owner][child.slotIndex];
}

int EngineTest::SystemCount(int motion) {
  int count = 0;
  // Each matching object adds 1, since the comparison gives 0 or 1.
  for (const GameObject& object : SystemObjects) count += object.active && object.motion == motion;
  return count;
}
