// The depth buffer: defaults, test and write rules, depth-only draws and the sprite flash.
#include <cmath>

#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

class DepthTest : public DrawTest {
 protected:
  // An irregular shape: a disc with a hole and a stray pixel, the rest fully clear.
  kit::ImageHandle MakeShape(int w, int h) {
    std::vector<uint32_t> pixels(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double dx = (x - w * 0.4) / w, dy = (y - h * 0.55) / h;
        const double r = dx * dx + dy * dy;
        if (r < 0.16 && r > 0.01) pixels[size_t(y) * w + x] = 0xFF000000u | uint32_t(x * 7 + y);
      }
    }
    pixels[1] = 0x40FFFFFF;
    return MakePicture(w, h, pixels);
  }

  // A pixel counts as lit when it is non-zero, so shapes must be drawn onto a cleared, all-zero
  // screen.
  std::vector<bool> Lit() {
    std::vector<bool> lit;
    for (uint32_t p : Screen()) lit.push_back(p != 0);
    return lit;
  }
};

// After Clear the default depth value equals the buffer's 1.0. With test and write on, the
// full-screen rectangle therefore passes everywhere, and its writes leave 1.0.
TEST_F(DepthTest, ClearSetsOneAndDefaultsLetEveryDrawPass) {
  DepthAt(3, 3) = 0.25f;
  kit::surface::Clear();
  EXPECT_EQ(DepthAt(3, 3), 1.0f);
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  kit::DrawRectangle(0, 0, 640, 480, 0x0000FF, 1);
  EXPECT_EQ(Pixel(639, 479), 0x0000FFu);
  EXPECT_EQ(DepthAt(639, 479), 1.0f);
}

TEST_F(DepthTest, TestPassesWhereValueIsAtMostTheBuffer) {
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  kit::SetDepthValue(0.5f);
  kit::DrawRectangle(0, 0, 10, 10, 0x111111, 1);  // writes 0.5
  EXPECT_EQ(DepthAt(5, 5), 0.5f);
  kit::SetDepthValue(0.5f);
  kit::DrawRectangle(0, 0, 20, 1, 0x222222, 1);  // equal passes
  EXPECT_EQ(Pixel(5, 0), 0x222222u);
  kit::SetDepthValue(1.0f);
  kit::DrawRectangle(0, 0, 20, 2, 0x333333, 1);  // larger fails over the 0.5 box only
  EXPECT_EQ(Pixel(5, 1), 0x111111u);
  EXPECT_EQ(Pixel(15, 1), 0x333333u);
  kit::SetDepthWrite(0);
  kit::SetDepthValue(0.25f);
  kit::DrawRectangle(0, 0, 20, 20, 0x444444, 1);  // writes off: depth stays
  EXPECT_EQ(DepthAt(5, 5), 0.5f);
  EXPECT_EQ(Pixel(5, 5), 0x444444u);
}

// With the test off, depth is never written, even with writing on and a value of 0.5, for
// rectangles and pictures alike.
TEST_F(DepthTest, NoDepthWritesWhileTheTestIsOff) {
  kit::SetDepthWrite(1);
  kit::SetDepthValue(0.5f);
  kit::DrawRectangle(0, 0, 640, 480, 0x010203, 1);
  kit::DrawImage(10, 10, MakeShape(40, 40), 1);
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(kit::surface::Depth()[i], 1.0f);
}

// The depth-only box ignores the test and the current value of 0.5. Its right and bottom edges are
// exclusive: (20, 20) stays 0.0. In the outline, (109, 104) is the bottom-right corner.
TEST_F(DepthTest, DepthOnlyDrawsIgnoreTheTestAndLeaveColour) {
  kit::SetDepthTest(1);
  kit::SetDepthValue(0.5f);
  kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
  EXPECT_EQ(DepthAt(0, 0), 0.0f);
  kit::DrawBoxToDepth(10, 10, 20, 20, 1, 1);
  EXPECT_EQ(DepthAt(10, 10), 1.0f);
  EXPECT_EQ(DepthAt(20, 20), 0.0f);
  kit::DrawBoxToDepth(100, 100, 110, 105, 0, 1);  // outline only
  EXPECT_EQ(DepthAt(100, 102), 1.0f);
  EXPECT_EQ(DepthAt(109, 104), 1.0f);
  EXPECT_EQ(DepthAt(105, 102), 0.0f);
  for (uint32_t p : Screen()) ASSERT_EQ(p, 0u);
}

// The box's exclusive right edge is column 320, which keeps 1.0 and takes the colour. Column 319
// keeps 0.0, where the default value of 1.0 fails.
TEST_F(DepthTest, PartialBoxLeavesTheRestDrawable) {
  kit::SetDepthTest(1);
  kit::DrawBoxToDepth(0, 0, 320, 480, 1, 0);
  kit::DrawRectangle(0, 0, 640, 480, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(319, 100), 0u);
  EXPECT_EQ(Pixel(320, 100), 0xFFFFFFu);
  EXPECT_EQ(Pixel(639, 479), 0xFFFFFFu);
}

// -1.0 is at most 0.0, so the draw passes over a buffer that is zero everywhere.
TEST_F(DepthTest, NegativeValuePassesOverZeroDepth) {
  kit::SetDepthTest(1);
  kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
  kit::SetDepthValue(-1.0f);
  kit::DrawRectangle(600, 400, 640, 480, 0x00FF00, 1);
  EXPECT_EQ(Pixel(639, 479), 0x00FF00u);
}

// The sprite flash: whole screen to 0.0, the picture's shape to 1.0, then an additive
// full-screen rectangle that must light exactly the pixels the picture itself covers.
TEST_F(DepthTest, FlashMaskCoincidesWithItsPicture) {
  const kit::ImageHandle shape = MakeShape(57, 43);
  struct Pose {
    int x, y;
    double scale, angle;
  };
  // The poses include clipping at both corners, a scale of 2.5, angles past a half turn and a
  // fractional scale. Each pose is drawn plain and mirrored.
  const Pose poses[] = {{320, 240, 1.0, 0.0},
                        {100, 300, 0.9, 0.35},
                        {5, 5, 1.0f * 0.713, -1.2},
                        {630, 470, 2.5, 3.14159},
                        {200, 100, 0.5, 4.0}};
  for (const Pose& pose : poses) {
    for (int mirror = 0; mirror <= 1; ++mirror) {
      SCOPED_TRACE(testing::Message() << pose.x << "," << pose.y << " mirror " << mirror);
      kit::surface::Clear();
      kit::DrawImageRotated(pose.x, pose.y, pose.scale, pose.angle, shape, 1, mirror);
      const std::vector<bool> picture = Lit();
      kit::surface::Clear();
      kit::SetBlendMode(kit::kBlendAdd, 255);
      kit::SetDepthTest(1);
      kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
      kit::DrawImageRotatedToDepth(pose.x, pose.y, pose.scale, pose.angle, shape, 1, mirror);
      // The rectangle uses the default value of 1.0. It passes only where the mask raised depth to
      // 1.0 and fails over the 0.0 elsewhere, so it lights just the shape.
      kit::DrawRectangle(0, 0, 640, 480, kit::MakeColor(255, 0, 0), 1);
      kit::SetDepthTest(0);
      kit::SetBlendMode(kit::kBlendNone, 0);
      const std::vector<bool> flash = Lit();
      EXPECT_EQ(flash, picture);
      // Guards against both pictures being empty and so trivially equal.
      EXPECT_GT(std::count(picture.begin(), picture.end(), true), 0);
    }
  }
}

TEST_F(DepthTest, StunBarHidesWhereAFlashLeftZero) {
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
  // Only columns 100..109 are raised to 1.0, so the 0.5 bar passes there and fails over the 0.0 on
  // each side.
  kit::DrawBoxToDepth(100, 0, 110, 480, 1, 1);
  kit::SetDepthValue(0.5f);
  kit::DrawRectangle(90, 20, 120, 25, 0x64FFFF, 1);
  kit::SetDepthValue(1.0f);
  kit::SetDepthTest(0);
  EXPECT_EQ(Pixel(95, 22), 0u);
  EXPECT_EQ(Pixel(105, 22), 0x64FFFFu);
  // Writing is on, so the passing bar pixels now hold 0.5.
  EXPECT_EQ(DepthAt(105, 22), 0.5f);
  // The next frame starts from a cleared buffer: the bar shows whole.
  kit::surface::Clear();
  kit::SetDepthTest(1);
  kit::SetDepthValue(0.5f);
  kit::DrawRectangle(90, 20, 120, 25, 0x64FFFF, 1);
  EXPECT_EQ(Pixel(95, 22), 0x64FFFFu);
}

// Successive flashes in one frame (an afterimage trail): each must light only its own shape,
// whatever the earlier ones left, and the zero mask of a shape clears only that shape.
TEST_F(DepthTest, SuccessiveFlashesStayConfinedToTheirShapes) {
  const kit::ImageHandle shape = MakeShape(57, 43);
  kit::surface::Clear();
  kit::DrawImageRotated(100, 100, 1.0, 0.2, shape, 1, 0);
  kit::DrawImageRotated(400, 300, 1.3, 0.0, shape, 1, 1);
  const std::vector<bool> pictures = Lit();
  kit::surface::Clear();
  kit::SetBlendMode(kit::kBlendAdd, 255);
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  // The mask is reset to zero before each shape, so the first shape's 1.0 can't let the second
  // rectangle through there.
  kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
  kit::DrawImageRotatedToDepth(100, 100, 1.0, 0.2, shape, 1, 0);
  // Writing is on with the default value 1.0, so the pixels this rectangle passes keep 1.0 and the
  // rest stay 0.0.
  kit::DrawRectangle(0, 0, 640, 480, 0x0000FF, 1);
  kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
  kit::DrawImageRotatedToDepth(400, 300, 1.3, 0.0, shape, 1, 1);
  kit::DrawRectangle(0, 0, 640, 480, 0x0000FF, 1);
  EXPECT_EQ(Lit(), pictures);
  int raised = 0;
  for (int i = 0; i < kW * kH; ++i) {
    if (kit::surface::Depth()[i] == 0.0f) continue;
    // Raised depth is allowed only below row 200, where the second shape at y = 300 lies.
    ASSERT_GT(i / kW, 200) << "the first shape's mask was not cleared at " << i;
    ++raised;
  }
  EXPECT_GT(raised, 1000);
  kit::DrawImageRotatedToDepth(400, 300, 1.3, 0.0, shape, 0, 1);  // back to zero, shape only
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(kit::surface::Depth()[i], 0.0f) << i;
  // The depth is now 0.0 everywhere, so the default value of 1.0 fails on every pixel and the
  // additive red changes nothing.
  kit::DrawRectangle(0, 0, 640, 480, 0xFF0000, 1);
  EXPECT_EQ(Lit(), pictures);
}

}  // namespace
}  // namespace kit_draw_test
