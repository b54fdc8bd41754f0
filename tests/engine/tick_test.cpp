// Stop counters, frame stepping, landing and physics, tick by tick.
#include <vector>

#include "fixture.h"

namespace {

class Stepping : public EngineTest {};

// Only the first nonzero counter runs down, in the order hitStop, freezeTimer, skipTick,
// extraStop. With {2,3,1,4}, hitStop drops to 1 and the rest stay. Any nonzero counter freezes the
// tick.
TEST_F(Stepping, StopCountersRunDownOneAtATimeInTheirOrder) {
  struct Case {
    int hitStop, freezeTimer, skipTick, extraStop;
    int wantHitStop, wantFreezeTimer, wantSkipTick, wantExtraStop;
    bool frozen;
  };
  const Case cases[] = {
      {2, 3, 1, 4, 1, 3, 1, 4, true},  {0, 3, 1, 4, 0, 2, 1, 4, true},
      {0, 0, 1, 4, 0, 0, 0, 4, true},  {0, 0, 0, 4, 0, 0, 0, 3, true},
      {0, 0, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    p1.hitStop = static_cast<int16_t>(c.hitStop);
    p1.freezeTimer = c.freezeTimer;
    p1.skipTick = static_cast<uint8_t>(c.skipTick);
    p1.extraStop = static_cast<int16_t>(c.extraStop);
    Tick(p1);
    EXPECT_EQ(p1.hitStop, c.wantHitStop);
    EXPECT_EQ(p1.freezeTimer, c.wantFreezeTimer);
    EXPECT_EQ(p1.skipTick, c.wantSkipTick);
    EXPECT_EQ(p1.extraStop, c.wantExtraStop);
    EXPECT_EQ(p1.frozenThisTick, c.frozen);
    EXPECT_EQ(p1.frameTick, c.frozen ? 0 : 1) << "a frozen tick does not step the frame";
  }
}

// p1's hitStop freezes its child, but a system-side effect with the same flag, whose parent slot 0
// holds the same stop, still ticks.
TEST_F(Stepping, ChildFrozenWithItsParentsStopOnlyOnAPlayerSide) {
  p1.hitStop = 3;
  GameObject& child = Child(kOwnerP1, 40);
  child.freezeWithParentStop = 1;
  Tick(child);
  EXPECT_TRUE(child.frozenThisTick);
  EXPECT_EQ(child.frameTick, 0);

  GameObject effect;
  MakeEffectObject(effect, kOwnerSystem, 50, 0, 0, 420, 0, 0);
  effect.freezeWithParentStop = 1;
  SpawnObject(effect, kSpawn);
  SystemObjects[effect.slotIndex].parentSlot = 0;
  SystemObjects[0].hitStop = 3;
  Tick(SystemObjects[effect.slotIndex]);
  EXPECT_FALSE(SystemObjects[effect.slotIndex].frozenThisTick);
}

TEST_F(Stepping, ChildStopMakesItsFighterSkipTheSameTicksOneFrameLater) {
  GameObject& child = Child(kOwnerP1, 40);
  // A 99-tick frame whose rule 2 jumps back to frame 0 keeps the child in motion 40 for the whole
  // run.
  Build(set1, 40).Frame(99, 2, 0);
  child.stopFreezesOwner = 1;
  child.hitStop = 5;
  std::vector<int> fighterFrozen;
  for (int frame = 0; frame < 8; ++frame) {
    RunFrame();
    fighterFrozen.push_back(p1.frozenThisTick);
  }
  // The child's five stop ticks show in the fighter as frames 1 through 5, one frame behind.
  EXPECT_EQ(fighterFrozen, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(Stepping, FreezeAllStopsTicksAndMoves) {
  Battle.freezeAll = 1;
  p1.velX = 500;
  p1.hitStop = 2;
  Tick(p1);
  ApplyPhysics(p1);
  EXPECT_EQ(p1.hitStop, 2);
  EXPECT_EQ(p1.frameTick, 0);
  // 220000 is p1's starting posX; under freezeAll, velX does not move it and hitStop does not
  // count down.
  EXPECT_EQ(p1.posX, 220000.0f);
}

struct FrameRuleCase {
  const char* rule;
  void (*build)(MotionSet&);
  int startFrame;
  int ticks;
  int motion, frame, motionEnded;
};

// Each case enters motion 30 at startFrame, ticks the given number of times and checks where p1
// ends. Motion targets must stay below 100 and frame targets below 20. A relative target is added
// to the current motion or frame modulo 256, so 30 + 240 gives 14 and 2 + 255 gives 1.
const FrameRuleCase kFrameRules[] = {
    {"a frame of duration 3 lasts 3 ticks", [](MotionSet& s) { Build(s, 30).Frame(3).Frame(5); },
     0, 3, 30, 0, 0},
    {"then the next frame starts", [](MotionSet& s) { Build(s, 30).Frame(3).Frame(5); }, 0, 4, 30,
     1, 0},
    {"rule 0 ends the motion into its target",
     [](MotionSet& s) {
       Build(s, 30).Frame(2, 0, 40);
       Build(s, 40).Frame(9);
     },
     0, 3, 40, 0, 1},
    {"motionEnded lasts one tick",
     [](MotionSet& s) {
       Build(s, 30).Frame(2, 0, 40);
       Build(s, 40).Frame(9);
     },
     0, 4, 40, 0, 0},
    {"a relative motion target adds the current motion",
     [](MotionSet& s) {
       Build(s, 30).Frame(2, 0, 5).NextRelative();
       Build(s, 35).Frame(9);
     },
     0, 3, 35, 0, 1},
    {"a motion target of 100 or more is refused",
     [](MotionSet& s) { Build(s, 30).Frame(2, 0, 120); }, 0, 3, 30, 0, 0},
    {"a relative motion target wraps at 256",
     [](MotionSet& s) {
       Build(s, 30).Frame(2, 0, 240).NextRelative();
       Build(s, 14).Frame(9);
     },
     0, 3, 14, 0, 1},
    {"a relative motion target of 255 is one back",
     [](MotionSet& s) {
       Build(s, 30).Frame(2, 0, 255).NextRelative();
       Build(s, 29).Frame(9);
     },
     0, 3, 29, 0, 1},
    {"a wrapped relative motion target past the record is refused",
     [](MotionSet& s) { Build(s, 30).Frame(2, 0, 200).NextRelative(); }, 0, 3, 30, 0, 0},
    {"rule 1 on frame 19 is refused",
     [](MotionSet& s) { Build(s, 30).At(19).Frame(1, 1); }, 19, 2, 30, 19, 0},
    {"rule 2 jumps to a frame", [](MotionSet& s) { Build(s, 30).Frame(1).Frame(1, 2, 0); }, 0, 3,
     30, 0, 0},
    {"a relative frame target adds the current frame",
     [](MotionSet& s) { Build(s, 30).Frame(1).Frame(1, 2, 2).NextRelative().Frame(1).Frame(9); },
     0, 3, 30, 3, 0},
    {"a relative frame target of 255 is one back",
     [](MotionSet& s) { Build(s, 30).Frame(1).Frame(1).Frame(1, 2, 255).NextRelative().Frame(9); },
     0, 4, 30, 1, 0},
    {"a relative after-loop frame of 255 is one back",
     [](MotionSet& s) {
       // The after-loop frame of 255, taken from frame 2, must land on frame 1 by the fourth tick.
       Build(s, 30).Frame(1).Frame(1).Frame(1, 2, 0).Loop(1, true, 255).Landing(0, false, true);
     },
     0, 4, 30, 1, 0},
    {"a frame target of 20 or more is refused",
     [](MotionSet& s) { Build(s, 30).Frame(1, 2, 20); }, 0, 2, 30, 0, 0},
    {"an unknown rule starts the frame again", [](MotionSet& s) { Build(s, 30).Frame(2, 7); }, 0,
     3, 30, 0, 0},
    {"a duration of 255 never ends", [](MotionSet& s) { Build(s, 30).Frame(255, 0, 40); }, 0, 600,
     30, 0, 0},
    {"an empty motion ends at once into motion 0", [](MotionSet&) {}, 0, 1, 0, 0, 1},
    {"rule 1 into a frame of duration 0 ends the motion a tick later",
     [](MotionSet& s) { Build(s, 30).Frame(1).Frame(0, 0, 0); }, 0, 3, 0, 0, 1},
};

TEST_F(Stepping, FrameRules) {
  for (const FrameRuleCase& c : kFrameRules) {
    SetUp();
    c.build(set1);
    Enter(p1, 30, c.startFrame);
    for (int i = 0; i < c.ticks; ++i) Tick(p1);
    EXPECT_EQ(p1.motion, c.motion) << c.rule;
    EXPECT_EQ(p1.frame, c.frame) << c.rule;
    EXPECT_EQ(p1.motionEnded, c.motionEnded) << c.rule;
  }
}

TEST_F(Stepping, CountedLoopLeavesAfterItsLastRound) {
  for (bool counted : {true, false}) {
    SetUp();
    // Frame 1 jumps back to frame 0 under a loop of 3 rounds, with frame 2 as its after-loop
    // frame. When counted, frame 1 leaves for frame 2 on its third visit (tick 7); uncounted, it
    // keeps alternating.
    Build(set1, 30).Frame(1).Frame(1, 2, 0).Loop(3, counted, 2).Frame(9);
    Enter(p1, 30);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
      Tick(p1);
      frames.push_back(p1.frame);
    }
    const std::vector<int> want = counted ? std::vector<int>{0, 1, 0, 1, 0, 1, 2, 2}
                                          : std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(frames, want) << (counted ? "counted" : "for ever");
  }
}

struct LandingCase {
  const char* rule;
  void (*prepare)(GameObject&, MotionSet&);
  int sound;
  bool lying;
  int motion, frame;
};

// The relative cases count from motion 30: 5 gives 35, 240 gives 29 + ... wraps to 14, and 255
// gives 29. A frame target of 25 is past frame 19 and is ignored.
const LandingCase kLandings[] = {
    {"lands into the frame target with the landing sound",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(2); }, 3, false, 30, 2},
    {"a hit object lands lying with the down sound",
     [](GameObject& o, MotionSet& s) {
       Build(s, 30).Frame(50);
       o.beingHit = 1;
     },
     5, true, 30, 0},
    {"an object that cannot be juggled lands lying",
     [](GameObject& o, MotionSet& s) {
       Build(s, 30).Frame(50);
       o.noJuggle = 1;
     },
     5, true, 30, 0},
    {"a motion target starts that motion",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(47, true); }, 3, false, 47, 0},
    {"a relative motion target adds the current motion",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(5, true, true); }, 3, false,
     35, 0},
    {"a relative motion target wraps at 256",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(240, true, true); }, 3, false,
     14, 0},
    {"a relative motion target of 255 is one back",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(255, true, true); }, 3, false,
     29, 0},
    {"a frame target outside the record keeps the frame",
     [](GameObject&, MotionSet& s) { Build(s, 30).Frame(50).Landing(25); }, 3, false, 30, 0},
};

TEST_F(Stepping, Landing) {
  for (const LandingCase& c : kLandings) {
    SetUp();
    c.prepare(p1, set1);
    Enter(p1, 30);
    // posY counts thousandths of a pixel, so 420001 is one unit past the floor at 420000; with
    // velY 300 one tick lands it.
    p1.posY = 420001.0f;
    p1.velY = 300;
    p1.inReaction = 1;
    p1.stun = 40;
    Tick(p1);
    EXPECT_EQ(p1.posY, 420000.0f) << c.rule;
    EXPECT_EQ(p1.velY, 0) << c.rule;
    EXPECT_FALSE(p1.inReaction) << c.rule;
    EXPECT_EQ(p1.stun, 0) << c.rule;
    EXPECT_EQ(Fakes.soundSlots, std::vector<int>{c.sound}) << c.rule;
    EXPECT_EQ(p1.lying, c.lying) << c.rule;
    EXPECT_EQ(p1.motion, c.motion) << c.rule;
    EXPECT_EQ(p1.frame, c.frame) << c.rule;
    EXPECT_EQ(p1.frameTick, 0) << c.rule;
    // Exactly one landing dust object is spawned, in system slot 1, at p1's pixel position 220,
    // 420.
    ASSERT_EQ(SystemCount(kSystemLandingDust), 1) << c.rule;
    EXPECT_EQ(SystemObjects[1].x, 220);
    EXPECT_EQ(SystemObjects[1].y, 420);
  }
}

TEST_F(Stepping, NoLandingWhileRisingBelowTheFloor) {
  Build(set1, 30).Frame(50).Landing(2);
  Enter(p1, 30);
  p1.posY = 420001.0f;
  p1.velY = 100;
  p1.accY = -100;
  Tick(p1);
  EXPECT_EQ(p1.posY, 420001.0f);
  EXPECT_TRUE(Fakes.soundSlots.empty());
}

TEST_F(Stepping, FallingThroughTheFloorStopsJustBelowItAndLandsNextTick) {
  Build(set1, 30).Frame(50).Landing(1).Frame(9);
  Enter(p1, 30);
  p1.posY = 419000.0f;
  p1.velY = 200;
  Tick(p1);
  ApplyPhysics(p1);
  // The fall would carry the object past 420000, so physics holds it at 420001, one unit beyond.
  // The next Tick snaps it to 420000 and takes frame target 1.
  EXPECT_EQ(p1.posY, 420001.0f);
  EXPECT_EQ(p1.y, 420);
  Tick(p1);
  EXPECT_EQ(p1.posY, 420000.0f);
  EXPECT_EQ(p1.frame, 1);
}

TEST_F(Stepping, ReactionFrictionStopsAtZeroInsteadOfReversing) {
  for (bool hit : {true, false}) {
    SetUp();
    p1.beingHit = hit;
    p1.velX = 100;
    p1.accX = -70;
    ApplyPhysics(p1);
    // 100 − 70 = 30, and the next step would give −40. For a hit object, friction stops at 0 and
    // clears accX; an object not being hit goes on to −40.
    EXPECT_EQ(p1.velX, 30);
    ApplyPhysics(p1);
    EXPECT_EQ(p1.velX, hit ? 0 : -40);
    EXPECT_EQ(p1.accX, hit ? 0 : -70);
  }
}

TEST_F(Stepping, VelocityMovesForwardInTheFacingDirection) {
  p1.velX = 250;
  ApplyPhysics(p1);
  // posX is x in thousandths and moves ten units per unit of velocity: 220000 + 2500 = 222500,
  // which is x 222. p2 faces the other way: 420000 − 2500 = 417500.
  EXPECT_EQ(p1.posX, 222500.0f);
  EXPECT_EQ(p1.x, 222);
  p2.velX = 250;
  ApplyPhysics(p2);
  EXPECT_EQ(p2.posX, 417500.0f);
}

TEST_F(Stepping, CornerRecoilPushesBack35PixelsIn7TicksAfterTheStop) {
  p1.posX = 300000.0f;
  p1.cornerRecoil = 1;
  p1.hitStop = 2;
  std::vector<float> xs;
  for (int i = 0; i < 10; ++i) {
    Tick(p1);
    ApplyPhysics(p1);
    xs.push_back(p1.posX / 1000.0f);
  }
  // hitStop 2 holds the first two ticks at 300. The recoil then moves 5 pixels a tick for 7 ticks,
  // from 300 to 265, clears cornerRecoil and stops.
  EXPECT_EQ(xs, (std::vector<float>{300, 300, 295, 290, 285, 280, 275, 270, 265, 265}));
  EXPECT_FALSE(p1.cornerRecoil);
}

TEST_F(Stepping, BoundChildFollowsItsParentMirrored) {
  p1.x = 300;
  p1.y = 400;
  p1.facing = 1;
  GameObject& child = Child(kOwnerP1, 40);
  child.boundToParent = 1;
  child.boundOffsetX = 40;
  child.boundOffsetY = -30;
  child.velX = 900;
  ApplyPhysics(child);
  // With p1 facing 1, the x offset is mirrored (300 − 40 = 260) while y adds directly (400 − 30 =
  // 370). velX 900 does not move a bound child, and posX follows x × 1000.
  EXPECT_EQ(child.x, 260);
  EXPECT_EQ(child.y, 370);
  EXPECT_EQ(child.posX, 260000.0f);
  EXPECT_EQ(child.posY, 370000.0f);
}

TEST_F(Stepping, CaughtObjectIsPinnedInFrameZeroOfItsCaughtMotion) {
  Build(set2, 26).Frame(1).Frame(255);
  p2.caught = 1;
  p2.pendingMotion = 26;
  // Frame 0 lasts 1 tick, yet the caught object never steps. caughtTicks counts each pinned tick
  // and returns to 0 on the first tick after caught clears.
  for (int i = 0; i < 5; ++i) Tick(p2);
  EXPECT_EQ(p2.motion, 26);
  EXPECT_EQ(p2.frame, 0);
  EXPECT_EQ(p2.frameTick, 0);
  EXPECT_EQ(p2.caughtTicks, 5);
  p2.caught = 0;
  Tick(p2);
  EXPECT_EQ(p2.caughtTicks, 0);
}

TEST_F(Stepping, TechInputUnpinsTheCaughtObject) {
  Build(set2, 26).Frame(1).Frame(255);
  p2.caught = 1;
  p2.pendingMotion = 26;
  p2.techTimer = 2;
  Tick(p2);
  EXPECT_TRUE(p2.techActive) << "the timer runs while pinned";
  // Once techActive is set the pin no longer holds, so caughtTicks stays at the 1 counted on the
  // first tick.
  Tick(p2);
  EXPECT_EQ(p2.caughtTicks, 1) << "an active tech lets the frame run";
  EXPECT_EQ(p2.techTimer, 0);
}

TEST_F(Stepping, CaughtMotionOutsideTheRecordKeepsTheMotion) {
  Enter(p2, 0);
  p2.caught = 1;
  // 140 is past the 100 motions, so the pin is refused and motion 0 stays, though caughtTicks
  // still counts the tick.
  p2.pendingMotion = 140;
  Tick(p2);
  EXPECT_EQ(p2.motion, 0);
  EXPECT_EQ(p2.caughtTicks, 1);
}

TEST_F(Stepping, FlashEndsWhenItsTimerRunsOut) {
  p1.flashColour = 2;
  p1.flashTimed = 1;
  p1.flashTimer = 2;
  // flashTimer 2 keeps the colour through the first tick; the second runs it out and clears both
  // the colour and flashTimed.
  Tick(p1);
  EXPECT_EQ(p1.flashColour, 2);
  Tick(p1);
  EXPECT_EQ(p1.flashColour, 0);
  EXPECT_FALSE(p1.flashTimed);
}

}  // namespace
