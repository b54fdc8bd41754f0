#include "game/startup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/settings.h"
#include "shell_fixture.h"

namespace {

using TitleLoop = ScratchFolderTest;

// Single-frame presses of player 1's keys: (frame, key).
void PressAt(std::vector<std::pair<int, int>> presses) {
  Scripted.script = [presses](int frame, ScriptedInput& in) {
    for (const auto& [at, key] : presses) {
      if (frame == at) in.keys[key] = 1;
    }
  };
}

TEST_F(TitleLoop, ExitReturnsWithoutAnotherPump) {
  UseSamplePadConfig();
  using namespace keys;
  PressAt({{21, kP1Down}, {23, kP1Down}, {25, kP1Down}, {27, kP1Down}, {29, kP1Down}, {31, kP1A}});
  RunTitle();
  EXPECT_EQ(GameMode, ModeExit);
  // The loop's pump, the menu's, then two after each of the first 30 frames' presents.
  EXPECT_EQ(Scripted.pumps, 2 + 2 * 30);
}

TEST_F(TitleLoop, OptionLeadsBackToTheMenuWithTheHighlightOnOption) {
  UseSamplePadConfig();
  using namespace keys;
  // Title menu frames 1..29 (OPTION chosen), option screen frames 30..50 (left with Start),
  // title menu again from frame 51, live from 71: one step down is "EXIT".
  PressAt({{21, kP1Down},
           {23, kP1Down},
           {25, kP1Down},
           {27, kP1Down},
           {29, kP1A},
           {50, kP1Start},
           {71, kP1Down},
           {73, kP1A}});
  RunTitle();
  EXPECT_EQ(GameMode, ModeExit);
  EXPECT_EQ(Scripted.reads, 73);
  EXPECT_EQ(ReadOptionInt("WinCount", -1), 1);
}

TEST_F(TitleLoop, ClosingTheWindowEndsTheLoopAtItsNextPump) {
  const int liveFramesFirstPump = 2 * 21;
  // A failed second pump of a menu frame chooses the highlighted "VERSUS CPU": its select leaves
  // at its first pumps (fade reset, entry, fade-out), the fighters load all the same (one pump
  // per motion of three sets, whose failures the loading ignores) and the battle leaves at its
  // first pump.
  const int selectLoadingAndBattle = 3 + 300 + 1;
  for (int failFrom : {1, 3, liveFramesFirstPump}) {
    SCOPED_TRACE(failFrom);
    InstallScriptedPlatform();
    Scripted.failPumpFrom = failFrom;
    RunTitle();
    // The menu ends at the failed pump; the title loop leaves at its own next one.
    int expected = failFrom == 1 ? 1 : failFrom + 1;
    if (failFrom == liveFramesFirstPump) expected += selectLoadingAndBattle;
    EXPECT_EQ(Scripted.pumps, expected);
  }
}

}  // namespace
