// The real program, headless, from the title menu into a replay: the trace it writes, and a
// replay file naming a fighter that does not exist sent back to the title menu.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "battle_fixture.h"
#include "game/input_history.h"

namespace {

namespace fs = std::filesystem;

const char kOptions[] =
    "[Option]\r\nBGMvolume=0\r\nSEvolume=0\r\nWindowSizeRate=0\r\nWinCount=1\r\n"
    "[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\nPad_A=4\r\nPad_B=5\r\n"
    "Pad_C=6\r\nPad_Start=11\r\n";

// Title menu: three steps down to REPLAY and A; the list: A on the first match.
const char kInput[] = "60-61 J\n64-65 J\n68-69 J\n72-73 Z\n130-131 Z\n";

class ProgramTest : public BattleTest {
 protected:
  // The program's exit code in the scratch folder, after quitting at the given tick.
  int Run(int quitAfter) {
    std::ofstream(folder_.path() / "option.ini", std::ios::binary) << kOptions;
    std::ofstream(folder_.path() / "input.txt") << kInput;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder_.path().c_str()) != 0) _exit(127);
      setenv("KORVANE_INPUT", "input.txt", 1);
      setenv("KORVANE_TRACE", "trace.tsv", 1);
      setenv("KORVANE_QUIT_AFTER", std::to_string(quitAfter).c_str(), 1);
      execl(KORVANE_EXE, "korvane", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void WriteReplay(int chosenSlot) {
    ReplayImage image{};
    image.p1Select.chosenSlot = chosenSlot;
    image.p2Select.chosenSlot = 1;
    image.roundsToWin = 1;
    std::ofstream(folder_.path() / "replay" / "abc_01.rep", std::ios::binary)
        .write(reinterpret_cast<const char*>(&image), sizeof image);
  }
};

TEST_F(ProgramTest, ReplayPlaybackWritesOneTraceLinePerBattleFrame) {
  WriteReplay(3);
  ASSERT_EQ(Run(700), 0);
  const auto lines = ReadLines((folder_.path() / "trace.tsv").string());
  ASSERT_GT(lines.size(), 200u);
  const auto header = SplitTabs(lines[0]);
  ASSERT_EQ(header.size(), 29u);
  EXPECT_EQ(header[0], "tick");
  EXPECT_EQ(header[9], "p1.motion");
  EXPECT_EQ(header[28], "p2.objects");
  int64_t previousTick = 0;
  int fightFrames = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto f = SplitTabs(lines[i]);
    ASSERT_EQ(f.size(), 29u) << lines[i];
    const int64_t tick = std::stoll(f[0]);
    if (i > 1) {
      EXPECT_EQ(tick, previousTick + 1) << "one pump per battle frame";
    }
    previousTick = tick;
    fightFrames += f[4] == "1" && f[5] == "1";
  }
  EXPECT_GT(fightFrames, 100) << "round 1 is fought";
  EXPECT_EQ(previousTick, 699) << "the last frame before the window closed";
}

TEST_F(ProgramTest, AReplayNamingNoFighterIsNotPlayed) {
  WriteReplay(2);
  ASSERT_EQ(Run(400), 0);
  EXPECT_TRUE(ReadLines((folder_.path() / "trace.tsv").string()).empty());
}

}  // namespace
