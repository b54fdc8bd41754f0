// Blend modes, brightness and parameter clamping on single known pixels.
#include <cmath>

#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

using kit::Color;

// A single pixel test: the screen starts as `screen`, `source` is drawn with the given blend mode,
// parameter and per-channel brightness, and `expected` is the pixel afterwards.
struct BlendCase {
  const char* what;
  int mode, param;
  int bright[3];
  uint32_t screen;
  uint32_t source;  // 0xAARRGGBB texel; rectangles use its colour
  bool transparent;
  uint32_t expected;
};

// Worked values: half alpha 0x80 over black gives 0x80. Inverse multiply of white over 0x00FF80
// gives 255 minus each channel, 0xFF007F. Multiply by black at 128 over white gives 255 - 128 =
// 127, 0x7F7F7F. Brightness 300, -1, 128 on white clamps to 0xFF0080.
const BlendCase kCases[] = {
    {"none copies an opaque texel", 0, 0, {255, 255, 255}, 0x102030, 0xFF336699, true, 0x336699},
    {"none skips a clear texel", 0, 0, {255, 255, 255}, 0x102030, 0x00336699, true, 0x102030},
    {"none ignores alpha when not transparent",
     0,
     0,
     {255, 255, 255},
     0x102030,
     0x00336699,
     false,
     0x336699},
    {"none blends half alpha", 0, 0, {255, 255, 255}, 0x000000, 0x80FFFFFF, true, 0x808080},
    {"alpha uses the parameter", 1, 128, {255, 255, 255}, 0x000000, 0xFFFFFFFF, true, 0x808080},
    {"alpha multiplies parameter and texel alpha",
     1,
     255,
     {255, 255, 255},
     0x000000,
     0x80FFFFFF,
     true,
     0x808080},
    {"alpha parameter above 255 clamps",
     1,
     300,
     {255, 255, 255},
     0x000000,
     0xFF204060,
     true,
     0x204060},
    {"alpha parameter below 0 clamps",
     1,
     -20,
     {255, 255, 255},
     0x102030,
     0xFFFFFFFF,
     true,
     0x102030},
    {"add sums channels", 2, 255, {255, 255, 255}, 0x204060, 0xFF102030, true, 0x306090},
    {"add saturates", 2, 255, {255, 255, 255}, 0x808080, 0xFF90A0FF, true, 0xFFFFFF},
    {"add scales by the parameter", 2, 100, {255, 255, 255}, 0x000000, 0xFFFF0000, true, 0x640000},
    {"inverse multiply drops the screen colour",
     3,
     255,
     {255, 255, 255},
     0x00FF80,
     0xFFFFFFFF,
     true,
     0xFF007F},
    {"complement draws black as white",
     10,
     255,
     {255, 255, 255},
     0x123456,
     0xFF000000,
     true,
     0xFFFFFF},
    {"complement draws white as black",
     10,
     255,
     {255, 255, 255},
     0x123456,
     0xFFFFFFFF,
     true,
     0x000000},
    {"complement at half strength", 10, 128, {255, 255, 255}, 0x000000, 0xFF000000, true, 0x808080},
    {"multiply black at 0 leaves the screen",
     11,
     0,
     {255, 255, 255},
     0x9A5C01,
     0xFF000000,
     true,
     0x9A5C01},
    {"multiply black at 255 gives black",
     11,
     255,
     {255, 255, 255},
     0xFFFFFF,
     0xFF000000,
     true,
     0x000000},
    {"multiply black at 128", 11, 128, {255, 255, 255}, 0xFFFFFF, 0xFF000000, true, 0x7F7F7F},
    {"multiply by white changes nothing",
     11,
     200,
     {255, 255, 255},
     0x9A5C01,
     0xFFFFFFFF,
     true,
     0x9A5C01},
    {"multiply by grey at full strength",
     11,
     255,
     {255, 255, 255},
     0xFFFFFF,
     0xFF808080,
     true,
     0x808080},
    {"multiply by grey fades towards white",
     11,
     0,
     {255, 255, 255},
     0xFFFFFF,
     0xFF808080,
     true,
     0xFFFFFF},
    {"black brightness makes a shadow", 1, 128, {0, 0, 0}, 0xFFFFFF, 0xFFFFFFFF, true, 0x7F7F7F},
    {"brightness clamps per channel", 0, 0, {300, -1, 128}, 0x000000, 0xFFFFFFFF, true, 0xFF0080},
    {"unknown mode draws as none", 5, 10, {255, 255, 255}, 0x000000, 0xFF204060, true, 0x204060},
};

// Seeds pixel (0, 0), draws the case either as a 1x1 rectangle or as a 1x1 picture, and returns
// the result. Mode none and full brightness are restored afterwards, so the next draw starts from
// the defaults.
uint32_t DrawOnePixel(const BlendCase& c, bool asRectangle) {
  kit::SetBlendMode(kit::kBlendNone, 0);
  Pixel(0, 0) = c.screen;
  kit::SetBrightness(c.bright[0], c.bright[1], c.bright[2]);
  kit::SetBlendMode(c.mode, c.param);
  if (asRectangle) {
    // A rectangle takes only the RGB part of the source, so texel alpha plays no part in it.
    kit::DrawRectangle(0, 0, 1, 1, c.source & 0xFFFFFF, 1);
  } else {
    const kit::ImageHandle image = MakePicture(1, 1, {c.source});
    kit::DrawImage(0, 0, image, c.transparent);
    // Each picture is deleted again, so the exhaustive test's thousands of calls don't pile up
    // handles.
    kit::DeleteImage(image);
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetBrightness(255, 255, 255);
  return Pixel(0, 0);
}

class BlendTest : public DrawTest {};

TEST_F(BlendTest, KnownPixels) {
  for (const BlendCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DrawOnePixel(c, false), c.expected);
    // A rectangle has no texel alpha, so it can match only when the texel is opaque or the picture
    // draw ignores alpha.
    if ((c.source >> 24) == 0xFF || !c.transparent) {
      EXPECT_EQ(DrawOnePixel(c, true), c.expected);
    }
  }
}

TEST_F(BlendTest, ParameterAndModeReportedAndClamped) {
  // A known mode returns 0 even with an out-of-range parameter, which is clamped. The unknown mode
  // 4 returns -1.
  EXPECT_EQ(kit::SetBlendMode(11, 765), 0);
  EXPECT_EQ(kit::SetBlendMode(4, 0), -1);
  EXPECT_EQ(kit::MakeColor(0, 0, 0), 0u);
  EXPECT_EQ(kit::MakeColor(255, 128, 1), 0xFF8001u);
  // MakeColor packs 0xRRGGBB and clamps each channel: -3 gives 0 and 999 gives 255.
  EXPECT_EQ(kit::MakeColor(-3, 999, 0), 0x00FF00u);
}

// Straight per-channel arithmetic in doubles, written without the compositor's bit tricks.
int Round255(double x) { return int(std::floor(x / 255.0 + 0.5)); }

// Per channel, the source is first scaled by brightness. The amount `a` is texel alpha alone for
// mode 0, or alpha times the parameter over 255 for the other modes. lerp then mixes by `a`. For
// mode 11 with dc 255, s 0 and a 128: lerp(255, 0) = 127, and 255 * 127 / 255 = 127, the known
// 0x7F case.
uint32_t Reference(int mode, int p, uint32_t d, uint32_t texel, int bright) {
  const int alpha = int(texel >> 24);
  const int a = mode == 0 ? alpha : Round255(double(alpha) * p);
  uint32_t out = 0;
  // Shifts 0, 8 and 16 are blue, green and red; the top byte of the result stays 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int dc = int(d >> shift & 0xFF);
    const int s = Round255(double(texel >> shift & 0xFF) * bright);
    auto lerp = [&](int from, int to) {
      return Round255(double(from) * (255 - a) + double(to) * a);
    };
    int r = 0;
    switch (mode) {
      case 0:
      case 1:
        r = lerp(dc, s);
        break;
      case 2:
        r = std::min(255, dc + Round255(double(s) * a));
        break;
      case 3:
        r = lerp(dc, Round255(double(s) * (255 - dc)));
        break;
      case 10:
        r = lerp(dc, 255 - s);
        break;
      case 11:
        r = Round255(double(dc) * lerp(255, s));
        break;
    }
    out |= uint32_t(r) << shift;
  }
  return out;
}

// 6 modes, 6 parameters, 5 alphas, 5 screens, 5 sources and 3 brightnesses make 13500 draws.
// ASSERT stops at the first mismatch, so the message names its whole input.
TEST_F(BlendTest, EveryModeMatchesPlainArithmetic) {
  const int modes[] = {0, 1, 2, 3, 10, 11};
  const int params[] = {0, 1, 77, 128, 254, 255};
  const uint32_t alphas[] = {0, 1, 128, 254, 255};
  const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x7F80FE, 0x0C9D41, 0xF00F55};
  const int brights[] = {255, 0, 100};
  for (int mode : modes) {
    for (int p : params) {
      for (uint32_t alpha : alphas) {
        for (uint32_t d : colours) {
          for (uint32_t s : colours) {
            for (int b : brights) {
              const uint32_t texel = alpha << 24 | s;
              const BlendCase c{"", mode, p, {b, b, b}, d, texel, true, 0};
              ASSERT_EQ(DrawOnePixel(c, false), Reference(mode, p, d, texel, b))
                  << "mode " << mode << " p " << p << " alpha " << alpha << " d " << std::hex << d
                  << " s " << s << std::dec << " bright " << b;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kit_draw_test
