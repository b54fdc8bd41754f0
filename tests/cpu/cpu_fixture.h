// The engine fixture with the real input step and computer player behind it, player 2 played by
// the computer from CpuAiData[1], and the computer's draws taken from a script.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/ai_data.h"
#include "game/guard_flags.h"

class CpuTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One tick of the computer for player 2; returns the tokens it wrote.
  std::string Run();
  // The input step of player 2 as the battle loop runs it.
  void RunInputStep();

  // Sets the distance between the fighters (player 2 to the right of and above player 1).
  void Place(int dx, int dy);
  // Sets the posture of each fighter's current motion.
  void Postures(int own, int opponent);

  // Every rule starts out of distance, so that only the rules a case makes candidates draw.
  static AiRule& Rule(int number) { return CpuAiData[1].rules[number]; }
  // Makes a rule a candidate at any distance and posture.
  static AiRule& Candidate(int number, int weight);
  static AiStep& Step(int rule, int step, int digit, int button = 0, int duration = 0);

  CpuControl& cpu = CpuControls[1];
  AiData& ai = CpuAiData[1];
  GameObject& own = p2;
  GameObject& opp = p1;

 public:
  // The scripted draws (values taken in order) and the max of every draw asked for.
  static std::deque<int> draws;
  static std::vector<int> asked;
};
