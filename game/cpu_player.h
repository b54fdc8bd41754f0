// The computer player. It plays a side through the input history as a person would: while one
// of the fighter's ".ai" rules runs it writes one token per tick, and while none runs it picks
// the next rule instead and writes nothing. RunCpuPlayer itself is declared with the input step
// (game/player_input.h), which is its only caller.
//
// Rests: a rule that the choice takes begins a rest of its `cooldown` ticks. A resting rule that
// passes its weight draw is still taken with `chance` percent; otherwise its rest starts over and
// the next candidate is tried. Branches never rest and are never held back by a rest.
#pragma once

// The source of the rule choice and branch draws, 0..max inclusive (0 without a draw when max
// is 0 or below). It is the platform's generator, shared with every other random outcome of the
// game; tests put a scripted sequence in its place.
extern int (*CpuRandomUpTo)(int max);
