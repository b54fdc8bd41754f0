// Hit resolution: the tables, the combo arithmetic and every outcome of a strike.
#include <cstring>

#include "rules_fixture.h"

namespace {

// The names are compared byte for byte, and the seven numbers of each row through memcmp of two
// int arrays of equal size.
TEST_F(RulesTest, TablesHoldTheirRows) {
  struct Row {
    int row;
    const char* name;
    HitReaction values;
  };
  const Row rows[] = {
      {0, "頭やられ弱", {{}, 700, 0, -50, 0, 20, 14, 14}},
      {1, "頭やられ強", {{}, 1200, 0, -70, 0, 20, 14, 18}},
      {2, "腹やられ弱", {{}, 700, 0, -50, 0, 21, 14, 14}},
      {3, "腹やられ強", {{}, 1200, 0, -70, 0, 21, 14, 18}},
      {4, "屈やられ弱", {{}, 700, 0, -50, 0, 22, 15, 14}},
      {5, "屈やられ強", {{}, 1200, 0, -70, 0, 22, 15, 18}},
      {6, "空中やられ弱", {{}, 700, -1500, 0, 150, 23, 16, 22}},
      {7, "空中やられ強", {{}, 400, -2000, 0, 150, 23, 16, 27}},
      {8, "空中叩きつけ", {{}, 1000, 2000, 0, 150, 23, 16, 28}},
      {80, "超弱腹やられ", {{}, 700, 0, -50, 0, 21, 14, 3}},
      {90, "KOやられ", {{}, 400, -2500, 0, 150, 90, 16, 999}},
  };
  int filled = 0;
  // A row counts as filled if it has a stun or a name; the 11 expected are exactly the rows listed
  // above, so any other filled row fails this.
  for (const HitReaction& row : HitReactionTable) filled += row.stun != 0 || row.name[0] != 0;
  EXPECT_EQ(filled, 11);
  for (const Row& r : rows) {
    const HitReaction& row = HitReactionTable[r.row];
    EXPECT_STREQ(row.name, r.name);
    const int got[] = {row.velX, row.velY, row.accX, row.accY, row.hitMotion, row.guardMotion,
                       row.stun};
    const int want[] = {r.values.velX,      r.values.velY,        r.values.accX, r.values.accY,
                        r.values.hitMotion, r.values.guardMotion, r.values.stun};
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << "row " << r.row;
  }
  // Levels 0 to 9 map to these stops, with 5 to 8 giving none; levels outside 0 to 9, negatives
  // included, also give 0.
  const int stops[] = {0, 5, 7, 11, 30, 0, 0, 0, 0, 20};
  for (int level = 0; level < 10; ++level) EXPECT_EQ(HitStopOf(level), stops[level]);
  for (int level : {10, 11, 255, -1}) EXPECT_EQ(HitStopOf(level), 0);
}

// From the cases: 1000 falls to 958 on the second hit and 50 on the twenty-fourth, then holds at
// 10. A hit count of 0 gives 1041, above the base, and small or zero damage is raised to 10.
// Proration then cuts the result, so 10 at 50 becomes 5 and 100 at 30 becomes 69.
TEST(ComboArithmetic, DamageDecaysWithTheComboAndTheProration) {
  struct Case {
    int damage, hits, proration, want;
  };
  const Case cases[] = {
      {500, 1, 0, 500},    {1000, 2, 0, 958}, {1000, 24, 0, 50}, {1000, 25, 0, 10},
      {1000, 40, 0, 10},   {1000, 0, 0, 1041}, {100, 1, 30, 69},  {200, 3, 10, 164},
      {5, 1, 0, 10},       {1000, 25, 50, 5},  {0, 1, 0, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComboDamage(c.damage, c.hits, c.proration), c.want)
        << c.damage << " hit " << c.hits << " p " << c.proration;
}

// In mode 0 every case equals the larger of the proration and 100 minus the value, so 60 gives 40
// from 0 while 50 stays 50. Mode 1 gives 30 and 51 for value 70, and 1 at 0, 100 and 150. Mode 3
// leaves 5 unchanged, and mode 255 gives 0.
TEST(ComboArithmetic, ProrationByMode) {
  struct Case {
    int proration, mode, value, want;
  };
  const Case cases[] = {
      {0, 1, 70, 30}, {30, 1, 70, 51}, {0, 1, 100, 1}, {0, 1, 0, 1},   {0, 1, 150, 1},
      {0, 0, 60, 40}, {50, 0, 60, 50}, {0, 0, 100, 0}, {80, 2, 30, 99}, {20, 2, 0, 99},
      {5, 2, 3, 8},   {5, 3, 50, 5},   {0, 255, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextProration(c.proration, c.mode, c.value), c.want)
        << "p " << c.proration << " mode " << c.mode << " value " << c.value;
}

// Stun falls from its base to 3 by the twenty-fourth hit and stays there: 18 is 15 at hit 5 and
// 999 is 199 at hit 24. A base of 0 is raised to 3, and a hit count of 0 keeps the base.
TEST(ComboArithmetic, StunDecaysOverTwentyFourHits) {
  struct Case {
    int base, hits, want;
  };
  const Case cases[] = {{14, 1, 14}, {14, 24, 3}, {14, 60, 3}, {18, 5, 15},
                        {999, 24, 199}, {0, 1, 3}, {14, 0, 14}};
  for (const Case& c : cases) EXPECT_EQ(ComboStun(c.base, c.hits), c.want) << c.base << " " << c.hits;
}

// Player 1 carries attack 50 of set1, guardable every way, at level 3 for 100 damage. Set2 gets
// airborne, crouching and posture 7 frames as motions 1 to 3, and motion 4 without the free flag.
class Strikes : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    attack = &Arm(p1, set1, 50);
    attack->standGuardable = attack->crouchGuardable = attack->airGuardable = 1;
    attack->level = 3;
    attack->damage = 100;
    attack->guardRowCrouch = 4;
    attack->hitRowAir = 6;
    attack->hitRowCrouch = 4;
    Build(set2, 1).Frame(10, 2, 0).Free().Posture(kPostureAirborne);
    Build(set2, 2).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
    Build(set2, 3).Frame(10, 2, 0).Free().Posture(7);
    Build(set2, 4).Frame(10, 2, 0);  // busy
  }
  // The 300 comes back as the spark's x and 360 bounds its angle; the 0 and 1 become 1 and 0 when
  // player 2 strikes in the knock-out test.
  int Strike() { return ResolveStrike(p1, p2, 0, 1, 300, 360); }

  AttackBlock* attack = nullptr;
};

// The table rows give the numbers: a standing hit takes row 0's motion 20 and stun 14, the air hit
// row 6's 23 and 22, and the crouching hit row 4's 22 and 14. The crouch guard takes row 4's guard
// motion 15, and the busy motion 4 falls back to the standing row.
TEST_F(Strikes, OutcomeByPostureFlagsAndWindows) {
  enum Kind { kMid, kLow, kThrow };
  struct Case {
    const char* what;
    int motion;  // of the defender: 0 stand, 1 air, 2 crouch, 3 odd posture, 4 busy
    Kind kind;
    bool stand, crouch, guarding, forwardTap, downTap;
    int hitSound;
    int wantMotion, wantSlot, wantStun, wantSpawn;
    bool wantHit;
  };
  const Case cases[] = {
      {"standing hit", 0, kMid, false, false, false, false, false, 0, 20, 0, 14, -1, true},
      {"air hit", 1, kMid, true, false, false, false, false, 1, 23, 1, 22, -1, true},
      {"crouching hit", 2, kMid, false, false, false, false, false, 2, 22, 13, 14, -1, true},
      {"odd posture uses the standing row", 4, kMid, false, false, false, false, false, 9, 20, 0,
       14, -1, true},
      {"throw", 0, kThrow, false, false, false, false, false, 1, 20, 4, 14, -1, true},
      {"stand guard", 0, kMid, true, false, false, false, false, 0, 14, 2, 14, 60, false},
      {"crouch guard", 2, kMid, true, true, false, false, false, 0, 15, 2, 14, 60, false},
      {"low guarded crouching while standing", 0, kLow, true, true, false, false, false, 0, 15, 2,
       14, 60, false},
      {"guard reaction without a flag", 0, kMid, false, false, true, false, false, 0, 0, 11, 0, 70,
       false},
      {"odd posture guards", 3, kMid, false, false, false, false, false, 0, 3, 11, 0, 70, false},
      {"high Blocking", 0, kMid, false, false, false, true, false, 0, 17, 12, 0, 73, false},
      {"low Blocking", 0, kLow, false, false, false, false, true, 0, 18, 12, 0, 73, false},
      {"throw parried", 0, kThrow, false, false, false, true, false, 0, 17, 12, 0, 73, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Only the standing bit changes per kind; the crouch and air bits stay set from the fixture,
    // so a low is still guarded while crouching.
    attack->standGuardable = c.kind != kLow;
    attack->isThrow = c.kind == kThrow;
    attack->hitSound = static_cast<uint8_t>(c.hitSound);
    Enter(p2, c.motion);
    p2.guardStand = c.stand;
    p2.guardCrouch = c.crouch;
    p2.guarding = c.guarding;
    p2.forwardTapWindow = c.forwardTap;
    p2.downTapWindow = c.downTap;
    // Slots in the cases: 0, 1 and 13 for hits, 4 for a throw, 2 for a guard, 11 for a flagless or
    // odd-posture guard and 12 for a Blocking. The guards spawn system 60, 70 or 73.
    EXPECT_EQ(Strike(), c.wantSlot) << c.what;
    EXPECT_EQ(p2.motion, c.wantMotion) << c.what;
    EXPECT_EQ(p2.stun, c.wantStun) << c.what;
    EXPECT_EQ(p2.beingHit, c.wantHit) << c.what;
    EXPECT_EQ(p1.attackHit, c.wantHit) << c.what;
    EXPECT_TRUE(p1.attackConnected) << c.what;
    EXPECT_EQ(p2.caught, c.kind == kThrow && c.wantHit) << c.what;
    EXPECT_EQ(HitSparks[0].active, c.wantHit && c.kind != kThrow) << c.what;
    if (c.wantSpawn >= 0) {
      EXPECT_EQ(SystemCount(c.wantSpawn), 1) << c.what;
    }
    // Life starts at 10000, and only a landed hit removes the 100 damage.
    EXPECT_EQ(p2.life, c.wantHit ? 9900 : 10000) << c.what;
  }
}

// At level 3 both sides stop for 11 frames, matching HitStopOf(3). Player 1's draw priority
// becomes 5, one above the defender's 4. The defender's velocity and vertical acceleration are
// cleared, and a defender at the screen edge makes player 1 recoil.
TEST_F(Strikes, CommonStepsStopShakeAndRecoil) {
  p1.hitsLeft = 2;
  p2.drawPriority = 4;
  p2.velX = 300;
  p2.accY = 20;
  p2.atScreenEdge = 1;
  p1.facing = 1;
  Strike();
  EXPECT_EQ(p1.hitsLeft, 1);
  EXPECT_EQ(p1.hitStop, 11);
  EXPECT_EQ(p2.hitStop, 11);
  EXPECT_EQ(p1.drawPriority, 5);
  EXPECT_EQ(p2.shake.frames, 11);
  EXPECT_EQ(p2.shake.velX, 5);
  EXPECT_EQ(p2.shake.limitX, 5);
  EXPECT_EQ(p2.velX, 0);
  EXPECT_EQ(p2.accY, 0);
  EXPECT_TRUE(p1.cornerRecoil);
  EXPECT_TRUE(p2.inReaction);
  EXPECT_EQ(p2.hitFromSide, 1);
  EXPECT_EQ(p2.throwInvuln, 4);

  // A child with noAttackerStop keeps moving while the defender still stops for 11 frames, and the
  // child gets no corner recoil.
  SetUp();
  attack->noAttackerStop = 1;
  GameObject& child = Child(kOwnerP1, 50);
  child.hitsLeft = 1;
  p2.atScreenEdge = 1;
  ResolveStrike(child, p2, 0, 1, 300, 360);
  EXPECT_EQ(child.hitStop, 0);
  EXPECT_EQ(p2.hitStop, 11);
  EXPECT_FALSE(child.cornerRecoil) << "only a fighter recoils from the corner";
}

// Levels 5 and 8 have no stop in the table and 10 and 200 fall outside it. The spark still records
// the raw level, x 300 from Strike, a duration of 10 and an angle from 0 to 360.
TEST_F(Strikes, LevelsWithoutStopStillCarryTheirSparkLevel) {
  for (int level : {5, 8, 10, 200}) {
    SetUp();
    attack->level = static_cast<uint8_t>(level);
    Strike();
    EXPECT_EQ(p1.hitStop, 0) << level;
    EXPECT_EQ(p2.hitStop, 0) << level;
    EXPECT_EQ(p2.shake.frames, 0) << level;
    EXPECT_EQ(HitSparks[0].level, level);
    EXPECT_EQ(HitSparks[0].x, 300);
    EXPECT_EQ(HitSparks[0].duration, 10);
    EXPECT_GE(HitSparks[0].angle, 0);
    EXPECT_LE(HitSparks[0].angle, 360);
  }
}

// A knock-out needs damage above the remaining life, so 101 against 100 knocks out but 100 does
// not, and a 500-damage throw doesn't either. A knock-out lengthens both stops from 11 to 31 and
// uses row 90, whose stun is 999.
TEST_F(Strikes, KnockOutBelowZeroButNotFromAThrow) {
  struct Case {
    int owner, life, damage;
    bool isThrow, wantKo;
  };
  const Case cases[] = {{1, 100, 100, false, false}, {1, 100, 101, false, true},
                        {1, 100, 500, true, false},  {0, 100, 101, false, true}};
  for (const Case& c : cases) {
    SetUp();
    attack->damage = static_cast<int16_t>(c.damage);
    attack->isThrow = c.isThrow;
    p2.life = c.life;
    if (c.owner == 0) {
      // When player 2 strikes, its own attack 50 gets the same damage and level 3, so the stops
      // match the other cases.
      Arm(p2, set2, 50).damage = static_cast<int16_t>(c.damage);
      AttackOf(set2, 50).level = 3;
      p1.life = c.life;
      ResolveStrike(p1, p2, 1, 0, 200, 360);
    } else {
      Strike();
    }
    GameObject& defender = c.owner == 0 ? p1 : p2;
    GameObject& attacker = c.owner == 0 ? p2 : p1;
    EXPECT_EQ(defender.ko, c.wantKo) << c.owner << " " << c.damage;
    EXPECT_EQ(c.owner == 0 ? Battle.koP1 : Battle.koP2, c.wantKo);
    EXPECT_EQ(defender.hitStop, c.wantKo ? 31 : 11);
    EXPECT_EQ(attacker.hitStop, c.wantKo ? 31 : 11);
    if (c.wantKo) {
      EXPECT_EQ(defender.motion, kMotionKnockOut);
      EXPECT_EQ(defender.reactionRow, 90);
      EXPECT_EQ(defender.stun, 999);
      EXPECT_EQ(defender.shake.frames, 20);
      EXPECT_TRUE(defender.noJuggle);
    }
  }
}

// Counter state 1 adds 15 frames to the 11 and takes 5000 to 2500, and state 2 adds 10 and takes
// 2000 to 0. State 2 on an airborne defender gives stun 999. A throw or state 0 gets no counter,
// no mark and no extra spark, and keeps the flash colour.
TEST_F(Strikes, CounterHits) {
  struct Case {
    int counterState, motion, gauge;
    bool isThrow;
    int wantStop, wantGauge, wantStun;
  };
  const Case cases[] = {
      {1, 0, 5000, false, 26, 2500, 14}, {2, 0, 2000, false, 21, 0, 14},
      {2, 1, 0, false, 21, 0, 999},      {1, 0, 5000, true, 11, 5000, 14},
      {0, 0, 5000, false, 11, 5000, 14},
  };
  for (const Case& c : cases) {
    SetUp();
    attack->isThrow = c.isThrow;
    Enter(p2, c.motion);
    p2.counterState = c.counterState;
    p2.gauge = c.gauge;
    p2.flashColour = 2;
    Strike();
    const bool counter = c.counterState != 0 && !c.isThrow;
    EXPECT_EQ(p2.hitStop, c.wantStop) << c.counterState << " " << c.isThrow;
    EXPECT_EQ(p2.gauge, c.wantGauge);
    EXPECT_EQ(p2.stun, c.wantStun);
    EXPECT_EQ(p2.shake.frames, c.wantStop);
    EXPECT_EQ(SystemCount(kSystemCounterMark), counter ? 1 : 0);
    EXPECT_EQ(SystemCount(kSystemHitSpark), counter ? 1 : 0);
    EXPECT_EQ(p2.flashColour, counter ? 0 : 2);
    if (counter) {
      EXPECT_EQ(p2.counterState, 0);
    }
  }
  const GameObject* mark = nullptr;
  for (const GameObject& object : SystemObjects)
    if (object.active && object.motion == kSystemCounterMark) mark = &object;
  // Confirms the loop left no active counter mark, so the search below can only find the one made
  // by the next strike.
  ASSERT_EQ(mark, nullptr) << "the last case had no counter";
  SetUp();
  p2.counterState = 1;
  Strike();
  for (const GameObject& object : SystemObjects)
    if (object.active && object.motion == kSystemCounterMark) mark = &object;
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->x, 120) << "on the attacker's half";
  EXPECT_TRUE(mark->screenFixed);
}

// With a gain of 15, player 1's gauge is capped at 10000 from 9990 and the defender ends at 4.
// Guarded, the attacker gets 7 and the defender nothing; Blocked, the attacker gets 7 and the
// defender 500. A child's hit credits player 1, not the child.
TEST_F(Strikes, GaugeGoesToTheAttackingSidesFighter) {
  attack->gaugeGain = 15;
  p1.gauge = 9990;
  Strike();
  EXPECT_EQ(p1.gauge, 10000);
  EXPECT_EQ(p2.gauge, 4);

  struct Case {
    bool guard, blocking;
    int wantAttacker, wantDefender;
  };
  for (const Case c : {Case{true, false, 7, 0}, Case{false, true, 7, 500}}) {
    SetUp();
    attack->gaugeGain = 15;
    p2.guardStand = c.guard;
    p2.forwardTapWindow = c.blocking;
    Strike();
    EXPECT_EQ(p1.gauge, c.wantAttacker);
    EXPECT_EQ(p2.gauge, c.wantDefender);
  }

  SetUp();
  attack->gaugeGain = 15;
  GameObject& child = Child(kOwnerP1, 50);
  child.hitsLeft = 1;
  ResolveStrike(child, p2, 0, 1, 300, 360);
  EXPECT_EQ(p1.gauge, 15);
  EXPECT_EQ(child.gauge, 0);
}

// Levels 1 and 2 leave the attacker no stop but extra stops of 20 and 18, while level 3 gives an
// 11-frame stop and no extra. The defender gets no stop, 14 extra frames and colour 3 for 5 frames
// each time.
TEST_F(Strikes, BlockingStopsLetTheDefenderMoveFirst) {
  struct Case {
    int level, wantAttackerStop, wantAttackerExtra;
  };
  for (const Case c : {Case{1, 0, 20}, Case{2, 0, 18}, Case{3, 11, 0}}) {
    SetUp();
    attack->level = static_cast<uint8_t>(c.level);
    p2.forwardTapWindow = 1;
    p2.forwardTapTimer = 3;
    p2.downTapWindow = 1;
    p2.inReaction = 1;
    Strike();
    EXPECT_EQ(p1.hitStop, c.wantAttackerStop) << c.level;
    EXPECT_EQ(p1.extraStop, c.wantAttackerExtra) << c.level;
    EXPECT_EQ(p2.hitStop, 0);
    EXPECT_EQ(p2.extraStop, 14);
    EXPECT_FALSE(p2.inReaction);
    EXPECT_FALSE(p2.forwardTapWindow);
    EXPECT_EQ(p2.forwardTapTimer, 0);
    EXPECT_TRUE(p2.downTapWindow) << "a high Blocking leaves the down window";
    EXPECT_EQ(p2.flashColour, 3);
    EXPECT_EQ(p2.flashTimer, 5);
  }
}

// The stop is 16 instead of 11, the gauge goes from 9900 to its cap of 10000, and throw
// invulnerability is 7 instead of the 4 after a hit.
TEST_F(Strikes, GuardWithoutAMatchingFlagFlashesRedAndStops) {
  p2.guarding = 1;  // still in a guard reaction, no direction held
  p2.gauge = 9900;
  Strike();
  EXPECT_EQ(p2.flashColour, 1);
  EXPECT_EQ(p2.flashTimer, 5);
  EXPECT_EQ(p1.hitStop, 16);
  EXPECT_EQ(p2.hitStop, 16);
  EXPECT_EQ(p2.gauge, 10000);
  EXPECT_EQ(p2.throwInvuln, 7);
  EXPECT_EQ(p2.facing, 1) << "turned towards player 1";
}

TEST_F(Strikes, ScreenShakeAndNoJuggle) {
  attack->screenShake = 1;
  attack->setsNoJuggle = 1;
  Strike();
  EXPECT_EQ(Battle.shakeFrames, 10);
  EXPECT_EQ(Battle.shakeVelY, 3);
  EXPECT_EQ(Battle.shakeLimitY, 9);
  EXPECT_TRUE(p2.noJuggle);
}

// Mode 0 with value 60 sets the proration to 40 on the first hit, but that hit's damage is taken
// whole; 958 at 60 % is 574.8, expected as 574.
TEST_F(Strikes, ALongComboDecaysAndProratesFromTheSecondHit) {
  attack->damage = 1000;
  attack->prorationMode = 0;
  attack->prorationValue = 60;
  const int want[] = {1000, 574, 550};  // 958 and 917 at a 60 % multiplier
  for (int hit = 0; hit < 3; ++hit) {
    const int before = p2.life;
    p1.hitsLeft = 1;
    Strike();
    EXPECT_EQ(before - p2.life, want[hit]) << "hit " << hit + 1;
    EXPECT_EQ(p2.proration, 40);
  }
  // Mode 9 leaves the proration at 40, as the 30 and 6 expected below show.
  attack->prorationMode = 9;
  for (int hit = 4; hit <= 30; ++hit) {
    const int before = p2.life;
    p1.hitsLeft = 1;
    Strike();
    if (hit == 24) {
      EXPECT_EQ(before - p2.life, 30) << "50 at 60 %";
    } else if (hit >= 25) {
      EXPECT_EQ(before - p2.life, 6) << "10 at 60 %";
    }
  }
  EXPECT_EQ(p2.comboHits, 30);
  EXPECT_EQ(p2.comboDamage, 10000 - p2.life);
  EXPECT_EQ(p2.stun, 3);
  p1.hitsLeft = 1;
  // A notCounted hit still strikes but leaves the combo count at 30.
  attack->notCounted = 1;
  Strike();
  EXPECT_EQ(p2.comboHits, 30);
}

TEST_F(Strikes, TradeJudgedAfterBothSidesHit) {
  Camera.x = 0;
  p2.posX = 300000.0f;
  p2.x = 300;
  attack->damage = 300;
  Arm(p2, set2, 51).damage = 300;
  // CheckTrade with 1 before DetectHits and 0 after it brackets the frame, so the trade is judged
  // once both sides have hit.
  CheckTrade(p1, p2, 1);
  DetectHits(p1, p2);
  CheckTrade(p1, p2, 0);
  EXPECT_EQ(p2.life, 9700);
  // By then player 2 is in its hit reaction, whose motion carries no damage of its own.
  EXPECT_EQ(p1.life, 9990);
  EXPECT_EQ(SystemCount(kSystemTradeMark), 1);
  EXPECT_EQ(TradeCounters[kOwnerP1], 1);
}

}  // namespace
