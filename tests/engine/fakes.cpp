/*
 * Records what the engine asks of its neighbours: sound starts, clash tests, pushes and resource
 * loads go into Fakes, and kit drawing calls are logged with the blend mode in force. ResetFakes
 * restores a blank record and fills the three reaction rows that the fighter tests read.
 */
#include "fakes.h"

#include "kit/draw.h"

FakeNeighbours Fakes;

int32_t GameMode;
HitReaction HitReactionTable[kHitReactionRows];

void LoadResources() { ++Fakes.loadResourcesCalls; }

void PlaySoundEffect(SoundEffectSlot slot) { Fakes.soundSlots.push_back(slot); }

int UpdateClashList(int, int operation, WorldRect rect) {
  // Only clash tests are recorded; every other operation returns 0 and leaves no trace.
  if (operation != kClashTest) return 0;
  Fakes.clashTests.push_back(rect);
  return Fakes.clashAnswer ? 1 : 0;
}

void PushApart(GameObject&, GameObject&, const MotionSet&, const MotionSet&) { ++Fakes.pushCalls; }

namespace kit {

int SetBlendMode(int mode, int param) {
  Fakes.blendMode = mode;
  Fakes.draws.push_back({mode, param, false});
  return 0;
}

Color MakeColor(int r, int g, int b) { return static_cast<Color>((r << 16) | (g << 8) | b); }

int DrawRectangle(int, int, int, int, Color, int) {
  // Each rectangle carries the blend mode set last, so a case can check the order of mode changes
  // and fills.
  Fakes.draws.push_back({Fakes.blendMode, 0, true});
  return 0;
}

}  // namespace kit

void ResetFakes() {
  Fakes = FakeNeighbours{};
  GameMode = 0;
  for (HitReaction& row : HitReactionTable) row = HitReaction{};
  HitReactionTable[3] = {"", 1200, 0, -70, 0, 21, 14, 18};
  HitReactionTable[6] = {"", 700, -1500, 0, 150, 23, 16, 22};
  HitReactionTable[7] = {"", 400, -2000, 0, 150, 23, 16, 27};
}
