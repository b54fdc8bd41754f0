// Every mode of the real program from the title menu to the end of a fight and back, on both data
// layouts. Fights last as long as the fighters make them, so a case that must answer a prompt
// first runs the same input as a probe (the program is deterministic under the virtual clock)
// to learn when the winner screen starts, then runs again with the answers placed from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "program_runner.h"

namespace e2e {
namespace {

// Title menu: the first keys are read from about tick 41; presses 10 ticks apart.
constexpr int64_t kTitleKeys = 60;
// Character select: both versus-CPU choices, one after the other, or both sides at once.
constexpr int64_t kFirstChoice = 110;
constexpr int64_t kSecondChoice = 140;
// The fight is on from about tick 490 until the first knock-out, well after tick 1000.
constexpr int64_t kDuringFight = 700;

// After the winner screen's prompt opened at P: "No", then the character select's Start menu and
// "Return Title", then the title menu. Each screen opens over 20 frames before reading keys.
constexpr int64_t kPromptDown = 60, kPromptA = 80;
constexpr int64_t kSelectShown = 200, kSelectStart = 208, kSelectDown = 268, kSelectA = 288;
constexpr int64_t kTitleShown = 390, kTitleUp = 400, kTitleA = 420, kEnded = 600;

InputScript ChooseTitleItem(int item) {
  InputScript script;
  int64_t at = kTitleKeys;
  for (int step = 0; step < item; ++step, at += 10) script.Pad1(at, kDown);
  script.Pad1(at, kA);
  return script;
}

class ModeTest : public testing::TestWithParam<Layout> {
 protected:
  std::unique_ptr<ScratchGame> NewGame(const std::string& name, int winCount) {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    return std::make_unique<ScratchGame>(GetParam().root, test + "-" + name, winCount);
  }

  // Runs until the winner screen starts and returns the tick its prompt opens at.
  static int64_t ProbePrompt(ScratchGame& game, const InputScript& script) {
    RunOptions probe;
    probe.onRow = [](const TraceRow& row, pid_t) { return row.nextPhase == 9; };
    RunResult run = game.Run(script, probe);
    EXPECT_TRUE(run.stopped) << "the match never reached the winner screen";
    return run.stopped ? run.trace.back().tick + kPromptAfterWinnerStart : 0;
  }

  // The character select's own background is on screen: its bottom strip, where no cursor goes.
  static void ExpectSelectScreen(const Image& frame) {
    Image bg;
    ASSERT_TRUE(ReadPng(KORVANE_BINARY_DIR "/data/grp/chrselect/bg.png", &bg));
    int differing = 0;
    for (int y = 420; y < 470; ++y) {
      for (int x = 0; x < 640; ++x) differing += !std::equal(frame.At(x, y), frame.At(x, y) + 3, bg.At(x, y));
    }
    EXPECT_EQ(differing, 0) << "not the character select";
  }

  // "No" at the prompt, "Return Title" on the character select, "EXIT" on the title menu (from
  // the item `titleItem` highlighted), all after the prompt opened at `prompt`.
  static void AddLeavingByTitle(InputScript& script, int64_t prompt, int titleItem) {
    script.Pad1(prompt + kPromptDown, kDown).Pad1(prompt + kPromptA, kA);
    script.Pad1(prompt + kSelectStart, kStart)
        .Pad1(prompt + kSelectDown, kDown)
        .Pad1(prompt + kSelectA, kA);
    int64_t at = prompt + kTitleUp;
    for (int item = titleItem; item >= 0; --item, at += 10) script.Pad1(at, kUp);
    script.Pad1(at + 10, kA);
  }

  // Checks the screens on the way out that AddLeavingByTitle scripted.
  static void ExpectLeftByTitle(const ScratchGame& game, int64_t prompt, int titleItem) {
    Image frame;
    ASSERT_TRUE(game.FrameNear(prompt + kPromptDown + 14, &frame));
    EXPECT_EQ(HighlightedRow(frame, 2), 1) << "\"No\" highlighted on the prompt";
    ASSERT_TRUE(game.FrameNear(prompt + kSelectShown, &frame));
    ExpectSelectScreen(frame);
    ASSERT_TRUE(game.FrameNear(prompt + kSelectDown + 14, &frame));
    EXPECT_EQ(HighlightedRow(frame, 2), 1) << "\"Return Title\" highlighted";
    ASSERT_TRUE(game.FrameNear(prompt + kTitleShown, &frame));
    EXPECT_EQ(HighlightedRow(frame, 6), titleItem) << "the title menu on the last choice";
    EXPECT_FALSE(game.FrameNear(prompt + kTitleA + kEnded, &frame)) << "still running";
  }

  static std::vector<std::string> CaptureEnv(const ScratchGame& game, int64_t prompt) {
    std::vector<int64_t> ticks = {prompt + kPromptDown + 14, prompt + kSelectShown,
                                  prompt + kSelectDown + 14, prompt + kTitleShown,
                                  prompt + kTitleA + kEnded};
    return {"KORVANE_CAPTURE=" + game.Dir().string(), "KORVANE_CAPTURE_FRAMES=" + CaptureTicks(ticks)};
  }
};

// The last row of a trace that satisfies `test`, or nullptr.
template <typename Test>
const TraceRow* LastRow(const std::vector<TraceRow>& trace, Test test) {
  for (auto row = trace.rbegin(); row != trace.rend(); ++row) {
    if (test(*row)) return &*row;
  }
  return nullptr;
}

TEST_P(ModeTest, VersusCpuTheComputerKnocksOutAnIdlePlayer) {
  auto game = NewGame("cpu", 0);
  InputScript script = ChooseTitleItem(0);
  script.Pad1(kFirstChoice, kA).Pad1(kSecondChoice, kA);
  const int64_t prompt = ProbePrompt(*game, script);
  ASSERT_GT(prompt, 0);

  AddLeavingByTitle(script, prompt, 0);
  RunOptions options;
  options.env = CaptureEnv(*game, prompt);
  RunResult run = game->Run(script, options);
  EXPECT_EQ(run.status, 0);
  const TraceRow* decided =
      LastRow(run.trace, [](const TraceRow& row) { return row.nextPhase == 8; });
  ASSERT_NE(decided, nullptr) << "no match was decided";
  EXPECT_EQ(decided->roundWinsP2, 1);
  EXPECT_EQ(decided->roundWinsP1, 0);
  EXPECT_EQ(decided->p1.ko, 1);
  EXPECT_LE(decided->p1.life, 0);
  EXPECT_EQ(decided->p2.ko, 0);
  EXPECT_GT(decided->p2.life, 0);
  // The prompt is modal: the frame that opened it is traced once the answer came back.
  const TraceRow* promptFrame =
      LastRow(run.trace, [](const TraceRow& row) { return row.nextPhase == 9; });
  ASSERT_NE(promptFrame, nullptr);
  EXPECT_GT(promptFrame->tick, prompt + kPromptA);
  ExpectLeftByTitle(*game, prompt, 0);
  EXPECT_TRUE(game->ReplayFiles().empty()) << "versus CPU writes no replay";
}

// Player 2 walks in and jabs; player 1 stands. The attack stops where the probe saw the winner
// screen start, so that no A reaches the prompt.
InputScript VersusHumanScript(int64_t attackUntil) {
  InputScript script = ChooseTitleItem(1);
  script.Pad1(kFirstChoice, kA).Pad2(kFirstChoice, kA);
  for (int64_t at = 470; at < attackUntil; at += 30) {
    script.Pad(2, at, kLeft, std::min<int64_t>(20, attackUntil - at));
    if (at + 24 <= attackUntil) script.Pad2(at + 20, kA);
  }
  return script;
}

bool SameFrame(const TraceRow& a, const TraceRow& b) {
  auto same = [](const FighterRow& x, const FighterRow& y) {
    return x.motion == y.motion && x.frame == y.frame && x.x == y.x && x.y == y.y &&
           x.life == y.life && x.gauge == y.gauge && x.facing == y.facing &&
           x.hitStop == y.hitStop && x.ko == y.ko && x.objects == y.objects;
  };
  return a.frameCounter == b.frameCounter && a.phase == b.phase && a.nextPhase == b.nextPhase &&
         a.round == b.round && a.roundWinsP1 == b.roundWinsP1 &&
         a.roundWinsP2 == b.roundWinsP2 && a.cameraX == b.cameraX && same(a.p1, b.p1) &&
         same(a.p2, b.p2);
}

// "YYYYMMDD_HHMMSS_0R.rep": the match's stem (date and time) and the round R.
bool SplitReplayName(const std::string& name, std::string* stem, int* round) {
  if (name.size() != 22 || name[8] != '_' || name.compare(15, 2, "_0") != 0 ||
      name.compare(18, 4, ".rep") != 0) {
    return false;
  }
  for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 17}) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  *stem = name.substr(0, 15);
  *round = name[17] - '0';
  return true;
}

TEST_P(ModeTest, VersusHumanMatchIsSavedPerRoundAndPlaysBackFrameForFrame) {
  auto game = NewGame("human", 1);
  const int64_t prompt = ProbePrompt(*game, VersusHumanScript(100000));
  ASSERT_GT(prompt, 0);
  for (const std::string& name : game->ReplayFiles()) fs::remove(game->Dir() / "replay" / name);

  InputScript script = VersusHumanScript(prompt - kPromptAfterWinnerStart);
  AddLeavingByTitle(script, prompt, 1);
  RunOptions options;
  options.env = CaptureEnv(*game, prompt);
  RunResult record = game->Run(script, options);
  EXPECT_EQ(record.status, 0);
  const TraceRow* decided =
      LastRow(record.trace, [](const TraceRow& row) { return row.nextPhase == 8; });
  ASSERT_NE(decided, nullptr) << "no match was decided";
  EXPECT_EQ(decided->roundWinsP2, 2);
  EXPECT_EQ(decided->roundWinsP1, 0);
  ExpectLeftByTitle(*game, prompt, 1);

  const std::vector<std::string> files = game->ReplayFiles();
  ASSERT_EQ(files.size(), 2u);
  std::string firstStem, secondStem;
  int firstRound = 0, secondRound = 0;
  ASSERT_TRUE(SplitReplayName(files[0], &firstStem, &firstRound)) << files[0];
  ASSERT_TRUE(SplitReplayName(files[1], &secondStem, &secondRound)) << files[1];
  EXPECT_EQ(firstStem, secondStem) << "one stem per match";
  EXPECT_EQ(firstRound, 1);
  EXPECT_EQ(secondRound, 2);
  for (const std::string& file : files) EXPECT_EQ(fs::file_size(game->Dir() / "replay" / file), 131172u);

  // REPLAY, the only match in the list; watched until the match is over.
  InputScript replay = ChooseTitleItem(3);
  replay.Pad1(kTitleKeys + 30 + 70, kA);
  RunOptions watch;
  watch.onRow = [](const TraceRow& row, pid_t) { return row.nextPhase == 5; };
  RunResult playback = game->Run(replay, watch);
  ASSERT_TRUE(playback.stopped) << "the replay did not reach its end";
  size_t recorded = 0;
  while (recorded < record.trace.size() && record.trace[recorded].nextPhase != 9) ++recorded;
  ASSERT_EQ(playback.trace.size(), recorded + 1) << "the replay is as long as the match";
  for (size_t i = 0; i < recorded; ++i) {
    ASSERT_TRUE(SameFrame(record.trace[i], playback.trace[i]))
        << "frame " << i << " differs: recorded tick " << record.trace[i].tick << ", played tick "
        << playback.trace[i].tick;
  }
}

TEST_P(ModeTest, TrainingMenuChangesPlayerTwoAndLeavesToTheTitle) {
  auto game = NewGame("training", 1);
  InputScript script = ChooseTitleItem(2);
  script.Pad1(kFirstChoice, kA).Pad1(kSecondChoice, kA);
  // Practice menu: "Status :" one step right to JUMP, down to "Continue".
  const int64_t menu = kDuringFight;
  script.Pad1(menu, kStart).Pad1(menu + 60, kRight).Pad1(menu + 70, kDown).Pad1(menu + 80, kDown);
  script.Pad1(menu + 90, kA);
  // A few jabs, then the menu again: Up wraps to "Return Title".
  for (int64_t at = menu + 130; at < menu + 330; at += 20) script.Pad1(at, kA);
  const int64_t leave = menu + 400;
  script.Pad1(leave, kStart).Pad1(leave + 60, kUp).Pad1(leave + 80, kA);
  // The title menu on TRAINING: up three to EXIT.
  const int64_t title = leave + 200;
  script.Pad1(title, kUp).Pad1(title + 10, kUp).Pad1(title + 20, kUp).Pad1(title + 30, kA);
  RunOptions options;
  options.env = {"KORVANE_CAPTURE=" + game->Dir().string(),
                 "KORVANE_CAPTURE_FRAMES=" + CaptureTicks({menu + 64, title - 10, title + 300})};
  RunResult run = game->Run(script, options);
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.trace.empty());

  bool jumpedBefore = false, jumpedAfter = false, attacked = false;
  for (const TraceRow& row : run.trace) {
    (row.tick < menu ? jumpedBefore : jumpedAfter) |= row.p2.y < 420;
    attacked |= row.tick > menu && row.p1.motion >= 50;
  }
  EXPECT_FALSE(jumpedBefore) << "player 2 stands until the menu says JUMP";
  EXPECT_TRUE(jumpedAfter) << "player 2 jumps once the menu says JUMP";
  EXPECT_TRUE(attacked) << "player 1 jabs";
  EXPECT_LT(run.trace.back().tick, leave + 100) << "the battle ends with \"Return Title\"";

  Image frame;
  ASSERT_TRUE(game->FrameNear(menu + 64, &frame));
  EXPECT_EQ(HighlightedRow(frame, 5), 0) << "the practice menu on \"Status :\"";
  ASSERT_TRUE(game->FrameNear(title - 10, &frame));
  EXPECT_EQ(HighlightedRow(frame, 6), 2) << "the title menu on TRAINING";
  EXPECT_FALSE(game->FrameNear(title + 300, &frame)) << "still running";
  EXPECT_TRUE(game->ReplayFiles().empty()) << "no round was knocked out";
}

TEST_P(ModeTest, VersusCpuPauseMenuLeadsBackToTheCharacterSelect) {
  auto game = NewGame("pause", 1);
  InputScript script = ChooseTitleItem(0);
  script.Pad1(kFirstChoice, kA).Pad1(kSecondChoice, kA);
  // Pause menu: down to "Character Select".
  const int64_t pause = kDuringFight;
  script.Pad1(pause, kStart).Pad1(pause + 60, kDown).Pad1(pause + 80, kA);
  // The character select again: its Start menu, "Return Title", then EXIT from VERSUS CPU.
  const int64_t select = pause + 200;
  script.Pad1(select, kStart).Pad1(select + 60, kDown).Pad1(select + 80, kA);
  const int64_t title = select + 200;
  script.Pad1(title, kUp).Pad1(title + 20, kA);
  RunOptions options;
  options.env = {"KORVANE_CAPTURE=" + game->Dir().string(),
                 "KORVANE_CAPTURE_FRAMES=" + CaptureTicks({pause + 74, select - 10, title - 10,
                                                           title + 300})};
  RunResult run = game->Run(script, options);
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.trace.empty());
  // The frame whose Start opened the menu is the battle's last.
  EXPECT_GE(run.trace.back().tick, pause);
  EXPECT_LT(run.trace.back().tick, pause + 4);
  EXPECT_EQ(run.trace.back().round, 1);
  EXPECT_EQ(run.trace.back().p1.ko + run.trace.back().p2.ko, 0);

  Image frame;
  ASSERT_TRUE(game->FrameNear(pause + 74, &frame));
  EXPECT_EQ(HighlightedRow(frame, 3), 1) << "\"Character Select\" highlighted";
  ASSERT_TRUE(game->FrameNear(select - 10, &frame));
  ExpectSelectScreen(frame);
  ASSERT_TRUE(game->FrameNear(title - 10, &frame));
  EXPECT_EQ(HighlightedRow(frame, 6), 0) << "the title menu on VERSUS CPU";
  EXPECT_FALSE(game->FrameNear(title + 300, &frame)) << "still running";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ModeTest, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
