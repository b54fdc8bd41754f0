// Stand-ins for the two parts of the battle that land later, so the battle runs without them:
// the computer player (until then a computer-driven side sends no input) and the pause menus
// (until then Start does not pause). Each goes when its real definition lands.
#include "game/battle_loop.h"
#include "game/player_input.h"

void RunCpuPlayer(int, GameObject&, GameObject&, const MotionFrame&, const MotionFrame&,
                  CpuControl&, const AiData&) {}

void HandlePause(BattleState&) {}
