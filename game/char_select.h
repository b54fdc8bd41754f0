// Character select: each side steers a free-moving cursor over the fighters' faces; once both
// have chosen, the fighters are loaded. Also the fades to and from black that the select screen
// shares with the pause menus.
#pragma once
#include <cstdint>

#include "game/input_history.h"

// The fade that ran last and how far it got. A fade that finds another state than its own starts
// from a value of 0.
struct FadeRecord {
  int32_t value;  // 0 upwards in steps of 10
  int32_t state;  // FadeStateOut, FadeStateIn or FadeStateReset
};

constexpr int32_t FadeStateOut = 0;
constexpr int32_t FadeStateIn = 1;
constexpr int32_t FadeStateReset = 9;

extern FadeRecord SelectFade;

// The fighter (and data folder) name of a roster place, or null for a place without a fighter
// (only places 0, 1 and 3 of the ten hold one).
const char* RosterName(int place);

// Player 1's and player 2's cursors; they keep their values between visits.
extern SelectCursor SelectCursors[2];

// One message pump and, when it succeeds, one update of the key counters and the frame-rate
// average; the next fade starts from 0.
void ResetFade();
// Captures the screen and fades it to black over 26 presented frames; stops early when the
// message pump fails.
void FadeOutToBlack();

// 1 when "Return Title" was chosen, else 0 with both fighters loaded. resetCursors places both
// cursors afresh.
int CharacterSelectScene(int resetCursors);
// 1 for "Return Title" (shared resources reloaded, round reset, battle state cleared); 0 when
// both sides have chosen or the window is gone.
int RunSelectScreen(SelectCursor& p1, SelectCursor& p2);
