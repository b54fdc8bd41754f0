// The stage: a temple courtyard at dusk, 1120 x 500. The game draws it at y -10, so the
// picture's row 430 is the screen's ground line (420) and the courtyard floor starts there.
#include <cmath>

#include "art.h"
#include "art_common.h"

namespace datagen {
namespace {

constexpr int kW = 1120, kH = 500;
constexpr float kFloor = 430;
constexpr float kSunX = 560, kSunY = 318;

Rgba Dark(Rgba c) { return Mix(c, {0, 0, 0, c.a}, 0.35f); }

void Sky(Image& img, const Content& c) {
  Cover(img, Linear({0, 0}, {0, kFloor}, {{0, c.Color("sky_top")}, {0.45f, c.Color("sky_mid")}, {0.78f, c.Color("sky_low")}, {1, c.Color("sky_glow")}}));
  for (int i = 0; i < 260; ++i) {
    float x = Noise(i * 7.31f, 1.5f, 11) * kW, y = Noise(i * 3.17f, 9.5f, 12) * 220;
    float a = (1 - y / 220) * (0.35f + 0.65f * Noise(i * 1.1f, 4.0f, 13));
    Fill(img, Circle(x, y, 0.6f + Noise(i * 2.3f, 2.0f, 14) * 0.9f), Solid(WithAlpha(c.Color("text"), a)));
  }
  Glow(img, Circle(kSunX, kSunY, 60), 230, WithAlpha(c.Color("sky_glow"), 0.55f));
  Fill(img, Circle(kSunX, kSunY, 60), Radial({kSunX, kSunY}, 60, {{0, c.Color("gold_hi")}, {1, c.Color("ember_hi")}}));
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < kW; ++x) {
      float n = Fbm(x / 180.0f, y / 38.0f, 5, 21);
      float band = std::clamp((n - 0.52f) * 3.0f, 0.0f, 1.0f) * std::clamp(y / 120.0f, 0.0f, 1.0f);
      if (band > 0) img.Blend(x, y, Mix(c.Color("sky_low"), c.Color("sky_glow"), y / 300.0f), band * 0.55f);
    }
  }
}

std::vector<Vec2> Ridge(float base, float amp, float scale, uint32_t seed) {
  std::vector<Vec2> pts = {{-10, kFloor}};
  for (int x = -10; x <= kW + 10; x += 6) pts.push_back({float(x), base - amp * Fbm(x / scale, 0.5f, 5, seed)});
  pts.push_back({kW + 10.0f, kFloor});
  return pts;
}

void Mountains(Image& img, const Content& c) {
  Rgba far = Mix(c.Color("sky_mid"), c.Color("sky_low"), 0.45f);
  Fill(img, Polygon(Ridge(340, 170, 260, 31)), Linear({0, 200}, {0, 400}, {{0, far}, {1, Mix(far, c.Color("sky_glow"), 0.35f)}}));
  Rgba mid = Mix(c.Color("sky_mid"), c.Color("night"), 0.45f);
  Fill(img, Polygon(Ridge(380, 120, 170, 32)), Linear({0, 270}, {0, 420}, {{0, mid}, {1, Mix(mid, c.Color("sky_low"), 0.3f)}}));
}

// A pagoda silhouette with lit windows.
void Pagoda(Image& img, const Content& c, float cx, float base, float s) {
  Rgba body = Mix(c.Color("night"), c.Color("sky_mid"), 0.25f);
  Fill(img, Rect(cx - 30 * s, base - 190 * s, cx + 30 * s, base), Solid(body));
  for (int tier = 0; tier < 4; ++tier) {
    float y = base - 45 * s * tier - 40 * s;
    float w = (70 - tier * 10) * s;
    Fill(img, Polygon({{cx - w, y}, {cx - w * 0.45f, y - 16 * s}, {cx + w * 0.45f, y - 16 * s}, {cx + w, y}, {cx + w * 0.8f, y + 4 * s}, {cx - w * 0.8f, y + 4 * s}}),
         Solid(body));
    Fill(img, Rect(cx - 8 * s, y + 10 * s, cx + 8 * s, y + 26 * s), Solid(WithAlpha(c.Color("gold"), 0.85f)));
    Glow(img, Rect(cx - 8 * s, y + 10 * s, cx + 8 * s, y + 26 * s), 10 * s, WithAlpha(c.Color("ember"), 0.35f));
  }
  Fill(img, Polyline({{cx, base - 235 * s}, {cx, base - 190 * s}}, 2.5f * s), Solid(body));
}

void Tree(Image& img, const Content& c, float x, float base, float s, uint32_t seed) {
  Rgba trunk = Mix(c.Color("night"), c.Color("ink"), 0.5f);
  Fill(img, Polyline({{x, base}, {x - 6 * s, base - 60 * s}, {x + 4 * s, base - 110 * s}}, 5 * s), Solid(trunk));
  for (int i = 0; i < 9; ++i) {
    float ox = (Noise(i * 1.7f, 0.3f, seed) - 0.5f) * 110 * s, oy = -90 * s - Noise(i * 2.9f, 0.7f, seed) * 70 * s;
    float r = (26 + Noise(i * 3.3f, 0.1f, seed) * 18) * s;
    Fill(img, Circle(x + ox, base + oy, r), Solid(Mix(c.Color("night"), c.Color("p1_dark"), 0.25f + 0.1f * (i % 3))));
  }
}

void Courtyard(Image& img, const Content& c) {
  Pagoda(img, c, 170, 395, 1.0f);
  Pagoda(img, c, 960, 400, 0.85f);
  Tree(img, c, 300, 400, 0.9f, 41);
  Tree(img, c, 820, 400, 1.0f, 42);
  // Wall with a roof line and a gate behind the fighters.
  Rgba wall = Mix(c.Color("plate"), c.Color("sky_low"), 0.18f);
  Fill(img, Rect(0, 360, kW, kFloor), Linear({0, 360}, {0, kFloor}, {{0, wall}, {1, Dark(wall)}}));
  Fill(img, Polygon({{-10, 350}, {kW + 10.0f, 350}, {kW + 10.0f, 366}, {-10, 366}}), Solid(c.Color("night")));
  for (int x = 0; x < kW; x += 32) Fill(img, Rect(float(x), 366, x + 2.0f, kFloor), Solid(WithAlpha(c.Color("ink"), 0.35f)));
  Fill(img, Rect(440, 300, 680, 430), Solid(c.Color("night")));
  Fill(img, Polygon({{420, 300}, {700, 300}, {680, 280}, {440, 280}}), Solid(c.Color("crimson_dk")));
  Fill(img, Rect(470, 330, 650, kFloor), Linear({0, 330}, {0, kFloor}, {{0, c.Color("sky_glow")}, {1, c.Color("sky_low")}}));
  Fill(img, Circle(kSunX, kSunY + 70, 58), Solid(WithAlpha(c.Color("gold_hi"), 0.35f)));
  for (float x : {452.0f, 652.0f}) Fill(img, Rect(x, 300, x + 16, kFloor), Solid(c.Color("crimson")));
  // Lanterns along the wall.
  for (float x : {60.0f, 250.0f, 380.0f, 740.0f, 870.0f, 1060.0f}) {
    Fill(img, Polyline({{x, 340}, {x, 372}}, 1.5f), Solid(c.Color("ink")));
    Glow(img, Ellipse(x, 384, 9, 12), 40, WithAlpha(c.Color("ember"), 0.45f));
    FillOutlined(img, Ellipse(x, 384, 9, 12), Radial({x - 2, 380}, 12, {{0, c.Color("gold_hi")}, {1, c.Color("ember")}}), c.Color("ink"), 1.5f);
  }
}

void Floor(Image& img, const Content& c) {
  Rgba stone = Mix(c.Color("steel"), c.Color("sky_low"), 0.3f);
  for (int y = int(kFloor); y < kH; ++y) {
    float depth = (y - kFloor) / (kH - kFloor);
    for (int x = 0; x < kW; ++x) {
      float n = Fbm(x / 30.0f, y / 6.0f, 4, 51);
      Rgba col = Mix(Dark(stone), stone, 0.35f + 0.5f * depth + 0.2f * n);
      float sun = std::exp(-std::pow((x - kSunX) / 160.0f, 2)) * (1 - depth) * 0.5f;
      col = Mix(col, c.Color("sky_glow"), sun);
      img.Blend(x, y, col, 1);
    }
  }
  // Flagstone joints: rows widening towards the viewer, seams converging on the sun.
  float rows[] = {kFloor + 6, kFloor + 15, kFloor + 28, kFloor + 46, kFloor + 68};
  for (float y : rows) Fill(img, Rect(0, y, kW, y + 1.2f), Solid(WithAlpha(c.Color("ink"), 0.45f)));
  for (int i = -20; i <= 20; ++i) {
    float x0 = kSunX + i * 22.0f, x1 = kSunX + i * 110.0f;
    Fill(img, Polyline({{x0, kFloor}, {x1, float(kH)}}, 0.6f), Solid(WithAlpha(c.Color("ink"), 0.4f)));
  }
  Fill(img, Rect(0, kFloor, kW, kFloor + 3), Solid(WithAlpha(c.Color("gold_hi"), 0.25f)));
}

Image Hitmark(const Content& c) {
  Image img(64, 64);
  Glow(img, Circle(32, 32, 6), 26, WithAlpha(c.Color("ember"), 0.9f));
  for (int i = 0; i < 8; ++i) {
    float a = i * 3.14159265f / 4, len = i % 2 ? 18.0f : 30.0f;
    Vec2 tip{32 + std::cos(a) * len, 32 + std::sin(a) * len};
    Vec2 l{32 + std::cos(a + 0.5f) * 5, 32 + std::sin(a + 0.5f) * 5}, r{32 + std::cos(a - 0.5f) * 5, 32 + std::sin(a - 0.5f) * 5};
    Fill(img, Polygon({l, tip, r}), Linear({32, 32}, tip, {{0, c.Color("text")}, {0.5f, c.Color("gold_hi")}, {1, WithAlpha(c.Color("ember"), 0.2f)}}));
  }
  Fill(img, Circle(32, 32, 7), Radial({32, 32}, 7, {{0, c.Color("text")}, {1, c.Color("gold_hi")}}));
  return img;
}

}  // namespace

void WriteStage(Output& out, const Content& c) {
  Image img(kW, kH);
  Sky(img, c);
  Mountains(img, c);
  Courtyard(img, c);
  Floor(img, c);
  img.MakeOpaque();
  out.Png("grp/bg00.png", img);
  out.Png("grp/hitmark.png", Hitmark(c));
}

}  // namespace datagen
