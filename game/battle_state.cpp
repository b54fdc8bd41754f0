// The battle record and the round and battle resets.
#include "game/battle_state.h"

#include "game/objects.h"
#include "game/resources.h"

BattleState Battle;
CameraState Camera;

// Both fighters and every system object go back through ResetFighter, and each side's slots from 1
// up are emptied, so only the fighters in slot 0 survive a round change.
void ResetRound() {
  ResetFighter(PlayerObjects[kOwnerP1][0], kOwnerP1);
  ResetFighter(PlayerObjects[kOwnerP2][0], kOwnerP2);
  for (GameObject& object : SystemObjects) ResetFighter(object, kOwnerSystem);
  for (auto& side : PlayerObjects)
    for (int slot = 1; slot < kSlotsPerSide; ++slot) side[slot] = GameObject{};
  Battle.koP1 = 0;
  Battle.koP2 = 0;
  Battle.koFallDoneP1 = 0;
  Battle.koFallDoneP2 = 0;
  Battle.frameCounter = 0;
  SystemObjects[0].active = 1;
  SystemObjects[0].noShadow = 1;
  Battle.fightRunning = 1;
  // Value-initialising puts the scroll back at 0, 0.
  Camera = CameraState{};
}

void ResetBattle() {
  LoadResources();
  ResetRound();
  Battle = BattleState{};
}
