// Motion sets built in memory, and a battle of two fighters to run them in.
//
//   Build(P1MotionSet, 50).Frame(3).Frame(4).Hits(1).Cancel(1).Frame(8, 0, 0);
//
// makes motion 50 of three frames: 3 ticks, 4 ticks with an attack that may be cancelled once it
// connects, then 8 ticks and back to motion 0.
#pragma once
#include <gtest/gtest.h>

#include "engine_frame.h"
#include "fakes.h"
#include "game/battle_state.h"
#include "game/engine.h"

// A frame box from whole numbers, as the cases write them.
void SetBox(Box& box, int x1, int y1, int x2, int y2);

class MotionBuilder {
 public:
  MotionBuilder(MotionSet& set, int motion) : set_(set), motion_(motion) {}

  // Appends a frame; the calls that follow shape it.
  MotionBuilder& Frame(int duration, int nextRule = 1, int nextTarget = 0);
  // Makes the next Frame() fill frame `frame` of the motion.
  MotionBuilder& At(int frame);

  MotionBuilder& Free();
  MotionBuilder& Posture(int posture);
  MotionBuilder& Cancel(int kind);
  MotionBuilder& SuperCancel();
  MotionBuilder& NextRelative();
  MotionBuilder& Landing(int target, bool isMotion = false, bool relative = false);
  MotionBuilder& Loop(int times, bool counted, int afterLoopFrame);
  MotionBuilder& VelX(int mode, int vel, int acc = 0);
  MotionBuilder& VelY(int mode, int vel, int acc = 0);
  MotionBuilder& Hits(int hits);
  MotionBuilder& Counter(int state);
  MotionBuilder& Body(int x1, int y1, int x2, int y2);
  MotionBuilder& Clash(int x1, int y1, int x2, int y2);
  MotionBuilder& Action(int kind, int param, int a = 0, int b = 0, int c = 0, int d = 0,
                        int e = 0);
  MotionBuilder& Condition(int kind, int a, int b = 0);
  MotionBuilder& NoChainRepeat();

  MotionFrame& frame() { return set_.motions[motion_].frames[frame_]; }

 private:
  MotionSet& set_;
  int motion_;
  int frame_ = -1;
  int actions_ = 0;
  int conditions_ = 0;
};

inline MotionBuilder Build(MotionSet& set, int motion) { return MotionBuilder(set, motion); }

// Every record of the battle cleared, both fighters placed as at a round start, each standing in
// a free motion 0 that loops for ever.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The battle loop's object work for one frame, without input, hits and drawing.
  static void RunFrame() { RunEngineFrame(); }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }
  void Tick(GameObject& object) { TickObject(object, MotionSetOf(object.owner)); }
  void Events(GameObject& object, GameObject& opponent) {
    RunActionEvents(object, MotionSetOf(object.owner), opponent, MotionSetOf(opponent.owner));
  }
  void Conditions(GameObject& object, GameObject& opponent) {
    RunConditionEvents(object, MotionSetOf(object.owner), opponent);
  }
  // Starts a motion as a switch does.
  static void Enter(GameObject& object, int motion, int frame = 0);
  // Places a child of the fighter of `owner` in the first free slot and returns it.
  static GameObject& Child(int owner, int motion);
  // The active system objects of a motion.
  static int SystemCount(int motion);

  GameObject& p1 = PlayerObjects[kOwnerP1][0];
  GameObject& p2 = PlayerObjects[kOwnerP2][0];
  MotionSet& set1 = P1MotionSet;
  MotionSet& set2 = P2MotionSet;
};
