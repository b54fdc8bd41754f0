/*
 * Tests the pause menu that Start opens during a battle, the choices it offers in each mode, the
 * Starts that open nothing, and the practice settings menu. Each case calls SetUp again, resetting
 * the scripted platform and a battle state with a known phase, round and frame counter. Leaving
 * the battle then shows up as that state cleared. Presses schedules single key presses two reads
 * apart, starting at the first read in which a menu takes keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/battle_state.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/option_menu.h"
#include "game/pause_menu.h"
#include "game/practice_menu.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "scratch_folder.h"
#include "scripted.h"

namespace {

using namespace keys;

constexpr int kLive = 21;  // the first keyboard read in which a menu reads keys

// Single presses on every other read from the menu's first live read.
std::vector<Hold> Presses(std::vector<int> keySequence) {
  std::vector<Hold> holds;
  int read = kLive;
  for (int key : keySequence) {
    // Each key is held for one read only; three keys land on reads 21, 23 and 25.
    holds.push_back({read, read, key});
    read += 2;
  }
  return holds;
}

class PauseTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallSelectPlatform();
    // Pumps fail only from the thousandth on, well beyond every menu and fade here.
    Scripted.failPumpFrom = 1000;
    Battle = BattleState{};
    Battle.phase = 3;
    Battle.round = 2;
    Battle.frameCounter = 500;
    Practice = PracticeSettings{};
  }
  static void PressStart(int player, int count = 1) {
    // A count of 1 is a fresh press. Higher counts stand for Start held from before, which opens
    // nothing.
    ButtonCounters[player][PadConfig[PadStart]] = count;
  }

  ScratchFolder folder{"pause"};
};

TEST_F(PauseTest, ChoicesByModeAndWhatTheyDo) {
  struct Case {
    const char* what;
    int mode;
    int startPlayer;
    std::vector<int> keys;
    int modeAfter;
    bool closed;
  } cases[] = {
      {"versus CPU: Continue", ModeVersusCpuBattle, 0, {kP1A}, ModeVersusCpuBattle, false},
      {"versus CPU: Character Select", ModeVersusCpuBattle, 0, {kP1Down, kP1A}, ModeVersusCpuSelect, true},
      {"versus CPU: Return Title", ModeVersusCpuBattle, 0, {kP1Down, kP1Down, kP1A}, ModeVersusCpuBattle, true},
      {"versus CPU: cancelled with Start", ModeVersusCpuBattle, 0, {kP1Start}, ModeVersusCpuBattle, false},
      {"versus human: player 2's menu", ModeVersusHumanBattle, 1, {kP2Down, kP2A}, ModeVersusHumanSelect, true},
      {"versus human: player 1 cannot steer player 2's menu", ModeVersusHumanBattle, 1,
       {kP1Down, kP2A}, ModeVersusHumanBattle, false},
      {"replay: Exit", ModeReplayBattle, 0, {kP1Down, kP1A}, ModeReplayBattle, true},
      {"replay: player 2 continues", ModeReplayBattle, 1, {kP2A}, ModeReplayBattle, false},
      {"training: Character Select", ModeTrainingBattle, 0, {kP1Down, kP1Down, kP1Down, kP1A},
       ModeTrainingSelect, true},
      {"training: Return Title", ModeTrainingBattle, 0,
       {kP1Down, kP1Down, kP1Down, kP1Down, kP1A}, ModeTrainingBattle, true},
      {"training: Continue", ModeTrainingBattle, 0, {kP1Down, kP1Down, kP1A}, ModeTrainingBattle, false},
      {"training: A on the Status row", ModeTrainingBattle, 0, {kP1A}, ModeTrainingBattle, false},
  };
  for (const Case& c : cases) {
    // Rerunning SetUp gives each case fresh reads and the same starting battle state.
    SetUp();
    GameMode = c.mode;
    ScriptReads(Presses(c.keys));
    PressStart(c.startPlayer);
    HandlePause(Battle);
    // Only Character Select changes the mode, to that mode's select; Return Title and Exit leave
    // it as it was.
    EXPECT_EQ(GameMode, c.modeAfter) << c.what;
    // Reads reach kLive only when the menu went on to take keys.
    EXPECT_GE(Scripted.reads, kLive) << c.what << ": the menu ran";
    if (c.closed) {
      // Every choice that leaves the battle sets the leaving phase and zeroes both round and frame
      // counter.
      EXPECT_EQ(Battle.phase, PhaseLeaveBattle) << c.what;
      EXPECT_EQ(Battle.round, 0) << c.what << ": the state is cleared";
      EXPECT_EQ(Battle.frameCounter, 0) << c.what;
    } else {
      // In training the rows run Status, then two rows before Continue, then Character Select and
      // Return Title. A on Status therefore stays in the menu, and a cancelled menu keeps the
      // battle as it was.
      EXPECT_EQ(Battle.phase, 3) << c.what;
      EXPECT_EQ(Battle.round, 2) << c.what;
    }
  }
}

TEST_F(PauseTest, StartThatOpensNothing) {
  struct Case {
    const char* what;
    int mode;
    int player;
    int count;
    bool locked;
  } cases[] = {
      {"training: player 2's Start", ModeTrainingBattle, 1, 1, false},
      {"Start held from before", ModeVersusCpuBattle, 0, 2, false},
      {"Start held from before, replay", ModeReplayBattle, 1, 5, false},
      {"the round flow's pause lock", ModeVersusHumanBattle, 0, 1, true},
      {"the lock in training", ModeTrainingBattle, 0, 1, true},
  };
  for (const Case& c : cases) {
    SetUp();
    GameMode = c.mode;
    Battle.pauseLocked = c.locked;
    PressStart(c.player, c.count);
    HandlePause(Battle);
    // Opening nothing means not a single keyboard read or pump takes place.
    EXPECT_EQ(Scripted.reads, 0) << c.what;
    EXPECT_EQ(Scripted.pumps, 0) << c.what;
    EXPECT_EQ(Battle.phase, 3) << c.what;
  }
}

TEST_F(PauseTest, LeavingFadesToBlackFirst) {
  GameMode = ModeVersusCpuBattle;
  // Down, then A on read 23, chooses Character Select, so the fade runs after the menu.
  ScriptReads(Presses({kP1Down, kP1A}));
  PressStart(0);
  HandlePause(Battle);
  // The menu's reads up to its choice, then the fade reset's one and the fade-out's 27.
  EXPECT_EQ(Scripted.reads, kLive + 2 + 1 + 27);
}

class PracticeMenuTest : public PauseTest {};

TEST_F(PracticeMenuTest, StatusAndDefenceAndTheComputer) {
  struct Case {
    const char* what;
    PracticeSettings before;
    std::vector<int> keys;
    int result;
    PracticeSettings after;
  } cases[] = {
      {"CPU, then Continue", {0, 0}, {kP1Right, kP1Right, kP1Right, kP1Right, kP1Right, kP1Down, kP1Down, kP1A},
       PracticeRowContinue, {kPracticeComputer, 0}},
      {"back to STAND", {kPracticeComputer, 1}, {kP1Left, kP1Left, kP1Left, kP1Left, kP1Left, kP1Down, kP1Down, kP1A},
       PracticeRowContinue, {0, 1}},
      {"defence STATUS GUARD", {kPracticeCrouch, 0}, {kP1Down, kP1Right, kP1Right, kP1Right, kP1A},
       PracticeRowDefence, {kPracticeCrouch, kDefenceStatusGuard}},
      {"cancelled: changes kept", {kPracticeJump, 0}, {kP1Right, kP1Down, kP1Right, kP1Start},
       kOptionMenuCancelled, {kPracticeCrouch, kDefenceAllGuard}},
      {"player 2's pad works it too", {0, 0}, {kP2Right, kP2Right, kP2Right, kP2A}, PracticeRowStatus,
       {kPracticeManual, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    // The computer flag starts in line with the old status, so a change of status is what changes
    // it.
    CpuControls[1].isCpu = c.before.status == kPracticeComputer;
    PracticeSettings settings = c.before;
    ScriptReads(Presses(c.keys));
    // The result is the row on which A was pressed, or the cancel value when Start closes the
    // menu.
    EXPECT_EQ(RunPracticeMenu(settings), c.result) << c.what;
    // On the Status row Right steps forward and Left steps back: five Rights from 0 reach the
    // computer, and three from 0 reach manual. From jump, one Right gives crouch.
    EXPECT_EQ(settings.status, c.after.status) << c.what;
    EXPECT_EQ(settings.defence, c.after.defence) << c.what;
    // Leaving with the status on the computer sets player 2 as computer-controlled; any other
    // status clears it.
    EXPECT_EQ(CpuControls[1].isCpu, c.after.status == kPracticeComputer ? 1 : 0) << c.what;
  }
}

}  // namespace
