/*
 * Prepares each CPU case. It clears replay, CPU, rule, button, pad and practice state, makes side
 * 2 the CPU in a running versus-CPU fight, and routes the CPU's random draws to a queue the case
 * fills. The rule and placement helpers shape the situation before Run or RunInputStep drives one
 * step, and TearDown checks the queue was used up.
 */
#include "cpu_fixture.h"

#include <cstring>

#include "game/battle_state.h"
#include "game/cpu_player.h"
#include "game/frame.h"
#include "game/input_history.h"
#include "game/player_input.h"
#include "game/settings.h"
#include "kit/time.h"

std::deque<int> CpuTest::draws;
std::vector<int> CpuTest::asked;

namespace {

// Like the platform's generator, a max of 0 or below gives 0 and draws nothing.
int ScriptedDraw(int max) {
  // A max of 0 or below is not recorded in asked and takes no scripted value.
  if (max <= 0) return 0;
  CpuTest::asked.push_back(max);
  if (CpuTest::draws.empty()) {
    ADD_FAILURE() << "unscripted draw up to " << max;
    // When no draws are left, it returns max after flagging the failure, so the run carries on and
    // later checks still report.
    return max;
  }
  const int value = CpuTest::draws.front();
  CpuTest::draws.pop_front();
  EXPECT_LE(value, max) << "scripted draw beyond its max";
  return value;
}

}  // namespace

void CpuTest::SetUp() {
  EngineTest::SetUp();
  std::memset(static_cast<void*>(&Replay), 0, sizeof Replay);
  for (CpuControl& control : CpuControls) control = CpuControl{};
  for (AiData& data : CpuAiData) data = AiData{};
  for (AiRule& rule : ai.rules) rule.dxMin = rule.dxMax = -1;
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  for (int32_t& bit : PadConfig) bit = -1;
  Practice = PracticeSettings{};
  GameMode = ModeVersusCpuBattle;
  Battle.fightRunning = 1;
  p1.inputSide = 0;
  p2.inputSide = 1;
  cpu.isCpu = 1;
  draws.clear();
  asked.clear();
  CpuRandomUpTo = ScriptedDraw;
  Place(200, 0);
}

void CpuTest::TearDown() {
  // Draws queued but never asked for mean the CPU drew fewer times than the case expected.
  EXPECT_TRUE(draws.empty()) << draws.size() << " scripted draws left";
  CpuRandomUpTo = kit::RandomUpTo;
}

std::string CpuTest::Run() {
  const int32_t before = HistoryPosOf(kOwnerP2);
  RunCpuPlayer(kOwnerP2, own, opp, FrameAt(set2, own.motion, 0), FrameAt(set1, opp.motion, 0),
               cpu, ai);
  // Returns only the characters appended to player 2's history during this step, from the position
  // recorded before it.
  return std::string(HistoryOf(kOwnerP2) + before, static_cast<size_t>(HistoryPosOf(kOwnerP2) - before));
}

void CpuTest::RunInputStep() { ProcessPlayerInput(kOwnerP2, own, set2, opp, set1, cpu, ai); }

void CpuTest::Place(int dx, int dy) {
  opp.x = 100;
  opp.y = 400;
  // dx is measured from the opponent at (100, 400), and dy counts upward, so it is subtracted from
  // y.
  own.x = static_cast<int16_t>(100 + dx);
  own.y = static_cast<int16_t>(400 - dy);
}

void CpuTest::Postures(int ownPosture, int oppPosture) {
  set2.motions[own.motion].frames[0].posture = static_cast<uint8_t>(ownPosture);
  set1.motions[opp.motion].frames[0].posture = static_cast<uint8_t>(oppPosture);
}

AiRule& CpuTest::Candidate(int number, int weight) {
  AiRule& rule = Rule(number);
  rule.dxMin = rule.dxMax = 0;
  rule.weight = static_cast<uint8_t>(weight);
  return rule;
}

AiStep& CpuTest::Step(int rule, int step, int digit, int button, int duration) {
  AiStep& s = Rule(rule).steps[step];
  s.digit = static_cast<uint8_t>(digit);
  s.button = static_cast<uint8_t>(button);
  s.duration = static_cast<uint8_t>(duration);
  return s;
}
