// The record of the running battle and the resets every way into and out of a battle uses.
#pragma once
#include <cstdint>

struct BattleState {
  int32_t frameCounter;
  int32_t shakeFrames;
  int32_t shakeX;
  int32_t shakeY;
  int32_t shakeVelX;
  int32_t shakeVelY;
  int32_t shakeLimitX;
  int32_t shakeLimitY;
  uint8_t darkenActive;
  int32_t darkenPhase;  // 0 rising and holding, 1 falling
  int32_t darkenDivisor;
  int32_t darkenCount;
  int32_t darkenLength;
  int32_t darkenAlpha;
  int32_t darkenMax;
  uint8_t darkenFreeze;
  int32_t phase;      // round phase; 10 makes the battle loop leave
  int32_t nextPhase;  // 0 reads as 7
  int32_t waitLength;
  int32_t waitTimer;
  uint8_t fastForward;
  uint8_t pauseLocked;
  int32_t round;
  int32_t roundWinsP1;
  int32_t roundWinsP2;
  uint8_t koP1;
  uint8_t koP2;
  uint8_t koFallDoneP1;
  uint8_t koFallDoneP2;
  uint8_t fightRunning;
  uint8_t freezeAll;

  // Advances the super-move darkening by one frame and draws it over everything drawn so far.
  void UpdateDarkening();
};

extern BattleState Battle;

// The battle's scroll; world positions minus these give screen positions.
struct CameraState {
  int32_t x;
  int32_t y;
};

extern CameraState Camera;

void ResetRound();
void ResetBattle();
