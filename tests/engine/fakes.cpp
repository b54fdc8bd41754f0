#include "fakes.h"

#include "kit/draw.h"
#include "kit/sound.h"

FakeNeighbours Fakes;

int32_t GameMode;
int32_t SoundEffects[256];
HitReaction HitReactionTable[kHitReactionRows];

void LoadResources() { ++Fakes.loadResourcesCalls; }

int UpdateClashList(int, int operation, WorldRect rect) {
  if (operation != kClashTest) return 0;
  Fakes.clashTests.push_back(rect);
  return Fakes.clashAnswer ? 1 : 0;
}

void PushApart(GameObject&, GameObject&, const MotionSet&, const MotionSet&) { ++Fakes.pushCalls; }

namespace kit {

int StartSound(SoundHandle sound, int, int) {
  Fakes.soundSlots.push_back(sound - kSoundHandleBase);
  return 0;
}

int SetBlendMode(int mode, int param) {
  Fakes.blendMode = mode;
  Fakes.draws.push_back({mode, param, false});
  return 0;
}

Color MakeColor(int r, int g, int b) { return static_cast<Color>((r << 16) | (g << 8) | b); }

int DrawRectangle(int, int, int, int, Color, int) {
  Fakes.draws.push_back({Fakes.blendMode, 0, true});
  return 0;
}

}  // namespace kit

void ResetFakes() {
  Fakes = FakeNeighbours{};
  GameMode = 0;
  for (int slot = 0; slot < 256; ++slot) SoundEffects[slot] = kSoundHandleBase + slot;
  for (HitReaction& row : HitReactionTable) row = HitReaction{};
  HitReactionTable[3] = {"", 1200, 0, -70, 0, 21, 14, 18};
  HitReactionTable[6] = {"", 700, -1500, 0, 150, 23, 16, 22};
  HitReactionTable[7] = {"", 400, -2000, 0, 150, 23, 16, 27};
}
