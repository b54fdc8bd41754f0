// Turning round, trades and the super-move darkening.
#include <vector>

#include "fixture.h"

namespace {

class Facing : public EngineTest {};

// The plain turn (first argument 0) waits one call: the first call only sets TurnDelay to 1 and
// the second turns p1 to face p2 on its right and clears it. An immediate turn (1) happens in its
// first call.
TEST_F(Facing, OrdinaryTurnWaitsOneCallImmediateTurnDoesNot) {
  p1.facing = 1;
  UpdateFacing(0, kOwnerP1);
  EXPECT_EQ(p1.facing, 1);
  EXPECT_EQ(TurnDelay[0], 1);
  UpdateFacing(0, kOwnerP1);
  EXPECT_EQ(p1.facing, 0);
  EXPECT_EQ(TurnDelay[0], 0);

  p1.facing = 1;
  UpdateFacing(1, kOwnerP1);
  EXPECT_EQ(p1.facing, 0);
}

// An airborne frame never turns, a busy frame turns only when immediate, and a free standing or
// crouching frame turns in either way.
TEST_F(Facing, NoTurnOnAirborneOrBusyFrames) {
  struct Case {
    const char* rule;
    bool free;
    int posture, immediate;
    bool turns;
  };
  const Case cases[] = {
      {"airborne free frame", true, kPostureAirborne, 0, false},
      {"airborne, even immediate", true, kPostureAirborne, 1, false},
      {"busy frame", false, kPostureStanding, 0, false},
      {"busy frame, immediate", false, kPostureStanding, 1, true},
      {"crouching free frame", true, kPostureCrouching, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(set2, 60).Frame(20).Posture(c.posture);
    set2.motions[60].frames[0].free = c.free;
    Enter(p2, 60);
    p2.facing = 0;
    // A non-zero TurnDelay, as after a first call, lets a plain turn happen in this call.
    TurnDelay[1] = 5;
    UpdateFacing(c.immediate, kOwnerP2);
    EXPECT_EQ(p2.facing, c.turns ? 1 : 0) << c.rule;
  }
}

// At equal x neither the facing nor the input side changes, even for an immediate turn.
TEST_F(Facing, EqualPositionsChangeNothing) {
  p1.posX = p2.posX = 300000.0f;
  p1.facing = 1;
  p1.inputSide = 7;
  UpdateFacing(1, kOwnerP1);
  EXPECT_EQ(p1.facing, 1);
  EXPECT_EQ(p1.inputSide, 7);
}

// The fighter on the left gets input side 0 and the one on the right 1, and both sides are updated
// whichever owner is passed.
TEST_F(Facing, InputSidesFollowThePositions) {
  UpdateFacing(0, kOwnerP1);
  EXPECT_EQ(p1.inputSide, 0);
  EXPECT_EQ(p2.inputSide, 1);
  p1.posX = 500000.0f;
  UpdateFacing(0, kOwnerP2);
  EXPECT_EQ(p1.inputSide, 1);
  EXPECT_EQ(p2.inputSide, 0);
}

// p1 at 500 has passed p2 at 420; the plain turn's one-call wait leaves it facing right in the
// first tick and turns it in the second.
TEST_F(Facing, CrossedFighterTurnsInItsSecondFreeTick) {
  p1.posX = 500000.0f;
  std::vector<int> facings;
  for (int i = 0; i < 3; ++i) {
    Tick(p1);
    facings.push_back(p1.facing);
  }
  EXPECT_EQ(facings, (std::vector<int>{0, 1, 1}));
}

// One trade: the life each side loses between the two CheckTrade calls and whether each is knocked
// out; markX is where the mark is expected.
struct TradeCase {
  const char* rule;
  int loss1, loss2;
  bool ko1, ko2;
  int markX;  // 0: no mark
};

// A mark goes to the side that lost less (x 120 for player 1, 520 for player 2) or to the side
// left standing when one is knocked out; equal losses, a loss on one side only and a double
// knock-out give none.
const TradeCase kTrades[] = {
    {"player 1 lost less", 500, 800, false, false, 120},
    {"player 2 lost less", 800, 500, false, false, 520},
    {"equal losses", 500, 500, false, false, 0},
    {"only one side lost life", 0, 800, false, false, 0},
    {"only player 2 knocked out", 900, 100, false, true, 120},
    {"only player 1 knocked out", 100, 900, true, false, 520},
    {"both knocked out", 100, 900, true, true, 0},
};

TEST_F(Facing, Trades) {
  for (const TradeCase& c : kTrades) {
    SetUp();
    // The call with 1 takes the life baseline, and the call with 0 compares the losses since it.
    CheckTrade(p1, p2, 1);
    p1.life -= c.loss1;
    p2.life -= c.loss2;
    p1.ko = c.ko1;
    p2.ko = c.ko2;
    CheckTrade(p1, p2, 0);
    ASSERT_EQ(SystemCount(kSystemTradeMark), c.markX ? 1 : 0) << c.rule;
    if (!c.markX) continue;
    const GameObject& mark = SystemObjects[1];
    EXPECT_EQ(mark.x, c.markX) << c.rule;
    EXPECT_EQ(mark.y, 150);
    EXPECT_EQ(mark.posY, 150000.0f);
    EXPECT_TRUE(mark.screenFixed);
    EXPECT_TRUE(mark.noShadow);
    EXPECT_EQ(mark.drawLayer, 1);
    // TradeCounters counts marks per side: index 0 for the mark at 120, 1 for the one at 520.
    EXPECT_EQ(TradeCounters[c.markX == 120 ? 0 : 1], 1);
  }
}

// While both fighters are in hit-stop the baseline call leaves TradeLifeBaseline at 10000, and the
// second comparison gives no second mark.
TEST_F(Facing, HitStopKeepsTheBaselineSoASecondTradeGivesNoMark) {
  CheckTrade(p1, p2, 1);
  p1.life -= 500;
  p2.life -= 800;
  CheckTrade(p1, p2, 0);
  p1.hitStop = p2.hitStop = 5;
  CheckTrade(p1, p2, 1);
  p1.life -= 100;
  p2.life -= 900;
  CheckTrade(p1, p2, 0);
  EXPECT_EQ(SystemCount(kSystemTradeMark), 1);
  EXPECT_EQ(TradeLifeBaseline[0], 10000);
}

// With max 128 and divisor 5 the alpha rises as 128 times count over 5, truncated (25.6 gives 25),
// holds 128 for 27 calls, then falls as 128 minus the rising values (128 - 25 = 103) down to 0,
// after which the darkening ends.
TEST_F(Facing, DarkeningAlphaRisesHoldsAndFalls) {
  Battle.darkenActive = 1;
  Battle.darkenDivisor = 5;
  Battle.darkenLength = 30;
  Battle.darkenMax = 128;
  std::vector<int> alphas;
  for (int i = 0; i < 40 && Battle.darkenActive; ++i) {
    Battle.UpdateDarkening();
    alphas.push_back(Battle.darkenAlpha);
  }
  std::vector<int> want = {0, 25, 51, 76, 102};
  want.insert(want.end(), 26, 128);
  want.insert(want.end(), {128, 103, 77, 52, 26, 0});
  EXPECT_EQ(alphas, want);
  EXPECT_FALSE(Battle.darkenActive);
}

// Without a darkening only one plain draw state is set; while active a multiplied blend (mode 11)
// is set, the rectangle drawn and blending reset to 0. The blend param 51 comes from count 2 (128
// * 2 / 5), not from the stored alpha 10.
TEST_F(Facing, DarkeningDrawsAMultipliedRectangleOnlyWhileActive) {
  Battle.UpdateDarkening();
  ASSERT_EQ(Fakes.draws.size(), 1u);
  EXPECT_FALSE(Fakes.draws[0].rectangle);
  EXPECT_EQ(Fakes.draws[0].blendMode, 0);

  Fakes.draws.clear();
  Battle.darkenActive = 1;
  Battle.darkenDivisor = 5;
  Battle.darkenLength = 30;
  Battle.darkenMax = 128;
  Battle.darkenCount = 2;
  Battle.darkenAlpha = 10;
  Battle.UpdateDarkening();
  ASSERT_EQ(Fakes.draws.size(), 3u);
  EXPECT_EQ(Fakes.draws[0].blendMode, 11);
  EXPECT_EQ(Fakes.draws[0].blendParam, 51);
  EXPECT_TRUE(Fakes.draws[1].rectangle);
  EXPECT_EQ(Fakes.draws[2].blendMode, 0);
}

// A super (kind 2, param 50) sets freezeAll for the darkening's length of 30, so p2's frameTick
// stands still in exactly 30 of the next 40 frames.
TEST_F(Facing, SuperFreezeHoldsTheNext30FramesOfTicks) {
  Build(set1, 80).Frame(99).Action(2, 50);
  Enter(p1, 80);
  RunFrame();
  Battle.UpdateDarkening();
  ASSERT_TRUE(Battle.freezeAll);
  int frozenFrames = 0;
  for (int i = 0; i < 40; ++i) {
    const int before = p2.frameTick;
    RunFrame();
    Battle.UpdateDarkening();
    frozenFrames += p2.frameTick == before;
  }
  EXPECT_EQ(frozenFrames, 30);
}

}  // namespace
