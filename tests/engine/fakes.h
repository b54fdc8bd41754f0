// The engine's neighbours as the engine tests see them: the shared sounds, the hit-reaction
// table, the collision rules and the kit's drawing are replaced by recorders, so a case can see
// what the engine asked of them and the tests need neither a screen nor the hit rules.
#pragma once
#include <vector>

#include "game/battle_links.h"

struct FakeNeighbours {
  std::vector<int> soundSlots;  // slots of the sound effects started, in order
  int pushCalls = 0;
  int loadResourcesCalls = 0;
  std::vector<WorldRect> clashTests;
  bool clashAnswer = false;
  struct Draw {
    int blendMode, blendParam;
    bool rectangle;
  };
  std::vector<Draw> draws;
  int blendMode = 0;
};

extern FakeNeighbours Fakes;

constexpr int kSoundHandleBase = 100;  // sound slot s holds handle 100 + s in the tests

// Clears the recorders and gives the sound slots and reaction rows their test values.
void ResetFakes();
