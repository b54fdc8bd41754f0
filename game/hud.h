// The battle screen's HUD: hit sparks, life bars, the frame rate, round lamps, names, match
// tallies, combo counters and the super gauges.
#pragma once
#include <cstdint>

#include "game/battle_state.h"
#include "game/hit.h"
#include "game/objects.h"

// Side 0 counts the hits player 1 has taken (shown on the left), side 1 player 2's.
struct ComboDisplaySide {
  int32_t shownHits;
  int32_t shownDamage;
  int32_t displayTimer;
  uint8_t comboVisible;
};

struct ComboDigit {
  int32_t lastDigit;
  int32_t popTimer;  // keeps counting down below zero
};

extern ComboDisplaySide ComboDisplay[2];
extern ComboDigit ComboDigitState[2][3];  // ones, tens, hundreds
extern int32_t GaugePulse;
extern int32_t GaugePulseStep;

// The match tallies: matches won by player 1 and player 2. Defined with the round flow.
extern int32_t MatchWins[2];

// The scale a spark of the level is drawn at.
float HitSparkScale(int level);
void DrawHitSpark(HitSpark& spark);
void DrawComboDigits(int side, int value, int x, int y);
void DrawGauges(const GameObject& fighter1, const GameObject& fighter2);
// Also raises the knock-out flags of a fighter whose life has dropped below 0.
void DrawBattleHud(BattleState& state, GameObject& fighter1, GameObject& fighter2);
