// Stored pictures keep only the box around their pixels that are not 0x00000000. Every draw of a
// cut picture must leave the same colours and depths, bit for bit, as the whole picture would.
#include <cstring>
#include <random>

#include "draw_fixture.h"
#include "png_maker.h"

namespace kit_draw_test {
namespace {

// A copy of the full colour and depth buffers, kW by kH, taken for comparing one draw with
// another.
struct Target {
  std::vector<uint32_t> colour;
  std::vector<float> depth;
};

// Depth is 0.0 about one time in three and 0.5 or 1.0 otherwise. A draw at 0.75 therefore passes
// over 1.0 but fails over 0.5 and 0.0, so the depth test both passes and fails all over the
// screen.
Target Noisy(std::mt19937& random) {
  Target t{std::vector<uint32_t>(size_t(kW * kH)), std::vector<float>(size_t(kW * kH))};
  for (uint32_t& c : t.colour) c = uint32_t(random());
  for (float& d : t.depth) d = random() % 3 == 0 ? 0.0f : random() % 2 ? 1.0f : 0.5f;
  return t;
}

void Load(const Target& t) {
  kit::surface::Clear();
  std::copy(t.colour.begin(), t.colour.end(), kit::surface::Colour());
  std::copy(t.depth.begin(), t.depth.end(), kit::surface::Depth());
}

Target Saved() {
  return {std::vector<uint32_t>(kit::surface::Colour(), kit::surface::Colour() + kW * kH),
          std::vector<float>(kit::surface::Depth(), kit::surface::Depth() + kW * kH)};
}

// memcmp compares depths bit for bit, not as float values. The factor 4 is the byte size of each
// uint32_t and float entry.
bool Same(const Target& a, const Target& b) {
  return std::memcmp(a.colour.data(), b.colour.data(), a.colour.size() * 4) == 0 &&
         std::memcmp(a.depth.data(), b.depth.data(), a.depth.size() * 4) == 0;
}

struct Art {
  int width, height;
  std::vector<uint32_t> texels;
};

// Clear, soft and solid texels inside clear margins of the given widths; `tints` alpha-0
// texels with a colour are scattered over the margins, which must keep them.
Art Margined(std::mt19937& random, int width, int height, int left, int top, int right,
             int bottom, int tints) {
  // Every texel starts as 0x00000000, so the margins are fully clear unless tints are added.
  Art art{width, height, std::vector<uint32_t>(size_t(width) * height, 0u)};
  for (int y = top; y < height - bottom; ++y) {
    for (int x = left; x < width - right; ++x) {
      // kind 0 makes a fully clear texel inside the art too, kind 1 a random alpha, and kinds 2
      // and 3 an opaque one. All kinds but 0 get a random colour.
      const uint32_t kind = random() % 4;
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? random() & 0xFF : 255;
      art.texels[size_t(y) * width + x] = alpha << 24 | (kind == 0 ? 0 : random() & 0xFFFFFF);
    }
  }
  for (int i = 0; i < tints; ++i) {
    // Tints go only into the left-margin columns, any row, so they need left > 0. Being alpha 0
    // but not 0x00000000, they must widen the kept box, which the cutLeft < 8 check later
    // confirms.
    const int x = int(random() % uint32_t(left)), y = int(random() % uint32_t(height));
    art.texels[size_t(y) * width + x] = random() & 0xFFFFFF;
  }
  return art;
}

// A sheet of two tiles across, one down, each a copy of the art, as an RGBA file.
std::vector<uint8_t> SheetOf(const Art& art) {
  PngSpec spec;
  spec.width = art.width * 2;
  spec.height = art.height;
  for (int y = 0; y < art.height; ++y) {
    for (int copy = 0; copy < 2; ++copy) {
      for (int x = 0; x < art.width; ++x) {
        const uint32_t p = art.texels[size_t(y) * art.width + x];
        // 0xAARRGGBB is split into the file's R, G, B, A byte order. Each row repeats the art
        // twice, side by side.
        spec.rows.insert(spec.rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p),
                                           uint8_t(p >> 24)});
      }
    }
  }
  return EncodePng(spec);
}

struct Pictures {
  kit::ImageHandle margined, tinted, clear, tile, capture;
};

Pictures Store(const Art& margined, const Art& tinted, const Art& clear,
               const std::vector<uint8_t>& sheet) {
  // The same art goes in as a plain picture, as the second tile of the sheet and as a separate
  // capture target. The capture draw overwrites the capture picture, so it can't share one with
  // the others.
  Pictures p;
  p.margined = MakePicture(margined.width, margined.height, margined.texels);
  p.tinted = MakePicture(tinted.width, tinted.height, tinted.texels);
  p.clear = MakePicture(clear.width, clear.height, clear.texels);
  kit::ImageHandle tiles[2];
  EXPECT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 2, 2, 1, margined.width,
                                             margined.height, tiles),
            0);
  p.tile = tiles[1];
  p.capture = MakePicture(margined.width, margined.height, margined.texels);
  return p;
}

using Draw = void (*)(const Pictures&, int transparent);

struct DrawKind {
  const char* what;
  Draw draw;
};

// Each kind exercises one drawing path on both the cut and the whole pictures. Every kind but the
// tile and capture ones also draws the all-clear picture, whose stored pixel buffer is empty.
const DrawKind kDraws[] = {
    {"plain, clipped left and top",
     [](const Pictures& p, int t) {
       kit::DrawImage(-12, -9, p.margined, t);
       kit::DrawImage(100, 40, p.tinted, t);
       kit::DrawImage(250, 40, p.clear, t);
     }},
    {"mirrored, clipped right and bottom",
     [](const Pictures& p, int t) {
       kit::DrawImageMirrored(kW - 50, kH - 30, p.margined, t);
       kit::DrawImageMirrored(101, 3, p.tinted, t);
       kit::DrawImageMirrored(300, 3, p.clear, t);
     }},
    {"scaled and turned",
     [](const Pictures& p, int t) {
       kit::DrawImageRotated(200, 150, 1.7, 0.4, p.margined, t, 0);
       kit::DrawImageRotated(300, 100, 0.8, -2.0, p.tinted, t, 1);
       kit::DrawImageRotatedPivot(400, 300, 5, 70, 2.0, 0.0, p.margined, t, 1);
       kit::DrawImageRotated(500, 200, 1.3, 1.1, p.clear, t, 0);
     }},
    {"four corners",
     [](const Pictures& p, int t) {
       kit::DrawImageQuad(10, 300, 190, 310, 170, 420, 5, 400, p.margined, t);
       kit::DrawImageQuad(300, 300, 380, 300, 380, 340, 300, 340, p.tinted, t);
       kit::DrawImageQuad(400, 300, 480, 290, 500, 350, 400, 330, p.clear, t);
     }},
    {"tile",
     [](const Pictures& p, int t) {
       kit::DrawImage(30, 30, p.tile, t);
       kit::DrawImageRotated(330, 230, 1.5, 2.5, p.tile, t, 1);
     }},
    {"depth mask",
     [](const Pictures& p, int) {
       // Depth-only draws ignore the transparent argument. The last plain draw makes sure colours
       // change as well.
       kit::DrawImageRotatedToDepth(120, 80, 1.0, 0.0, p.margined, 1, 0);
       kit::DrawImageRotatedToDepth(420, 80, 1.0, 0.0, p.tinted, 0, 1);
       kit::DrawImageRotatedToDepth(300, 300, 1.3, 0.7, p.margined, 1, 0);
       kit::DrawImageRotatedToDepth(200, 300, 1.0, 0.0, p.clear, 1, 1);
       kit::DrawImage(100, 250, p.margined, 1);
     }},
    {"capture into a stored picture",
     [](const Pictures& p, int t) {
       // The capture replaces the picture's pixels with a screen region, so the stored area must
       // take the whole copy before it is drawn.
       kit::CopyScreenToImage(50, 60, 80, 75, p.capture, 1);
       kit::DrawImage(200, 200, p.capture, t);
       kit::DrawImageRotated(400, 200, 1.4, 0.3, p.capture, t, 1);
     }},
};

class BorderCutTest : public DrawTest {
 protected:
  // Turns cutting back on, so a failed ASSERT in the middle of the test can't leave it off for
  // later tests.
  void TearDown() override {
    kit::picture::CutClearBorders(true);
    DrawTest::TearDown();
  }
};

TEST_F(BorderCutTest, CutPicturesDrawExactlyAsWholeOnes) {
  // A fixed seed makes any failure repeat exactly.
  std::mt19937 random(5150);
  // Margins of 9 and 13 across and 5 and 7 down leave 70 - 22 = 48 by 50 - 12 = 38 stored, as the
  // checks below expect.
  const Art margined = Margined(random, 70, 50, 9, 5, 13, 7, 0);
  const Art tinted = Margined(random, 40, 30, 8, 6, 3, 4, 3);
  const Art clear{30, 20, std::vector<uint32_t>(600, 0u)};
  const std::vector<uint8_t> sheet = SheetOf(margined);
  // The same inputs are stored once whole and once cut, so the two sets differ only in how they
  // are kept.
  kit::picture::CutClearBorders(false);
  const Pictures whole = Store(margined, tinted, clear, sheet);
  kit::picture::CutClearBorders(true);
  const Pictures cut = Store(margined, tinted, clear, sheet);

  // The cut really happened, and an alpha-0 texel with a colour stayed.
  const kit::picture::Picture* m = kit::picture::Find(cut.margined);
  EXPECT_EQ((std::vector<int>{m->cutLeft, m->cutTop, m->cutRight, m->cutBottom, m->StoredWidth()}),
            (std::vector<int>{9, 5, 13, 7, 48}));
  EXPECT_EQ(m->pixels.size(), size_t(48 * 38));
  EXPECT_EQ(kit::picture::Find(cut.tile)->pixels.size(), size_t(48 * 38));
  EXPECT_TRUE(kit::picture::Find(cut.clear)->pixels.empty());
  EXPECT_LT(kit::picture::Find(cut.tinted)->cutLeft, 8);
  int w = 0, h = 0;
  kit::GetImageSize(cut.margined, &w, &h);
  // The reported size is still the full 70 by 50; packing it as w * 1000 + h gives a single
  // compare.
  EXPECT_EQ(w * 1000 + h, 70050);

  const Target start = Noisy(random);
  const int modes[] = {kit::kBlendNone,   kit::kBlendAlpha,    kit::kBlendAdd,
                       kit::kBlendInvMul, kit::kBlendInvAlpha, kit::kBlendMul};
  struct Pen {
    int param, r, g, b;
  };
  const Pen pens[] = {{255, 255, 255, 255}, {128, 0, 0, 0}, {3, 100, 200, 30}};
  struct DepthUse {
    int test, write;
    float value;
  };
  // Test off; test on at 0.75 without writes; test and write at 1.0; test and write at 0.0.
  const DepthUse depths[] = {{0, 0, 1.0f}, {1, 0, 0.75f}, {1, 1, 1.0f}, {1, 1, 0.0f}};
  // 7 kinds, 6 modes, 3 pens, 4 depth uses and 2 transparency settings make 1008 compared pairs.
  for (const DrawKind& kind : kDraws) {
    for (int mode : modes) {
      for (const Pen& pen : pens) {
        for (const DepthUse& depth : depths) {
          for (int transparent = 0; transparent < 2; ++transparent) {
            Target drawn[2];
            for (int useCut = 0; useCut < 2; ++useCut) {
              // Both draws of a pair start from the same noisy target and the same state, so any
              // difference comes from the cut.
              Load(start);
              kit::SetBlendMode(mode, pen.param);
              kit::SetBrightness(pen.r, pen.g, pen.b);
              kit::SetDepthTest(depth.test);
              kit::SetDepthWrite(depth.write);
              kit::SetDepthValue(depth.value);
              kind.draw(useCut ? cut : whole, transparent);
              drawn[useCut] = Saved();
            }
            ASSERT_TRUE(Same(drawn[0], drawn[1]))
                << kind.what << ", mode " << mode << " param " << pen.param << " brightness "
                << pen.r << "," << pen.g << "," << pen.b << " depth test " << depth.test
                << " write " << depth.write << " at " << depth.value << " transparent "
                << transparent;
            // Rules out a vacuous pass in which neither draw changed anything.
            ASSERT_FALSE(Same(drawn[0], start)) << kind.what << " drew nothing";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kit_draw_test
