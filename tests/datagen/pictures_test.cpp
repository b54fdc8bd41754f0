// Every picture the game opens exists with the size its drawing code assumes.
#include <gtest/gtest.h>

#include "read_back.h"

namespace {

// Opaque requires every pixel at alpha 255. SomeClear requires at least one pixel at alpha 0. Any
// checks only that something is visible.
enum class Alpha { Opaque, SomeClear, Any };

struct PictureCase {
  const char* path;
  int w, h;
  Alpha alpha;
};

// Opaque: drawn without transparency by the game. SomeClear: must let what is behind show.
const PictureCase kPictures[] = {
    {"grp/bg00.png", 1120, 500, Alpha::Opaque},
    {"grp/hitmark.png", 64, 64, Alpha::SomeClear},
    {"grp/font.png", 860, 64, Alpha::SomeClear},
    {"grp/battle/guage.png", 320, 80, Alpha::SomeClear},
    {"grp/battle/life.png", 260, 17, Alpha::Any},
    {"grp/battle/life_red.png", 260, 17, Alpha::Any},
    {"grp/battle/point0.png", 12, 12, Alpha::SomeClear},
    {"grp/battle/point1.png", 12, 12, Alpha::SomeClear},
    {"grp/battle/hit.png", 96, 40, Alpha::SomeClear},
    {"grp/battle/count0.png", 380, 70, Alpha::SomeClear},
    {"grp/battle/count1.png", 380, 70, Alpha::SomeClear},
    {"grp/battle/sp_g.png", 138, 14, Alpha::Any},
    {"grp/battle/sp_g_e.png", 33, 12, Alpha::SomeClear},
    {"grp/battle/guage_f.png", 320, 480, Alpha::SomeClear},
    {"grp/battle/sp_chance0.png", 51, 16, Alpha::Any},
    {"grp/battle/sp_chance1.png", 51, 16, Alpha::Any},
    {"grp/chrselect/bg.png", 640, 480, Alpha::Opaque},
    {"grp/chrselect/face.png", 320, 80, Alpha::SomeClear},
    {"grp/chrselect/cursor1.png", 64, 64, Alpha::SomeClear},
    {"grp/chrselect/cursor1_p.png", 64, 64, Alpha::SomeClear},
    {"grp/chrselect/cursor2.png", 64, 64, Alpha::SomeClear},
    {"grp/chrselect/cursor2_p.png", 64, 64, Alpha::SomeClear},
    {"grp/vsdemo/bg.png", 640, 480, Alpha::Opaque},
    {"grp/vsdemo/light.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/vs.png", 240, 160, Alpha::SomeClear},
    {"grp/vsdemo/flash.png", 320, 320, Alpha::SomeClear},
    {"grp/vsdemo/chr00_0.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/chr00_1.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/chr01_0.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/chr01_1.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/chr03_0.png", 640, 480, Alpha::SomeClear},
    {"grp/vsdemo/chr03_1.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/winner.png", 640, 480, Alpha::Any},
    {"grp/winner/window.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr00face00.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr00face01.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr01face00.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr01face01.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr03face00.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr03face01.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr00mes00.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr01mes00.png", 640, 480, Alpha::SomeClear},
    {"grp/winner/chr03mes00.png", 640, 480, Alpha::SomeClear},
};

// Counts the pixels with alpha strictly above the given value in the half-open rectangle from
// x0,y0 up to but not including x1,y1.
int CountAlpha(const Picture& p, int x0, int y0, int x1, int y1, uint8_t above) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += p.Alpha(x, y) > above;
  return n;
}

TEST(DatagenPictures, EveryPictureHasItsSizeAndTransparency) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.path);
    Picture p;
    ASSERT_TRUE(ReadPicture(DataRoot() + "/" + c.path, p));
    EXPECT_TRUE(p.rgba8) << "not 8-bit RGBA";
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    int visible = CountAlpha(p, 0, 0, p.w, p.h, 0);
    EXPECT_GT(visible, 0) << "an empty picture";
    if (c.alpha == Alpha::Opaque) {
      // Every pixel must be above 254, that is fully opaque.
      EXPECT_EQ(CountAlpha(p, 0, 0, p.w, p.h, 254), p.w * p.h);
    } else if (c.alpha == Alpha::SomeClear) {
      // Fewer visible pixels than the whole picture means at least one pixel has alpha 0.
      EXPECT_LT(visible, p.w * p.h);
    }
  }
}

// The font is cut into 20 x 32 tiles; a glyph must show in its own tile and never reach the
// tile's side columns, or a neighbour's ink would appear beside it.
TEST(DatagenPictures, FontTilesHoldTheirGlyphsOnly) {
  Picture p;
  ASSERT_TRUE(ReadPicture(DataRoot() + "/grp/font.png", p));
  ASSERT_EQ(p.w, 860);
  ASSERT_EQ(p.h, 64);
  for (int tile = 0; tile < 86; ++tile) {
    SCOPED_TRACE(tile);
    // Tiles run 43 per row: tile 50 sits at x 7 * 20 = 140, y 32.
    int x0 = tile % 43 * 20, y0 = tile / 43 * 32;
    // Tiles 0, 42 and 69 must carry no ink at all.
    bool blank = tile == 0 || tile == 42 || tile == 69;
    int ink = CountAlpha(p, x0, y0, x0 + 20, y0 + 32, 0);
    if (blank) {
      EXPECT_EQ(ink, 0);
      continue;
    }
    // At least nine strongly inked pixels, with alpha above 200, so the glyph actually shows.
    EXPECT_GT(CountAlpha(p, x0, y0, x0 + 20, y0 + 32, 200), 8);
    // Columns 0 and 19 of the tile must be fully clear.
    EXPECT_EQ(CountAlpha(p, x0, y0, x0 + 1, y0 + 32, 0) + CountAlpha(p, x0 + 19, y0, x0 + 20, y0 + 32, 0), 0);
  }
}

// The game mirrors the loading-screen portraits for player 2: each must keep to the left half.
TEST(DatagenPictures, PortraitsKeepToTheLeftHalf) {
  for (const char* name : {"chr00_0", "chr00_1", "chr01_0", "chr01_1", "chr03_0", "chr03_1"}) {
    SCOPED_TRACE(name);
    Picture p;
    ASSERT_TRUE(ReadPicture(DataRoot() + "/grp/vsdemo/" + name + ".png", p));
    // The part from x 400 to the right edge must be fully clear, so nothing mirrored reaches past
    // it.
    EXPECT_EQ(CountAlpha(p, 400, 0, 640, 480, 0), 0);
    // The left half must hold more than 20000 near-opaque pixels, so the portrait is not just a
    // faint outline.
    EXPECT_GT(CountAlpha(p, 0, 0, 320, 480, 250), 20000);
  }
}

// The HUD plate leaves the life bar slot to the bars and the gauge frame is see-through
// where the fighters stand.
TEST(DatagenPictures, HudFramesLeaveTheirSlotsOpen) {
  Picture frame;
  ASSERT_TRUE(ReadPicture(DataRoot() + "/grp/battle/guage_f.png", frame));
  // The upper 440 rows must be fully clear, where the fighters stand.
  EXPECT_EQ(CountAlpha(frame, 0, 0, 320, 440, 0), 0);
  // This rectangle must be fully clear so the fill drawn under the frame shows.
  EXPECT_EQ(CountAlpha(frame, 88, 454, 222, 460, 0), 0) << "the gauge fill must show through";
  // The band around that slot must carry more than 200 well-inked pixels, so the frame itself is
  // there.
  EXPECT_GT(CountAlpha(frame, 80, 444, 232, 470, 200), 200);
}

}  // namespace
