// Stored pictures skip the clear margins of their rows in transparent draws and depth masks:
// the pixels drawn must be exactly those of the solid texels, wherever the run is clipped.
#include <random>

#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

constexpr int kPicW = 45, kPicH = 30;
constexpr uint32_t kBackground = 0x123456;

// Rows with margins of every width, holes inside, wholly clear and wholly solid rows.
std::vector<uint32_t> MarginedTexels() {
  std::mt19937 random(77);
  std::vector<uint32_t> texels;
  for (int y = 0; y < kPicH; ++y) {
    const int left = y % 7 == 0 ? kPicW : y % 5 == 0 ? 0 : int(random() % (kPicW / 2));
    const int right = y % 5 == 0 ? kPicW : kPicW - int(random() % (kPicW / 2));
    for (int x = 0; x < kPicW; ++x) {
      const bool solid = x >= left && x < right && (x == left || random() % 6 != 0);
      texels.push_back(solid ? 0xFF000000u | (uint32_t(random()) & 0xFFFFFF) : 0x00ABCDEFu);
    }
  }
  return texels;
}

struct Placing {
  int x, y, mirror;
};

const Placing kPlacings[] = {{100, 50, 0}, {100, 50, 1}, {-20, 10, 0}, {-20, 10, 1},
                             {620, -7, 0}, {620, -7, 1}, {3, 460, 1}};

// The texel a screen pixel shows from a picture whose top-left corner is at (left, top).
uint32_t TexelAt(const std::vector<uint32_t>& texels, int left, int top, int mirror, int x, int y) {
  const int u = x - left, v = y - top;
  if (u < 0 || u >= kPicW || v < 0 || v >= kPicH) return 0;
  return texels[size_t(v * kPicW + (mirror ? kPicW - 1 - u : u))];
}

class InkTest : public DrawTest {};

TEST_F(InkTest, TransparentDrawsShowEverySolidTexelAndNothingElse) {
  const std::vector<uint32_t> texels = MarginedTexels();
  const kit::ImageHandle image = MakePicture(kPicW, kPicH, texels);
  for (const Placing& p : kPlacings) {
    kit::DrawRectangle(0, 0, kW, kH, kBackground, 1);
    if (p.mirror) {
      kit::DrawImageMirrored(p.x, p.y, image, 1);
    } else {
      kit::DrawImage(p.x, p.y, image, 1);
    }
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t texel = TexelAt(texels, p.x, p.y, p.mirror, x, y);
        const uint32_t want = texel >> 24 ? texel & 0xFFFFFF : kBackground;
        ASSERT_EQ(Pixel(x, y), want)
            << "at " << x << "," << y << " placed " << p.x << "," << p.y << " mirror " << p.mirror;
      }
    }
  }
}

TEST_F(InkTest, DepthMasksMarkEverySolidTexelAndNothingElse) {
  const std::vector<uint32_t> texels = MarginedTexels();
  const kit::ImageHandle image = MakePicture(kPicW, kPicH, texels);
  for (const Placing& p : kPlacings) {
    kit::DrawBoxToDepth(0, 0, kW, kH, 1, 0);
    kit::DrawImageRotatedToDepth(p.x + kPicW / 2, p.y + kPicH / 2, 1.0, 0.0, image, 1, p.mirror);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const float want = TexelAt(texels, p.x, p.y, p.mirror, x, y) >> 24 ? 1.0f : 0.0f;
        ASSERT_EQ(DepthAt(x, y), want)
            << "at " << x << "," << y << " placed " << p.x << "," << p.y << " mirror " << p.mirror;
      }
    }
  }
}

// A capture into part of a clear picture makes that part solid; drawn back, all of it shows.
TEST_F(InkTest, CaptureIntoAClearPictureShowsWhole) {
  const kit::ImageHandle capture = kit::CreateBlankImage(40, 40, 1);
  kit::DrawRectangle(0, 0, kW, kH, 0x00FF00, 1);
  ASSERT_EQ(kit::CopyScreenToImage(kW - 25, kH - 15, kW, kH, capture, 1), 0);
  kit::DrawRectangle(0, 0, kW, kH, kBackground, 1);
  kit::DrawImage(10, 20, capture, 1);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 50; ++x) {
      const bool inside = x >= 10 && x < 35 && y >= 20 && y < 35;
      ASSERT_EQ(Pixel(x, y), inside ? 0x00FF00u : kBackground) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kit_draw_test
