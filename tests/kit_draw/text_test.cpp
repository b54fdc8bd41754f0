// The default font: something is drawn where the text goes, with its edge, "％" included.
#include "kit/text.h"

#include <string>

#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

// The bounding box starts inverted (left at kW, right at -1) so that the first changed pixel sets
// it; an untouched screen leaves right below left and changed at 0.
struct Ink {
  int left = kW, top = kH, right = -1, bottom = -1, changed = 0, darker = 0, brighter = 0;
};

// What changed against a uniform background.
Ink InkOn(uint32_t background) {
  Ink ink;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = Pixel(x, y);
      if (p == background) continue;
      ++ink.changed;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      // Only the lowest byte is compared. Against the grey backgrounds used here, white ink raises
      // it and a dark rim lowers it.
      ink.darker += (p & 0xFF) < (background & 0xFF);
      ink.brighter += (p & 0xFF) > (background & 0xFF);
    }
  }
  return ink;
}

class TextTest : public DrawTest {
 protected:
  // Every test starts at size 30, weight 3 and style 3; the edged-style test shows that style 3
  // draws a dark rim and style 1 does not.
  void SetUp() override {
    DrawTest::SetUp();
    kit::SetDefaultFontSize(30);
    kit::SetDefaultFontWeight(3);
    kit::SetDefaultFontStyle(3);
  }

  // Clears the surface, paints a uniform background, draws white text at (0, 10), which must
  // return 0, and reports what changed.
  Ink Draw(const char* text, uint32_t background = 0x808080) {
    kit::surface::Clear();
    kit::DrawRectangle(0, 0, 640, 480, background, 1);
    EXPECT_EQ(kit::DrawTextFormatted(0, 10, 0xFFFFFF, "%s", text), 0);
    return InkOn(background);
  }
};

TEST_F(TextTest, LoadingLineDrawsWithinItsLine) {
  kit::surface::Clear();
  kit::DrawRectangle(0, 0, 640, 480, 0x808080, 1);
  ASSERT_EQ(kit::DrawTextFormatted(0, 10, kit::MakeColor(255, 255, 255), "NowLoading...%3d ％", 42),
            0);
  const Ink ink = InkOn(0x808080);
  EXPECT_GT(ink.changed, 500);
  EXPECT_GE(ink.left, 0);
  EXPECT_LE(ink.left, 6);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + 40);
  EXPECT_GT(ink.right, 200);
  EXPECT_LT(ink.right, 500);
}

TEST_F(TextTest, FullwidthPercentHasItsOwnGlyph) {
  const Ink full = Draw("％");
  const Ink ascii = Draw("%");
  const Ink missing = Draw("\xEE\x80\x80");  // a private-use character no face draws
  EXPECT_GT(full.changed, 50);
  // Changed-pixel counts stand in for shapes: the full-width sign must differ in count from the
  // undrawable character and from the ASCII percent.
  EXPECT_NE(full.changed, missing.changed);
  EXPECT_GT(full.right - full.left, 0);
  EXPECT_NE(full.changed, ascii.changed);
}

TEST_F(TextTest, EdgedStyleAddsADarkRim) {
  const Ink edged = Draw("Korvane");
  EXPECT_GT(edged.darker, 50);
  EXPECT_GT(edged.brighter, 50);
  kit::SetDefaultFontStyle(1);
  const Ink plain = Draw("Korvane");
  EXPECT_EQ(plain.darker, 0);
  EXPECT_GT(plain.brighter, 50);
  // The rim adds pixels around each glyph, so edged text changes more pixels than plain text.
  EXPECT_LT(plain.changed, edged.changed);
}

TEST_F(TextTest, WeightAndSizeChangeTheInk) {
  kit::SetDefaultFontStyle(1);
  const Ink bold = Draw("mmmm");
  kit::SetDefaultFontWeight(0);
  const Ink regular = Draw("mmmm");
  // The weight drops from 3 to 0 here, so the heavier text must show more bright pixels.
  EXPECT_GT(bold.brighter, regular.brighter);
  kit::SetDefaultFontSize(12);
  const Ink small = Draw("mmmm");
  EXPECT_LT(small.bottom - small.top, regular.bottom - regular.top);
}

TEST_F(TextTest, FormattingAndBadUtf8) {
  const Ink one = Draw("1");
  kit::surface::Clear();
  kit::DrawRectangle(0, 0, 640, 480, 0x808080, 1);
  kit::DrawTextFormatted(0, 10, 0xFFFFFF, "%d%%", 100);
  const Ink hundred = InkOn(0x808080);
  // "%d%%" with 100 expands to four glyphs, so its ink must reach well past that of a lone "1".
  EXPECT_GT(hundred.right, one.right + 40);
  // Malformed UTF-8 still draws something, while empty and space-only strings change no pixel.
  EXPECT_GT(Draw("\xFF\xC3(\xE3\x81").changed, 0);
  EXPECT_EQ(Draw("").changed, 0);
  EXPECT_EQ(Draw("   ").changed, 0);
}

TEST_F(TextTest, TextOffTheScreenIsClippedNotAllocated) {
  // A 400-character line at size 256 is far wider than the screen; the call must still succeed and
  // draw what falls on screen, and origins at the int32 extremes must not fail either.
  kit::SetDefaultFontSize(256);
  kit::SetDefaultFontWeight(9);
  const std::string wide(400, 'W');
  kit::surface::Clear();
  EXPECT_EQ(kit::DrawTextFormatted(-300, 400, 0xFFFFFF, "%s", wide.c_str()), 0);
  EXPECT_GT(InkOn(0).changed, 1000);
  EXPECT_EQ(kit::DrawTextFormatted(INT32_MAX, INT32_MIN, 0xFFFFFF, "%s", wide.c_str()), 0);
  EXPECT_EQ(kit::DrawTextFormatted(INT32_MIN, INT32_MAX, 0xFFFFFF, "%s", wide.c_str()), 0);
  // The edge of a glyph cut by the screen's left side is still drawn at column 0.
  kit::SetDefaultFontSize(30);
  kit::SetDefaultFontWeight(3);
  kit::surface::Clear();
  kit::DrawRectangle(0, 0, 640, 480, 0x808080, 1);
  // Starting 8 pixels left of the screen cuts the first M; its dark rim must still reach column 0.
  kit::DrawTextFormatted(-8, 100, 0xFFFFFF, "%s", "MMMM");
  const Ink clipped = InkOn(0x808080);
  EXPECT_EQ(clipped.left, 0);
  EXPECT_GT(clipped.darker, 20);
}

}  // namespace
}  // namespace kit_draw_test
