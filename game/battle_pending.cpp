// A stand-in for the pause menus, which land later: until then Start does not pause the battle.
// It goes when the real HandlePause lands.
#include "game/battle_loop.h"

void HandlePause(BattleState&) {}
