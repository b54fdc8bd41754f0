/*
 * Starts the platform and shared resources, then runs the title loop until EXIT is chosen or the
 * window closes. Each title choice leads to a character select and a battle, a replay pick and
 * playback, or the option screen. GameMode is set to the current scene before each one runs. A
 * battle that steps back to its select mode makes the loop skip the title menu and run the same
 * choice again.
 */
#include "game/startup.h"

#include "game/battle_state.h"
#include "game/char_select.h"
#include "game/frame.h"
#include "game/hit.h"
#include "game/list_menu.h"
#include "game/option_screen.h"
#include "game/resources.h"
#include "game/settings.h"
#include "kit/kit.h"

#ifndef KORVANE_ARCHIVE_KEY
#error "KORVANE_ARCHIVE_KEY must name the archive key string of this build"
#endif

int32_t GameMode;

// These values are compared with the result of RunListMenu, so their order must match the menu
// strings in BuildTitleMenu.
enum TitleChoice {
  ChoiceVersusCpu,
  ChoiceVersusHuman,
  ChoiceTraining,
  ChoiceReplay,
  ChoiceOption,
  ChoiceExit
};

static bool StartPlatform() {
  kit::SetWindowTitle("Korvane Ver.1.01");
  kit::SetScreenMode(640, 480, 32, 60);
  kit::SetLogFileEnabled(0);
  // Answering "No" to the start-up question switches to window mode. This happens before KitInit.
  if (kit::AskYesNo("フルスクリーンモードで起動しますか？", "スクリーン設定") == kit::kIdNo) {
    kit::ChangeWindowMode(1);
  }
  kit::SelectHardwareRendering(1);
  // On a failed start WinMain returns -1 without calling KitShutdown.
  if (kit::KitInit() == -1) return false;
  if (kit::SetDrawTarget(kit::kBackBuffer) != 0) return false;
  kit::SetRunWhenInactive(1);
  // The platform's start clears the archive settings, so they follow it.
  kit::SetArchiveExtension("pac");
  kit::SetArchiveKey(KORVANE_ARCHIVE_KEY);
  kit::SetDefaultFontSize(30);
  kit::SetDefaultFontWeight(3);
  kit::SetDefaultFontStyle(3);
  return true;
}

void StartGame() {
  ReadOptions();
  ReadPadConfig();
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  InitHitReactions();
  LoadResources();
}

int WinMain() {
  if (!StartPlatform()) return -1;
  StartGame();
  RunTitle();
  kit::KitShutdown();
  return 0;
}

static ListMenu TitleMenu;

static void BuildTitleMenu() {
  SetListMenu(TitleMenu, " - Korvane - ",
              {"VERSUS CPU", "VERSUS HUMAN", "TRAINING", "REPLAY", "OPTION", "EXIT"});
  TitleMenu.noCancel = 1;
  TitleMenu.dimToBlack = 1;
}

// Character select, then the battle. Returns the re-entry flag: true when the battle stepped back
// to the select mode, so the next pass goes straight to the same character select.
static bool PlayFromSelect(int selectMode, int resetCursors) {
  GameMode = selectMode;
  // The versus-human wins are cleared on every entry to its select, including a re-entry after
  // stepping back from a battle.
  if (selectMode == ModeVersusHumanSelect) ClearMatchWins();
  // A non-zero result means the select was left, so the player returns to the title menu.
  if (CharacterSelectScene(resetCursors) != 0) return false;
  ResetRound();
  // Each battle mode is its select mode plus 1.
  GameMode = selectMode + 1;
  return RunBattleScreen() != 0;
}

static bool PlayReplay() {
  GameMode = ModeReplaySelect;
  if (ChooseReplay() != 0) return false;
  LoadChosenReplay();
  ResetRound();
  GameMode = ModeReplayBattle;
  return RunBattleScreen() != 0;
}

static bool RunTitleChoice(int choice) {
  switch (choice) {
    case ChoiceVersusCpu:
      return PlayFromSelect(ModeVersusCpuSelect, 1);
    case ChoiceVersusHuman:
      return PlayFromSelect(ModeVersusHumanSelect, 0);
    case ChoiceTraining:
      return PlayFromSelect(ModeTrainingSelect, 1);
    case ChoiceReplay:
      return PlayReplay();
    case ChoiceOption:
      GameMode = ModeOption;
      RunOptionScreen();
      return false;
    default:
      return false;
  }
}

void RunTitle() {
  GameMode = ModeTitle;
  BuildTitleMenu();
  // A non-zero result from pumpMessages means the window is gone, so the loop ends without running
  // the menu.
  if (FrameCalls.pumpMessages() != 0) return;
  int lastChoice = 0;
  bool reenter = false;
  for (;;) {
    // The battle state is cleared before every choice, so nothing carries over from the previous
    // battle.
    Battle = BattleState{};
    // On re-entry the menu is skipped and lastChoice is reused.
    if (!reenter) lastChoice = RunListMenu(kMenuPadsBoth, &TitleMenu);
    if (lastChoice == ChoiceExit) {
      GameMode = ModeExit;
      return;
    }
    reenter = RunTitleChoice(lastChoice);
    if (FrameCalls.pumpMessages() != 0) return;
  }
}
