// The pictures the fighter_art target wrote into the build's data root: every stem of every
// set in every palette folder, with alpha, on its documented canvas, feet on the anchor row.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects.h"
#include "figure.h"

namespace {

// Figure and pose files come from the source tree's content folder; pictures are read from the
// build's data root, one folder per set and palette.
const std::string kContent = KORVANE_SOURCE_DIR "/content";
const std::string kData = KORVANE_BINARY_DIR "/data/data";

struct Rgba8 {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Pixels are row-major, four bytes each, alpha last: with w 10, (2, 1) reads index (1 × 10 + 2)
  // × 4 + 3 = 51.
  uint8_t A(int x, int y) const { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; }
};

// Reads a PNG as 8-bit RGBA; fails the test when the file is missing or has no alpha channel.
bool Read(const std::string& path, Rgba8& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    ADD_FAILURE() << path << ": cannot read";
    return false;
  }
  // Alpha is taken from the file's own format before the format is replaced by RGBA, which asks
  // libpng to convert; PNG_IMAGE_SIZE then gives width × height × 4, and stride 0 packs the rows.
  bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  out.w = int(img.width);
  out.h = int(img.height);
  out.px.resize(PNG_IMAGE_SIZE(img));
  bool ok = png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr) != 0;
  png_image_free(&img);
  EXPECT_TRUE(alpha) << path << " has no alpha channel";
  EXPECT_TRUE(ok) << path;
  // Both checks are reported, and a false return lets callers skip the picture.
  return ok && alpha;
}

std::string Pic(const std::string& set, int palette, const std::string& stem) {
  // For example Pic("Velka", 1, "idle") ends in "/Velka/1/idle.png".
  return kData + "/" + set + "/" + std::to_string(palette) + "/" + stem + ".png";
}

class FighterPictures : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fig = art::LoadFigure(kContent + "/" + GetParam() + "/figure.toml");
    poses = art::LoadPoses(kContent + "/" + GetParam() + "/poses.toml");
  }
  art::Figure fig;
  std::vector<art::Pose> poses;
};

TEST_P(FighterPictures, EveryPoseOnTheCanvasInBothPalettes) {
  ASSERT_GE(poses.size(), 60u);
  for (const art::Pose& pose : poses) {
    for (int pal = 0; pal < 2; ++pal) {
      Rgba8 img;
      if (!Read(Pic(GetParam(), pal, pose.stem), img)) continue;
      ASSERT_EQ(img.w, fig.canvas.width) << pose.stem;
      ASSERT_EQ(img.h, fig.canvas.height) << pose.stem;
      // The bounds start past the far edges so the first pixel above alpha 128 sets them; the
      // bottom edge is left to the anchor-row test.
      int opaque = 0, top = img.h, left = img.w, right = -1;
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
          if (img.A(x, y) > 128) {
            ++opaque;
            top = std::min(top, y);
            left = std::min(left, x);
            right = std::max(right, x);
          }
      // A fighter-sized figure, not cut off by the canvas edges.
      EXPECT_GT(opaque, 3000) << pose.stem;
      EXPECT_LT(opaque, img.w * img.h / 2) << pose.stem;
      EXPECT_GT(top, 0) << pose.stem << " touches the top edge";
      EXPECT_GT(left, 0) << pose.stem << " touches the left edge";
      EXPECT_LT(right, img.w - 1) << pose.stem << " touches the right edge";
    }
  }
}

TEST_P(FighterPictures, GroundedPosesStandOnTheAnchorRow) {
  for (const art::Pose& pose : poses) {
    if (pose.air) continue;
    Rgba8 img;
    if (!Read(Pic(GetParam(), 0, pose.stem), img)) continue;
    int lowest = -1;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.A(x, y) > 0) lowest = y;
    // Air poses are skipped and only palette 0 is checked; the lowest row with any alpha must sit
    // right above the anchor, row 199 when anchorY is 200.
    EXPECT_EQ(lowest, fig.canvas.anchorY - 1) << pose.stem;
  }
}

// Palette 1 is the same figure (same shape) in clearly different colours: skin and outlines
// may stay, but a good part of the figure must change colour.
TEST_P(FighterPictures, PalettesDifferInColourOnly) {
  for (const art::Pose& pose : poses) {
    Rgba8 a, b;
    if (!Read(Pic(GetParam(), 0, pose.stem), a) || !Read(Pic(GetParam(), 1, pose.stem), b)) continue;
    ASSERT_EQ(a.px.size(), b.px.size());
    int shapeDiffs = 0, opaque = 0, recoloured = 0;
    for (size_t i = 0; i < a.px.size(); i += 4) {
      if (a.px[i + 3] != b.px[i + 3]) ++shapeDiffs;
      if (a.px[i + 3] < 255) continue;
      ++opaque;
      int diff = 0;
      for (size_t c = 0; c < 3; ++c) diff += std::abs(int(a.px[i + c]) - int(b.px[i + c]));
      recoloured += diff > 60;
    }
    // Alpha may differ in fewer than one pixel in 200, under 327 on a 256 × 256 canvas; of the
    // pixels fully opaque in palette 0, more than a third must change by over 60 in summed RGB.
    EXPECT_LT(shapeDiffs, int(a.px.size() / 4 / 200)) << pose.stem;
    ASSERT_GT(opaque, 0) << pose.stem;
    EXPECT_GT(recoloured * 3, opaque) << pose.stem << ": the palettes look alike";
  }
}

TEST_P(FighterPictures, EffectsAndCutinInBothPalettes) {
  for (const std::string& stem : art::FighterEffectStems(GetParam())) {
    for (int pal = 0; pal < 2; ++pal) {
      Rgba8 img;
      if (!Read(Pic(GetParam(), pal, stem), img)) continue;
      // Effect pictures need even sides and more than one pixel in 50 with any alpha.
      EXPECT_EQ(img.w % 2, 0) << stem;
      EXPECT_EQ(img.h % 2, 0) << stem;
      int visible = 0;
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) visible += img.A(x, y) > 0;
      EXPECT_GT(visible, img.w * img.h / 50) << stem;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roster, FighterPictures, testing::Values("Nerevi", "Velka", "Qoru"));

// The stems the system set's motions name.
TEST(SystemPictures, EveryEffectAndMark) {
  const char* stems[] = {"blank", "ready", "fight", "ko", "superflash", "dust0", "dust1", "dust2", "gspark0",
                         "gspark1", "hspark0", "hspark1", "hspark2", "mark_guard", "mark_reversal",
                         "mark_counter", "mark_blocking", "mark_trade"};
  for (const char* stem : stems) {
    Rgba8 img;
    if (!Read(Pic("System", 0, stem), img)) continue;
    int visible = 0;
    // visible ends one past the first pixel with nonzero alpha, or at the pixel count when the
    // scan finds none; blank must reach the count and every other stem must stop before it.
    for (uint8_t a = 0; size_t(visible) < img.px.size() / 4 && a == 0; ++visible) a = img.px[size_t(visible) * 4 + 3];
    if (std::string(stem) == "blank") EXPECT_EQ(size_t(visible), img.px.size() / 4) << "blank must be empty";
    else EXPECT_LT(size_t(visible), img.px.size() / 4) << stem << " is empty";
  }
}

}  // namespace
