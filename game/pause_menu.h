// The pause check of the battle: Start opens the menu of the mode (replay, training or versus)
// over the frozen battle frame.
#pragma once
#include "game/battle_state.h"

// Called once per battle frame, after the present. A choice that leaves the battle fades to
// black, reloads the shared resources, resets the round, clears the state and sets its phase to
// 10; "Character Select" also steps GameMode back to the select mode.
void HandlePause(BattleState& state);
