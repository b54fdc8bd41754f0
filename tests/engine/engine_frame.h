// One battle frame of object work as the battle loop runs it, without its input, camera, hit
// judging and drawing: the engine's tests and benchmark run the engine alone, with recorders in
// place of the hit rules.
#pragma once
#include "game/engine.h"

inline void RunEngineFrame() {
  GameObject& fighter1 = PlayerObjects[kOwnerP1][0];
  GameObject& fighter2 = PlayerObjects[kOwnerP2][0];
  StepPlayerObjects();
  CheckTrade(fighter1, fighter2, 1);
  RunPlayerConditions();
  CheckTrade(fighter1, fighter2, 0);
  StepSystemObjects();
}
