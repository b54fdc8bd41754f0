/*
 * Tests the character select screen: cursor speed, screen edges, hover, deciding and undoing,
 * palettes, shared pads, the fade and the Start menu. It also tests the scene around the screen,
 * which sets the controls by mode and loads the fighters. Keys are scripted per select frame, and
 * each run is bounded by failPumpFrom, so RunSelectScreen returns once both have chosen or the
 * pumps fail. Expected positions are sums of the per-frame speeds, worked out in each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/battle_state.h"
#include "game/char_select.h"
#include "game/fighter_load.h"
#include "game/guard_flags.h"
#include "game/objects.h"
#include "game/replay.h"
#include "game/startup.h"
#include "scratch_folder.h"
#include "scripted.h"

namespace {

using namespace keys;

SelectCursor CursorAt(int x, int y, int pad) {
  SelectCursor cursor = {};
  cursor.x = x;
  cursor.y = y;
  cursor.pad = pad;
  // A hovered slot of -1 means the cursor is over no fighter.
  cursor.hoveredSlot = -1;
  return cursor;
}

class SelectScreenTest : public testing::Test {
 protected:
  void SetUp() override { InstallSelectPlatform(); }

  // Runs the screen until both have chosen, or for at most `frames` frames.
  int Run(int frames) {
    // Frame n reads 2n and 2n+1, so failing from 2 * frames + 2 stops the screen after the given
    // number of frames; 12 frames stop at read 26.
    Scripted.failPumpFrom = 2 * frames + 2;
    return RunSelectScreen(p1, p2);
  }

  ScratchFolder folder{"select"};
  // The starting cursors sit on the centres of places 0 and 1.
  SelectCursor p1 = CursorAt(266, 186, 0);
  SelectCursor p2 = CursorAt(372, 186, 1);
};

TEST_F(SelectScreenTest, HeldDirectionAcceleratesToAlternatingSixAndFive) {
  ScriptSelectFrames({{1, 12, kP1Right}});
  Run(12);
  // Speeds after friction: 1, 2, 3, 4, 5, 6, then 5 and 6 by turns.
  EXPECT_EQ(p1.velX, 6);
  // 21 is 1 + 2 + 3 + 4 + 5 + 6, covering the first six frames; the last six alternate 5 and 6.
  EXPECT_EQ(p1.x, 266 + 21 + 5 + 6 + 5 + 6 + 5 + 6);
  EXPECT_EQ(p1.velY, 0);
  EXPECT_EQ(p1.y, 186);
}

TEST_F(SelectScreenTest, LetGoTheCursorSlowsByOnePerFrame) {
  ScriptSelectFrames({{1, 10, kP1Up}});
  Run(20);
  EXPECT_EQ(p1.velY, 0);
  // 10 frames held (1..6, 5, 6, 5, 6 = 43 px), then gliding 5, 4, 3, 2, 1 and still.
  EXPECT_EQ(p1.y, 186 - 43 - 15);
}

TEST_F(SelectScreenTest, CursorsStopAtTheScreenEdges) {
  struct Case {
    int x, y;
    std::vector<int> keys;
    int endX, endY;
  } cases[] = {
      {5, 5, {kP1Left, kP1Up}, 0, 0},
      {630, 470, {kP1Right, kP1Down}, 640, 480},
  };
  for (const Case& c : cases) {
    InstallSelectPlatform();
    p1 = CursorAt(c.x, c.y, 0);
    std::vector<Hold> holds;
    for (int key : c.keys) holds.push_back({1, 20, key});
    ScriptSelectFrames(holds);
    Run(20);
    // Positions are clamped to 0..640 across and 0..480 down, and neither corner hovers a place.
    EXPECT_EQ(p1.x, c.endX);
    EXPECT_EQ(p1.y, c.endY);
    EXPECT_EQ(p1.hoveredSlot, -1);
  }
}

TEST_F(SelectScreenTest, HoverIsStrictlyWithinFortyPixelsOfACentre) {
  struct Case {
    int x, y, hovered;
  } cases[] = {
      {266, 186, 0}, {227, 186, 0},  {226, 186, -1}, {305, 186, 0}, {306, 186, -1}, {333, 186, 1},
      {372, 226, -1}, {372, 253, 3}, {372, 331, 3},  {372, 332, -1}, {439, 292, -1}, {266, 292, -1},
  };
  for (const Case& c : cases) {
    InstallSelectPlatform();
    p1 = CursorAt(c.x, c.y, 0);
    p2 = CursorAt(c.x, c.y, 0);
    ScriptSelectFrames({{1, 1, kP1A}});
    Run(1);
    EXPECT_EQ(p1.hoveredSlot, c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(p1.decided, c.hovered == -1 ? 0 : 1) << "A decides only over a fighter";
    if (c.hovered != -1) {
      EXPECT_EQ(p1.chosenSlot, c.hovered);
    }
  }
}

TEST_F(SelectScreenTest, VersusHumanSamePlaceSameFrameGivesPlayerTwoTheOtherPalette) {
  p2 = CursorAt(266, 186, 1);
  // Both choose place 0 in frame 1. Player 1 keeps palette 0, so player 2 gets palette 1.
  ScriptSelectFrames({{1, 1, kP1A}, {1, 1, kP2A}});
  EXPECT_EQ(Run(50), 0);
  EXPECT_EQ(Scripted.reads, 1 + 2 + 27) << "one frame, then the fade-out";
  EXPECT_EQ(p1.chosenSlot, 0);
  EXPECT_EQ(p2.chosenSlot, 0);
  EXPECT_EQ(p1.palette, 0);
  EXPECT_EQ(p2.palette, 1);
}

TEST_F(SelectScreenTest, VersusHumanCursorsMoveTogether) {
  // Each pad steers only its own cursor, and both move in the same frames, each accelerating 1, 2,
  // 3.
  ScriptSelectFrames({{1, 3, kP1Down}, {1, 3, kP2Left}});
  Run(3);
  EXPECT_EQ(p1.y, 186 + 1 + 2 + 3);
  EXPECT_EQ(p2.x, 372 - 1 - 2 - 3);
}

// The second side decides first, the first takes the same place (palette 1) in the frame the
// second undoes, and the second decides again: both end with palette 1.
TEST_F(SelectScreenTest, UndoAndRedecideLeavesBothOnTheSecondPalette) {
  p2 = CursorAt(266, 186, 1);
  // Frame 1 decides player 2, and in frame 2 player 1 decides as player 2 undoes. Frame 3 decides
  // player 2 again.
  ScriptSelectFrames({{1, 1, kP2A}, {2, 2, kP1A}, {2, 2, kP2B}, {3, 3, kP2A}});
  EXPECT_EQ(Run(50), 0);
  EXPECT_TRUE(p1.decided && p2.decided);
  EXPECT_EQ(p1.palette, 1);
  EXPECT_EQ(p2.palette, 1);
}

TEST_F(SelectScreenTest, VersusHumanBOnAnUndecidedCursorTouchesNothingElse) {
  // Player 2's B in frame 3 finds its own cursor undecided and changes nothing, so player 1 stays
  // decided.
  ScriptSelectFrames({{1, 1, kP1A}, {3, 3, kP2B}});
  Run(5);
  EXPECT_EQ(p1.decided, 1);
  EXPECT_EQ(p2.decided, 0);
  EXPECT_EQ(p1.x, 266);
}

TEST_F(SelectScreenTest, SharedPadPicksForPlayerOneThenPlayerTwo) {
  p2.pad = 0;
  // Player 2's keys do nothing; player 1 decides place 0, then steers player 2's cursor down
  // onto place 3 and decides it.
  ScriptSelectFrames({{1, 4, kP2Right}, {1, 1, kP1A}, {2, 2, kP2A}, {3, 20, kP1Down},
                      {22, 22, kP1A}});
  EXPECT_EQ(Run(60), 0);
  EXPECT_EQ(p1.x, 266);
  EXPECT_EQ(p1.chosenSlot, 0);
  EXPECT_EQ(p2.x, 372);
  // 253 is the first y at which place 3 is hovered.
  EXPECT_GT(p2.y, 252);
  EXPECT_EQ(p2.chosenSlot, 3);
  EXPECT_EQ(p2.palette, 0);
}

TEST_F(SelectScreenTest, SharedPadBOnPlayerTwoHandsControlBackToPlayerOne) {
  p2.pad = 0;
  // Player 1 decides in frame 1, so the shared pad passes to player 2. B in frame 3 undoes player
  // 1 and hands the pad back, and Right then moves player 1.
  ScriptSelectFrames({{1, 1, kP1A}, {3, 3, kP1B}, {5, 7, kP1Right}});
  Run(7);
  EXPECT_EQ(p1.decided, 0);
  EXPECT_EQ(p2.decided, 0);
  EXPECT_EQ(p1.x, 266 + 1 + 2 + 3) << "player 1's cursor moves on from where it stood";
  EXPECT_EQ(p2.x, 372);
}

TEST_F(SelectScreenTest, BOnADecidedCursorUndoesIt) {
  ScriptSelectFrames({{1, 1, kP1A}, {3, 3, kP1B}, {5, 6, kP1Left}});
  Run(6);
  EXPECT_EQ(p1.decided, 0);
  // After the undo in frame 3, Left held over frames 5 and 6 moves the cursor by 1, then 2.
  EXPECT_EQ(p1.x, 266 - 1 - 2);
}

TEST_F(SelectScreenTest, FadeInRisesByTenEachFrameFromBlack) {
  std::vector<int> seen;
  Scripted.script = [&seen](int read, ScriptedInput&) {
    // Even reads open each select frame, so this records the fade value once per frame.
    if (read % 2 == 0) seen.push_back(SelectFade.value);
  };
  Run(30);
  ASSERT_EQ(seen.size(), 30u);
  for (int frame = 1; frame <= 30; ++frame) {
    // The value starts at 0 and rises by 10 per frame up to its cap of 260, which frame 27
    // reaches.
    EXPECT_EQ(seen[frame - 1], std::min(10 * (frame - 1), 260)) << "frame " << frame;
  }
}

TEST_F(SelectScreenTest, StartMenuContinueGoesOnAndReturnTitleResets) {
  // Start is held over reads 4 and 5, which are frame 2, so the menu's first read is 6 and its
  // live read is 26.
  int first = MenuFirstRead(2);
  int live = first + kMenuLiveOffset;
  // Player 2 opens the menu in frame 2 and continues; player 1 opens it again and leaves.
  int second = live + 1;  // the next select frame's first read
  // The menu closes on read 26, and read 27 starts the next frame, where player 1 opens it again;
  // its live read is 27 + 2 + 20 = 49.
  int live2 = second + 2 + kMenuLiveOffset;
  ScriptReads({{4, 5, kP2Start}, {live, live, kP2A}, {second, second + 1, kP1Start},
               {live2, live2, kP1Down}, {live2 + 2, live2 + 2, kP1A}});
  Battle.round = 3;
  Scripted.failPumpFrom = 1000;
  // Return Title makes the screen return 1 and clears the battle state.
  EXPECT_EQ(RunSelectScreen(p1, p2), 1);
  EXPECT_EQ(Battle.round, 0) << "the battle state is cleared";
  EXPECT_EQ(SelectFade.state, FadeStateOut);
}

TEST(FadeTest, FadeOutDrawsTwentySixFramesToFullBlack) {
  InstallSelectPlatform();
  std::vector<int> seen;
  Scripted.script = [&seen](int, ScriptedInput&) { seen.push_back(SelectFade.value); };
  SelectFade = {120, FadeStateIn};
  FadeOutToBlack();
  ASSERT_EQ(seen.size(), 27u) << "26 presented frames and the read that stops";
  // The first read already sees 0, not the 120 the fade held, and it then rises 10 per read up to
  // 260.
  for (int i = 0; i < 27; ++i) EXPECT_EQ(seen[i], 10 * i);
  EXPECT_EQ(SelectFade.value, 260);
  EXPECT_EQ(SelectFade.state, FadeStateOut);

  seen.clear();
  FadeOutToBlack();
  EXPECT_EQ(seen.size(), 1u) << "a fade-out right after another has nothing left to do";

  // Resetting puts the fade back at 0 in its reset state, so the next fade-out runs its full 27
  // reads again.
  ResetFade();
  EXPECT_EQ(SelectFade.value, 0);
  EXPECT_EQ(SelectFade.state, FadeStateReset);
  seen.clear();
  FadeOutToBlack();
  EXPECT_EQ(seen.size(), 27u);
}

TEST(FadeTest, FadesStopAtAFailedPump) {
  InstallSelectPlatform();
  Scripted.failPumpFrom = 1;
  SelectFade = {0, FadeStateIn};
  ResetFade();
  // A pump that fails on the first frame stops the fade before any read, yet the state still ends
  // as faded out.
  FadeOutToBlack();
  EXPECT_EQ(Scripted.reads, 0);
  EXPECT_EQ(SelectFade.state, FadeStateOut);
}

class SelectSceneTest : public SelectScreenTest {
 protected:
  void SetUp() override {
    SelectScreenTest::SetUp();
    SelectCursors[0] = SelectCursor{};
    SelectCursors[1] = SelectCursor{};
    // The computer flag is set beforehand, so each test shows what the scene does with it.
    CpuControls[1].isCpu = 1;
  }
};

TEST_F(SelectSceneTest, VersusCpuPicksBothWithPlayerOnesControlsAndLoads) {
  GameMode = ModeVersusCpuSelect;
  // Frame 1 decides player 1 on place 0. Then player 2's cursor, steered with player 1's pad,
  // decides place 1 in frame 3.
  ScriptSelectFrames({{1, 1, kP1A}, {3, 3, kP1A}});
  EXPECT_EQ(CharacterSelectScene(1), 0);
  EXPECT_EQ(SelectCursors[0].pad, 0);
  EXPECT_EQ(SelectCursors[1].pad, 0);
  EXPECT_EQ(CpuControls[1].isCpu, 1);
  EXPECT_EQ(SelectCursors[0].chosenSlot, 0);
  EXPECT_EQ(SelectCursors[1].chosenSlot, 1);
  EXPECT_STREQ(PlayerObjects[0][0].name, "Nerevi");
  EXPECT_STREQ(PlayerObjects[1][0].name, "Velka");
  EXPECT_EQ(SelectRecords[1].chosenSlot, 1);
  EXPECT_EQ(GameMode, ModeVersusCpuSelect);
}

TEST_F(SelectSceneTest, ControlsAndTheComputerByMode) {
  struct Case {
    int mode, p2Pad, cpu;
  } cases[] = {{ModeVersusHumanSelect, 1, 0}, {ModeTrainingSelect, 0, 0}, {ModeVersusCpuSelect, 0, 1}};
  for (const Case& c : cases) {
    InstallSelectPlatform();
    GameMode = c.mode;
    CpuControls[1].isCpu = 1;
    // A pump failing from the start ends the screen at once, leaving only the scene's setup to
    // check.
    Scripted.failPumpFrom = 1;
    CharacterSelectScene(1);
    EXPECT_EQ(SelectCursors[0].pad, 0);
    EXPECT_EQ(SelectCursors[1].pad, c.p2Pad) << c.mode;
    EXPECT_EQ(CpuControls[1].isCpu, c.cpu) << c.mode;
  }
}

TEST_F(SelectSceneTest, VersusHumanKeepsTheCursorsOfTheLastVisit) {
  GameMode = ModeVersusHumanSelect;
  SelectCursors[0] = CursorAt(100, 400, 0);
  SelectCursors[0].decided = 1;
  SelectCursors[0].chosenSlot = 3;
  SelectCursors[0].palette = 1;
  SelectCursors[1] = CursorAt(500, 50, 0);
  Scripted.failPumpFrom = 1;
  // With 0 the cursors keep their places and palette from the last visit, but they are no longer
  // decided.
  CharacterSelectScene(0);
  EXPECT_EQ(SelectCursors[0].x, 100);
  EXPECT_EQ(SelectCursors[0].decided, 0);
  EXPECT_EQ(SelectCursors[0].palette, 1);
  EXPECT_EQ(SelectCursors[1].y, 50);

  // A first visit (x still 0) and versus CPU or training place them afresh.
  struct Case {
    int x, reset;
  } cases[] = {{0, 0}, {100, 1}};
  for (const Case& c : cases) {
    InstallSelectPlatform();
    SelectCursors[0] = CursorAt(c.x, 400, 0);
    SelectCursors[0].palette = 1;
    Scripted.failPumpFrom = 1;
    // A first visit (x of 0) or an argument of 1 puts both cursors back on their starting centres
    // with palette 0.
    CharacterSelectScene(c.reset);
    EXPECT_EQ(SelectCursors[0].x, 266);
    EXPECT_EQ(SelectCursors[0].y, 186);
    EXPECT_EQ(SelectCursors[0].palette, 0);
    EXPECT_EQ(SelectCursors[1].x, 372);
  }
}

TEST_F(SelectSceneTest, ReturnTitleSetsTheTitleModeAndLoadsNothing) {
  GameMode = ModeTrainingSelect;
  PlayerObjects[0][0].name[0] = 0;
  // Start is held over reads 2 and 3, which are frame 1, so the menu goes live at 4 + 20 = 24.
  // Down, then A, chooses Return Title.
  int live = MenuFirstRead(1) + kMenuLiveOffset;
  ScriptReads({{2, 3, kP1Start}, {live, live, kP1Down}, {live + 2, live + 2, kP1A}});
  Scripted.failPumpFrom = 1000;
  EXPECT_EQ(CharacterSelectScene(1), 1);
  EXPECT_EQ(GameMode, ModeTitle);
  // Nothing is loaded, so player 1's emptied name stays empty.
  EXPECT_STREQ(PlayerObjects[0][0].name, "");
}

}  // namespace
