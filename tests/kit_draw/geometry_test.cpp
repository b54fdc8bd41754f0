// Where pictures land: plain, mirrored, pivoted, rotated, scaled and four-corner draws.
#include <cmath>

#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

class GeometryTest : public DrawTest {
 protected:
  // Screen after one draw on a cleared target.
  template <class Draw>
  std::vector<uint32_t> After(Draw&& draw) {
    kit::surface::Clear();
    draw();
    return Screen();
  }

  // Counts non-zero screen pixels. A cleared screen is all zero, and numbered pictures never draw
  // zero.
  int CountLit() {
    int lit = 0;
    for (uint32_t p : Screen()) lit += p != 0;
    return lit;
  }
};

struct Spot {
  int x, y;
};

// Inside, across each edge and far outside the screen.
const Spot kSpots[] = {{320, 240}, {0, 0}, {-7, 13}, {633, 476}, {5, -9}, {700, 100}};

TEST_F(GeometryTest, RotatedAtScaleOneAngleZeroIsAPlainDrawAroundTheCentre) {
  const int sizes[][2] = {{1, 1}, {20, 30}, {21, 31}, {40, 7}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    const kit::ImageHandle image = MakeNumberedPicture(w, h);
    for (const Spot& at : kSpots) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << at.x << "," << at.y);
      // The plain draw's top-left is at - w / 2, - h / 2 with integer division. For example, 21
      // wide at x = 320 starts at 310, so odd sizes check that the rotated draw rounds its centre
      // the same way.
      const auto plain = After([&] { kit::DrawImage(at.x - w / 2, at.y - h / 2, image, 1); });
      EXPECT_EQ(After([&] { kit::DrawImageRotated(at.x, at.y, 1.0, 0.0, image, 1, 0); }), plain);
      EXPECT_EQ(After([&] {
                  kit::DrawImageRotatedPivot(at.x, at.y, w / 2, h / 2, 1.0, 0.0, image, 1, 0);
                }),
                plain);
      const auto mirrored =
          After([&] { kit::DrawImageMirrored(at.x - w / 2, at.y - h / 2, image, 1); });
      // The rotated draw with a final argument of 1 must match DrawImageMirrored placed at the
      // same corner.
      EXPECT_EQ(After([&] { kit::DrawImageRotated(at.x, at.y, 1.0, 0.0, image, 1, 1); }), mirrored);
    }
  }
}

TEST_F(GeometryTest, MirroredDrawFlipsLeftToRight) {
  const kit::ImageHandle image = MakeNumberedPicture(5, 3);
  const auto plain = After([&] { kit::DrawImage(100, 50, image, 0); });
  const auto mirrored = After([&] { kit::DrawImageMirrored(100, 50, image, 0); });
  for (int y = 50; y < 53; ++y) {
    // Column x of the mirrored draw equals column 4 - x of the plain one. For example, screen x
    // 100 matches plain x 104.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(mirrored[y * kW + 100 + x], plain[y * kW + 104 - x]);
  }
}

// A half turn reverses both axes and the mirror undoes the horizontal one. So only rows swap: row
// y matches plain row h - 1 - y.
TEST_F(GeometryTest, HalfTurnWithMirrorIsUpsideDown) {
  const int w = 20, h = 30;
  const kit::ImageHandle image = MakeNumberedPicture(w, h);
  const auto plain = After([&] { kit::DrawImage(300 - w / 2, 200 - h / 2, image, 1); });
  const auto shadow =
      After([&] { kit::DrawImageRotatedPivot(300, 200, w / 2, h / 2, 1.0, M_PI, image, 1, 1); });
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int left = 300 - w / 2, top = 200 - h / 2;
      ASSERT_EQ(shadow[(top + y) * kW + left + x], plain[(top + h - 1 - y) * kW + left + x])
          << x << "," << y;
    }
  }
  // Exactly w * h pixels lit, so the half turn neither drops nor adds pixels at the pivot.
  EXPECT_EQ(CountLit(), w * h);
}

TEST_F(GeometryTest, QuarterTurnIsClockwiseOnScreen) {
  const kit::ImageHandle image = MakeNumberedPicture(4, 2);
  const auto plain = After([&] { kit::DrawImage(0, 0, image, 0); });
  After([&] { kit::DrawImageRotatedPivot(100, 100, 0, 0, 1.0, M_PI / 2, image, 0, 0); });
  // Picture texel (u, v) lands on screen (100 - v - 1, 100 + u).
  for (int v = 0; v < 2; ++v) {
    // For example, texel (0, 0) lands on screen (99, 100) and texel (3, 1) on (98, 103).
    for (int u = 0; u < 4; ++u) EXPECT_EQ(Pixel(100 - v - 1, 100 + u), plain[v * kW + u]);
  }
  EXPECT_EQ(CountLit(), 8);
}

TEST_F(GeometryTest, ScaleTwoDoublesEveryTexel) {
  const kit::ImageHandle image = MakeNumberedPicture(3, 2);
  const auto plain = After([&] { kit::DrawImage(0, 0, image, 0); });
  After([&] { kit::DrawImageRotatedPivot(50, 60, 0, 0, 2.0, 0.0, image, 0, 0); });
  for (int y = 0; y < 4; ++y) {
    // Screen (50 + x, 60 + y) shows texel (x / 2, y / 2). So the 3x2 picture covers 6x4 pixels, 24
    // in all.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(50 + x, 60 + y), plain[(y / 2) * kW + x / 2]);
  }
  EXPECT_EQ(CountLit(), 24);
}

TEST_F(GeometryTest, DegenerateTransformsDrawNothing) {
  const kit::ImageHandle image = MakeNumberedPicture(8, 8);
  // A zero scale, a NaN scale and an infinite angle must each draw nothing.
  After([&] {
    kit::DrawImageRotated(320, 240, 0.0, 0.0, image, 1, 0);
    kit::DrawImageRotated(320, 240, NAN, 0.0, image, 1, 0);
    kit::DrawImageRotated(320, 240, 1.0, INFINITY, image, 1, 0);
  });
  EXPECT_EQ(CountLit(), 0);
}

// Nothing on screen is checked here. These draws at extreme scales, angles and near-int-limit
// coordinates must simply all return.
TEST_F(GeometryTest, ExtremePlacementsStayInsideTheScreen) {
  const kit::ImageHandle image = MakeNumberedPicture(16, 16);
  const double scales[] = {1e-4, 0.5, 3.7, 1e4, -2.0};
  const double angles[] = {0.0, 0.7, -2.5, 1e3};
  for (double scale : scales) {
    for (double angle : angles) {
      kit::DrawImageRotated(320, 240, scale, angle, image, 1, 1);
      kit::DrawImageRotated(-100000, 2000000000, scale, angle, image, 1, 0);
      kit::DrawImageRotated(INT32_MAX, INT32_MIN, scale, angle, image, 1, 0);
    }
  }
  kit::DrawImageQuad(-2000000000, 0, 2000000000, 5, 640, 480, 0, 2000000000, image, 1);
  kit::DrawImageQuad(-30000, -5, 30000, -5, 30000, 40000, -30000, 40000, image, 1);
  kit::DrawLineSegment(-2000000000, 0, 2000000000, 479, 0xFFFFFF);
  kit::DrawRectangle(-2000000000, -2000000000, 2000000000, 2000000000, 0x123456, 0);
  SUCCEED();
}

TEST_F(GeometryTest, QuadOnTheOwnRectangleIsAPlainDraw) {
  const int w = 13, h = 9;
  const kit::ImageHandle image = MakeNumberedPicture(w, h);
  const auto plain = After([&] { kit::DrawImage(40, 30, image, 1); });
  // Corners go top-left, top-right, bottom-right, bottom-left. With right and bottom at 40 + w and
  // 30 + h, exclusive, the quad must cover exactly the plain draw's pixels.
  EXPECT_EQ(
      After([&] { kit::DrawImageQuad(40, 30, 40 + w, 30, 40 + w, 30 + h, 40, 30 + h, image, 1); }),
      plain);
  const auto mirrored = After([&] { kit::DrawImageMirrored(40, 30, image, 1); });
  // Swapping the left and right x coordinates maps the picture's left edge to the right, which
  // equals the mirrored draw.
  EXPECT_EQ(
      After([&] { kit::DrawImageQuad(40 + w, 30, 40, 30, 40, 30 + h, 40 + w, 30 + h, image, 1); }),
      mirrored);
}

// The bar is anchored at x = 224 and grows left by `length`, from 1 pixel up to 150, which
// stretches the 100-wide picture.
TEST_F(GeometryTest, MirroredGaugeQuadFillsItsLengthFromTheRight) {
  const kit::ImageHandle image = MakeNumberedPicture(100, 14);
  const auto plain = After([&] { kit::DrawImage(0, 0, image, 0); });
  for (int length : {1, 37, 100, 150}) {
    SCOPED_TRACE(length);
    After([&] {
      kit::DrawImageQuad(224, 450, 224 - length, 450, 224 - length, 464, 224, 464, image, 0);
    });
    EXPECT_EQ(CountLit(), length * 14);
    // Nearest sampling at pixel centres: the picture's left edge sits at the bar's right end.
    for (int x = 224 - length; x < 224; ++x) {
      // For example, at length 100, x = 223 gives (0.5) * 100 / 100, so u = 0, and x = 124 gives u
      // = 99. At length 150, x = 223 gives 0.33, so u = 0.
      const int u = int(std::floor((224 - x - 0.5) * 100 / length));
      for (int y = 450; y < 464; ++y) ASSERT_EQ(Pixel(x, y), plain[(y - 450) * kW + u]) << x;
    }
    // The pixels just past each end of the bar stay clear: the bar covers x from 224 - length to
    // 223 only.
    EXPECT_EQ(Pixel(224, 450), 0u);
    EXPECT_EQ(Pixel(223 - length, 450), 0u);
  }
}

// A quad of zero area, whether flat, collinear or a single point, must light no pixel.
TEST_F(GeometryTest, DegenerateQuadsDrawNothing) {
  const kit::ImageHandle image = MakeNumberedPicture(10, 10);
  After([&] {
    kit::DrawImageQuad(100, 100, 100, 100, 100, 114, 100, 114, image, 0);  // zero-length bar
    kit::DrawImageQuad(10, 10, 50, 50, 90, 90, 30, 30, image, 0);          // all on one line
    kit::DrawImageQuad(5, 5, 5, 5, 5, 5, 5, 5, image, 0);
  });
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(GeometryTest, TrapezoidQuadCoversEachPixelOnce) {
  // Additive blending of 0x010101 makes any pixel drawn twice read 0x020202, which the per-pixel
  // check rejects.
  const kit::ImageHandle image = MakePicture(2, 2, std::vector<uint32_t>(4, 0xFF010101));
  kit::SetBlendMode(kit::kBlendAdd, 255);
  for (bool clockwise : {true, false}) {
    After([&] {
      if (clockwise) {
        kit::DrawImageQuad(100, 100, 200, 110, 210, 190, 90, 170, image, 0);
      } else {
        // The same corners in reverse order, so the quad is filled whichever way it winds.
        kit::DrawImageQuad(90, 170, 210, 190, 200, 110, 100, 100, image, 0);
      }
    });
    int lit = 0;
    for (uint32_t p : Screen()) {
      ASSERT_TRUE(p == 0 || p == 0x010101) << std::hex << p;
      lit += p != 0;
    }
    // Shoelace area of the quad: every pixel centre inside it is drawn, give or take its rim.
    EXPECT_NEAR(lit, 8600, 400);
  }
}

TEST_F(GeometryTest, RectanglesAreRightAndBottomExclusive) {
  // x 100..219 and y 50..54 give 120 * 5 = 600 pixels.
  After([&] { kit::DrawRectangle(100, 50, 220, 55, 0xFFFFFF, 1); });
  EXPECT_EQ(CountLit(), 120 * 5);
  EXPECT_EQ(Pixel(219, 54), 0xFFFFFFu);
  EXPECT_EQ(Pixel(220, 54), 0u);
  // Zero height draws nothing.
  After([&] { kit::DrawRectangle(10, 10, 20, 10, 0xFFFFFF, 1); });
  EXPECT_EQ(CountLit(), 0);
  kit::SetBlendMode(kit::kBlendAdd, 255);
  // With a last argument of 0 only the outline is drawn: top and bottom rows of 10, plus 3 side
  // pixels on each side between them, 26 in all.
  After([&] { kit::DrawRectangle(10, 10, 20, 15, 0x010101, 0); });
  int lit = 0;
  for (uint32_t p : Screen()) {
    ASSERT_TRUE(p == 0 || p == 0x010101);  // the corners are not drawn twice
    lit += p != 0;
  }
  EXPECT_EQ(lit, 2 * 10 + 2 * 3);
}

TEST_F(GeometryTest, GroundLineIsOnePixelRow) {
  // Fills the screen white, then draws a black line along row 420. Exactly 640 pixels end up
  // black, so the line covers the whole row and nothing else.
  kit::DrawRectangle(0, 0, 640, 480, 0xFFFFFF, 1);
  kit::DrawLineSegment(0, 420, 640, 420, kit::MakeColor(0, 0, 0));
  const std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0u), 640);
  EXPECT_EQ(Pixel(0, 420), 0u);
  EXPECT_EQ(Pixel(639, 420), 0u);
  // One pixel per column along the longer axis with the end point left out: x 10..19 gives 10
  // pixels.
  After([&] { kit::DrawLineSegment(10, 10, 20, 15, 0xFFFFFF); });
  EXPECT_EQ(CountLit(), 10);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
}

}  // namespace
}  // namespace kit_draw_test
