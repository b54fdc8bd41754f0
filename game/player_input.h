// The per-frame input step of one player: the frame's token into the history, then, while the
// fight runs, the direction hold counters, the guard flags and command matching.
#pragma once
#include "game/ai_data.h"
#include "game/guard_flags.h"
#include "game/motion.h"
#include "game/objects.h"

// The battle loop runs it for player 1 and then player 2, after the button hold counters and
// before any object ticks.
void ProcessPlayerInput(int player, GameObject& fighter, const MotionSet& set,
                        GameObject& opponent, const MotionSet& opponentSet, CpuControl& cpu,
                        const AiData& ai);

// Defined with the computer player: writes this tick's token through WriteCpuToken, or none
// while no rule runs. The frames are frame 0 of each fighter's current motion.
void RunCpuPlayer(int player, GameObject& fighter, GameObject& opponent,
                  const MotionFrame& ownFrame, const MotionFrame& opponentFrame, CpuControl& cpu,
                  const AiData& ai);
