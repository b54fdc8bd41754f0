// The round and match state machine the battle loop runs once per frame, after the drawing and
// before the present: announcements, the knock-out at half speed, saving or loading the round's
// replay, judging, the winner screen with its rematch prompt, and the fades between rounds.
#pragma once
#include <cstdint>

#include "game/battle_state.h"
#include "kit/types.h"

// Round phases (BattleState::phase); 0 is a wait that leads to nextPhase.
enum RoundPhase {
  PhaseWait = 0,
  PhaseRoundStart = 1,
  PhaseFight = 2,
  PhaseKnockOut = 3,
  PhaseJudge = 4,
  PhaseReplayOver = 5,
  PhaseRoundOver = 6,
  PhaseRoundReset = 7,
  PhaseMatchOver = 8,
  PhaseWinnerOver = 9,
  PhaseLeaveBattle = 10,
};

extern int32_t MatchWins[2];

struct WinnerScreenImages {
  kit::ImageHandle winnerBackground;
  kit::ImageHandle winnerFace;
  kit::ImageHandle winnerWindow;
  kit::ImageHandle winnerMessage;
  uint8_t promptShown;
};

extern WinnerScreenImages WinnerImages;

// 1 when the battle must be left (the frame is then not presented).
int UpdateRoundFlow(BattleState& state);

// The rounds a side needs to win the match: the option's, or the replay's in playback.
int MatchTarget();
