// Frame events: every action and condition kind, and when they run.
#include <cstring>
#include <vector>

#include "fixture.h"

namespace {

// Each event test builds motions in set1 or set2, enters them and runs ticks or the events by
// hand, so one event kind can be checked apart from the battle loop.
class Events : public EngineTest {
 protected:
  // Enters motion 60 of p1, whose only frame carries the given action, and runs one tick and the
  // action events: the frame's first tick.
  void RunAction(int kind, int param, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0) {
    // A frame of 5 ticks keeps the motion on this frame for the one Tick, so only the first-tick
    // action events of this frame run.
    Build(set1, 60).Frame(5).Action(kind, param, a, b, c, d, e);
    Enter(p1, 60);
    Tick(p1);
    EngineTest::Events(p1, p2);
  }
};

// Action kind 1 spawns a child in motion param, offset by a and b from the parent, with flag bits
// in c and d. Each case sets one bit and checks that only its flag is raised.
TEST_F(Events, SpawnedChildCarriesItsFlags) {
  struct Case {
    int c, d;
    bool diesHit, noMirror, bound, freezeStop, diesEnds, noShadow, stopFreezes, extraFreezes;
  };
  // Bits 16, 64 and 128 of c and bits 2 and 4 of d raise none of the checked flags, and 257 acts
  // as 1 alone.
  const Case cases[] = {
      {1, 0, true, false, false, false, false, false, false, false},
      {2, 0, false, true, false, false, false, false, false, false},
      {4, 0, false, false, true, false, false, false, false, false},
      {8, 0, false, false, false, true, false, false, false, false},
      {32, 0, false, false, false, false, true, false, false, false},
      {16 | 64 | 128, 2 | 4, false, false, false, false, false, false, false, false},
      {256 + 1, 0, true, false, false, false, false, false, false, false},
      {0, 1, false, false, false, false, false, true, false, false},
      {0, 8, false, false, false, false, false, false, true, false},
      {0, 128, false, false, false, false, false, false, false, true},
  };
  // SetUp is called by hand so every case starts from a fresh fixture with empty child slots.
  for (const Case& c : cases) {
    SetUp();
    std::strcpy(p1.name, "Nerevi");
    p1.palette = 1;
    p1.drawLayer = 1;
    Build(set1, 40).Frame(9);
    // p1 stands at 220, 420, so offsets 30 and -20 put the child at 250, 400.
    RunAction(1, 40, 30, -20, c.c, c.d);
    const GameObject& child = PlayerObjects[0][1];
    ASSERT_TRUE(child.active) << c.c << "," << c.d;
    EXPECT_EQ(child.motion, 40);
    EXPECT_EQ(child.slotIndex, 1);
    EXPECT_EQ(child.parentSlot, 0);
    EXPECT_EQ(child.owner, kOwnerP1);
    EXPECT_STREQ(child.name, "Nerevi");
    EXPECT_EQ(child.palette, 1);
    EXPECT_EQ(child.drawLayer, 1);
    // Positions are kept in thousandths of a pixel: posX 250000 is x 250.
    EXPECT_EQ(child.posX, 250000.0f);
    EXPECT_EQ(child.x, 250);
    EXPECT_EQ(child.y, 400);
    EXPECT_TRUE(child.ignoreScreenEdge);
    EXPECT_EQ(child.diesWhenParentHit, c.diesHit) << c.c << "," << c.d;
    EXPECT_EQ(child.noMirror, c.noMirror) << c.c << "," << c.d;
    EXPECT_EQ(child.boundToParent, c.bound) << c.c << "," << c.d;
    // The offsets are kept for following the parent only when the bound bit is set; otherwise they
    // stay 0.
    EXPECT_EQ(child.boundOffsetX, c.bound ? 30 : 0);
    EXPECT_EQ(child.boundOffsetY, c.bound ? -20 : 0);
    EXPECT_EQ(child.freezeWithParentStop, c.freezeStop) << c.c << "," << c.d;
    EXPECT_EQ(child.diesWhenParentMotionEnds, c.diesEnds) << c.c << "," << c.d;
    EXPECT_EQ(child.noShadow, c.noShadow) << c.c << "," << c.d;
    EXPECT_EQ(child.stopFreezesOwner, c.stopFreezes) << c.c << "," << c.d;
    EXPECT_EQ(child.extraStopFreezesOwner, c.extraFreezes) << c.c << "," << c.d;
  }
}

// p2 faces left (facing 1) from x 420, so the child's offset of 30 is mirrored: 420 - 30 = 390,
// and the child takes the parent's facing.
TEST_F(Events, ChildOfAFighterFacingLeftSpawnsToItsLeft) {
  Build(set2, 60).Frame(5).Action(1, 40, 30, 0);
  Build(set2, 40).Frame(9);
  Enter(p2, 60);
  Tick(p2);
  EngineTest::Events(p2, p1);
  EXPECT_EQ(PlayerObjects[1][1].x, 390);
  EXPECT_EQ(PlayerObjects[1][1].facing, 1);
}

// The frame of 5 ticks carries a spawn (kind 1) and a catch (kind 4); the child's own frame of 50
// ticks keeps it alive through the five frames, so a second spawn would show as a second child.
TEST_F(Events, FirstTickKindsRunOnceAndTheCatchEveryTick) {
  Build(set1, 60).Frame(5).Action(1, 40).Action(4, 26, 40, 0, 0, 0);
  Build(set1, 40).Frame(50);
  Enter(p1, 60);
  int caughtTicks = 0;
  for (int i = 0; i < 5; ++i) {
    // caught is cleared before each frame, so the sum counts the ticks in which the catch ran: all
    // 5, while the spawn ran once.
    p2.caught = 0;
    RunFrame();
    caughtTicks += p2.caught;
  }
  EXPECT_EQ(caughtTicks, 5);
  int children = 0;
  for (const GameObject& object : PlayerObjects[0]) children += object.active && object.motion == 40;
  EXPECT_EQ(children, 1);
}

// Action kind 6 with param 100 adds one to the projectile count. The pending switch puts p1 into
// motion 60 in the first frame, but its frame-0 actions run only in the next, and not again in the
// rest of the 5-tick frame.
TEST_F(Events, SwitchedMotionRunsFrameZeroEventsOneTickAfterTheSwitch) {
  Build(set1, 60).Frame(5).Action(6, 100);
  p1.pending = 1;
  p1.pendingMotion = 60;
  p1.pendingTimer = 5;
  RunFrame();
  EXPECT_EQ(p1.motion, 60);
  EXPECT_EQ(p1.projectileCount, 0);
  RunFrame();
  EXPECT_EQ(p1.projectileCount, 1);
  RunFrames(4);
  EXPECT_EQ(p1.projectileCount, 1);
}

// Every child slot of p1's side already holds motion 41, so the spawn finds no free slot and
// overwrites none of them.
TEST_F(Events, SpawnIntoAFullSideHasNoEffect) {
  for (int i = 1; i < kSlotsPerSide; ++i) Child(kOwnerP1, 41);
  RunAction(1, 40);
  for (int i = 1; i < kSlotsPerSide; ++i) EXPECT_EQ(PlayerObjects[0][i].motion, 41);
}

// Each case stops the child in a different way; action kind 6, param 100 would raise p1's
// projectile count if the child's action events ran.
TEST_F(Events, NoActionEventsWhileStoppedOrFrozen) {
  struct Case {
    const char* rule;
    void (*prepare)(GameObject& object, GameObject& parent);
  };
  const Case cases[] = {
      {"hit-stop", [](GameObject& o, GameObject&) { o.hitStop = 2; }},
      {"frozen tick", [](GameObject& o, GameObject&) { o.frozenThisTick = 1; }},
      {"battle frozen", [](GameObject&, GameObject&) { Battle.freezeAll = 1; }},
      {"parent's stop",
       [](GameObject& o, GameObject& parent) {
         o.freezeWithParentStop = 1;
         parent.hitStop = 3;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(set1, 60).Frame(5).Action(6, 100);
    GameObject& child = Child(kOwnerP1, 60);
    // frameTick 1 is the state RunAction reaches after Enter and one Tick.
    child.frameTick = 1;
    c.prepare(child, p1);
    // The child's opponent is taken from the other side's slot of the same index, as elsewhere in
    // these tests.
    EngineTest::Events(child, PlayerObjects[1][child.slotIndex]);
    EXPECT_EQ(p1.projectileCount, 0) << c.rule;
  }
}

// Action kind 2 with param 50 starts a super: sound slot 7, a darkening of 30 ticks up to 128 in
// steps of a fifth, a global freeze, and a charge of the active command's 2500 from the gauge
// (6000 - 2500 = 3500). The flash is placed at p1 plus a and b: 220 + 30, 420 - 60.
TEST_F(Events, SuperStartWithAGlobalFreeze) {
  p1.commands[2].gaugeCost = 2500;
  p1.activeCommand = 2;
  p1.gauge = 6000;
  Camera.x = 40;
  RunAction(2, 50, 30, -60, 0, 0);
  EXPECT_EQ(Fakes.soundSlots, std::vector<int>{7});
  EXPECT_TRUE(Battle.darkenActive);
  EXPECT_EQ(Battle.darkenPhase, 0);
  EXPECT_EQ(Battle.darkenDivisor, 5);
  EXPECT_EQ(Battle.darkenLength, 30);
  EXPECT_EQ(Battle.darkenMax, 128);
  EXPECT_TRUE(Battle.darkenFreeze);
  EXPECT_EQ(p1.gauge, 3500);
  ASSERT_EQ(SystemCount(kSystemSuperFlash), 1);
  EXPECT_EQ(SystemObjects[1].x, 250);
  EXPECT_EQ(SystemObjects[1].y, 360);
  EXPECT_EQ(SystemObjects[1].drawLayer, 1);
  // The cut-in takes p1's first free child slot and is screen-fixed, so its x 360 is a place on
  // screen, not in the world.
  const GameObject& cutIn = PlayerObjects[0][1];
  EXPECT_TRUE(cutIn.active);
  EXPECT_EQ(cutIn.motion, kMotionSuperCutIn);
  EXPECT_EQ(cutIn.x, 360);
  EXPECT_EQ(cutIn.posY, 420000.0f);
  EXPECT_TRUE(cutIn.screenFixed);
  EXPECT_TRUE(cutIn.noShadow);
  EXPECT_EQ(cutIn.drawLayer, 0);
}

// With c 12 and d 20 the super sets no global freeze; instead the opponent alone gets a freeze
// timer of d ticks.
TEST_F(Events, SuperStartThatStopsOnlyTheOpponent) {
  RunAction(2, 50, 0, 0, 12, 20);
  EXPECT_FALSE(Battle.darkenFreeze);
  EXPECT_EQ(p2.freezeTimer, 20);
}

// Any param other than 50 leaves kind 2 without effect.
TEST_F(Events, SuperStartNeedsParam50) {
  RunAction(2, 49);
  EXPECT_FALSE(Battle.darkenActive);
}

// Catch (kind 4, param 26) gives the opponent motion 26 as its pending motion, the hold offsets a
// and b and the angle c, marks it caught and following the hold, and clears its own pending state.
TEST_F(Events, CatchHoldsTheOpponentAndKeepsItOnScreen) {
  p1.posX = 600000.0f;
  p1.x = 600;
  p2.facing = 0;
  p2.pending = 1;
  RunAction(4, 26, 40, -10, 500, 0);
  EXPECT_EQ(p2.pendingMotion, 26);
  EXPECT_EQ(p2.holdOffsetX, 40);
  EXPECT_EQ(p2.holdOffsetY, -10);
  EXPECT_EQ(p2.caughtAngle, 500);
  EXPECT_EQ(p2.facing, 1);
  EXPECT_TRUE(p2.caught);
  EXPECT_TRUE(p2.holdFollow);
  EXPECT_FALSE(p2.pending);
  // The held point is p1's x plus a = 40: from 600 it would be 640, past the limit 610, so p1 is
  // moved back 30 to 570.
  EXPECT_EQ(p1.posX, 570000.0f) << "the held point is kept at the right limit 610";
  EXPECT_EQ(p1.x, 570);
  // The caught fighter's own events then place it on the held point: 570 + 40 and 420 - 10.
  EngineTest::Events(p2, p1);
  EXPECT_EQ(p2.posX, 610000.0f);
  EXPECT_EQ(p2.posY, 410000.0f);
}

// Release (kind 4, param 27) lets go of the opponent, unlocks its commands, sets it at p1 plus a
// and b (220 + 60, 420 - 30) and throws it into a reaction: motion 27 pending with timer -1 and
// reaction row e = 7.
TEST_F(Events, ReleaseThrowsTheOpponentIntoAReaction) {
  p2.caught = 1;
  p2.holdFollow = 1;
  p2.commandsLocked = 1;
  RunAction(4, 27, 60, -30, 0, 1, 7);
  EXPECT_FALSE(p2.caught);
  EXPECT_FALSE(p2.holdFollow);
  EXPECT_FALSE(p2.commandsLocked);
  EXPECT_EQ(p2.posX, 280000.0f);
  EXPECT_EQ(p2.posY, 390000.0f);
  EXPECT_TRUE(p2.pending);
  EXPECT_EQ(p2.pendingMotion, 27);
  EXPECT_EQ(p2.pendingTimer, -1);
  EXPECT_EQ(p2.reactionRow, 7);
  EXPECT_EQ(p2.stun, 27);
  EXPECT_EQ(p2.hitFromSide, 0);
  EXPECT_TRUE(p2.beingHit);
  EXPECT_TRUE(p2.inReaction);
}

// A knocked-out opponent is only let go: no pending motion and no reaction.
TEST_F(Events, KnockedOutOpponentIsReleasedButNotThrown) {
  p2.caught = 1;
  p2.ko = 1;
  RunAction(4, 27, 60, 0, 0, 1, 7);
  EXPECT_FALSE(p2.caught);
  EXPECT_FALSE(p2.pending);
  EXPECT_FALSE(p2.inReaction);
}

// A command the thrown fighter matched while held must not refuse its thrown motion.
TEST_F(Events, ThrowReleaseIsNotRefusedByAnEarlierCommand) {
  // Motion 36 catches in its first frame of 1 tick and releases in the first tick of its second
  // frame of 5 ticks, so two frames run both; At(2) adds a third frame so the motion does not end
  // meanwhile.
  Build(set1, 36).Frame(1).Action(4, 26, 40, 0, 0, 0).Frame(5).Action(4, 27, 60, 0, 0, 1, 7);
  Build(set1, 36).At(2).Frame(20);
  Build(set2, 26).Frame(255);
  Build(set2, 27).Frame(255).Posture(kPostureAirborne);
  Enter(p1, 36);
  p2.pendingFromCommand = 1;
  p2.pendingCommand = 0;  // command 0 allows no posture: its conditions always fail
  // After the two frames p2 is released with motion 27 pending; the third frame shows the switch
  // taken in spite of pendingFromCommand.
  RunFrames(2);
  ASSERT_FALSE(p2.caught);
  ASSERT_TRUE(p2.pending);
  RunFrame();
  EXPECT_EQ(p2.motion, 27);
  EXPECT_TRUE(p2.inReaction);
}

// A throw tech breaks the hold when the caught fighter's caughtTicks is 7, and not when it is 8.
// The break puts both fighters into kMotionHitBody with reaction row 3 and stun 18, facing each
// other from hit sides 0 and 1.
TEST_F(Events, ThrowTechPutsBothFightersIntoAReaction30PixelsApart) {
  for (int caughtTicks : {7, 8}) {
    SetUp();
    p2.caught = 1;
    p2.holdFollow = 1;
    p2.techActive = 1;
    p2.caughtTicks = caughtTicks;
    p2.holdOffsetX = 40;
    p1.throwSide = 0;
    Enter(p1, 36);
    EngineTest::Events(p2, p1);
    if (caughtTicks == 8) {
      EXPECT_TRUE(p2.caught);
      EXPECT_EQ(SystemCount(kSystemHitSpark), 0);
      continue;
    }
    EXPECT_FALSE(p2.caught);
    EXPECT_FALSE(p2.techActive);
    EXPECT_FALSE(p2.holdFollow);
    for (const GameObject* fighter : {&p1, &p2}) {
      EXPECT_EQ(fighter->motion, kMotionHitBody);
      EXPECT_EQ(fighter->frame, 0);
      EXPECT_TRUE(fighter->inReaction);
      EXPECT_TRUE(fighter->beingHit);
      EXPECT_EQ(fighter->reactionRow, 3);
      EXPECT_EQ(fighter->stun, 18);
    }
    EXPECT_EQ(p2.facing, 1);
    EXPECT_EQ(p1.facing, 0);
    // p2 is placed 30 pixels from p1: 220 + 30 = 250.
    EXPECT_EQ(p2.posX, 250000.0f);
    EXPECT_EQ(p2.hitFromSide, 0);
    EXPECT_EQ(p1.hitFromSide, 1);
    ASSERT_EQ(SystemCount(kSystemHitSpark), 1);
    EXPECT_EQ(SystemObjects[1].x, 220);
    EXPECT_EQ(SystemObjects[1].y, 320);
  }
}

// Action kind 6, param 3 turns afterimages on with a as the flash and c as the interval, and
// clears the old ones; a = 255 turns them off instead.
TEST_F(Events, Afterimage) {
  RunAction(6, 3, 2, 0, 4);
  EXPECT_TRUE(p1.afterimageOn);
  EXPECT_TRUE(p1.afterimageClear);
  EXPECT_EQ(p1.afterimageInterval, 4);
  EXPECT_EQ(p1.afterimageFlash, 2);
  SetUp();
  p1.afterimageOn = 1;
  RunAction(6, 3, 255);
  EXPECT_FALSE(p1.afterimageOn);
}

// Action kind 6, param 4 adds a to life and b to gauge, on p1 when c is 0 and on the opponent when
// c is 1. With a and b both 0 it charges the active command's cost instead: 10000 - 2500 = 7500.
TEST_F(Events, LifeAndGauge) {
  struct Case {
    int a, b, c;
    int life, gauge, oppLife, oppGauge;
  };
  const Case cases[] = {
      {0, 0, 0, 10000, 7500, 10000, 500},      // charges the active command's cost
      {500, 3000, 0, 10500, 13000, 10000, 500},  // no limits on the own side
      {-1300, -900, 1, 10000, 10000, 8700, 0},   // the opponent's gauge stops at 0
      {-1300, 0, 2, 10000, 10000, 10000, 500},   // other c: nothing
  };
  for (const Case& c : cases) {
    SetUp();
    p1.gauge = 10000;
    p1.commands[1].gaugeCost = 2500;
    p1.activeCommand = 1;
    p2.gauge = 500;
    RunAction(6, 4, c.a, c.b, c.c);
    EXPECT_EQ(p1.life, c.life) << c.a << "," << c.b << "," << c.c;
    EXPECT_EQ(p1.gauge, c.gauge) << c.a << "," << c.b << "," << c.c;
    EXPECT_EQ(p2.life, c.oppLife) << c.a << "," << c.b << "," << c.c;
    EXPECT_EQ(p2.gauge, c.oppGauge) << c.a << "," << c.b << "," << c.c;
  }
}

// Action kind 6, param 5 turns p1 by the rule in a: 0 flips, 1 faces the opponent, 2 flips only
// while back is held and also turns a caught opponent, and any other a does nothing.
TEST_F(Events, Turn) {
  struct Case {
    const char* rule;
    int a, facing, x, holdBack, oppCaught;
    int wantFacing, wantOppFacing;
  };
  const Case cases[] = {
      {"flip", 0, 0, 220, 0, 0, 1, 1},
      {"face the opponent to the right", 1, 1, 220, 0, 0, 0, 1},
      {"face the opponent at the same x: left", 1, 0, 420, 0, 0, 1, 1},
      {"flip when back is held, with a caught opponent", 2, 0, 220, 3, 1, 1, 0},
      {"no flip without back", 2, 0, 220, 0, 1, 0, 1},
      {"other operands do nothing", 3, 0, 220, 3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    p1.facing = static_cast<uint8_t>(c.facing);
    // p2 stays at 420, so an x of 420 puts p1 at the same place, where facing the opponent gives
    // facing 1.
    p1.posX = 1000.0f * c.x;
    p1.holdBack = c.holdBack;
    p2.caught = static_cast<uint8_t>(c.oppCaught);
    RunAction(6, 5, c.a);
    EXPECT_EQ(p1.facing, c.wantFacing) << c.rule;
    EXPECT_EQ(p2.facing, c.wantOppFacing) << c.rule;
  }
}

// Action kind 6, param 12 moves p1 by a and b (220 + 15, 420 - 5) and pushes the fighters apart
// once.
TEST_F(Events, MoveWithPush) {
  RunAction(6, 12, 15, -5);
  EXPECT_EQ(p1.x, 235);
  EXPECT_EQ(p1.posX, 235000.0f);
  EXPECT_EQ(p1.y, 415);
  EXPECT_EQ(p1.posY, 415000.0f);
  EXPECT_EQ(Fakes.pushCalls, 1);
}

// A child's param 100 and 101 change the count of its side's fighter, and the count stops at 0: 1
// after the first frame, then 0 and 0 after two decrements.
TEST_F(Events, ProjectileCountsBelongToTheSidesFighter) {
  Build(set1, 40).Frame(5).Action(6, 100).Frame(5).Action(6, 101).Frame(5).Action(6, 101);
  GameObject& child = Child(kOwnerP1, 40);
  std::vector<int> counts;
  for (int i = 0; i < 15; ++i) {
    Tick(child);
    EngineTest::Events(child, PlayerObjects[1][child.slotIndex]);
    // Samples are taken on the first tick of each 5-tick frame, just after its action ran.
    if (i % 5 == 0) counts.push_back(p1.projectileCount);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 0}));

  // A system effect with the same action changes neither p1's count nor its own.
  Build(SystemMotionSet, 40).Frame(5).Action(6, 100);
  GameObject effect;
  MakeEffectObject(effect, kOwnerSystem, 40, 0, 0, 420, 0, 0);
  SpawnObject(effect, kSpawn);
  RunFrame();
  EXPECT_EQ(p1.projectileCount, 0);
  EXPECT_EQ(SystemObjects[effect.slotIndex].projectileCount, 0);
}

// Action kind 255 in the knock-out motion raises the fall-done flag of the object's own side only.
TEST_F(Events, KnockOutFallFinishedRaisesTheSidesFlag) {
  Build(set2, kMotionKnockOut).Frame(255).Action(255, 0);
  Enter(p2, kMotionKnockOut);
  RunFrames(3);
  EXPECT_TRUE(Battle.koFallDoneP2);
  EXPECT_FALSE(Battle.koFallDoneP1);
}

// The condition's b operand picks what must hold for the cancel to jump; hit and connected are set
// on p1 before the conditions run.
struct CancelOnHitCase {
  int b, hit, connected;
  bool jumps;
};

// Condition kind 3 jumps to target 1052 (motion 52, frame 0): with b 0 only after a hit, with b 1
// only once the attack connected, with b 2 or -1 always. A jump sets the pending motion with timer
// -1, locks commands and clears pendingFromCommand.
TEST_F(Events, CancelOnHit) {
  const CancelOnHitCase cases[] = {
      {0, 1, 1, true},  {0, 0, 1, false}, {1, 0, 1, true},
      {1, 0, 0, false}, {2, 0, 0, true},  {-1, 0, 0, true},
  };
  for (const CancelOnHitCase& c : cases) {
    SetUp();
    Build(set1, 60).Frame(20).Condition(3, 1052, c.b);
    Enter(p1, 60);
    p1.attackHit = static_cast<uint8_t>(c.hit);
    p1.attackConnected = static_cast<uint8_t>(c.connected);
    p1.pendingFromCommand = 1;
    Conditions(p1, p2);
    EXPECT_EQ(p1.pending, c.jumps) << "b " << c.b;
    EXPECT_EQ(p1.commandsLocked, c.jumps) << "b " << c.b;
    if (c.jumps) {
      EXPECT_EQ(p1.pendingMotion, 52);
      EXPECT_EQ(p1.pendingFrame, 0);
      EXPECT_EQ(p1.pendingTimer, -1);
      EXPECT_EQ(p1.pendingFromCommand, 0);
    }
  }
}

// In this fixture the record accepts motions 0 to 99 and, in motion 60, frames 0 to 19: 1100 and
// 1356 wrap to 100, 20 stays 20, -2 wraps to 254 and 999 to 231, all outside, while 1256 wraps to
// 0 and -255 to frame 1.
TEST_F(Events, JumpTargets) {
  struct Case {
    int target;
    bool jumps;
    int motion, frame;
  };
  // Motion and frame numbers are bytes: t - 1000 and t itself wrap at 256 before the record test.
  const Case cases[] = {
      {1003, true, 3, 0},   {3, true, 60, 3},    {1099, true, 99, 0}, {19, true, 60, 19},
      {1100, false, 0, 0},  {1256, true, 0, 0},  {1258, true, 2, 0},  {1355, true, 99, 0},
      {1356, false, 0, 0},  {20, false, 0, 0},   {258, true, 60, 2},  {999, false, 0, 0},
      {-255, true, 60, 1},  {-2, false, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(set1, 60).Frame(20).Condition(3, c.target, 2);
    Enter(p1, 60);
    Conditions(p1, p2);
    EXPECT_EQ(p1.pending, c.jumps) << c.target;
    EXPECT_EQ(p1.commandsLocked, c.jumps) << c.target;
    if (c.jumps) {
      EXPECT_EQ(p1.pendingMotion, c.motion) << c.target;
      EXPECT_EQ(p1.pendingFrame, c.frame) << c.target;
    }
  }
}

// Condition kind 3 with b 2 sets the jump while p1 is in hit-stop 2; the first two ticks are spent
// in the stop, and the third takes motion 52 and unlocks commands.
TEST_F(Events, ForcedJumpIsTakenInTheNextUnfrozenTick) {
  Build(set1, 60).Frame(20).Condition(3, 1052, 2);
  Build(set1, 52).Frame(20);
  Enter(p1, 60);
  p1.hitStop = 2;
  Conditions(p1, p2);
  // The condition is wiped, so the switch seen later comes from the jump pending since the call
  // above.
  set1.motions[60].frames[0].conditionEvents[0] = FrameEvent{};
  Tick(p1);
  Tick(p1);
  EXPECT_EQ(p1.motion, 60);
  Tick(p1);
  EXPECT_EQ(p1.motion, 52);
  EXPECT_FALSE(p1.commandsLocked);
}

// Condition kind 4 jumps only for a knocked-out object and at once, without a pending step: 1090
// names kMotionKnockOut, the pending flag is cleared and frameTick starts again at 0. Without a
// knock-out nothing changes.
TEST_F(Events, JumpOnKnockOutIsImmediate) {
  for (bool ko : {true, false}) {
    SetUp();
    Build(set2, 26).Frame(20).Condition(4, 1090);
    Enter(p2, 26);
    p2.frameTick = 4;
    p2.pending = 1;
    p2.ko = ko;
    Conditions(p2, p1);
    EXPECT_EQ(p2.motion, ko ? kMotionKnockOut : 26);
    EXPECT_EQ(p2.pending, !ko);
    EXPECT_EQ(p2.frameTick, ko ? 0 : 4);
  }
}

// 1190 gives motion 190, outside the record, so p2 stays in motion 26; 1346 wraps to 90, the same
// motion as 1090; 261 wraps to frame 5 of motion 26; -236 wraps to frame 20, outside.
TEST_F(Events, JumpOnKnockOutWrapsItsTargetAndStaysPutOutsideTheRecord) {
  const struct {
    int target, motion, frame;
  } cases[] = {{1190, 26, 0}, {1346, kMotionKnockOut, 0}, {261, 26, 5}, {-236, 26, 0}};
  for (const auto& c : cases) {
    SetUp();
    Build(set2, 26).Frame(20).Condition(4, c.target);
    Enter(p2, 26);
    p2.ko = 1;
    Conditions(p2, p1);
    EXPECT_EQ(p2.motion, c.motion) << c.target;
    EXPECT_EQ(p2.frame, c.frame) << c.target;
  }
}

// Condition kind 5 tests the frame's clash box against the other side. p2 faces left at 420, 420,
// so the box 10..30 across and -50..-20 down is mirrored: 390..410 and 370..400. The fake's answer
// alone decides the jump.
TEST_F(Events, ClashTestsTheMirroredBoxesAgainstTheOtherSide) {
  for (bool overlap : {true, false}) {
    SetUp();
    Build(set2, 60).Frame(20).Clash(10, -50, 30, -20).Condition(5, 1070);
    Enter(p2, 60);
    Fakes.clashAnswer = overlap;
    Conditions(p2, p1);
    ASSERT_EQ(Fakes.clashTests.size(), 1u);
    const WorldRect rect = Fakes.clashTests[0];
    EXPECT_EQ(rect.left, 390);
    EXPECT_EQ(rect.right, 410);
    EXPECT_EQ(rect.top, 370);
    EXPECT_EQ(rect.bottom, 400);
    EXPECT_EQ(p2.pending, overlap);
    EXPECT_EQ(p2.commandsLocked, overlap);
  }
}

// A frame with no clash box asks for no overlap test at all.
TEST_F(Events, ClashWithoutClashBoxesNeverFires) {
  Build(set1, 60).Frame(20).Condition(5, 1070);
  Enter(p1, 60);
  Fakes.clashAnswer = true;
  Conditions(p1, p2);
  EXPECT_TRUE(Fakes.clashTests.empty());
  EXPECT_FALSE(p1.pending);
}

// Condition kind 52 is a throw attempt from p1 at 220, 420: the opponent must be within 100 pixels
// on either side (320 in, 321 out, 130 behind in), at the same y and not throw-invulnerable, and
// p1's frame must not be airborne. A throw sets motion 36 pending without locking commands, sets
// throwSide to 1 when the opponent is left of p1, resets its caughtTicks and plays sound slot 4.
TEST_F(Events, ThrowAttempt) {
  struct Case {
    const char* rule;
    int oppX, oppY, oppInvuln, posture;
    bool jumps;
  };
  const Case cases[] = {
      {"in reach", 320, 420, 0, kPostureStanding, true},
      {"crouching", 320, 420, 0, kPostureCrouching, true},
      {"101 px away", 321, 420, 0, kPostureStanding, false},
      {"throw invulnerable", 300, 420, 1, kPostureStanding, false},
      {"at another height", 300, 400, 0, kPostureStanding, false},
      {"airborne", 300, 420, 0, kPostureAirborne, false},
      {"behind", 130, 420, 0, kPostureStanding, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(set1, 35).Frame(5).Posture(c.posture).Condition(52, 1036);
    Enter(p1, 35);
    p2.x = static_cast<int16_t>(c.oppX);
    p2.y = static_cast<int16_t>(c.oppY);
    p2.throwInvuln = c.oppInvuln;
    p2.caughtTicks = 5;
    Conditions(p1, p2);
    EXPECT_EQ(p1.pending, c.jumps) << c.rule;
    EXPECT_FALSE(p1.commandsLocked) << c.rule;
    if (!c.jumps) continue;
    EXPECT_EQ(p1.pendingMotion, 36) << c.rule;
    EXPECT_EQ(p1.throwSide, c.oppX < 220 ? 1 : 0) << c.rule;
    EXPECT_EQ(p2.caughtTicks, 0) << c.rule;
    EXPECT_EQ(Fakes.soundSlots, std::vector<int>{4}) << c.rule;
  }
}

// The child stands at 300, within reach of a copy of p2 placed as its opponent, yet a child never
// throws.
TEST_F(Events, ThrowAttemptOnlyBetweenFighters) {
  Build(set1, 35).Frame(5).Condition(52, 1036);
  GameObject& child = Child(kOwnerP1, 35);
  child.x = 300;
  GameObject& other = PlayerObjects[1][child.slotIndex];
  other = p2;
  other.slotIndex = child.slotIndex;
  Conditions(child, other);
  EXPECT_FALSE(child.pending);
}

// Condition kind 4 with target 1 on a knocked-out p2 moves it to frame 1 at once, and the rest of
// the conditions are read from that frame: kind 3 with target 1027 then sets motion 27 pending.
TEST_F(Events, LaterConditionsAreReadFromTheFrameAJumpLeadsTo) {
  Build(set2, 26).Frame(20).Condition(4, 1).Frame(20).Condition(0, 0).Condition(3, 1027, 2);
  Enter(p2, 26);
  p2.ko = 1;
  Conditions(p2, p1);
  EXPECT_EQ(p2.frame, 1);
  EXPECT_TRUE(p2.pending);
  EXPECT_EQ(p2.pendingMotion, 27);
}

// Slot 5 of p1's side is not in use, so even a frame with a jump that always fires runs no
// conditions for it.
TEST_F(Events, FreeSlotsRunNoConditionEvents) {
  Build(set1, kMotionStand).At(0).Frame(10, 2, 0).Free().Condition(3, 1052, 2);
  GameObject& freeSlot = PlayerObjects[0][5];
  Conditions(freeSlot, PlayerObjects[1][5]);
  EXPECT_FALSE(freeSlot.pending);
  EXPECT_FALSE(freeSlot.commandsLocked);
}

}  // namespace
