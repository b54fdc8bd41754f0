/*
 * Prepares each rules test on top of the engine fixture and supplies helpers that arm a fighter,
 * hold pad functions and append to input histories. SetUp runs the engine fixture's own SetUp
 * first. It then clears the shared battle state and installs a fixed pad layout, which Press
 * relies on through PadConfig. RunCpuPlayer stands in for the computer player by counting calls in
 * Cpu.
 */
#include "rules_fixture.h"

#include <cstring>

#include "game/settings.h"

CpuScript Cpu;

void RunCpuPlayer(int player, GameObject&, GameObject&, const MotionFrame&, const MotionFrame&,
                  CpuControl&, const AiData&) {
  ++Cpu.calls;
  // A token is written only when the script sets writes, so a test can see that the step was asked
  // without anything being recorded.
  if (Cpu.writes) WriteCpuToken(player, Cpu.digit, Cpu.button);
}

void RulesTest::SetUp() {
  EngineTest::SetUp();
  Cpu = CpuScript{};
  UpdateClashList(0, kClashClear, {});
  for (HitSpark& spark : HitSparks) spark = HitSpark{};
  std::memset(static_cast<void*>(&Replay), 0, sizeof Replay);
  Practice = PracticeSettings{};
  for (CpuControl& cpu : CpuControls) cpu = CpuControl{};
  for (AiData& ai : CpuAiData) ai = AiData{};
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  // Entry i is the button counter that Press holds for pad function i: function 0 lands in counter
  // 1, and function 3 in counter 0.
  const int32_t bits[PadFunctionCount] = {1, 3, 2, 0, 4, 5, 6, 7};
  std::memcpy(PadConfig, bits, sizeof bits);
  Battle.fightRunning = 1;
  p1.inputSide = 0;
  p2.inputSide = 1;
}

AttackBlock& RulesTest::Arm(GameObject& fighter, MotionSet& set, int motion, int hits) {
  Build(set, motion).Frame(30, 2, 0).Free().Body(-20, -80, 20, 0);
  SetBox(set.motions[motion].frames[0].attackBoxes[0], 0, -70, 120, -50);
  SetBox(set.motions[motion].frames[0].hurtBoxes[0], -20, -80, 20, 0);
  Enter(fighter, motion);
  fighter.hitsLeft = static_cast<uint8_t>(hits);
  return AttackOf(set, motion);
}

void RulesTest::Press(int player, std::initializer_list<PadFunction> functions, int count) {
  for (PadFunction function : functions) ButtonCounters[player][PadConfig[function]] = count;
}

void RulesTest::Type(int player, const std::string& tokens) {
  char* history = HistoryOf(player);
  int32_t& pos = HistoryPosOf(player);
  // HistoryText reads back exactly pos characters, so whatever is appended here shows up there.
  for (char c : tokens) history[pos++] = c;
}

std::string RulesTest::HistoryText(int player) {
  return std::string(HistoryOf(player), static_cast<size_t>(HistoryPosOf(player)));
}
