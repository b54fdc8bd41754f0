#include "game/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/input_history.h"
#include "game/motion.h"
#include "game/objects.h"
#include "game/settings.h"

namespace {

namespace fs = std::filesystem;

// Every file the shared loader asks for is in the sample data, under the name it asks for.
TEST(Resources, SampleDataHoldsEverySharedFile) {
  const fs::path data = fs::path(KORVANE_BINARY_DIR) / "data";
  if (!fs::exists(data / "grp" / "font.png")) GTEST_SKIP() << "no sample data in " << data;
  const fs::path home = fs::current_path();
  fs::current_path(data);
  LoadResources();
  fs::current_path(home);
  for (int slot = 0; slot <= SoundHit02; ++slot)
    EXPECT_GT(SoundEffects[slot], 0) << "sound " << slot;
  EXPECT_GT(BackgroundImage, 0);
  EXPECT_GT(HitmarkImage, 0);
  for (int i = 0; i < HudImageCount; ++i) EXPECT_GT(HudImages[i], 0) << "HUD picture " << i;
  for (int i = 0; i < kComboDigitCount; ++i) {
    EXPECT_GT(ComboDigitImages0[i], 0);
    EXPECT_GT(ComboDigitImages1[i], 0);
  }
  for (kit::ImageHandle glyph : FontGlyphs) EXPECT_GT(glyph, 0);
  EXPECT_EQ(BgmHandle, -1);
}

}  // namespace

namespace {

// Leaving a battle wipes the last match's records, all but the system objects, which the round
// reset that follows every load takes care of.
TEST(Resources, LoadingWipesTheLastMatchButNotTheSystemObjects) {
  Replay.p1Pos = 77;
  Replay.p2History[5] = 'A';
  PlayerObjects[0][0].active = 1;
  PlayerObjects[1][63].active = 1;
  P1MotionSet.name[0] = 'x';
  P2MotionSet.motions[99].frames[19].duration = 3;
  SystemMotionSet.name[31] = 'y';
  SystemObjects[5].active = 1;
  LoadResources();
  EXPECT_EQ(Replay.p1Pos, 0);
  EXPECT_EQ(Replay.p2History[5], 0);
  EXPECT_EQ(PlayerObjects[0][0].active, 0);
  EXPECT_EQ(PlayerObjects[1][63].active, 0);
  EXPECT_EQ(P1MotionSet.name[0], 0);
  EXPECT_EQ(P2MotionSet.motions[99].frames[19].duration, 0);
  EXPECT_EQ(SystemMotionSet.name[31], 0);
  EXPECT_EQ(SystemObjects[5].active, 1);
}

}  // namespace
