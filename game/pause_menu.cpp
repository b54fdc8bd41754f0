#include "game/pause_menu.h"

#include "game/char_select.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/list_menu.h"
#include "game/practice_menu.h"
#include "game/resources.h"
#include "game/round_flow.h"
#include "game/startup.h"

namespace {
enum PauseEnd { PauseGoesOn, PauseToSelect, PauseToTitle };

// Item indices of the two list menus.
enum ReplayItem { ReplayContinue, ReplayExit };
enum VersusItem { VersusContinue, VersusCharacterSelect, VersusReturnTitle };
}  // namespace

// Built afresh for every pause, so it always opens on "Continue".
static ListMenu PauseMenu;

static bool StartPressed(int player) { return IsPressed(GetFunctionCount(player, PadStart)); }

static PauseEnd ReplayPause() {
  for (int player = 0; player < 2; ++player) {
    if (!StartPressed(player)) continue;
    SetListMenu(PauseMenu, " - MENU - ", {"Continue", "Exit"});
    if (RunListMenu(player, &PauseMenu) == ReplayExit) return PauseToTitle;
  }
  return PauseGoesOn;
}

// Only player 1 opens the practice menu; player 2 is the one being practised against.
static PauseEnd TrainingPause() {
  if (!StartPressed(0)) return PauseGoesOn;
  switch (RunPracticeMenu(Practice)) {
    case PracticeRowCharacterSelect: return PauseToSelect;
    case PracticeRowReturnTitle: return PauseToTitle;
    default: return PauseGoesOn;
  }
}

static PauseEnd VersusPause() {
  for (int player = 0; player < 2; ++player) {
    if (!StartPressed(player)) continue;
    SetListMenu(PauseMenu, " - MENU - ", {"Continue", "Character Select", "Return Title"});
    switch (RunListMenu(player, &PauseMenu)) {
      case VersusCharacterSelect: return PauseToSelect;
      case VersusReturnTitle: return PauseToTitle;
      default: break;
    }
  }
  return PauseGoesOn;
}

// The battle loop sees phase 10 and ends at the start of its next frame; a step back makes the
// title loop go straight to the same mode's character select.
static void CloseBattle(BattleState& state, bool stepBack) {
  ResetFade();
  FadeOutToBlack();
  LoadResources();
  ResetRound();
  state = BattleState{};
  if (stepBack) GameMode -= 1;
  state.phase = PhaseLeaveBattle;
}

void HandlePause(BattleState& state) {
  if (state.pauseLocked) return;
  PauseEnd end;
  switch (GameMode) {
    case ModeReplayBattle: end = ReplayPause(); break;
    case ModeTrainingBattle: end = TrainingPause(); break;
    default: end = VersusPause(); break;
  }
  if (end != PauseGoesOn) CloseBattle(state, end == PauseToSelect);
}
