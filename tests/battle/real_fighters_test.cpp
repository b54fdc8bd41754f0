// A versus-human match of the real fighters (their compiled motion sets and command lists, no
// pictures), recorded by scripted input and played back from its replay files.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "battle_fixture.h"
#include "game/battle_loop.h"
#include "game/commands.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"

namespace {

// Links the real fighters' compiled data into the scratch folder as "data", the prefix ReadSet
// opens; builds without KORVANE_BATTLE_FIGHTERS skip every test.
class RealFightersTest : public BattleTest {
 protected:
  void SetUp() override {
#ifndef KORVANE_BATTLE_FIGHTERS
    GTEST_SKIP() << "the fighter data compiler is not part of this build";
#else
    BattleTest::SetUp();
    std::filesystem::create_directory_symlink(KORVANE_BATTLE_FIGHTERS, folder_.path() / "data");
#endif
  }
};

// Reads a motion set as its raw bytes and reports whether the file filled the whole struct; every
// frame's sprite image is set to -1 before that check, whether the read was short or not.
bool ReadSet(const char* name, MotionSet& set) {
  char path[64];
  std::snprintf(path, sizeof path, "data/%s/%s.ha1", name, name);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(&set), sizeof set);
  for (Motion& motion : set.motions)
    for (MotionFrame& frame : motion.frames) frame.sprite.image = -1;
  return in.gcount() == static_cast<std::streamsize>(sizeof set);
}

// Both fighters from the data, as fighter loading leaves them.
void LoadFighters() {
  SetUpBattle(ModeVersusHumanBattle, 2);
  std::memset(static_cast<void*>(PlayerObjects), 0, sizeof PlayerObjects);
  const char* names[2] = {"Nerevi", "Velka"};
  MotionSet* sets[2] = {&P1MotionSet, &P2MotionSet};
  for (int side = 0; side < 2; ++side) {
    GameObject& fighter = PlayerObjects[side][0];
    fighter.owner = side;
    fighter.characterSlot = static_cast<uint8_t>(side);
    std::snprintf(fighter.name, sizeof fighter.name, "%s", names[side]);
    // An ASSERT failing here returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(ReadSet(names[side], *sets[side])) << names[side];
    LoadCommandList(fighter);
    ASSERT_GT(fighter.commandCount, 0) << names[side];
  }
  ASSERT_TRUE(ReadSet("System", SystemMotionSet));
  ResetRound();
}

// Traced frames without the platform's tick, up to the end of the last judgement.
std::vector<std::string> FightColumns(const std::string& path) {
  // Skips the header line and cuts each line before its first tab, dropping the tick so recording
  // and playback compare.
  std::vector<std::string> frames;
  const auto lines = ReadLines(path);
  for (size_t i = 1; i < lines.size(); ++i) {
    const int nextPhase = std::stoi(SplitTabs(lines[i])[3]);
    // Stops at the first line headed for either over phase, leaving out what follows the last
    // judgement.
    if (nextPhase == PhaseWinnerOver || nextPhase == PhaseReplayOver) break;
    frames.push_back(lines[i].substr(lines[i].find('\t')));
  }
  return frames;
}

TEST_F(RealFightersTest, AVersusHumanMatchIsWonSavedAndPlayedBackFrameForFrame) {
  const std::string recording = (folder_.path() / "recording.tsv").string();
  RestartPlatformWithTrace(recording);
  LoadFighters();
  // Player 1 walks up to player 2, who stands and takes it, and presses A, B and C in turn.
  Script.keys = [](int frame, uint8_t keys[256]) {
    if (WinnerImages.promptShown) {
      if (frame % 2 == 0) keys[keys::kP1Start] = 1;
      return;
    }
    // Within 90 of player 2, an attack key goes down every eighth frame, chosen by the frame's
    // place in a 24-frame cycle.
    if (PlayerObjects[1][0].x - PlayerObjects[0][0].x > 90) {
      keys[0x25] = 1;
    } else if (frame % 8 == 0) {
      keys[frame % 24 == 0 ? 0x2C : frame % 24 == 8 ? 0x2D : 0x2E] = 1;
    }
  };
  Script.failPumpFrom = 20000;
  // The result is 1, with match wins 1 to 0 and the select mode after: player 1 takes both rounds
  // and the prompt is declined.
  EXPECT_EQ(RunBattle(), 1);
  EXPECT_EQ(GameMode, ModeVersusHumanSelect);
  EXPECT_EQ(MatchWins[0], 1);
  EXPECT_EQ(MatchWins[1], 0);
  const auto files = ReplayFiles();
  ASSERT_EQ(files.size(), 2u) << "two knocked-out rounds";

  const std::string playback = (folder_.path() / "playback.tsv").string();
  RestartPlatformWithTrace(playback);
  LoadFighters();
  GameMode = ModeReplayBattle;
  InstallFrameScript();
  Script.failPumpFrom = 20000;
  // The stem is the first file's name up to its last underscore, so NAME_01.rep gives NAME.
  const std::string stem = files[0].substr(0, files[0].rfind('_'));
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", stem.c_str());
  EXPECT_EQ(RunBattle(), 0);
  RestartPlatformWithTrace("");

  const auto recorded = FightColumns(recording);
  const auto played = FightColumns(playback);
  ASSERT_GT(recorded.size(), 300u);
  // Playback must give as many pre-judgement frames as the recording, each line equal column for
  // column.
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(played[i], recorded[i]) << "frame " << i + 1;
}

}  // namespace
