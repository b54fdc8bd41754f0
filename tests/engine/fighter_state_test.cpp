// The fighter state update: children and their parents, waking, free frames, the win pose, the
// waiting switch with its cancel and chain rules, Blocking taps, frame entry and reactions.
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Adds a helper that sets up the waiting switch, which several cases share.
class FighterState : public EngineTest {
 protected:
  // Puts p1 in the middle of frame 0 of motion 50, waiting to switch to `target`.
  void WaitInMotion50(int target, int timer = 5) {
    Enter(p1, 50);
    // A non-zero tick count puts p1 partway through frame 0 rather than at its entry.
    p1.frameTick = 3;
    p1.pending = 1;
    p1.pendingMotion = static_cast<uint8_t>(target);
    p1.pendingFrame = 0;
    p1.pendingTimer = timer;
    p1.pendingCommand = 0;
    Build(set1, 50).Frame(20);
    // Targets at or beyond kMotionsPerSet get no motion built, so the case with target 130 runs
    // against a target that has no record.
    if (target < kMotionsPerSet) Build(set1, target).Frame(20);
  }
};

// Each case sets the two links on a child and the parent's hit and ended flags, ticks the child
// once and expects it freed only when the flag that fired has its link. For example, a hit parent
// frees a child that only dies on motion end in no case.
TEST_F(FighterState, ChildrenDieWithTheirParents) {
  struct Case {
    const char* rule;
    bool diesWhenHit, diesWhenEnds, parentHit, parentEnded, freed;
  };
  const Case cases[] = {
      {"hit parent", true, false, true, false, true},
      {"parent's motion ended", false, true, false, true, true},
      {"hit parent without the link", false, true, true, false, false},
      {"parent's motion ended without the link", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    // SetUp runs once per TEST_F, so each table row calls it again to start from a fresh battle.
    SetUp();
    Build(set1, 40).Frame(20);
    GameObject& child = Child(kOwnerP1, 40);
    child.diesWhenParentHit = c.diesWhenHit;
    child.diesWhenParentMotionEnds = c.diesWhenEnds;
    p1.beingHit = c.parentHit;
    p1.motionEnded = c.parentEnded;
    Tick(child);
    // The child sits in slot 1 because slot 0 is never taken by a spawn.
    EXPECT_EQ(!PlayerObjects[0][1].active, c.freed) << c.rule;
  }
}

// Both a player child and a system effect get a single one-tick frame that ends into a neutral
// motion, and two ticks are expected to free both of them.
TEST_F(FighterState, SpawnedObjectsAreFreedWhenTheirMotionEndsIntoNeutral) {
  Build(set1, 40).Frame(1, 0, kMotionCrouch);
  Build(SystemMotionSet, 50).Frame(1, 0, 0);
  GameObject& child = Child(kOwnerP1, 40);
  GameObject dust;
  MakeEffectObject(dust, kOwnerSystem, 50, 0, 100, 420, 0, 0);
  SpawnObject(dust, kSpawn);
  for (int i = 0; i < 2; ++i) {
    Tick(child);
    Tick(SystemObjects[1]);
  }
  EXPECT_FALSE(PlayerObjects[0][1].active);
  EXPECT_FALSE(SystemObjects[1].active);
}

// Motion 25 lasts two ticks and then goes to stand. Three ticks with lying set wake the fighter,
// and the test expects throw invulnerability 7 and strike invulnerability 1, each counting down by
// one on the next tick (7 to 6, 1 to 0).
TEST_F(FighterState, LyingFighterWakesIntoStandingWithInvulnerability) {
  Build(set1, 25).Frame(2, 0, kMotionStand);
  Enter(p1, 25);
  p1.lying = 1;
  p1.noJuggle = 1;
  for (int i = 0; i < 3; ++i) Tick(p1);
  EXPECT_EQ(p1.motion, kMotionStand);
  EXPECT_FALSE(p1.lying);
  EXPECT_FALSE(p1.noJuggle);
  EXPECT_EQ(p1.throwInvuln, 7);
  EXPECT_EQ(p1.strikeInvuln, 1);
  Tick(p1);
  EXPECT_EQ(p1.throwInvuln, 6);
  EXPECT_EQ(p1.strikeInvuln, 0);
}

// The crouch motion must be built, with a crouching posture, for the fighter to come to rest in
// it. Waking this way leaves throw invulnerability at 0.
TEST_F(FighterState, WakingIntoCrouchingGivesNoInvulnerability) {
  Build(set1, 25).Frame(2, 0, kMotionCrouch);
  Build(set1, kMotionCrouch).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
  Enter(p1, 25);
  p1.lying = 1;
  for (int i = 0; i < 3; ++i) Tick(p1);
  EXPECT_EQ(p1.motion, kMotionCrouch);
  EXPECT_FALSE(p1.lying);
  EXPECT_EQ(p1.throwInvuln, 0);
}

// p1 stands in the free motion 0 from SetUp, so one tick crosses a free frame. Only
// ModeTrainingBattle also refills life and gauge to 10000, while mode 5 leaves them as set.
// strikeInvuln going from 3 to 2 shows that timers still count down there.
TEST_F(FighterState, FreeFrameResetsTheComboAndTheChain) {
  for (bool training : {false, true}) {
    SetUp();
    GameMode = training ? ModeTrainingBattle : 5;
    p1.usedInChain[52] = 1;
    p1.comboHits = 4;
    p1.comboDamage = 900;
    p1.proration = 80;
    p1.beingHit = 1;
    p1.attackHit = 1;
    p1.life = 3000;
    p1.gauge = 100;
    p1.strikeInvuln = 3;
    Tick(p1);
    EXPECT_EQ(p1.usedInChain[52], 0);
    EXPECT_EQ(p1.comboHits, 0);
    EXPECT_EQ(p1.comboDamage, 0);
    EXPECT_EQ(p1.proration, 0);
    EXPECT_FALSE(p1.beingHit);
    EXPECT_FALSE(p1.attackHit);
    EXPECT_EQ(p1.strikeInvuln, 2);
    EXPECT_EQ(p1.life, training ? 10000 : 3000);
    EXPECT_EQ(p1.gauge, training ? 10000 : 100);
  }
}

// Motion 50 has no free frame, so the combo stays and even strikeInvuln remains at 3 after the
// tick.
TEST_F(FighterState, NoResetOutsideFreeFrames) {
  Build(set1, 50).Frame(20);
  Enter(p1, 50);
  p1.comboHits = 4;
  p1.strikeInvuln = 3;
  Tick(p1);
  EXPECT_EQ(p1.comboHits, 4);
  EXPECT_EQ(p1.strikeInvuln, 3);
}

// koFallDoneP2 marks p2's fall as done, so p1 is the winner. Frame 0 of motion 50 lasts two ticks,
// and the third tick enters the free frame 1, where the win pose is taken at once.
TEST_F(FighterState, WinPoseIsTakenAtTheFirstFrameThatLetsItThrough) {
  Build(set1, 50).Frame(2).Frame(10, 2, 1).Free();
  Build(set1, kMotionWinPose).Frame(255);
  Enter(p1, 50);
  Battle.koFallDoneP2 = 1;
  std::vector<int> motions;
  for (int i = 0; i < 4; ++i) {
    Tick(p1);
    Tick(p2);
    motions.push_back(p1.motion);
  }
  EXPECT_EQ(motions, (std::vector<int>{50, 50, 95, 95}));
  // p2 ticks alongside p1 but is expected to stay in stand.
  EXPECT_EQ(p2.motion, kMotionStand) << "the loser is offered nothing";
}

// One row per switch rule. cancelKind, superCancel and free shape frame 0 of motion 50; connected
// becomes attackConnected; gaugeCost and standingFlag go to command 0; a timer of -1 stands for a
// switch forced by an event.
struct AcceptCase {
  const char* rule;
  int cancelKind, superCancel, free, connected;
  int target, gaugeCost, timer;
  bool caught, locked, fromCommand, standingFlag;
  bool accepted;
};

// p1's gauge is 10000 in every row, so a cost of 2500 is affordable and a cost of 20000 is not.
const AcceptCase kAcceptCases[] = {
    {"kind 1 after a connection", 1, 0, 0, 1, 60, 0, 5, false, false, false, false, true},
    {"kind 1 before a connection", 1, 0, 0, 0, 60, 0, 5, false, false, false, false, false},
    {"kind 2 at any time", 2, 0, 0, 0, 60, 0, 5, false, false, false, false, true},
    {"kind 2 never into 35", 2, 0, 0, 0, 35, 0, 5, false, false, false, false, false},
    {"kind 2 never into 36", 2, 0, 0, 0, 36, 0, 5, false, false, false, false, false},
    {"kind 2 never into 37", 2, 0, 0, 0, 37, 0, 5, false, false, false, false, false},
    {"but a free frame takes 36", 0, 0, 1, 0, 36, 0, 5, false, false, false, false, true},
    {"super cancel with a gauge cost", 0, 1, 0, 1, 80, 2500, 5, false, false, false, false, true},
    {"super cancel without a gauge cost", 0, 1, 0, 1, 80, 0, 5, false, false, false, false, false},
    {"super cancel before a connection", 0, 1, 0, 0, 80, 2500, 5, false, false, false, false,
     false},
    {"free frame into its own motion", 0, 0, 1, 0, 50, 0, 5, false, false, false, false, false},
    {"a frame without cancels", 0, 0, 0, 1, 60, 0, 5, false, false, false, false, false},
    {"forced by an event, also when locked", 0, 0, 0, 0, 60, 0, -1, false, true, false, false,
     true},
    {"never while caught", 2, 0, 0, 0, 60, 0, 5, true, false, false, false, false},
    {"never while locked", 2, 0, 0, 0, 60, 0, 5, false, true, false, false, false},
    {"a command needs its posture flag", 2, 0, 0, 0, 60, 0, 5, false, false, true, false, false},
    {"a command with its posture flag", 2, 0, 0, 0, 60, 0, 5, false, false, true, true, true},
    {"a command needs its gauge", 2, 0, 0, 0, 60, 20000, 5, false, false, true, true, false},
    {"a target outside the record stays put", 2, 0, 0, 0, 130, 0, 5, false, false, false, false,
     false},
};

TEST_F(FighterState, WaitingSwitchAcceptance) {
  for (const AcceptCase& c : kAcceptCases) {
    SetUp();
    WaitInMotion50(c.target, c.timer);
    // At(0) rewrites the frame that WaitInMotion50 built, so the cancel kind lands on the frame p1
    // is in. superCancel and free are written directly because their builder calls can only set 1.
    Build(set1, 50).At(0).Frame(20).Cancel(c.cancelKind);
    set1.motions[50].frames[0].superCancel = static_cast<uint8_t>(c.superCancel);
    set1.motions[50].frames[0].free = static_cast<uint8_t>(c.free);
    p1.attackConnected = static_cast<uint8_t>(c.connected);
    p1.commands[0].gaugeCost = c.gaugeCost;
    p1.commands[0].flags[kCommandStanding] = c.standingFlag;
    p1.pendingFromCommand = c.fromCommand;
    p1.gauge = 10000;
    p1.caught = c.caught;
    p1.techActive = c.caught;  // not pinned in a caught motion, so only the switch rule acts
    p1.pendingMotion = static_cast<uint8_t>(c.target);
    p1.commandsLocked = c.locked;
    Tick(p1);
    // A refused switch leaves p1 in motion 50.
    EXPECT_EQ(p1.motion, c.accepted ? c.target : 50) << c.rule;
    if (c.accepted) {
      EXPECT_FALSE(p1.pending) << c.rule;
    }
    // A forced switch is also expected to clear the command lock.
    if (c.timer == -1) {
      EXPECT_FALSE(p1.commandsLocked) << c.rule;
    }
  }
}

// Frame 0 of motion 50 lasts one tick and has no cancel; frame 1 allows kind 2. Every timer is
// expected to read 0 after the first tick. The switch only happens on the second tick if the timer
// started above 0, so a timer of 0 gives a single refused test on frame 0.
TEST_F(FighterState, WaitingSwitchIsTestedOnceWithTimerZeroAndTwiceOtherwise) {
  for (int timer : {0, 1, 40}) {
    SetUp();
    Build(set1, 50).Frame(1).Frame(20).Cancel(2);
    Build(set1, 60).Frame(20);
    Enter(p1, 50);
    p1.pending = 1;
    p1.pendingMotion = 60;
    p1.pendingTimer = timer;
    Tick(p1);
    EXPECT_EQ(p1.motion, 50);
    EXPECT_EQ(p1.pendingTimer, 0);
    Tick(p1);
    EXPECT_EQ(p1.motion, timer == 0 ? 50 : 60) << "timer " << timer;
  }
}

// Frame 0 of motion 50 has no cancel, so the switch waits. With the tech flag on command 0,
// techTimer is expected to read 13 while it does.
TEST_F(FighterState, TechCommandKeepsTheTechTimerUpWhileItWaits) {
  WaitInMotion50(60);
  p1.commands[0].flags[kCommandTech] = 1;
  Tick(p1);
  EXPECT_EQ(p1.motion, 50);
  EXPECT_EQ(p1.techTimer, 13);
}

// Each case switches 50 to 51 on the first tick and then tries 51 to 50. The no-repeat flag on
// either motion bars the return, and without it p1 goes back to 50. In every case pending is
// expected to be clear afterwards, even when the switch is refused.
TEST_F(FighterState, ChainRuleBarsRepeatsOfNoRepeatMotions) {
  struct Case {
    const char* rule;
    bool noRepeat50, noRepeat51;
    int motionAfter;
  };
  const Case cases[] = {
      {"a no-repeat motion left by a cancel cannot be entered again", true, false, 51},
      {"a no-repeat motion cannot enter one already used", false, true, 51},
      {"without the flag the chain may repeat", false, false, 50},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(set1, 50).Frame(30).Cancel(2);
    Build(set1, 51).Frame(30).Cancel(2);
    set1.motions[50].header.noChainRepeat = c.noRepeat50;
    set1.motions[51].header.noChainRepeat = c.noRepeat51;
    Enter(p1, 50);
    for (int target : {51, 50}) {
      p1.pending = 1;
      p1.pendingMotion = static_cast<uint8_t>(target);
      p1.pendingTimer = 5;
      Tick(p1);
    }
    EXPECT_EQ(p1.motion, c.motionAfter) << c.rule;
    EXPECT_FALSE(p1.pending) << c.rule;
  }
}

// Frame 0 of motion 51 lasts one tick and allows a cancel; frame 1 is free. The two extra ticks
// reach frame 1, and crossing it lets the no-repeat motion 50 be entered again.
TEST_F(FighterState, FreeFrameEndsTheChain) {
  Build(set1, 50).Frame(30).Cancel(2).NoChainRepeat();
  Build(set1, 51).Frame(1).Cancel(2).Frame(30).Free();
  Enter(p1, 50);
  p1.pending = 1;
  p1.pendingMotion = 51;
  p1.pendingTimer = 5;
  Tick(p1);
  ASSERT_EQ(p1.motion, 51);
  Tick(p1);
  Tick(p1);
  ASSERT_EQ(p1.frame, 1);
  p1.pending = 1;
  p1.pendingMotion = 50;
  p1.pendingTimer = 5;
  Tick(p1);
  EXPECT_EQ(p1.motion, 50);
}

// Motion 25 takes one tick to stand while lying, so in the wake case the switch to 70 is taken
// right after waking. Only then is a single cut-in expected, in system slot 1 at (120, 150), fixed
// to the screen on draw layer 1.
TEST_F(FighterState, CutInShowsOnlyWhenTheCommandIsTakenAtWakeUp) {
  for (bool wake : {true, false}) {
    SetUp();
    Build(set1, 25).Frame(1, 0, kMotionStand);
    Build(set1, 70).Frame(20);
    p1.commands[0].flags[kCommandCutIn] = 1;
    if (wake) {
      Enter(p1, 25);
      p1.lying = 1;
      Tick(p1);
    }
    p1.pending = 1;
    p1.pendingMotion = 70;
    p1.pendingTimer = 5;
    Tick(p1);
    Tick(p1);
    EXPECT_EQ(p1.motion, 70);
    EXPECT_EQ(SystemCount(kSystemCommandCutIn), wake ? 1 : 0);
    if (wake) {
      EXPECT_EQ(SystemObjects[1].x, 120);
      EXPECT_EQ(SystemObjects[1].y, 150);
      EXPECT_TRUE(SystemObjects[1].screenFixed);
      EXPECT_EQ(SystemObjects[1].drawLayer, 1);
    }
  }
}

// p1 starts in the free stand, so the switch is accepted. After three ticks mode 1 gives 100 and
// 5, while mode 2 gives 200 and 10. Applying the entry twice therefore leaves mode 1 at the
// frame's values and doubles mode 2.
TEST_F(FighterState, EntryVelocitiesOfASwitchedMotionApplyTwice) {
  for (int mode : {1, 2}) {
    SetUp();
    Build(set1, 60).Frame(5).VelX(mode, 100, 5).Frame(5);
    p1.pending = 1;
    p1.pendingMotion = 60;
    p1.pendingTimer = 5;
    for (int i = 0; i < 3; ++i) Tick(p1);
    EXPECT_EQ(p1.velX, mode == 1 ? 100 : 200) << "mode " << mode;
    EXPECT_EQ(p1.accX, mode == 1 ? 5 : 10) << "mode " << mode;
  }
}

// On the first tick, the entry of frame 0 clears hitsLeft (7 to 0) and attackConnected. The second
// tick enters frame 1, which loads 2 hits, loop target 3 and counter state 1. Five more ticks
// reach frame 2, where counterState is expected to read 0.
TEST_F(FighterState, FrameEntryStartsTheAttackAndTheLoopCount) {
  Build(set1, 60).Frame(1).Frame(5).Hits(2).Loop(3, true, 0).Counter(1).Frame(5).Counter(3);
  Enter(p1, 60);
  p1.attackConnected = 1;
  p1.hitsLeft = 7;
  Tick(p1);
  EXPECT_EQ(p1.hitsLeft, 0);
  EXPECT_FALSE(p1.attackConnected);
  Tick(p1);
  EXPECT_EQ(p1.frame, 1);
  EXPECT_EQ(p1.hitsLeft, 2);
  EXPECT_EQ(p1.loopTarget, 3);
  EXPECT_EQ(p1.counterState, 1);
  for (int i = 0; i < 5; ++i) Tick(p1);
  EXPECT_EQ(p1.frame, 2);
  EXPECT_EQ(p1.counterState, 0);
}

// The afterimage is expected to survive a new motion only in an airborne posture with no hit.
TEST_F(FighterState, AfterimageEndsWithANewMotionUnlessAirborneAndUnhit) {
  struct Case {
    int posture;
    bool hit, keeps;
  };
  for (const Case& c : {Case{kPostureAirborne, false, true}, Case{kPostureAirborne, true, false},
                        Case{kPostureStanding, false, false}}) {
    SetUp();
    Build(set1, 60).Frame(20).Posture(c.posture);
    Enter(p1, 60);
    p1.afterimageOn = 1;
    p1.beingHit = c.hit;
    Tick(p1);
    EXPECT_EQ(p1.afterimageOn, c.keeps) << c.posture << "," << c.hit;
  }
}

// The frame's own VelX of 999 is expected to give way to row 3 of the fakes (1200, -70).
// ResetFighter faces p2 toward side 1, so a hit from side 1 keeps the positive sign and a hit from
// side 0 flips it.
TEST_F(FighterState, ReactionVelocitiesPushAwayFromTheAttacker) {
  for (int fromSide : {0, 1}) {
    SetUp();
    Build(set2, kMotionHitBody).Frame(255).VelX(1, 999);
    Enter(p2, kMotionHitBody);
    p2.inReaction = 1;
    p2.beingHit = 1;
    p2.reactionRow = 3;
    p2.stun = 18;
    p2.hitFromSide = fromSide;
    Tick(p2);
    const int sign = fromSide == p2.facing ? 1 : -1;
    EXPECT_EQ(p2.velX, 1200 * sign) << "from side " << fromSide;
    EXPECT_EQ(p2.accX, -70 * sign) << "from side " << fromSide;
  }
}

// Row 6 with a stun of 2 keeps p1 in the reaction for two ticks and ends it on the third. The
// frame's posture picks the ending: stand, crouch, or lying on the ground with noJuggle set. When
// p1 is not lying, velY is expected to be 0.
TEST_F(FighterState, ReactionEndsByThePostureOfItsFrame) {
  struct Case {
    int posture;
    int motion;
    bool lying;
  };
  for (const Case& c : {Case{kPostureStanding, kMotionStand, false},
                        Case{kPostureCrouching, kMotionCrouch, false},
                        Case{kPostureAirborne, kMotionHitAir, true}}) {
    SetUp();
    Build(set1, kMotionHitAir).Frame(255).Posture(c.posture);
    Enter(p1, kMotionHitAir);
    p1.inReaction = 1;
    p1.beingHit = 1;
    p1.reactionRow = 6;
    p1.stun = 2;
    for (int i = 0; i < 2; ++i) Tick(p1);
    EXPECT_TRUE(p1.inReaction) << "posture " << c.posture;
    Tick(p1);
    EXPECT_FALSE(p1.inReaction);
    EXPECT_FALSE(p1.beingHit);
    EXPECT_EQ(p1.motion, c.motion) << "posture " << c.posture;
    EXPECT_EQ(p1.lying, c.lying) << "posture " << c.posture;
    EXPECT_EQ(p1.noJuggle, c.lying) << "posture " << c.posture;
    if (!c.lying) {
      EXPECT_EQ(p1.velY, 0);
    }
  }
}

// Plays a stick script, one character per tick: F forward, D down, B back, N neutral, X forward
// and down; returns the ticks with an open forward window ("f"), down window ("d") or none (".").
std::string PlayTaps(GameObject& fighter, const std::string& script,
                     void (*tick)(GameObject&)) {
  std::string windows;
  for (char c : script) {
    const bool forward = c == 'F' || c == 'X';
    const bool down = c == 'D' || c == 'X';
    // Hold counters grow while a direction is held and drop to 0 otherwise; neutral is only a flag
    // for the current tick.
    fighter.holdForward = forward ? fighter.holdForward + 1 : 0;
    fighter.holdDown = down ? fighter.holdDown + 1 : 0;
    fighter.holdBack = c == 'B' ? fighter.holdBack + 1 : 0;
    fighter.holdNeutral = c == 'N';
    tick(fighter);
    // When both windows are open, the forward window is the one written.
    windows += fighter.forwardTapWindow ? 'f' : fighter.downTapWindow ? 'd' : '.';
  }
  return windows;
}

// For example, one F held for ten ticks opens the tap tick and six more, giving "fffffff...". A
// neutral stick while the timer is at 1 stretches the window to eleven ticks.
TEST_F(FighterState, BlockingTapWindows) {
  struct Case {
    const char* rule;
    std::string script, windows;
  };
  const Case cases[] = {
      {"a held tap opens the tap tick and six more", "FFFFFFFFFF", "fffffff..."},
      {"neutral when the timer is at 1 extends it once", "FNNNNNNNNNNNN", "fffffffffff.."},
      {"another direction closes it", "FFFBB", "fff.."},
      {"a new tap counts 23 ticks after the last", "F" + std::string(22, 'B') + "FN",
       "f" + std::string(22, '.') + "ff"},
      {"but not 22 ticks after", "F" + std::string(21, 'B') + "FN",
       "f" + std::string(21, '.') + ".."},
      {"a tap with a second direction opens nothing", "XXXNN", "....."},
      {"a down tap", "DDDDDDDDBB", "ddddddd..."},
  };
  for (const Case& c : cases) {
    SetUp();
    // The tick goes straight to TickObject with player 1's set, the same as Tick does for p1.
    const std::string windows = PlayTaps(p1, c.script, [](GameObject& o) {
      TickObject(o, P1MotionSet);
    });
    EXPECT_EQ(windows, c.windows.substr(0, c.script.size())) << c.rule;
  }
}

}  // namespace
