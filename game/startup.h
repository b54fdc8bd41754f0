// Start-up and the title loop. The scene flow is GameMode plus the order of calls in RunTitle:
// each screen loop returns to it.
#pragma once
#include <cstdint>

enum GameModeValue {
  ModeTitle = 0,
  ModeVersusHumanSelect = 4,
  ModeVersusHumanBattle = 5,
  ModeTrainingSelect = 9,
  ModeTrainingBattle = 10,
  ModeReplaySelect = 14,
  ModeReplayBattle = 15,
  ModeOption = 20,
  ModeVersusCpuSelect = 24,
  ModeVersusCpuBattle = 25,
  ModeExit = 99,
};

// A battle mode is its select mode + 1; stepping back from a battle decrements it.
extern int32_t GameMode;

// The process's whole life: 0 after a normal end, -1 when the platform cannot start.
int WinMain();
// Once the platform runs: the options and pad layout read, the hit reactions set up and the shared
// resources loaded.
void StartGame();
// Returns when "EXIT" is chosen or the window is gone.
void RunTitle();

// The title loop's links to the screens it runs, each defined with its screen.
void ClearMatchWins();                 // round flow: both versus-human MatchWins = 0
int RunBattleScreen();                 // battle loop: 1 when it stepped back to a select mode
int ChooseReplay();                    // replay files: non-zero when none is chosen
void LoadChosenReplay();               // replay files: then the fighters of its select records
