// The practice menu of training: how player 2 behaves, and the ways out of the battle.
#pragma once
#include "game/guard_flags.h"

constexpr int32_t kPracticeComputer = 4;  // status: player 2 is the computer player

// Rows of the menu; RunPracticeMenu returns the row on which A was pressed.
enum PracticeRow {
  PracticeRowStatus,
  PracticeRowDefence,
  PracticeRowContinue,
  PracticeRowCharacterSelect,
  PracticeRowReturnTitle,
  PracticeRowCount
};

// The settings hold the player's choices whichever way the menu closes, and player 2 is the
// computer exactly when the status is the computer. Result: the chosen row, or 255 for Start.
int RunPracticeMenu(PracticeSettings& settings);
