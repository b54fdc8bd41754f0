#include "game/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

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
