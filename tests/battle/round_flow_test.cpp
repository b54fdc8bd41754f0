// The round and match flow: waits and phases one call at a time, judging, and whole scripted
// fights run through the battle loop.
#include <cstring>

#include "battle_fixture.h"
#include "game/battle_loop.h"
#include "game/frame.h"
#include "game/hud.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "kit/kit.h"

namespace {

enum class Prompt { Yes, No };

// Player 1 (and player 2 when both attack) taps A every other frame while the fight runs; at
// the rematch prompt player 1 chooses "Yes" or cancels.
void ScriptFight(bool bothAttack, Prompt answer) {
  Script.keys = [bothAttack, answer](int frame, uint8_t keys[256]) {
    const bool tap = frame % 2 == 0;
    if (WinnerImages.promptShown) {
      if (tap) keys[answer == Prompt::Yes ? keys::kP1A : keys::kP1Start] = 1;
      return;
    }
    if (!Battle.fightRunning) return;
    if (tap) keys[keys::kP1A] = 1;
    if (tap && bothAttack) keys[keys::kP2A] = 1;
  };
}

struct FightCase {
  const char* name;
  int mode;
  int roundsToWin;
  bool bothAttack;
  Prompt answer;
  int stopAfterPumps;  // 0: the battle ends by itself
  int result;          // RunBattle's
  int modeAfter;
  int matchWins1;
  int matchWins2;
  int rounds;          // round number at the end
  int winsP1, winsP2;  // round wins at the end, before any reset
  std::vector<std::string> replays;  // round suffixes of the files written
};

// The round wins of the last frame traced before the battle's own reset.
class RoundFlowFights : public BattleTest, public ::testing::WithParamInterface<FightCase> {};

TEST_P(RoundFlowFights, EndAsTheRulesSay) {
  const FightCase& c = GetParam();
  const std::string trace = (folder_.path() / "trace.tsv").string();
  RestartPlatformWithTrace(trace);
  SetUpBattle(c.mode, c.roundsToWin);
  ScriptFight(c.bothAttack, c.answer);
  Script.failPumpFrom = c.stopAfterPumps != 0 ? c.stopAfterPumps : 20000;
  const int result = RunBattle();
  RestartPlatformWithTrace("");
  EXPECT_LT(Script.pumps, 20000) << "the battle never ended";
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(GameMode, c.modeAfter);
  EXPECT_EQ(MatchWins[0], c.matchWins1);
  EXPECT_EQ(MatchWins[1], c.matchWins2);
  const auto lines = ReadLines(trace);
  ASSERT_GE(lines.size(), 2u);
  // The highest round and the round wins as the frames before the final reset saw them.
  int round = 0, wins1 = 0, wins2 = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto f = SplitTabs(lines[i]);
    ASSERT_EQ(f.size(), 29u) << lines[i];
    if (std::stoi(f[5]) == 0) continue;
    round = std::stoi(f[5]);
    wins1 = std::stoi(f[6]);
    wins2 = std::stoi(f[7]);
  }
  EXPECT_EQ(round, c.rounds);
  EXPECT_EQ(wins1, c.winsP1);
  EXPECT_EQ(wins2, c.winsP2);
  std::vector<std::string> suffixes;
  for (const std::string& name : ReplayFiles())
    suffixes.push_back(name.substr(name.rfind('_') + 1));
  EXPECT_EQ(suffixes, c.replays);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundFlowFights,
    ::testing::Values(
        FightCase{"KnockOutWinVersusHuman", ModeVersusHumanBattle, 1, false, Prompt::No, 0, 1,
                  ModeVersusHumanSelect, 1, 0, 1, 1, 0, {"01.rep"}},
        FightCase{"MatchToTwoWins", ModeVersusHumanBattle, 2, false, Prompt::No, 0, 1,
                  ModeVersusHumanSelect, 1, 0, 2, 2, 0, {"01.rep", "02.rep"}},
        FightCase{"DoubleKnockOutDrawTargetOne", ModeVersusHumanBattle, 1, true, Prompt::No, 300,
                  0, ModeVersusHumanBattle, 0, 0, 2, 0, 0, {"01.rep"}},
        FightCase{"DoubleKnockOutDrawTargetTwo", ModeVersusHumanBattle, 2, true, Prompt::No, 300,
                  0, ModeVersusHumanBattle, 0, 0, 2, 1, 1, {"01.rep"}},
        FightCase{"YesKeepsMatchWins", ModeVersusHumanBattle, 1, false, Prompt::Yes, 430, 0,
                  ModeVersusHumanBattle, 1, 0, 1, 0, 0, {"01.rep"}},
        FightCase{"VersusCpuWritesNoReplay", ModeVersusCpuBattle, 1, false, Prompt::No, 0, 1,
                  ModeVersusCpuSelect, 1, 0, 1, 1, 0, {}},
        FightCase{"TrainingWritesEveryRound", ModeTrainingBattle, 2, false, Prompt::No, 0, 1,
                  ModeTrainingSelect, 1, 0, 2, 2, 0, {"01.rep", "02.rep"}}),
    [](const ::testing::TestParamInfo<FightCase>& info) { return std::string(info.param.name); });

}  // namespace
