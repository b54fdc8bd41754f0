/*
 * Drives player 2's computer one tick per Run call, with each random draw taken from the fixture's
 * script and the maximum each draw asked for recorded in order. The tests then check the chosen
 * rule, step, step timer, cooldowns and the tokens written. Table-driven suites cover how a rule
 * is chosen by weight, which rules become candidates by distance and posture, how a step ends or
 * moves on, how a branch picks the next rule, and how cooldowns hold a rule back. The last tests
 * run the whole input step to see guarding and the tokens in the input history.
 */
#include <string>
#include <vector>

#include "cpu_fixture.h"
#include "game/input_history.h"

namespace {

// --- Choosing a rule --------------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  std::vector<int> weights;  // of rules 1, 2, ...
  std::vector<int> draws;
  int chosen;
  // The maximum of each draw made, in order. There is one per candidate tried, against the sum of
  // the candidates' weights, plus a draw up to 99 once a rule passes.
  std::vector<int> asked;
};

// Each candidate draws up to the weight sum and passes only when the draw is below its own weight.
// With weights 10 and 20 the sum is 30: a draw of 9 takes rule 1, while 10 fails rule 1 and 19
// then takes rule 2. A draw of 0 fails against weight 0.
const ChoiceCase kChoiceCases[] = {
    {"FirstPasses", {10, 20}, {9, 0}, 1, {30, 99}},
    {"FirstFailsAtItsWeightSecondPasses", {10, 20}, {10, 19, 0}, 2, {30, 30, 99}},
    {"AllFail", {10, 20}, {10, 20}, 0, {30, 30}},
    {"TopDrawFailsALoneRule", {50}, {50}, 0, {50}},
    {"WeightZeroNeverPasses", {0, 5}, {0, 4, 0}, 2, {5, 5, 99}},
};

class ChoiceTest : public CpuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, TriesCandidatesInOrderWithOneDrawEach) {
  const ChoiceCase& c = GetParam();
  for (size_t i = 0; i < c.weights.size(); ++i) {
    Candidate(static_cast<int>(i) + 1, c.weights[i]);
    // Each rule gets a step that ends it. On the choosing tick no step runs, as the first
    // expectation checks.
    Step(static_cast<int>(i) + 1, 0, 6).endAfter = 1;
  }
  draws.assign(c.draws.begin(), c.draws.end());
  EXPECT_EQ(Run(), "") << "the choosing tick writes no token";
  EXPECT_EQ(cpu.rule, c.chosen);
  EXPECT_EQ(asked, c.asked);
  // A newly chosen rule starts at its first step with its timer at zero.
  EXPECT_EQ(cpu.step, 0);
  EXPECT_EQ(cpu.stepTimer, 0);
}

INSTANTIATE_TEST_SUITE_P(Cpu, ChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CpuTest, EveryEmptyRuleIsACandidateThatDraws) {
  // Zeroed data leaves every rule without bounds or posture codes, so each rule is a candidate.
  // Only rule 50 has weight, so every draw asks up to 3.
  ai = AiData{};
  Rule(50).weight = 3;
  // Rules 1 to 49 each draw 2 and fail at weight 0, and rule 50 passes because 2 < 3. The last 0
  // is the draw up to 99 that follows, which makes 51 draws in all.
  draws.assign(49, 2);
  draws.push_back(2);
  draws.push_back(0);
  Run();
  EXPECT_EQ(cpu.rule, 50);
  EXPECT_EQ(asked.size(), 51u);
  EXPECT_EQ(asked.front(), 3);
}

TEST_F(CpuTest, OnlyCandidatesCountInTheSum) {
  // Rule 1 is out of distance, so its 200 is left out of the sum. The single draw asks up to rule
  // 2's 10, and a draw of 10 fails at weight 10.
  Candidate(1, 200).dxMax = 50;  // the fighters stand 200 px apart
  Candidate(2, 10);
  draws = {10};
  Run();
  EXPECT_EQ(asked, std::vector<int>{10});
  EXPECT_EQ(cpu.rule, 0);
}

// --- Conditions -------------------------------------------------------------------------------

struct ConditionCase {
  const char* name;
  int dxMin, dxMax, checkDy, dyMin, dyMax, ownCode, oppCode;
  int dx, dy, ownPosture, oppPosture, oppLying;
  bool candidate;
};

// Distance bounds are exclusive, and 0 and 0 mean no bound. Dy is checked only when checkDy is
// set. Posture 0 is standing, 1 airborne and 2 crouching. Own codes 1 to 4 ask for standing,
// airborne, standing with the opponent not lying, and crouching. Opponent codes 2 to 4 ask for
// airborne, lying and crouching.
const ConditionCase kConditionCases[] = {
    {"DxInside", 0, 100, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, true},
    {"DxAtLowBound", 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {"DxAtHighBound", 0, 100, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, false},
    {"NoDxBounds", 0, 0, 0, 0, 0, 0, 0, 600, 0, 0, 0, 0, true},
    {"NegativeLowBound", -1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true},
    {"DyNotChecked", 0, 0, 0, 30, 400, 0, 0, 0, 0, 0, 0, 0, true},
    {"DyAtLowBound", 0, 0, 1, 30, 400, 0, 0, 0, 30, 0, 0, 0, false},
    {"DyInside", 0, 0, 1, 30, 400, 0, 0, 0, 100, 0, 0, 0, true},
    {"NoDyBounds", 0, 0, 1, 0, 0, 0, 0, 0, 250, 0, 0, 0, true},
    {"Own1Standing", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, true},
    {"Own1Airborne", 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, false},
    {"Own2Airborne", 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, true},
    {"Own2Crouching", 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, false},
    {"Own3Standing", 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, true},
    {"Own3Crouching", 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, false},
    {"Own4Crouching", 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, true},
    {"Own4Standing", 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, false},
    {"Own3OpponentLying", 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, false},
    {"Own0OpponentLying", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, true},
    {"Own5OpponentLying", 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 1, true},
    {"Opp2Standing", 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, false},
    {"Opp2Airborne", 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, true},
    {"Opp3Lying", 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, true},
    {"Opp4Crouching", 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, true},
};

class ConditionTest : public CpuTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, DecidesWhetherARuleIsACandidate) {
  const ConditionCase& c = GetParam();
  AiRule& rule = Rule(1);
  rule.dxMin = static_cast<int16_t>(c.dxMin);
  rule.dxMax = static_cast<int16_t>(c.dxMax);
  rule.checkDy = static_cast<uint8_t>(c.checkDy);
  rule.dyMin = static_cast<int16_t>(c.dyMin);
  rule.dyMax = static_cast<int16_t>(c.dyMax);
  rule.ownPosture = static_cast<uint8_t>(c.ownCode);
  rule.oppPosture = static_cast<uint8_t>(c.oppCode);
  rule.weight = 1;
  Place(c.dx, c.dy);
  Postures(c.ownPosture, c.oppPosture);
  opp.lying = static_cast<uint8_t>(c.oppLying);
  // A candidate uses one weight draw and one draw up to 99. A rule that is not a candidate leaves
  // the weight sum at 0, so no draw is made.
  if (c.candidate) draws = {0, 0};
  Run();
  EXPECT_EQ(cpu.rule, c.candidate ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cpu, ConditionTest, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Steps ------------------------------------------------------------------------------------

TEST_F(CpuTest, StepsWriteTheirTokensThenTheChoiceStartsOver) {
  // Step 0 lasts its duration plus one tick and writes its button only while its timer is 0,
  // giving 2A and then 2 twice. Step 1, with duration 0, writes 3 once. Step 2 writes 6C and ends
  // the rule.
  Candidate(1, 1);
  Step(1, 0, 2, 1, 2);
  Step(1, 1, 3);
  Step(1, 2, 6, 3).endAfter = 1;
  // The first two draws serve the choice on tick 0. On tick 6 the 1 fails the weight-1 rule, so no
  // rule follows.
  draws = {0, 0, 1};
  std::vector<std::string> tokens;
  for (int tick = 0; tick < 7; ++tick) tokens.push_back(Run());
  EXPECT_EQ(tokens, (std::vector<std::string>{"", "2A|", "2|", "2|", "3|", "6C|", ""}));
  EXPECT_EQ(cpu.rule, 0);
}

struct EndCase {
  const char* name;
  int step;
  // Member pointer to the AiStep flag the case sets, or null for none.
  uint8_t AiStep::*flag;
  int dx;
  int connected, hit;
  bool ends;
};

// Each step here lasts one tick. endIfClose ends the rule below 70 px, endIfNoConnect ends it when
// the attack did not connect, and endIfNoHit ends it when the attack connected without hitting.
// Step index 18 moves on, but index 19 ends the rule even without a flag.
const EndCase kEndCases[] = {
    {"NoFlag", 0, nullptr, 200, 0, 0, false},
    {"EndAfter", 0, &AiStep::endAfter, 200, 1, 1, true},
    {"EndIfCloseWhenClose", 0, &AiStep::endIfClose, 69, 0, 0, true},
    {"EndIfCloseAt70", 0, &AiStep::endIfClose, 70, 0, 0, false},
    {"EndIfNoConnectWithout", 0, &AiStep::endIfNoConnect, 200, 0, 0, true},
    {"EndIfNoConnectWith", 0, &AiStep::endIfNoConnect, 200, 1, 0, false},
    {"EndIfNoHitGuarded", 0, &AiStep::endIfNoHit, 200, 1, 0, true},
    {"EndIfNoHitWith", 0, &AiStep::endIfNoHit, 200, 1, 1, false},
    {"NineteenthStep", 18, nullptr, 200, 0, 0, false},
    {"TwentiethStep", 19, nullptr, 200, 0, 0, true},
};

class EndTest : public CpuTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, ADoneStepEndsTheRuleOrMovesOn) {
  const EndCase& c = GetParam();
  AiStep& step = Step(1, c.step, 6);
  if (c.flag) step.*c.flag = 1;
  cpu.rule = 1;
  cpu.step = static_cast<uint8_t>(c.step);
  Place(c.dx, 0);
  own.attackConnected = static_cast<uint8_t>(c.connected);
  own.attackHit = static_cast<uint8_t>(c.hit);
  EXPECT_EQ(Run(), "6|");
  EXPECT_EQ(cpu.rule, c.ends ? 0 : 1);
  // Ending the rule returns the step to 0; otherwise the next step follows.
  EXPECT_EQ(cpu.step, c.ends ? 0 : c.step + 1);
  EXPECT_EQ(cpu.stepTimer, 0);
}

INSTANTIATE_TEST_SUITE_P(Cpu, EndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CpuTest, AdvanceOnConnectTakesEachConnectingMotionOnce) {
  // Every step has 50 ticks, so only a connection moves it on here.
  for (int s = 0; s < 3; ++s) Step(1, s, 6, 1, 50).advanceOnConnect = 1;
  cpu.rule = 1;
  const struct {
    int motion, connected, step;
  } ticks[] = {{40, 0, 0}, {40, 1, 1}, {40, 1, 1}, {41, 1, 2}, {41, 0, 2}};
  for (const auto& t : ticks) {
    own.motion = static_cast<uint8_t>(t.motion);
    own.attackConnected = static_cast<uint8_t>(t.connected);
    Run();
    EXPECT_EQ(cpu.step, t.step) << "motion " << t.motion << " connected " << t.connected;
  }
  EXPECT_EQ(cpu.lastConnectedMotion, 41);
}

TEST_F(CpuTest, AStepItsTimerEndsLeavesTheConnectionToALaterStep) {
  // Step 0 has duration 0, so its timer ends it on the first tick without looking at the
  // connection. The connection of motion 40 then stays unclaimed for step 1.
  Step(1, 0, 6, 1, 0).advanceOnConnect = 1;
  Step(1, 1, 6, 0, 50).advanceOnConnect = 1;
  Step(1, 2, 6, 0, 50);
  cpu.rule = 1;
  cpu.lastConnectedMotion = 0;
  own.motion = 40;
  own.attackConnected = 1;
  Run();
  EXPECT_EQ(cpu.step, 1) << "the timer ends the first step";
  EXPECT_EQ(cpu.lastConnectedMotion, 0) << "without looking at the connection";
  Run();
  EXPECT_EQ(cpu.step, 2) << "so the same connection ends the second step";
  EXPECT_EQ(cpu.lastConnectedMotion, 40);
}

TEST_F(CpuTest, HitStopHoldsTheStepTimerAndTheButton) {
  Step(1, 0, 6, 1, 1);
  Step(1, 1, 0).endAfter = 1;
  cpu.rule = 1;
  // Hit-stop ticks keep the timer at 0, so the button repeats: 6A while hit-stop is 2 and 1, and
  // 6A again on the first free tick. Then 6 is written as the timer reaches the duration of 1, and
  // the step moves to 1.
  const int hitStops[] = {2, 1, 0, 0};
  std::vector<std::string> tokens;
  for (int hitStop : hitStops) {
    own.hitStop = static_cast<int16_t>(hitStop);
    tokens.push_back(Run());
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"6A|", "6A|", "6A|", "6|"}));
  EXPECT_EQ(cpu.step, 1);
}

// --- Branches ---------------------------------------------------------------------------------

struct BranchCase {
  const char* name;
  // The first target is kept in the step's duration field.
  int targets[5];  // duration, then branchRules
  std::vector<int> draws;
  int rule;
  std::vector<int> asked;
};

// The count of nonzero targets sets the draw's maximum at count minus 1, but the drawn index reads
// the slots as they stand. In 5,0,7 a draw of 1 lands on the gap, so no rule follows. A lone
// target needs no draw. Targets of 100 and 255 end the rule, while 99 is taken.
const BranchCase kBranchCases[] = {
    {"FiveTargets", {3, 4, 5, 6, 7}, {4}, 7, {4}},
    {"FirstOfTwo", {5, 7, 0, 0, 0}, {0}, 5, {1}},
    {"SecondOfTwo", {5, 7, 0, 0, 0}, {1}, 7, {1}},
    {"GapIsDrawnAsNoRule", {5, 0, 7, 0, 0}, {1}, 0, {1}},
    {"AllZero", {0, 0, 0, 0, 0}, {}, 0, {}},
    {"LoneTarget", {9, 0, 0, 0, 0}, {}, 9, {}},
    {"HighestRule", {99, 0, 0, 0, 0}, {}, 99, {}},
    {"Target100EndsTheRule", {100, 0, 0, 0, 0}, {}, 0, {}},
    {"Target255EndsTheRule", {4, 255, 0, 0, 0}, {1}, 0, {1}},
};

class BranchTest : public CpuTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchTest, DrawsTheNextRuleAmongItsTargets) {
  const BranchCase& c = GetParam();
  AiStep& step = Step(1, 0, 4, 1, c.targets[0]);
  for (int i = 0; i < 4; ++i) step.branchRules[i] = static_cast<uint8_t>(c.targets[i + 1]);
  step.branch = 1;
  cpu.rule = 1;
  cpu.stepTimer = 30;  // a branch is taken whatever its timer
  draws.assign(c.draws.begin(), c.draws.end());
  EXPECT_EQ(Run(), "4|");
  EXPECT_EQ(cpu.rule, c.rule);
  EXPECT_EQ(cpu.step, 0);
  EXPECT_EQ(cpu.stepTimer, 0);
  EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Cpu, BranchTest, ::testing::ValuesIn(kBranchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CpuTest, ABranchTargetRunsWithoutItsConditions) {
  // Step 0 keeps target 5 in its duration. The branch switches to rule 5 with no candidacy check,
  // and rule 5 then writes 2B and ends.
  AiStep& branch = Step(1, 0, 0, 0, 5);
  branch.branch = 1;
  Rule(5).dxMin = 0;
  Rule(5).dxMax = 10;  // far from the fighters' 200 px
  Step(5, 0, 2, 2).endAfter = 1;
  cpu.rule = 1;
  EXPECT_EQ(Run(), "0|");
  EXPECT_EQ(Run(), "2B|");
  EXPECT_EQ(cpu.rule, 0);
}

// --- Rests ------------------------------------------------------------------------------------

struct RestCase {
  const char* name;
  int counter;  // before the tick
  int chance;
  int restDraw;
  bool taken;
  int counterAfter;
};

// Cooldowns count down before the choice, so a count of 1 reaches 0 and no longer rests, and
// negative counts never rest. A resting rule gets through only by its chance draw: at chance 30 a
// draw of 69 holds it back and 70 lets it through. Whether taken or not, a rule that passed its
// weight draw restarts its cooldown at 120.
const RestCase kRestCases[] = {
    {"NotResting", 0, 0, 0, true, 120},
    {"RunsOutThisTick", 1, 0, 0, true, 120},
    {"NegativeIsNotResting", -5, 0, 0, true, 120},
    {"RestingHeldBack", 50, 30, 69, false, 120},
    {"RestingLetThroughByChance", 50, 30, 70, true, 120},
    {"Chance100AlwaysLetsThrough", 50, 100, 0, true, 120},
    {"ChanceAbove100Never", 50, 101, 99, false, 120},
};

class RestTest : public CpuTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, ARestingRuleIsTakenOnlyByChance) {
  const RestCase& c = GetParam();
  Candidate(1, 1).chance = static_cast<uint8_t>(c.chance);
  Rule(1).cooldown = 120;
  cpu.cooldowns[1] = static_cast<int16_t>(c.counter);
  draws = {0, c.restDraw};
  Run();
  EXPECT_EQ(cpu.rule, c.taken ? 1 : 0);
  EXPECT_EQ(cpu.cooldowns[1], c.counterAfter);
  // The draw up to 99 is made even when the rule is not resting.
  EXPECT_EQ(asked, (std::vector<int>{1, 99}));
}

INSTANTIATE_TEST_SUITE_P(Cpu, RestTest, ::testing::ValuesIn(kRestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CpuTest, AHeldBackRuleLetsTheNextCandidateTry) {
  // Rule 1 rests at 10 with chance 0, so the second 0 holds it back. Rule 2 then draws 0 and 0 and
  // is taken. Both rules passed their weight draw, so both cooldowns restart at 60.
  for (int n : {1, 2}) Candidate(n, 1).cooldown = 60;
  cpu.cooldowns[1] = 10;
  draws = {0, 0, 0, 0};
  Run();
  EXPECT_EQ(cpu.rule, 2);
  EXPECT_EQ(cpu.cooldowns[1], 60);
  EXPECT_EQ(cpu.cooldowns[2], 60);
}

TEST_F(CpuTest, RestsCountDownInEveryTick) {
  // A running rule with a long step keeps the choice out of this tick, yet the counts still go
  // down. Only positive counts move: 3 to 2 and 1 to 0, while -2 stays.
  Step(1, 0, 6, 0, 5);
  cpu.rule = 1;
  cpu.cooldowns[1] = 3;
  cpu.cooldowns[2] = -2;
  cpu.cooldowns[99] = 1;
  Run();
  EXPECT_EQ(cpu.cooldowns[1], 2);
  EXPECT_EQ(cpu.cooldowns[2], -2);
  EXPECT_EQ(cpu.cooldowns[99], 0);
}

// --- No rule, and the input step around the computer ------------------------------------------

TEST_F(CpuTest, EmptyRulesNeverWriteATokenNorDraw) {
  // Zero weights make the sum 0, so no draw is ever made and no rule starts.
  ai = AiData{};
  for (int tick = 0; tick < 100; ++tick) EXPECT_EQ(Run(), "");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(cpu.rule, 0);
}

TEST_F(CpuTest, GuardRateGuardsInEveryFightFrameWithOrWithoutARule) {
  ai.guardRate = 200;  // above 100: every draw guards
  for (int frame = 0; frame < 5; ++frame) {
    RunInputStep();
    // Each fight frame raises all three guard flags whether or not a rule runs. No rule runs here,
    // so nothing reaches the history.
    EXPECT_EQ(own.guardStand + own.guardCrouch + own.guardAir, 3) << "frame " << frame;
  }
  EXPECT_EQ(HistoryPosOf(kOwnerP2), 0);
}

TEST_F(CpuTest, BackTokensGuardAtRateZeroAndCountOnWhileChoosing) {
  // Tick 1 chooses, and ticks 2 and 3 write 4 for the step's duration of 1. Tick 4 chooses again,
  // and its draw of 1 fails the weight-1 rule.
  Candidate(1, 1);
  Step(1, 0, 4, 0, 1).endAfter = 1;
  draws = {0, 0, 1};
  RunInputStep();  // chooses
  EXPECT_EQ(own.guardStand, 0);
  RunInputStep();
  RunInputStep();
  // The back token raises guardStand even at guard rate 0, while holdBack counts each tick it is
  // read.
  EXPECT_EQ(own.guardStand, 1);
  EXPECT_EQ(own.holdBack, 2);
  RunInputStep();  // chooses again: the last token is read once more
  // The choosing tick writes no token, so the last token is read once more. holdBack goes on to 3
  // while the history keeps only the two written tokens.
  EXPECT_EQ(own.holdBack, 3);
  EXPECT_EQ(own.guardStand, 1);
  EXPECT_EQ(std::string(HistoryOf(kOwnerP2), 4), "4|4|");
}

}  // namespace
