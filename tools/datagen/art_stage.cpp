// The stage: a temple courtyard at dusk, 1120 x 500. The game draws it at y -10, so the
// picture's row 430 is the screen's ground line (420) and the courtyard floor starts there.
#include <cmath>

#include "art.h"
#include "art_common.h"

namespace datagen {
namespace {

// kFloor is where every layer above the floor ends, because the sky gradient, ridges, walls and
// gate all stop at it, and Floor paints from it down to kH. kSunX is the middle of the 1120 width,
// the gate's centre, and Floor's vanishing x.
constexpr int kW = 1120, kH = 500;
constexpr float kFloor = 430;
constexpr float kSunX = 560, kSunY = 222;

// Moves 35% of the way to black but keeps the alpha, so a red of 0.8 becomes 0.52.
Rgba Dark(Rgba c) { return Mix(c, {0, 0, 0, c.a}, 0.35f); }

// Stars are scaled from Noise by kW and 220, and their alpha falls linearly from full strength at
// y 0 to nothing at y 220, so at y 110 it is halved.
void Sky(Image& img, const Content& c) {
  Cover(img, Linear({0, 0}, {0, kFloor}, {{0, c.Color("sky_top")}, {0.45f, c.Color("sky_mid")}, {0.78f, c.Color("sky_low")}, {1, c.Color("sky_glow")}}));
  for (int i = 0; i < 260; ++i) {
    float x = Noise(i * 7.31f, 1.5f, 11) * kW, y = Noise(i * 3.17f, 9.5f, 12) * 220;
    float a = (1 - y / 220) * (0.35f + 0.65f * Noise(i * 1.1f, 4.0f, 13));
    Fill(img, Circle(x, y, 0.6f + Noise(i * 2.3f, 2.0f, 14) * 0.9f), Solid(WithAlpha(c.Color("text"), a)));
  }
  Glow(img, Circle(kSunX, kSunY, 52), 260, WithAlpha(c.Color("sky_glow"), 0.55f));
  Fill(img, Circle(kSunX, kSunY, 52), Radial({kSunX, kSunY}, 52, {{0, c.Color("gold_hi")}, {1, c.Color("ember_hi")}}));
  // Clouds cover only Fbm values above 0.52 and are damped within the top 120 rows. For example, n
  // 0.7 at y 60 gives band 0.54 * 0.5 = 0.27, blended at 0.15.
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < kW; ++x) {
      float n = Fbm(x / 180.0f, y / 38.0f, 5, 21);
      float band = std::clamp((n - 0.52f) * 3.0f, 0.0f, 1.0f) * std::clamp(y / 120.0f, 0.0f, 1.0f);
      if (band > 0) img.Blend(x, y, Mix(c.Color("sky_low"), c.Color("sky_glow"), y / 300.0f), band * 0.55f);
    }
  }
}

// Samples the crest every 6 px from -10 to kW + 10. The polygon starts and ends at floor height
// outside both edges, so its fill reaches down to kFloor with no gap at the sides, and a larger
// Fbm value raises the peak.
std::vector<Vec2> Ridge(float base, float amp, float scale, uint32_t seed) {
  std::vector<Vec2> pts = {{-10, kFloor}};
  for (int x = -10; x <= kW + 10; x += 6) pts.push_back({float(x), base - amp * Fbm(x / scale, 0.5f, 5, seed)});
  pts.push_back({kW + 10.0f, kFloor});
  return pts;
}

void Mountains(Image& img, const Content& c) {
  Rgba far = Mix(c.Color("sky_mid"), c.Color("sky_low"), 0.45f);
  // The far range is filled first, so the nearer and darker range (base 380) covers its lower
  // part.
  Fill(img, Polygon(Ridge(340, 170, 260, 31)), Linear({0, 200}, {0, 400}, {{0, far}, {1, Mix(far, c.Color("sky_glow"), 0.35f)}}));
  Rgba mid = Mix(c.Color("sky_mid"), c.Color("night"), 0.45f);
  Fill(img, Polygon(Ridge(380, 120, 170, 32)), Linear({0, 270}, {0, 420}, {{0, mid}, {1, Mix(mid, c.Color("sky_low"), 0.3f)}}));
}

// A pagoda silhouette with lit windows.
void Pagoda(Image& img, const Content& c, float cx, float base, float s) {
  // The body is 60 * s wide and 190 * s tall. Each of the four roofs sits 45 * s above the one
  // below it, with a half width 10 * s narrower: 70 * s at base - 40 * s, down to 40 * s at base -
  // 175 * s. Each roof has a gold window with an ember glow below it.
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
  // A spire reaching from 190 * s to 235 * s above the base.
  Fill(img, Polyline({{cx, base - 235 * s}, {cx, base - 190 * s}}, 2.5f * s), Solid(body));
}

void Tree(Image& img, const Content& c, float x, float base, float s, uint32_t seed) {
  Rgba trunk = Mix(c.Color("night"), c.Color("ink"), 0.5f);
  Fill(img, Polyline({{x, base}, {x - 6 * s, base - 60 * s}, {x + 4 * s, base - 110 * s}}, 5 * s), Solid(trunk));
  // Nine leaf discs spread about ±55 * s sideways, at 90 * s to 160 * s above the base. i % 3
  // cycles them through three shades.
  for (int i = 0; i < 9; ++i) {
    float ox = (Noise(i * 1.7f, 0.3f, seed) - 0.5f) * 110 * s, oy = -90 * s - Noise(i * 2.9f, 0.7f, seed) * 70 * s;
    float r = (26 + Noise(i * 3.3f, 0.1f, seed) * 18) * s;
    Fill(img, Circle(x + ox, base + oy, r), Solid(Mix(c.Color("night"), c.Color("p1_dark"), 0.25f + 0.1f * (i % 3))));
  }
}

void Wall(Image& img, const Content& c, float x0, float x1) {
  Rgba plaster = Mix(c.Color("plate"), c.Color("sky_low"), 0.22f);
  // Plaster runs from y 362 down to the floor, with a shadow strip over 412..430 and posts every
  // 140 px starting 70 px in. A roof band over 346..364 overhangs 6 px on each side, with a
  // scalloped edge of discs every 12 px and a lit line on top.
  Fill(img, Rect(x0, 362, x1, kFloor), Linear({0, 362}, {0, kFloor}, {{0, plaster}, {1, Dark(plaster)}}));
  Fill(img, Rect(x0, 412, x1, kFloor), Solid(WithAlpha(c.Color("night"), 0.55f)));
  for (float x = x0 + 70; x < x1 - 20; x += 140) Fill(img, Rect(x - 5, 362, x + 5, kFloor), Solid(Mix(c.Color("crimson_dk"), c.Color("night"), 0.3f)));
  Fill(img, Rect(x0 - 6, 346, x1 + 6, 364), Solid(c.Color("night")));
  for (float x = x0 - 6; x < x1 + 6; x += 12) Fill(img, Circle(x + 6, 364, 6), Solid(c.Color("night")));
  Fill(img, Rect(x0 - 6, 344, x1 + 6, 347), Solid(WithAlpha(c.Color("sky_glow"), 0.35f)));
}

void Gate(Image& img, const Content& c) {
  Rgba red = c.Color("crimson"), dark = c.Color("crimson_dk");
  // The posts at 452 and 652 are 16 px wide, so they meet the wall spans 0..452 and 668..kW
  // exactly.
  for (float x : {452.0f, 652.0f}) {
    Fill(img, Rect(x, 296, x + 16, kFloor), Linear({x, 0}, {x + 16, 0}, {{0, Dark(red)}, {0.6f, red}, {1, Dark(red)}}));
    Fill(img, Rect(x - 4, 414, x + 20, kFloor), Solid(c.Color("night")));
  }
  Fill(img, Rect(440, 316, 680, 326), Solid(red));
  Fill(img, Polygon({{412, 290}, {708, 290}, {696, 304}, {424, 304}}), Solid(dark));
  Fill(img, Polygon({{404, 280}, {560, 274}, {716, 280}, {712, 291}, {408, 291}}), Solid(Dark(dark)));
  Fill(img, Rect(548, 304, 572, 316), Solid(dark));
  Fill(img, Rect(551, 306, 569, 314), Solid(c.Color("gold")));
}

// Drawn back to front. The pagodas and trees come before the walls, whose top at 346 hides their
// lower parts, and all six lanterns hang over the wall spans.
void Courtyard(Image& img, const Content& c) {
  Glow(img, Rect(0, 405, kW, kFloor), 30, WithAlpha(c.Color("sky_glow"), 0.35f));
  Pagoda(img, c, 170, 395, 1.0f);
  Pagoda(img, c, 960, 400, 0.85f);
  Tree(img, c, 300, 400, 0.9f, 41);
  Tree(img, c, 820, 400, 1.0f, 42);
  Wall(img, c, 0, 452);
  Wall(img, c, 668, kW);
  Gate(img, c);
  for (float x : {60.0f, 250.0f, 380.0f, 740.0f, 870.0f, 1060.0f}) {
    Fill(img, Polyline({{x, 346}, {x, 372}}, 1.5f), Solid(c.Color("ink")));
    Glow(img, Ellipse(x, 384, 9, 12), 40, WithAlpha(c.Color("ember"), 0.45f));
    FillOutlined(img, Ellipse(x, 384, 9, 12), Radial({x - 2, 380}, 12, {{0, c.Color("gold_hi")}, {1, c.Color("ember")}}), c.Color("ink"), 1.5f);
    Fill(img, Rect(x - 6, 395, x + 6, 398), Solid(c.Color("ink")));
  }
  for (int i = 0; i < 26; ++i) {  // fireflies
    float x = Noise(i * 4.1f, 7.7f, 81) * kW, y = 250 + Noise(i * 2.9f, 3.3f, 82) * 160;
    Glow(img, Circle(x, y, 1.2f), 7, WithAlpha(c.Color("gold_hi"), 0.5f));
    Fill(img, Circle(x, y, 1.2f), Solid(c.Color("gold_hi")));
  }
}

// One value per (row, tile column) pair, so a whole flagstone gets a single shade.
float Hash01(int a, int b) { return Noise(float(a) * 17.0f + 0.5f, float(b) * 13.0f + 0.5f, 91); }

// Flagstones in perspective: rows widen towards the viewer, seams run to a point above the gate.
void Floor(Image& img, const Content& c) {
  constexpr float kVanishX = 560, kVanishY = 330, kTile = 64;
  // The gaps between rows grow 5, 7, 9, 12, 15, 19 px towards the viewer. The last entry, 520,
  // lies past kH, so the final row runs to the bottom and the while loop never reads beyond the
  // table.
  const float rows[] = {kFloor, kFloor + 5, kFloor + 12, kFloor + 21, kFloor + 33, kFloor + 48, kFloor + 67, 520};
  Rgba stone = Scale(Mix(c.Color("steel"), c.Color("sky_low"), 0.35f), 0.82f);
  for (int y = int(kFloor); y < kH; ++y) {
    float fy = y + 0.5f;
    int row = 0;
    while (fy > rows[row + 1]) ++row;
    float edgeY = std::min(fy - rows[row], rows[row + 1] - fy);
    // This is 1 at the floor edge and 1.695 at the last row. Tiles therefore widen from 64 to
    // about 108 px, and because u is proportional to (x - 560) / scale, every vertical seam lines
    // up with (560, 330).
    float scale = (fy - kVanishY) / (kFloor - kVanishY);
    float depth = (fy - kFloor) / (kH - kFloor);
    for (int x = 0; x < kW; ++x) {
      float u = (x + 0.5f - kVanishX) / (kTile * scale) + (row % 2 ? 0.5f : 0.0f);
      int j = int(std::floor(u));
      float edgeX = std::min(u - j, j + 1 - u) * kTile * scale;
      float shade = 0.8f + 0.25f * Hash01(row, j) + 0.12f * (Fbm(x / 25.0f, y / 5.0f, 3, 52) - 0.5f);
      Rgba col = Scale(Mix(Dark(stone), stone, 0.45f + 0.45f * depth), shade);
      // A Gaussian in x around the sun whose width grows from 110 at the floor edge to 230 at the
      // bottom, while its strength falls to 0.4. At x 670 on the first row it is exp(-1), about
      // 0.37, a 0.2 mix.
      float sun = std::exp(-std::pow((x - kSunX) / (110.0f + 120 * depth), 2)) * (1 - 0.6f * depth);
      col = Mix(col, c.Color("sky_glow"), 0.55f * sun);
      // Darkens pixels within 1.2 px of a vertical seam. Horizontal distance is weighted by 1.6,
      // so horizontal seams are only 0.75 px wide.
      float seam = std::clamp(1.2f - std::min(edgeX, edgeY * 1.6f), 0.0f, 1.0f);
      col = Mix(col, Dark(Dark(stone)), 0.6f * seam);
      img.Blend(x, y, col, 1);
    }
  }
  Fill(img, Rect(0, kFloor, kW, kFloor + 2), Solid(WithAlpha(c.Color("gold_hi"), 0.3f)));
  Fill(img, Rect(0, kH - 30, kW, kH), Linear({0, kH - 30.0f}, {0, float(kH)}, {{0, WithAlpha(c.Color("ink"), 0)}, {1, WithAlpha(c.Color("ink"), 0.35f)}}));
}

Image Hitmark(const Content& c) {
  Image img(64, 64);
  Glow(img, Circle(32, 32, 6), 26, WithAlpha(c.Color("ember"), 0.9f));
  for (int i = 0; i < 8; ++i) {
    // Eight spikes at 45-degree steps, alternating between 30 px and 18 px long. Each is a
    // triangle whose base corners lie 5 px from the centre at ±0.5 rad.
    float a = i * 3.14159265f / 4, len = i % 2 ? 18.0f : 30.0f;
    Vec2 tip{32 + std::cos(a) * len, 32 + std::sin(a) * len};
    Vec2 l{32 + std::cos(a + 0.5f) * 5, 32 + std::sin(a + 0.5f) * 5}, r{32 + std::cos(a - 0.5f) * 5, 32 + std::sin(a - 0.5f) * 5};
    Fill(img, Polygon({l, tip, r}), Linear({32, 32}, tip, {{0, c.Color("text")}, {0.5f, c.Color("gold_hi")}, {1, WithAlpha(c.Color("ember"), 0.2f)}}));
  }
  Fill(img, Circle(32, 32, 7), Radial({32, 32}, 7, {{0, c.Color("text")}, {1, c.Color("gold_hi")}}));
  return img;
}

}  // namespace

// Layers are painted back to front, and MakeOpaque sets every alpha to 1 before the background is
// written. The hit mark keeps its transparency.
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
