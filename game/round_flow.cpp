/*
 * Runs the round and match flow of a battle as a state machine over the battle phase. Each action
 * phase does its work and starts a timed wait. The wait draws its fade or winner screen, then
 * moves on to the stored next phase. UpdateRoundFlow runs once per battle frame, steps the screen
 * shake, and returns 1 when the battle must be left. The fight itself is a chain of one-frame
 * waits with the fight running, which ends in the knock-out phase.
 */
#include "game/round_flow.h"

#include <cstdio>
#include <initializer_list>

#include "game/frame.h"
#include "game/input_history.h"
#include "game/list_menu.h"
#include "game/objects.h"
#include "game/replay.h"
#include "game/settings.h"
#include "game/sprite_draw.h"
#include "game/startup.h"
#include "kit/draw.h"

// Matches won per side; a rematch clears the battle state but not these, and ClearMatchWins sets
// both to 0.
int32_t MatchWins[2];
// A handle of -1 marks a picture that is not loaded, which ReleaseWinnerImages checks before
// deleting.
WinnerScreenImages WinnerImages = {-1, -1, -1, -1, 0};

namespace {

// While A is held in a fast-forward wait, each frame advances the wait timer by 1 + 5 = 6.
constexpr int kFastForwardExtra = 5;

// One wait: the phase that follows it, its length in frames, and the three flags that hold in the
// battle state while it lasts.
struct Wait {
  int nextPhase;
  int length;
  uint8_t fightRunning;
  uint8_t fastForward;
  uint8_t pauseLocked;
};

void StartWait(BattleState& state, const Wait& wait) {
  state.phase = PhaseWait;
  state.nextPhase = wait.nextPhase;
  state.waitLength = wait.length;
  state.fightRunning = wait.fightRunning;
  state.fastForward = wait.fastForward;
  state.pauseLocked = wait.pauseLocked;
}

void DrawBlackScreen() {
  kit::DrawRectangle(0, 0, kit::kScreenWidth, kit::kScreenHeight, kit::MakeColor(0, 0, 0), 1);
}

// Multiplies everything drawn so far by (255 - param) / 255.
void DrawDarkening(int param) {
  kit::SetBlendMode(kit::kBlendMul, param);
  DrawBlackScreen();
}

bool FastForwardHeld() {
  return IsHeld(GetFunctionCount(0, PadA)) || IsHeld(GetFunctionCount(1, PadA));
}

double Progress(const BattleState& state) {
  // Wait progress in percent: timer 30 of length 60 gives 50. A zero length gives 0 rather than
  // dividing by zero.
  return state.waitLength == 0 ? 0.0 : state.waitTimer * 100.0 / state.waitLength;
}

void DrawFaded(kit::ImageHandle image, int x, double param) {
  kit::SetBlendMode(kit::kBlendAlpha, static_cast<int>(param));
  kit::DrawImage(x, 0, image, 1);
}

void DrawWinnerBars(double p) {
  // Alpha rises 17 per percent, so p 7.5 gives 127. Below 10 percent the bar width comes from
  // EaseOut of 10 × p and the prompt flag is cleared; from 10 on the bars are full width.
  kit::SetBlendMode(kit::kBlendAlpha, static_cast<int>(p * 255 / 15));
  int width = kit::kScreenWidth;
  if (p < 10) {
    width = EaseOut(kit::kScreenWidth, static_cast<int>(10 * p));
    WinnerImages.promptShown = 0;
  }
  const kit::Color black = kit::MakeColor(0, 0, 0);
  kit::DrawRectangle(0, 0, width, 100, black, 1);
  // The top bar grows from the left edge and the bottom bar from the right edge.
  kit::DrawRectangle(kit::kScreenWidth - width, 380, kit::kScreenWidth, 480, black, 1);
}

// Only a reload of the shared resources frees the winner pictures, and a rematch skips it: without
// this every rematch would keep four more full-screen pictures for the rest of the session.
void ReleaseWinnerImages() {
  for (kit::ImageHandle* image : {&WinnerImages.winnerBackground, &WinnerImages.winnerFace,
                                  &WinnerImages.winnerWindow, &WinnerImages.winnerMessage}) {
    if (*image != -1) kit::DeleteImage(*image);
    *image = -1;
  }
}

// "Yes" starts a new match with the same fighters: the next call ends the empty wait at once.
void RunRematchPrompt(BattleState& state) {
  // Marked before the menu runs, so the winner screen opens the prompt only once per wait. With
  // fast-forward off, the rest of the wait runs at normal speed even while A is held.
  WinnerImages.promptShown = 1;
  state.fastForward = 0;
  kit::SetBlendMode(kit::kBlendNone, 0);
  static ListMenu prompt;
  SetListMenu(prompt, " - Retry? - ", {"Yes", "No"});
  // Any result but 0 ("Yes") leaves the wait running on to PhaseWinnerOver.
  if (RunListMenu(kMenuPadsBoth, &prompt) != 0) return;
  ReleaseWinnerImages();
  ResetRound();
  state = BattleState{};
  state.nextPhase = PhaseRoundReset;
}

void DrawWinnerScreen(BattleState& state) {
  const double p = Progress(state);
  DrawWinnerBars(p);
  // Timeline of the winner wait: the background fades in from 10 to 20, and the face fades in from
  // 20 to 30 while sliding from x 20 to 0 by 40. The window fades in from 30 to 35 and the message
  // from 35 to 40. The prompt opens after 85, and the darkening runs from 90 to 100.
  if (p > 10) DrawFaded(WinnerImages.winnerBackground, 0, (p - 10) * 255 / 10);
  if (p > 20)
    DrawFaded(WinnerImages.winnerFace, p < 40 ? static_cast<int>(40 - p) : 0, (p - 20) * 255 / 10);
  if (p > 30) DrawFaded(WinnerImages.winnerWindow, 0, (p - 30) * 255 / 5);
  if (p > 35) DrawFaded(WinnerImages.winnerMessage, 0, (p - 35) * 255 / 5);
  if (p > 90) DrawDarkening(static_cast<int>((p - 90) * 255 / 10));
  if (p > 85 && !WinnerImages.promptShown) RunRematchPrompt(state);
}

void DrawWait(BattleState& state) {
  const double p = Progress(state);
  switch (state.nextPhase) {
    // Before a round starts, the darkening falls from 255 at p 0 to 0 at p 100, so the picture
    // lightens out of black; before a reset or a replay's end it darkens the other way.
    case PhaseRoundStart: DrawDarkening(static_cast<int>(255 - p * 255 / 100)); break;
    case PhaseRoundReset:
    case PhaseReplayOver: DrawDarkening(static_cast<int>(p * 255 / 100)); break;
    case PhaseJudge: WaitFrame(); break;
    case PhaseWinnerOver: DrawWinnerScreen(state); break;
    default: break;
  }
  // Blend and brightness are restored on every wait frame, so drawing that follows starts from the
  // default.
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetBrightness(255, 255, 255);
}

void StartAnnouncement(int motion) { StartMotion(SystemObjects[0], motion); }

void StartRound(BattleState& state) {
  StartAnnouncement(kSystemRoundStart);
  ++state.round;
  // Live play starts each round with an empty record, while a replay reloads the round's file. In
  // both cases the two read positions restart at 0.
  if (GameMode != ModeReplayBattle) Replay = ReplayImage{};
  Replay.p1Pos = 0;
  Replay.p2Pos = 0;
  if (GameMode == ModeReplayBattle) LoadReplay();
  StartWait(state, {PhaseFight, 30, 0, 0, 0});
}

void KnockOut(BattleState& state) {
  StartAnnouncement(kSystemKnockOut);
  // Every mode except replay and versus-computer saves the knocked-out round.
  if (GameMode != ModeReplayBattle && GameMode != ModeVersusCpuBattle) SaveReplay();
  StartWait(state, {PhaseJudge, 60, 0, 0, 0});
}

void WinRound(BattleState& state, int side) {
  int32_t& wins = side == 0 ? state.roundWinsP1 : state.roundWinsP2;
  ++wins;
  // With a target of 2, the first win leads to the round-over wait and the second decides the
  // match.
  if (wins < MatchTarget()) {
    StartWait(state, {PhaseRoundOver, 60, 0, 0, 0});
    return;
  }
  ++MatchWins[side];
  StartWait(state, {PhaseMatchOver, 60, 0, 0, 0});
}

// A draw never decides a match; a round is judged only once every knocked-out fall has ended.
void Judge(BattleState& state) {
  const int target = MatchTarget();
  if (state.koFallDoneP1 && state.koFallDoneP2) {
    // A double knock-out gives each side a round, but never the deciding one: with target 2 and
    // both sides at 1, neither count moves.
    if (state.roundWinsP1 + 1 < target) ++state.roundWinsP1;
    if (state.roundWinsP2 + 1 < target) ++state.roundWinsP2;
    StartWait(state, {PhaseRoundOver, 60, 0, 0, 0});
  } else if (state.koFallDoneP2 && !state.koFallDoneP1 && !state.koP1) {
    WinRound(state, 0);
  } else if (state.koFallDoneP1 && !state.koFallDoneP2 && !state.koP2) {
    WinRound(state, 1);
  }
}

void LoadWinnerImages(const BattleState& state) {
  // Draws never bring a side to the target, so the match winner always has the larger count.
  const GameObject& winner = PlayerObjects[state.roundWinsP1 > state.roundWinsP2 ? 0 : 1][0];
  char path[64];
  WinnerImages.winnerBackground = kit::LoadImageFile("./grp/winner/winner.png", 0);
  // Slot 3 with palette 1 gives "chr03face01.png"; the message picture depends on the slot alone.
  std::snprintf(path, sizeof path, "./grp/winner/chr%02dface%02d.png", winner.characterSlot,
                winner.palette);
  WinnerImages.winnerFace = kit::LoadImageFile(path, 0);
  std::snprintf(path, sizeof path, "./grp/winner/chr%02dmes00.png", winner.characterSlot);
  WinnerImages.winnerMessage = kit::LoadImageFile(path, 0);
  WinnerImages.winnerWindow = kit::LoadImageFile("./grp/winner/window.png", 0);
}

void MatchOver(BattleState& state) {
  if (GameMode == ModeReplayBattle) {
    // Replays skip the winner screen and the rematch prompt and end after a 60-frame darkening.
    StartWait(state, {PhaseReplayOver, 60, 0, 0, 0});
    return;
  }
  LoadWinnerImages(state);
  StartWait(state, {PhaseWinnerOver, 200, 0, 1, 1});
}

// Runs the phase's action; 1 when the battle must be left.
int RunPhase(BattleState& state) {
  switch (state.phase) {
    case PhaseRoundStart: StartRound(state); break;
    case PhaseFight:
      // Each fight frame is a one-frame wait with the fight running, and the fast-forward flag
      // carries over. A knock-out on either side makes the next phase the knock-out.
      StartWait(state, {state.koP1 || state.koP2 ? PhaseKnockOut : PhaseFight, 1, 1,
                        state.fastForward, 0});
      break;
    case PhaseKnockOut: KnockOut(state); break;
    case PhaseJudge: Judge(state); break;
    case PhaseReplayOver:
      DrawBlackScreen();
      ResetBattle();
      return 1;
    case PhaseRoundOver: StartWait(state, {PhaseRoundReset, 20, 0, 0, 0}); break;
    case PhaseRoundReset:
      ResetRound();
      kit::SetBlendMode(kit::kBlendNone, 0);
      DrawBlackScreen();
      StartWait(state, {PhaseRoundStart, 20, 0, 0, 1});
      break;
    case PhaseMatchOver: MatchOver(state); break;
    case PhaseWinnerOver:
      DrawBlackScreen();
      ResetBattle();
      // Stepping GameMode back sends the title loop to the same mode's character select.
      --GameMode;
      return 1;
    default: break;
  }
  return 0;
}

void StepWait(BattleState& state) {
  // A next phase of 0, as a cleared state leaves it, becomes the round reset.
  if (state.nextPhase == 0) state.nextPhase = PhaseRoundReset;
  ++state.waitTimer;
  if (state.fastForward && FastForwardHeld()) state.waitTimer += kFastForwardExtra;
  // With the timer starting at 0, a length of 60 switches phase on the 61st step.
  if (state.waitTimer > state.waitLength) {
    state.waitTimer = 0;
    state.phase = state.nextPhase;
  }
}

// A hit with the screen-shake property bounces the picture; all of it stops together.
void StepShake(BattleState& state) {
  if (state.shakeFrames <= 0) {
    state.shakeFrames = state.shakeX = state.shakeY = 0;
    state.shakeVelX = state.shakeVelY = state.shakeLimitX = state.shakeLimitY = 0;
    return;
  }
  --state.shakeFrames;
  StepShakeAxis(state.shakeX, state.shakeVelX, state.shakeLimitX);
  StepShakeAxis(state.shakeY, state.shakeVelY, state.shakeLimitY);
}

}  // namespace

// A replay uses its recorded target, which LoadReplay has checked; live play uses the option
// setting.
int MatchTarget() { return GameMode == ModeReplayBattle ? Replay.roundsToWin : RoundsToWin; }

int UpdateRoundFlow(BattleState& state) {
  // The wait is stepped before the check, so a wait that ends this frame runs its next phase in
  // the same frame instead of drawing.
  if (state.phase == PhaseWait) StepWait(state);
  if (state.phase == PhaseWait) {
    DrawWait(state);
  } else if (RunPhase(state) != 0) {
    return 1;
  }
  // The shake steps every frame, whatever the phase, unless the battle is left.
  StepShake(state);
  return 0;
}

void ClearMatchWins() { MatchWins[0] = MatchWins[1] = 0; }
