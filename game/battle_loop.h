// The fight screen's loop: one battle from its first round to its end, frame by frame in a fixed
// order (input, objects, camera, hits, drawing, round flow, present, pause check).
#pragma once
#include "game/battle_state.h"
#include "game/objects.h"

// 1 when the battle ended by stepping back to a select mode (GameMode 4, 9 or 24), else 0.
int RunBattle();

// One battle frame after the input step's counters: the simulation (steps that move objects)
// and the layered drawing. The loop runs them in this order; tests and benchmarks run them alone.
void SimulateBattleFrame();
void DrawBattleFrame();

// Trails the fighters' midpoint by 60 px once it drifts further, within -240..240.
void MoveCamera(CameraState& camera, int fighter1X, int fighter2X);

// Writes the trace header (once per file) and this frame's line, when a trace is open.
void WriteBattleTrace();
