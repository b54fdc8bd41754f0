// The scripted steps of motion frames: action events after the objects moved, condition events
// after hit detection.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game/battle_links.h"
#include "game/battle_state.h"
#include "game/engine.h"
#include "game/resources.h"

namespace {

constexpr int kReactionRowTech = 3;

// Life and gauge have no limits here, but runaway data must not overflow them.
int32_t Add(int32_t value, int64_t change) {
  // The sum is taken in 64 bits so it cannot wrap before the clamp; INT32_MAX - 10 plus 100 gives
  // INT32_MAX.
  const int64_t sum = value + change;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// Facing 0 moves forward along +x and facing 1 along -x; event offsets are multiplied by this to
// mirror them.
int Sign(const GameObject& object) { return object.facing == 0 ? 1 : -1; }
uint8_t Opposite(uint8_t facing) { return facing == 0 ? 1 : 0; }

void FollowHolder(GameObject& object, const GameObject& holder) {
  // Positions are kept in thousandths of a pixel, so the hold offset is scaled by 1000 and
  // mirrored by the holder's facing.
  object.posX = holder.posX + static_cast<float>(object.holdOffsetX * Sign(holder) * 1000);
  object.posY = holder.posY + static_cast<float>(object.holdOffsetY * 1000);
}

void TechReset(GameObject& object) {
  StartMotion(object, kMotionHitBody);
  UpdateFacing(1, object.owner);
  object.frame = 0;
}

// Breaks a hold. Both fighters lose the catch and the command lock, restart in the hit-body motion
// and take the tech reaction with 18 frames of stun. With throwSide 0, the held one lands 30
// pixels right of the holder facing 1, and the holder faces 0; throwSide 1 mirrors this.
void TechThrow(GameObject& object, GameObject& holder) {
  GameObject spark;
  MakeEffectObject(spark, kOwnerSystem, kSystemHitSpark, 0, holder.x, holder.y - 100, 1, 0);
  SpawnObject(spark, kSpawn);
  object.techActive = holder.techActive = 0;
  object.caught = holder.caught = 0;
  object.commandsLocked = holder.commandsLocked = 0;
  object.holdFollow = 0;
  TechReset(object);
  TechReset(holder);
  if (holder.throwSide == 0) {
    object.facing = 1;
    object.posX = holder.posX + 30000.0f;
    holder.facing = 0;
  } else {
    object.facing = 0;
    object.posX = holder.posX - 30000.0f;
    holder.facing = 1;
  }
  object.hitFromSide = holder.facing;
  holder.hitFromSide = object.facing;
  for (GameObject* both : {&object, &holder}) {
    both->inReaction = 1;
    both->beingHit = 1;
    both->reactionRow = kReactionRowTech;
    both->stun = 18;
  }
}

// Spawns a copy of the object in motion event.param, offset by (a, b) pixels with a mirrored by
// facing. Nothing spawns unless frame 0 of that motion is in the record.
void SpawnChild(const GameObject& object, const FrameEvent& event) {
  if (!InRecord(event.param, 0)) return;
  GameObject child{};
  // Only the fields declared before `active` are copied; the rest start zeroed from child{} and
  // are set below.
  std::memcpy(&child, &object, offsetof(GameObject, active));
  child.active = 1;
  child.parentSlot = object.slotIndex;
  child.facing = object.facing;
  child.motion = event.param;
  child.drawLayer = object.drawLayer;
  child.posX = object.posX + static_cast<float>(1000 * event.a * Sign(object));
  child.posY = object.posY + static_cast<float>(1000 * event.b);
  child.x = WholePixels(child.posX);
  child.y = WholePixels(child.posY);
  child.ignoreScreenEdge = 1;
  // Bits of c and d switch child options. For example, c = 5 makes the child die when the parent
  // is hit and stay bound at offset (a, b).
  const uint8_t c = static_cast<uint8_t>(event.c);
  const uint8_t d = static_cast<uint8_t>(event.d);
  child.diesWhenParentHit = (c & 1) != 0;
  child.noMirror = (c & 2) != 0;
  if (c & 4) {
    child.boundToParent = 1;
    child.boundOffsetX = event.a;
    child.boundOffsetY = event.b;
  }
  child.freezeWithParentStop = (c & 8) != 0;
  child.diesWhenParentMotionEnds = (c & 32) != 0;
  child.noShadow = (d & 1) != 0;
  child.stopFreezesOwner = (d & 8) != 0;
  child.extraStopFreezesOwner = (d & 128) != 0;
  SpawnObject(child, kSpawn);
}

// Starts the darkening with fixed timing. It either freezes the whole battle (c 0) or freezes only
// the opponent for d ticks. The active command's gauge cost is not floored at zero.
void StartSuper(GameObject& object, GameObject& opponent, const FrameEvent& event) {
  PlaySoundEffect(SoundCutin);
  Battle.darkenActive = 1;
  Battle.darkenPhase = 0;
  Battle.darkenDivisor = 5;
  Battle.darkenLength = 30;
  Battle.darkenMax = 128;
  if (event.c == 0)
    Battle.darkenFreeze = 1;
  else
    opponent.freezeTimer = event.d;
  object.gauge = Add(object.gauge, -int64_t{CommandAt(object, object.activeCommand).gaugeCost});
  GameObject flash;
  MakeEffectObject(flash, kOwnerSystem, kSystemSuperFlash, object.facing,
                   object.x + event.a * Sign(object), object.y + event.b, 1, 0);
  SpawnObject(flash, kSpawn);
  GameObject cutIn;
  MakeEffectObject(cutIn, object.owner, kMotionSuperCutIn, object.facing, Camera.x + 320, 420, 0,
                   1);
  SpawnObject(cutIn, kSpawn);
}

// Runs every tick while d is 0 or less, keeping the opponent caught and pending into motion param
// at hold offset (a, b).
void Catch(GameObject& object, GameObject& opponent, const FrameEvent& event) {
  opponent.pendingMotion = event.param;
  opponent.holdOffsetX = event.a;
  opponent.holdOffsetY = event.b;
  opponent.caughtAngle = event.c;
  opponent.facing = Opposite(object.facing);
  opponent.caught = 1;
  opponent.pending = 0;
  opponent.holdFollow = 1;
  // The holder shifts so the held point stays 30 to 610 pixels right of Camera.x. With Camera.x 0,
  // posX 20000, facing 0 and a = -10, the held point is 10000, below 30000, so posX becomes 40000.
  const double held = static_cast<double>(object.posX) + 1000.0 * event.a * Sign(object);
  const double h = std::trunc(held);
  const double left = (Camera.x + 30) * 1000.0;
  const double right = (Camera.x + 610) * 1000.0;
  if (h < left)
    object.posX = static_cast<float>(object.posX + (left - h));
  else if (h > right)
    object.posX = static_cast<float>(object.posX - (h - right));
  object.x = WholePixels(object.posX);
}

// The thrown fighter's waiting switch is its own and no command's: a command it matched while
// held must not be able to refuse the throw, so the switch is marked as an event's.
void Release(GameObject& object, GameObject& opponent, const FrameEvent& event) {
  opponent.holdFollow = 0;
  opponent.caught = 0;
  opponent.commandsLocked = 0;
  opponent.posX = object.posX + static_cast<float>(1000 * event.a * Sign(object));
  opponent.posY = object.posY + static_cast<float>(1000 * event.b);
  // A knocked-out opponent is only placed and freed; it gets no reaction motion or stun.
  if (opponent.ko) return;
  opponent.pendingMotion = event.param;
  opponent.pendingFromCommand = 0;
  opponent.reactionRow = event.e;
  opponent.stun = ReactionAt(event.e).stun;
  opponent.hitFromSide = Opposite(opponent.facing);
  opponent.beingHit = 1;
  opponent.inReaction = 1;
  opponent.pending = 1;
  opponent.pendingTimer = -1;
}

// c 0 changes the object's own values, c 1 the opponent's, and other values change nothing. Own a
// and b both 0 means paying the active command's gauge cost instead. Only the opponent's gauge is
// floored at zero.
void ChangeLifeAndGauge(GameObject& object, GameObject& opponent, const FrameEvent& event) {
  if (event.c == 0) {
    if (event.a == 0 && event.b == 0) {
      object.gauge = Add(object.gauge, -int64_t{CommandAt(object, object.activeCommand).gaugeCost});
    } else {
      object.life = Add(object.life, event.a);
      object.gauge = Add(object.gauge, event.b);
    }
  } else if (event.c == 1) {
    opponent.life = Add(opponent.life, event.a);
    opponent.gauge = Add(opponent.gauge, event.b);
    if (opponent.gauge < 0) opponent.gauge = 0;
  }
}

// how 0 flips. how 1 faces the opponent, giving facing 1 when at or right of it. how 2 flips only
// while back is held and turns a caught opponent too. Other values do nothing.
void Turn(GameObject& object, GameObject& opponent, int how) {
  if (how == 0) {
    object.facing = Opposite(object.facing);
  } else if (how == 1) {
    object.facing = object.x >= opponent.x ? 1 : 0;
  } else if (how == 2 && object.holdBack > 0) {
    object.facing = Opposite(object.facing);
    if (opponent.caught) opponent.facing = Opposite(opponent.facing);
  }
}

void MoveWithPush(GameObject& object, GameObject& opponent, const FrameEvent& event,
                  const MotionSet& set, const MotionSet& opponentSet) {
  // The pixel x and the thousandths posX move together so they stay in step before PushApart
  // separates the two bodies.
  const int forward = event.a * Sign(object);
  object.x = static_cast<int16_t>(object.x + forward);
  object.posX += static_cast<float>(1000 * forward);
  object.y = static_cast<int16_t>(object.y + event.b);
  object.posY += static_cast<float>(1000 * event.b);
  PushApart(object, opponent, set, opponentSet);
}

void CountProjectiles(const GameObject& object, int change) {
  GameObject* fighter = SideFighter(object);
  if (fighter == nullptr) return;
  const int32_t count = fighter->projectileCount + change;
  fighter->projectileCount = count < 0 ? 0 : count;
}

void RunKind6(GameObject& object, GameObject& opponent, const FrameEvent& event,
              const MotionSet& set, const MotionSet& opponentSet) {
  switch (event.param) {
    case 3:
      if (event.a == 255) {
        object.afterimageOn = 0;
      } else {
        object.afterimageOn = 1;
        object.afterimageClear = 1;
        object.afterimageInterval = event.c;
        object.afterimageFlash = event.a;
      }
      return;
    case 4:
      ChangeLifeAndGauge(object, opponent, event);
      return;
    case 5:
      Turn(object, opponent, event.a);
      return;
    case 12:
      MoveWithPush(object, opponent, event, set, opponentSet);
      return;
    case 100:
      CountProjectiles(object, 1);
      return;
    case 101:
      CountProjectiles(object, -1);
      return;
    default:
      return;
  }
}

// Kinds 1, 2 and 6 act only on a frame's first tick. The catch of kind 4 repeats every tick, while
// its release is first-tick only. Kind 255 marks the owner's KO fall done.
void RunActionEvent(GameObject& object, GameObject& opponent, const FrameEvent& event,
                    bool firstTick, const MotionSet& set, const MotionSet& opponentSet) {
  switch (event.kind) {
    case 1:
      if (firstTick) SpawnChild(object, event);
      return;
    case 2:
      if (firstTick && event.param == 50) StartSuper(object, opponent, event);
      return;
    case 4:
      if (event.d <= 0)
        Catch(object, opponent, event);
      else if (firstTick)
        Release(object, opponent, event);
      return;
    case 6:
      if (firstTick) RunKind6(object, opponent, event, set, opponentSet);
      return;
    case 255:
      if (object.owner == kOwnerP1) Battle.koFallDoneP1 = 1;
      if (object.owner == kOwnerP2) Battle.koFallDoneP2 = 1;
      return;
    default:
      return;
  }
}

// Where a condition event's jump leads; false when that lies outside the record.
bool JumpInRecord(const GameObject& object, int16_t target, JumpPoint& to) {
  to = JumpTarget(target, object.motion);
  return InRecord(to.motion, to.frame);
}

// Schedules the jump rather than switching now; pendingFromCommand 0 marks it as an event's.
void ArmJump(GameObject& object, const JumpPoint& to) {
  object.pending = 1;
  object.pendingTimer = -1;
  object.pendingFromCommand = 0;
  object.pendingMotion = static_cast<uint8_t>(to.motion);
  object.pendingFrame = static_cast<uint8_t>(to.frame);
}

bool ClashBoxOverlaps(const GameObject& object, const MotionFrame& frame) {
  for (const Box& box : frame.clashBoxes) {
    // A box with equal corners is empty and skipped; the first overlapping box ends the search.
    if (box.x1 == box.x2 && box.y1 == box.y2) continue;
    if (UpdateClashList(object.owner, kClashTest, ToWorldRect(box, object))) return true;
  }
  return false;
}

bool ThrowReaches(const GameObject& object, const MotionFrame& frame, const GameObject& opponent) {
  // A throw needs both main objects (slot 0), at most 100 pixels apart and at the same y. The
  // thrower's frame must be standing or crouching, and the opponent must not be
  // throw-invulnerable.
  if (object.slotIndex != 0 || opponent.slotIndex != 0) return false;
  if (std::abs(object.x - opponent.x) > 100) return false;
  if (frame.posture != kPostureStanding && frame.posture != kPostureCrouching) return false;
  return object.y == opponent.y && opponent.throwInvuln == 0;
}

// Runs one condition event; `clashed` carries a clash found by an earlier event of the call.
void RunConditionEvent(GameObject& object, GameObject& opponent, const FrameEvent& event,
                       const MotionFrame& frame, bool& clashed) {
  JumpPoint to = {};
  switch (event.kind) {
    case 3: {
      // b 0 needs attackHit and b 1 needs attackConnected; any other b is always met.
      const bool met = event.b == 0 ? object.attackHit : event.b == 1 ? object.attackConnected : 1;
      if (!met || !JumpInRecord(object, event.a, to)) return;
      ArmJump(object, to);
      object.commandsLocked = 1;
      return;
    }
    case 4:
      if (!object.ko || !JumpInRecord(object, event.a, to)) return;
      // Unlike the other kinds, this switches motion and frame at once, with timing reset.
      object.pending = 0;
      object.frameTime = 0;
      object.frameTick = 0;
      object.motion = static_cast<uint8_t>(to.motion);
      object.frame = static_cast<uint8_t>(to.frame);
      return;
    case 5:
      // Once a clash is found, the clash list is not tested again; later kind-5 events of the call
      // reuse the result.
      clashed = clashed || ClashBoxOverlaps(object, frame);
      if (!clashed || !JumpInRecord(object, event.a, to)) return;
      ArmJump(object, to);
      object.commandsLocked = 1;
      return;
    case 52:
      if (!ThrowReaches(object, frame, opponent) || !JumpInRecord(object, event.a, to)) return;
      // throwSide 1 means the thrower is to the right, and TechThrow places the fighters from it.
      // Resetting caughtTicks restarts the tech window that RunActionEvents checks.
      object.throwSide = object.x > opponent.x ? 1 : 0;
      opponent.caughtTicks = 0;
      ArmJump(object, to);
      PlaySoundEffect(SoundCatch);
      return;
    default:
      return;
  }
}

}  // namespace

// Facing 1 mirrors the box about the object's x, while y is never mirrored. A box from -10 to 30
// at x 100 facing 1 spans 70 to 110.
WorldRect ToWorldRect(const Box& box, const GameObject& object) {
  int16_t left = box.x1;
  int16_t right = box.x2;
  if (object.facing == 1) {
    left = static_cast<int16_t>(-box.x2);
    right = static_cast<int16_t>(-box.x1);
  }
  return {static_cast<int16_t>(left + object.x), static_cast<int16_t>(box.y1 + object.y),
          static_cast<int16_t>(right + object.x), static_cast<int16_t>(box.y2 + object.y)};
}

void RunActionEvents(GameObject& object, const MotionSet& set, GameObject& opponent,
                     const MotionSet& opponentSet) {
  // Nothing runs for an inactive object, during a battle-wide freeze, a per-tick freeze or hit
  // stop, nor for a child tied to a parent in hit stop.
  if (!object.active || Battle.freezeAll || object.frozenThisTick || object.hitStop > 0) return;
  const GameObject* parent = object.freezeWithParentStop ? ParentOf(object) : nullptr;
  if (parent != nullptr && parent->hitStop > 0) return;
  // A held object follows its holder before events run, and a tech within 7 caught ticks breaks
  // the hold.
  if (object.caught) {
    if (object.holdFollow) FollowHolder(object, opponent);
    if (object.techActive && object.caughtTicks <= 7) TechThrow(object, opponent);
  }
  object.x = WholePixels(object.posX);
  opponent.x = WholePixels(opponent.posX);
  const MotionFrame& frame = CurrentFrame(object, set);
  // One-shot events fire only on the first tick of a frame: frameTime 0 with frameTick 1.
  const bool firstTick = object.frameTime == 0 && object.frameTick == 1;
  for (const FrameEvent& event : frame.actionEvents)
    RunActionEvent(object, opponent, event, firstTick, set, opponentSet);
}

void RunConditionEvents(GameObject& object, const MotionSet& set, GameObject& opponent) {
  if (!object.active) return;
  bool clashed = false;
  for (int i = 0; i < 5; ++i) {
    // The frame is read again on each pass because a kind-4 event switches motion and frame at
    // once, so later slots come from the new frame.
    const MotionFrame& frame = CurrentFrame(object, set);
    RunConditionEvent(object, opponent, frame.conditionEvents[i], frame, clashed);
  }
}
