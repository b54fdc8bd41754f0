// The engine's neighbours for the tests that link the real battle rules: the sound effects and
// their reload are recorded, the scene mode and the pad layout are the case's to set, and the
// hit-reaction rows are the rules' own.
#include "fakes.h"
#include "game/hit.h"
#include "game/settings.h"

FakeNeighbours Fakes;

int32_t GameMode;
int32_t PadConfig[PadFunctionCount];

void LoadResources() { ++Fakes.loadResourcesCalls; }
void PlaySoundEffect(SoundEffectSlot slot) { Fakes.soundSlots.push_back(slot); }

void ResetFakes() {
  Fakes = FakeNeighbours{};
  GameMode = 0;
  InitHitReactions();
}
