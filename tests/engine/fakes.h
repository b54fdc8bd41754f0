// The engine's neighbours as the engine tests see them: the scene mode, the shared sounds and
// their reload, the hit-reaction table, the collision rules and the kit's drawing are replaced by
// recorders, so a case can see what the engine asked of them and the tests need neither a screen,
// a sound device nor the hit rules. The real ones are never linked in: the engine uses nothing
// else from the files that define them.
#pragma once
#include <vector>

#include "game/battle_links.h"
#include "game/resources.h"
#include "game/startup.h"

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

// Clears the recorders and gives the reaction rows their test values.
void ResetFakes();
