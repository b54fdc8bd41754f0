// The vector spans against the per-pixel ones: every kind of draw, blend mode, brightness and
// depth use over a noisy screen must leave the same colours and depths bit for bit.
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "compositor.h"
#include "draw_fixture.h"

namespace kit_draw_test {
namespace {

// A copy of the whole screen: kW*kH colour words and kW*kH depth floats in screen order.
struct Target {
  std::vector<uint32_t> colour;
  std::vector<float> depth;
};

// Bitwise, so NaN depths compare too.
bool SameAsScreen(const Target& t) {
  // Four bytes per element, matching both uint32_t and float.
  return std::memcmp(t.colour.data(), kit::surface::Colour(), t.colour.size() * 4) == 0 &&
         std::memcmp(t.depth.data(), kit::surface::Depth(), t.depth.size() * 4) == 0;
}

// The target must already be sized to kW*kH, because std::copy writes into existing elements.
void Save(Target& t) {
  std::copy(kit::surface::Colour(), kit::surface::Colour() + kW * kH, t.colour.begin());
  std::copy(kit::surface::Depth(), kit::surface::Depth() + kW * kH, t.depth.begin());
}

// Clear, solid and soft texels in runs of every length, so four-pixel groups fall all clear,
// all solid and mixed.
std::vector<uint32_t> NoisyTexels(std::mt19937& random, int count) {
  std::vector<uint32_t> texels;
  // Runs of 1 to 9 texels of one kind (0 clear, 1 alpha 255, 2 random alpha) are appended, then
  // the vector is cut to exactly count, so the last run may be short.
  while (int(texels.size()) < count) {
    const uint32_t kind = random() % 3;
    const int run = int(random() % 9) + 1;
    for (int i = 0; i < run; ++i) {
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
      texels.push_back(alpha << 24 | (random() & 0xFFFFFF));
    }
  }
  texels.resize(size_t(count));
  return texels;
}

// Every screen word (its spare byte too) at random; depths among cleared, set, between and NaN.
Target NoisyTarget(std::mt19937& random) {
  Target t{std::vector<uint32_t>(size_t(kW * kH)), std::vector<float>(size_t(kW * kH))};
  const float depths[] = {0.0f, 1.0f, 0.5f, 0.75f, std::numeric_limits<float>::quiet_NaN()};
  for (uint32_t& c : t.colour) c = uint32_t(random());
  // Three times in four the depth is 0 or 1; otherwise it is any of the five values, including
  // 0.5, 0.75 and NaN.
  for (float& d : t.depth) d = random() % 4 == 0 ? depths[random() % 5] : depths[random() % 2];
  return t;
}

void Load(const Target& t) {
  kit::surface::Clear();  // also forgets which region of the depth buffer is zero
  std::copy(t.colour.begin(), t.colour.end(), kit::surface::Colour());
  std::copy(t.depth.begin(), t.depth.end(), kit::surface::Depth());
}

struct Pictures {
  kit::ImageHandle soft, solid;
};

using Draw = void (*)(const Pictures&, int transparent);

struct DrawKind {
  const char* what;
  Draw draw;
};

// Each kind makes the calls for one clipping or transform case; rectangles ignore both the
// pictures and the transparency flag.
const DrawKind kDraws[] = {
    {"plain, clipped left",
     [](const Pictures& p, int t) {
       kit::DrawImage(-5, 40, p.soft, t);
       kit::DrawImage(30, 200, p.solid, t);
     }},
    {"mirrored, clipped right",
     [](const Pictures& p, int t) {
       kit::DrawImageMirrored(kW - 30, 41, p.soft, t);
       kit::DrawImageMirrored(101, 3, p.solid, t);
     }},
    {"scaled and turned",
     [](const Pictures& p, int t) {
       kit::DrawImageRotated(200, 150, 1.7, 0.4, p.soft, t, 0);
       kit::DrawImageRotated(300, 100, 0.8, -2.0, p.solid, t, 1);
     }},
    {"barely turned, slightly scaled (read in pieces)",
     [](const Pictures& p, int t) {
       kit::DrawImageRotated(320, 240, 1.0, 3.14159265358979 / 180, p.soft, t, 0);
       kit::DrawImageRotated(150, 330, 1.05, -0.06, p.soft, t, 1);
       kit::DrawImageRotated(500, 120, 0.96, 3.14159265358979 + 0.05, p.solid, t, 0);
       kit::DrawImageRotatedToDepth(420, 380, 1.0, 0.03, p.soft, 1, 1);
     }},
    {"four corners",
     [](const Pictures& p, int t) {
       kit::DrawImageQuad(10, 300, 190, 310, 170, 420, 5, 400, p.soft, t);
     }},
    {"rectangles",
     [](const Pictures&, int) {
       kit::DrawRectangle(-3, 7, 61, 90, kit::MakeColor(200, 40, 90), 1);
       kit::DrawRectangle(100, 100, 357, 140, kit::MakeColor(10, 250, 128), 1);
     }},
    {"depth mask",
     [](const Pictures& p, int) {
       kit::DrawImageRotatedToDepth(120, 80, 1.0, 0.0, p.soft, 1, 0);
       kit::DrawImageRotatedToDepth(420, 80, 1.0, 0.0, p.soft, 0, 1);
       kit::DrawImageRotatedToDepth(300, 300, 1.3, 0.7, p.soft, 1, 0);
     }},
};

// param goes to SetBlendMode together with the mode; bright holds the three arguments to
// SetBrightness.
struct Pen {
  int param;
  int bright[3];
};

// test and write switch depth testing and depth writing; value is passed to SetDepthValue.
struct DepthUse {
  int test, write;
  float value;
};

class VectorSpanTest : public DrawTest {
 protected:
  // Restores vector spans after every test, so an assertion failing mid-loop cannot leave the
  // per-pixel path on for later tests.
  void TearDown() override {
    kit::compositor::UseVectorSpans(true);
    DrawTest::TearDown();
  }
};

TEST_F(VectorSpanTest, EveryDrawMatchesThePerPixelSpans) {
  std::mt19937 random(2024);
  // Widths 61 and 23 are not multiples of four, so rows end part-way through a four-pixel group.
  const Pictures pictures{MakePicture(61, 37, NoisyTexels(random, 61 * 37)),
                          MakeNumberedPicture(23, 19)};
  const Target start = NoisyTarget(random);
  const int modes[] = {kit::kBlendNone,   kit::kBlendAlpha,    kit::kBlendAdd,
                       kit::kBlendInvMul, kit::kBlendInvAlpha, kit::kBlendMul};
  const Pen pens[] = {
      {255, {255, 255, 255}}, {128, {0, 0, 0}}, {3, {100, 200, 30}}, {200, {255, 255, 255}}};
  const DepthUse depths[] = {{0, 1, 1.0f}, {1, 0, 1.0f}, {1, 1, 1.0f}, {1, 1, 0.5f}};
  // Starts as a sized copy of start, so Save has room to copy into it.
  Target perPixel = start;
  // 7 kinds x 6 modes x 4 pens x 4 depth uses x 2 transparency settings gives 1344 comparisons,
  // each drawn twice.
  for (const DrawKind& kind : kDraws) {
    for (int mode : modes) {
      for (const Pen& pen : pens) {
        for (const DepthUse& depth : depths) {
          for (int transparent = 0; transparent < 2; ++transparent) {
            // The per-pixel pass (vector 0) runs first and is saved. The vector pass then leaves
            // its result on the screen for SameAsScreen to compare, after Load(start) has given
            // both passes identical input.
            for (int vector = 0; vector < 2; ++vector) {
              kit::compositor::UseVectorSpans(vector != 0);
              Load(start);
              kit::SetBlendMode(mode, pen.param);
              kit::SetBrightness(pen.bright[0], pen.bright[1], pen.bright[2]);
              kit::SetDepthTest(depth.test);
              kit::SetDepthWrite(depth.write);
              kit::SetDepthValue(depth.value);
              kind.draw(pictures, transparent);
              if (vector == 0) Save(perPixel);
            }
            ASSERT_TRUE(SameAsScreen(perPixel))
                << kind.what << ", mode " << mode << " param " << pen.param << " brightness "
                << pen.bright[0] << "," << pen.bright[1] << "," << pen.bright[2] << " depth test "
                << depth.test << " write " << depth.write << " at " << depth.value
                << " transparent " << transparent;
            // Without this, a combination that drew nothing would match trivially on both paths.
            ASSERT_FALSE(SameAsScreen(start)) << kind.what << " drew nothing";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kit_draw_test
