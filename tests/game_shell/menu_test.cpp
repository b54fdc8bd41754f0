/*
 * Drives the list menu and the option menu with scripted keys. It checks the item they return, the
 * cursor and scroll position they leave, and how many frames they read. Script turns key holds
 * over frame ranges into the platform's per-frame script. Presses spaces single presses two frames
 * apart from the first live frame. MakeList and MakeOptions rebuild one static menu of each kind
 * before a run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "game/list_menu.h"
#include "game/option_menu.h"
#include "scripted_platform.h"

namespace {

constexpr int kLive = 21;  // the first frame in which a menu reads keys

struct Hold {
  int from, to, key;
};

// Keys held over frame ranges (inclusive); everything else is up.
void Script(std::vector<Hold> holds) {
  // The holds are captured by value because the script is called after this function returns.
  Scripted.script = [holds](int frame, ScriptedInput& in) {
    for (const Hold& h : holds) {
      if (frame >= h.from && frame <= h.to) in.keys[h.key] = 1;
    }
  };
}

// Single-frame presses, one every other frame from the first live frame.
void Presses(std::vector<int> keySequence, int player2Key = -1) {
  // Presses({kP1Down, kP1Down, kP1A}) holds Down on frames 21 and 23 and A on 25; the up frame
  // between them lets each count as a new press.
  std::vector<Hold> holds;
  int frame = kLive;
  for (int key : keySequence) {
    holds.push_back({frame, frame, key});
    frame += 2;
  }
  if (player2Key >= 0) holds.push_back({kLive, kLive, player2Key});
  Script(holds);
}

ListMenu& MakeList(int count, bool noCancel = false) {
  // One static menu is reset and refilled on every call, so a later call also changes the menu an
  // earlier reference names.
  static ListMenu menu;
  menu = {};
  menu.count = count;
  for (int i = 0; i < count; ++i) std::snprintf(menu.items[i], sizeof menu.items[i], "ITEM %d", i);
  std::snprintf(menu.title, sizeof menu.title, " - TEST - ");
  menu.noCancel = noCancel;
  return menu;
}

class ListMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallScriptedPlatform();
    UseSamplePadConfig();
  }
};

using namespace keys;

TEST_F(ListMenuTest, MovesAndChooses) {
  ListMenu& menu = MakeList(6);
  Presses({kP1Down, kP1Down, kP1A});
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), 2);
  EXPECT_EQ(menu.cursor, 2);
  // The menu returns in the frame A comes, frame 25, so it reads kLive + 4 frames.
  EXPECT_EQ(Scripted.reads, kLive + 4);
}

TEST_F(ListMenuTest, KeysOfTheOpeningFramesAreIgnored) {
  ListMenu& menu = MakeList(6);
  Script({{3, 3, kP1Down}, {kLive - 1, kLive - 1, kP1A}, {kLive + 2, kLive + 2, kP1A}});
  // The Down on frame 3 and the A on frame 20 come before the menu reads keys, so the A on frame
  // 23 chooses item 0.
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), 0);
  EXPECT_EQ(Scripted.reads, kLive + 2);
}

TEST_F(ListMenuTest, WrapsAtBothEnds) {
  struct Case {
    int count, cursor, top;
    std::vector<int> keys;
    int result, cursorAfter, topAfter;
  } cases[] = {
      {3, 0, 0, {kP1Up, kP1A}, 2, 2, 0},
      {3, 2, 0, {kP1Down, kP1A}, 0, 0, 0},
      {11, 0, 0, {kP1Up, kP1A}, 10, 9, 1},
      {11, 9, 0, {kP1Down, kP1A}, 10, 9, 1},  // scrolls, the bar stays on the tenth row
      {11, 9, 1, {kP1Down, kP1A}, 0, 0, 0},   // past the last item: back to the first
      {11, 0, 1, {kP1Up, kP1A}, 0, 0, 0},     // scrolls up, the bar stays on the first row
      {20, 5, 0, {kP1Up, kP1Up, kP1Down, kP1A}, 4, 4, 0},
  };
  // In every case the result is the scroll top plus the bar's row: 11 items, bar on row 9, top 1,
  // give 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.count << " items from row " << c.cursor << " top " << c.top);
    InstallScriptedPlatform();
    UseSamplePadConfig();
    ListMenu& menu = MakeList(c.count);
    menu.cursor = c.cursor;
    menu.scrollTop = c.top;
    Presses(c.keys);
    EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), c.result);
    EXPECT_EQ(menu.cursor, c.cursorAfter);
    EXPECT_EQ(menu.scrollTop, c.topAfter);
  }
}

TEST_F(ListMenuTest, HoldingDownRepeatsFromTheThirtiethFrameEveryThird) {
  ListMenu& menu = MakeList(20);
  const int holdFrames = 36;  // moves on hold frames 1, 30, 33 and 36
  Script({{kLive, kLive + holdFrames - 1, kP1Down},
          {kLive + holdFrames + 1, kLive + holdFrames + 1, kP1A}});
  // Four moves from item 0 give 4; A comes one frame after Down is let go.
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), 4);
}

TEST_F(ListMenuTest, StartCancelsUnlessTheMenuForbidsIt) {
  ListMenu& menu = MakeList(4);
  menu.cursor = 1;
  Presses({kP1Down, kP1Start});
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), kListMenuCancelled);
  // Down moved the bar to 2 before Start, and cancelling keeps that move.
  EXPECT_EQ(menu.cursor, 2);

  InstallScriptedPlatform();
  UseSamplePadConfig();
  ListMenu& locked = MakeList(4, true);
  Presses({kP1Start, kP1Down, kP1A});
  // With noCancel, Start is ignored, so Down then A chooses item 1.
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &locked), 1);
}

TEST_F(ListMenuTest, AMoveInTheFrameOfACancelIsNotStored) {
  ListMenu& menu = MakeList(4);
  menu.cursor = 1;
  Script({{kLive, kLive, kP1Down}, {kLive, kLive, kP2Start}});
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), kListMenuCancelled);
  // Player 2's Start in the same frame cancels, and player 1's Down is dropped.
  EXPECT_EQ(menu.cursor, 1);
}

TEST_F(ListMenuTest, AWithStartChoosesAndOutOfRangeCursorReadsAsZero) {
  ListMenu& menu = MakeList(4);
  menu.cursor = 7;
  Script({{kLive, kLive, kP1A}, {kLive, kLive, kP1Start}});
  // A beats Start in the same frame, and a cursor of 7 in a four-item list gives item 0.
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), 0);
}

TEST_F(ListMenuTest, PadSelectorChoosesWhoseKeysCount) {
  ListMenu& menu = MakeList(4);
  Presses({kP1Down, kP2A}, kP2Down);  // player 2 moves first, player 1's A comes later
  // Selector 1 reads only player 2: its Down on frame 21 and its A on frame 23 choose item 1, read
  // on frame 23.
  EXPECT_EQ(RunListMenu(1, &menu), 1);
  EXPECT_EQ(Scripted.reads, kLive + 2);

  InstallScriptedPlatform();
  UseSamplePadConfig();
  ListMenu& first = MakeList(4);
  Presses({kP2Down, kP1Down, kP1A});
  // Selector 0 reads only player 1, so player 2's Down is ignored.
  EXPECT_EQ(RunListMenu(0, &first), 1);
}

TEST_F(ListMenuTest, BothPlayersInOneFrame) {
  ListMenu& menu = MakeList(4);
  menu.cursor = 1;
  // Player 1's Up and player 2's Down cancel out; then player 1's A wins over player 2's Start.
  Script({{kLive, kLive, kP1Up},
          {kLive, kLive, kP2Down},
          {kLive + 2, kLive + 2, kP1A},
          {kLive + 2, kLive + 2, kP2Start}});
  EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), 1);
}

TEST_F(ListMenuTest, PumpFailures) {
  struct Case {
    int failPumpFrom;
    int result;
  } cases[] = {
      {1, 2},                   // before the first frame: the highlighted item
      {2, kListMenuCancelled},  // the first pump after a present
      {3, 2},                   // the second pump after a present
      {2 * kLive, kListMenuCancelled},
      {2 * kLive + 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failPumpFrom);
    InstallScriptedPlatform();
    UseSamplePadConfig();
    ListMenu& menu = MakeList(5);
    menu.cursor = 2;
    // Pumps fail from this count on; the menu starts on item 2, so a result of 2 is the
    // highlighted item.
    Scripted.failPumpFrom = c.failPumpFrom;
    EXPECT_EQ(RunListMenu(kMenuPadsBoth, &menu), c.result);
  }
}

// Volume starts on MID of three options, Mode on A of two, and Leave has no options; the third
// argument is the alignment, as MakeOptionItemFillsTheRow reads it.
OptionMenu& MakeOptions() {
  static OptionMenu menu;
  menu = {};
  std::snprintf(menu.title, sizeof menu.title, " - TEST - ");
  menu.count = 3;
  menu.items[0] = MakeOptionItem("Volume", 1, 0, {"LOW", "MID", "HIGH"});
  menu.items[1] = MakeOptionItem("Mode", 0, 1, {"A", "B"});
  menu.items[2] = MakeOptionItem("Leave", 0, 2);
  return menu;
}

class OptionMenuTest : public ListMenuTest {};

TEST_F(OptionMenuTest, MakeOptionItemFillsTheRow) {
  OptionItem item = MakeOptionItem("Win Count ", 3, 1, {"1", "2", "3", "4"});
  EXPECT_STREQ(item.label, "Win Count ");
  EXPECT_EQ(item.value, 3);
  EXPECT_EQ(item.align, 1);
  EXPECT_EQ(item.optionCount, 4);
  EXPECT_STREQ(item.options[3], "4");
  // Slots past the given options are empty strings, and an item made without options has none.
  EXPECT_STREQ(item.options[4], "");
  EXPECT_EQ(MakeOptionItem("Continue", 0, 0).optionCount, 0);
}

TEST_F(OptionMenuTest, LeftAndRightStayWithinTheOptions) {
  OptionMenu& menu = MakeOptions();
  Presses({kP1Right, kP1Right, kP1Right, kP1Down, kP1Left, kP1Right, kP1Right, kP1A});
  // Three Rights take Volume from 1 to 2 and no further; on Mode, Left stays at 0 and two Rights
  // stop at 1; A on row 1 returns 1.
  EXPECT_EQ(RunOptionMenu(&menu), 1);
  EXPECT_EQ(menu.items[0].value, 2);
  EXPECT_EQ(menu.items[1].value, 1);
  EXPECT_EQ(menu.cursor, 1);
}

TEST_F(OptionMenuTest, UpOnTheFirstRowWrapsAndBAndCChangeNothing) {
  OptionMenu& menu = MakeOptions();
  Presses({kP1B, kP1C, kP1Up, kP1A});
  // B and C leave the row and value alone, and Up from row 0 wraps to row 2.
  EXPECT_EQ(RunOptionMenu(&menu), 2);
  EXPECT_EQ(menu.items[0].value, 1);
}

TEST_F(OptionMenuTest, HoldingDownMovesOneRow) {
  OptionMenu& menu = MakeOptions();
  Script({{kLive, kLive + 40, kP1Down}, {kLive + 42, kLive + 42, kP1A}});
  // Unlike the list menu, 41 frames of holding Down move just one row.
  EXPECT_EQ(RunOptionMenu(&menu), 1);
}

TEST_F(OptionMenuTest, StartCancelsKeepingTheValuesChanged) {
  OptionMenu& menu = MakeOptions();
  Presses({kP1Left, kP1Down, kP1Start});
  EXPECT_EQ(RunOptionMenu(&menu), kOptionMenuCancelled);
  // Left took Volume from 1 to 0 before the cancel, and the value stays.
  EXPECT_EQ(menu.items[0].value, 0);
  EXPECT_EQ(menu.cursor, 1);
}

TEST_F(OptionMenuTest, AMoveInTheFrameOfACancelIsNotStored) {
  OptionMenu& menu = MakeOptions();
  menu.cursor = 1;
  Script({{kLive, kLive, kP1Up}, {kLive, kLive, kP2Start}});
  EXPECT_EQ(RunOptionMenu(&menu), kOptionMenuCancelled);
  EXPECT_EQ(menu.cursor, 1);
}

TEST_F(OptionMenuTest, PlayerTwoActsOnTheRowPlayerOneWrappedTo) {
  OptionMenu& menu = MakeOptions();
  menu.cursor = 2;
  // Player 1 moves past the last row; player 2's Right then works on row 0.
  Script({{kLive, kLive, kP1Down}, {kLive, kLive, kP2Right}, {kLive + 2, kLive + 2, kP2A}});
  EXPECT_EQ(RunOptionMenu(&menu), 0);
  EXPECT_EQ(menu.items[0].value, 2);
}

TEST_F(OptionMenuTest, PumpFailures) {
  struct Case {
    int failPumpFrom;
    int result;
  } cases[] = {{1, 1}, {2, kOptionMenuCancelled}, {3, 1}, {2 * kLive + 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failPumpFrom);
    InstallScriptedPlatform();
    UseSamplePadConfig();
    OptionMenu& menu = MakeOptions();
    // Starting on row 1, a result of 1 is the highlighted item.
    menu.cursor = 1;
    Scripted.failPumpFrom = c.failPumpFrom;
    EXPECT_EQ(RunOptionMenu(&menu), c.result);
  }
}

}  // namespace
