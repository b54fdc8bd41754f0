// The battle HUD pictures. The game draws the left half and mirrors it for player 2, so every
// half-screen picture here is the left side, with the screen centre at its right edge.
#include <cmath>

#include "art.h"
#include "art_common.h"

namespace datagen {
namespace {

// Top plate: name banner (y 0..32), life bar slot (38..298, 37..54), round lamp tab
// (lamps at 265 - 20 i, 65) and half of the centre medallion under the frame-rate number.
Image TopPlate(const Content& c) {
  // Layers are painted in order, so later plates overlap earlier ones.
  Image img(320, 80);
  Rgba ink = c.Color("ink"), gold = c.Color("gold"), plate = c.Color("plate"), night = c.Color("night");
  Shape banner = Polygon({{44, 2}, {300, 2}, {300, 30}, {58, 30}});
  // The banner fades in from transparent over its first 12% from the left.
  Fill(img, banner, Linear({44, 0}, {300, 0}, {{0, WithAlpha(night, 0.0f)}, {0.12f, WithAlpha(night, 0.8f)}, {1, WithAlpha(night, 0.8f)}}));
  Fill(img, Rect(60, 29, 300, 31), Linear({60, 0}, {300, 0}, {{0, WithAlpha(gold, 0)}, {0.3f, gold}, {1, gold}}));

  // The tab is drawn before the body plate, so the body covers the tab's top edge.
  Shape tab = RoundRect(192, 56, 292, 80, 6);
  DrawPlate(img, tab, c, plate, night, c.Color("gold_dark"), 56, 80);

  // The body reaches x 330, past the 320 px edge. Its right end is therefore cut off at the mirror
  // line and shows no rim there.
  Shape body = Polygon({{14, 33}, {330, 33}, {330, 59}, {28, 59}});
  DrawPlate(img, body, c, c.Color("plate_hi"), night, gold, 33, 59);
  // A dark crimson slot with a 1.5 px ink border behind the life bar.
  Fill(img, Grow(Rect(38, 37, 298, 54), 1.5f), Solid(ink));
  Fill(img, Rect(38, 37, 298, 54), Solid(c.Color("crimson_dk")));

  // The medallion is centred on the right edge, so only its left half is drawn; the mirrored copy
  // completes it.
  Shape medal = Circle(320, 46, 23);
  DrawPlate(img, medal, c, c.Color("plate_hi"), night, gold, 23, 69);
  Stroke(img, Circle(320, 46, 17), 1.2f, Solid(WithAlpha(c.Color("gold_dark"), 0.8f)));
  for (int i = 0; i < 4; ++i) {
    // Lamps are 12 px images drawn at 265 - 20 i, so +6 centres each socket under one. Example: i
    // = 0 gives x 271, and y 71 is 65 + 6.
    float x = 265.0f - 20 * i + 6;
    Fill(img, Circle(x, 71, 7.5f), Solid(WithAlpha(ink, 0.9f)));
  }
  return img;
}

Image Bar(const Content& c, int w, int h, Rgba hi, Rgba mid, Rgba lo) {
  Image img(w, h);
  Cover(img, Linear({0, 0}, {0, float(h)}, {{0, hi}, {0.35f, mid}, {1, lo}}));
  // A pale highlight at rows 1..3 and a dark last row give the bar its bevel.
  Fill(img, Rect(0, 1, float(w), 3), Solid(WithAlpha(c.Color("text"), 0.45f)));
  Fill(img, Rect(0, float(h) - 1, float(w), float(h)), Solid(WithAlpha(c.Color("ink"), 0.5f)));
  return img;
}

Image Lamp(const Content& c, bool lit) {
  Image img(12, 12);
  Fill(img, Circle(6, 6, 5.8f), Solid(c.Color("ink")));
  if (lit) {
    Fill(img, Circle(6, 6, 4.6f), Radial({5, 4.5f}, 5.5f, {{0, c.Color("gold_hi")}, {0.5f, c.Color("ember")}, {1, c.Color("crimson")}}));
  } else {
    Fill(img, Circle(6, 6, 4.6f), Radial({5, 4.5f}, 5.5f, {{0, c.Color("plate_hi")}, {1, c.Color("night")}}));
  }
  // A specular dot, brighter when the lamp is lit.
  Fill(img, Ellipse(4.8f, 4, 1.8f, 1.2f), Solid(WithAlpha(c.Color("text"), lit ? 0.85f : 0.35f)));
  return img;
}

Image HitsLabel(const Content& c) {
  Image img(96, 40);
  TextStyle st = TitleStyle(c, 1.9f, 6);
  st.slant = 0.18f;
  st.tracking = 1.0f;
  DrawTextCentred(img, c.glyphs, "HITS", 48, 6, st);
  return img;
}

// Ten digits of 38 x 70; the pop version is white-hot, the resting one gold.
Image Digits(const Content& c, bool pop) {
  Image img(380, 70);
  TextStyle st;
  st.unit = 3.9f;
  st.squeeze = 0.6f;
  st.halfWidth = 4.2f;
  st.rimWidth = 2.4f;
  st.slant = 0.12f;
  st.rim = pop ? c.Color("crimson") : c.Color("ink");
  float top = 7;
  st.fill = pop ? Linear({0, top}, {0, top + 55}, {{0, c.Color("text")}, {0.6f, c.Color("gold_hi")}, {1, c.Color("ember_hi")}})
                : Linear({0, top}, {0, top + 55}, {{0, c.Color("gold_hi")}, {0.5f, c.Color("gold")}, {1, c.Color("ember")}});
  for (int d = 0; d < 10; ++d) {
    // Each digit cell is 38 px wide. The glyph is centred at 19 px in its cell, minus 3 to make
    // room for the slant. Example: d = 2 gives 76 + 16 = 92.
    Shape s = GlyphShape(c.glyphs.at(char('0' + d)), d * 38 + 19.0f - 3, top, st);
    // Only the pop digits glow, and the glow goes under the rim and the fill.
    if (pop) Glow(img, s, 5, WithAlpha(c.Color("ember"), 0.8f));
    Fill(img, Grow(s, st.rimWidth), Solid(st.rim));
    Fill(img, s, st.fill);
  }
  return img;
}

Image SuperFill(const Content& c) {
  Image img(138, 14);
  Cover(img, Linear({0, 0}, {0, 14}, {{0, c.Color("super_hi")}, {0.4f, c.Color("super_mid")}, {1, c.Color("super_lo")}}));
  // Slanted stripes every 8 px. Starting at k = -2 lets the slant reach the left edge; stopping at
  // 23 covers the right one.
  for (int k = -2; k < 24; ++k) {
    float x = k * 8.0f;
    Fill(img, Polygon({{x, 14}, {x + 4, 14}, {x + 9, 0}, {x + 5, 0}}), Solid(WithAlpha(c.Color("text"), 0.14f)));
  }
  return img;
}

Image StockGlow(const Content& c) {
  Image img(33, 12);
  Fill(img, Ellipse(16.5f, 6, 16, 5.8f),
       Radial({16.5f, 6}, 16, {{0, c.Color("text")}, {0.3f, c.Color("super_hi")}, {0.7f, WithAlpha(c.Color("super_mid"), 0.5f)}, {1, WithAlpha(c.Color("super_lo"), 0)}}));
  return img;
}

// Frame of the super gauge (bar 86..224 x 450..464), with a notch at every stock of 2500.
Image GaugeFrame(const Content& c) {
  // The canvas is the size of the half screen, so the bar and notch coordinates are screen
  // positions.
  Image img(320, 480);
  Rgba gold = c.Color("gold"), ink = c.Color("ink");
  Shape outer = RoundRect(80, 445, 230, 469, 5);
  Shape hole = Rect(85, 449, 225, 465);
  // The grown outer shape minus a slightly grown hole makes an ink ring around the gold frame.
  Fill(img, Subtract(Grow(outer, 2), Grow(hole, -0.5f)), Solid(ink));
  Fill(img, Subtract(outer, hole), Linear({0, 445}, {0, 469}, {{0, c.Color("gold_hi")}, {0.5f, gold}, {1, c.Color("gold_dark")}}));
  Stroke(img, hole, 1.0f, Solid(ink));
  for (int k = 1; k < 4; ++k) {
    // The bar is 138 px wide, so dividing it into four stocks gives notches every 34.5 px, here at
    // 189.5, 155 and 120.5.
    float x = 224 - 34.5f * k;
    Fill(img, Rect(x - 0.75f, 449, x + 0.75f, 453), Solid(WithAlpha(ink, 0.8f)));
    Fill(img, Rect(x - 0.75f, 461, x + 0.75f, 465), Solid(WithAlpha(ink, 0.8f)));
  }
  Shape gem = Polygon({{66, 457}, {74, 449}, {82, 457}, {74, 465}});
  FillOutlined(img, gem, Radial({72, 454}, 10, {{0, c.Color("super_hi")}, {1, c.Color("super_lo")}}), ink, 1.5f);
  return img;
}

Image MaxSign(const Content& c, bool lit) {
  Image img(51, 16);
  Shape plate = RoundRect(1.5f, 1.5f, 49.5f, 14.5f, 4);
  Fill(img, Grow(plate, 1.2f), Solid(c.Color("ink")));
  Fill(img, plate, Linear({0, 0}, {0, 16}, lit ? std::vector<Stop>{{0, c.Color("crimson")}, {1, c.Color("crimson_dk")}}
                                             : std::vector<Stop>{{0, c.Color("plate")}, {1, c.Color("night")}}));
  TextStyle st;
  st.unit = 0.68f;
  st.halfWidth = 1.05f;
  // The unlit sign is drawn without a rim.
  st.rimWidth = lit ? 0.8f : 0.0f;
  st.tracking = 3;
  st.rim = c.Color("ink");
  st.fill = lit ? Linear({0, 3}, {0, 13}, {{0, c.Color("text")}, {1, c.Color("gold")}}) : Solid(c.Color("steel"));
  DrawTextCentred(img, c.glyphs, "MAX", 25.5f, 3.2f, st);
  return img;
}

}  // namespace

void WriteHud(Output& out, const Content& c) {
  // The file names are the ones the game loads. count0 holds the pop digits and count1 the resting
  // ones.
  out.Png("grp/battle/guage.png", TopPlate(c));
  out.Png("grp/battle/life.png", Bar(c, 260, 17, c.Color("life_hi"), c.Color("life_mid"), c.Color("life_lo")));
  out.Png("grp/battle/life_red.png", Bar(c, 260, 17, c.Color("p1"), c.Color("crimson"), c.Color("crimson_dk")));
  out.Png("grp/battle/point0.png", Lamp(c, false));
  out.Png("grp/battle/point1.png", Lamp(c, true));
  out.Png("grp/battle/hit.png", HitsLabel(c));
  out.Png("grp/battle/count0.png", Digits(c, true));
  out.Png("grp/battle/count1.png", Digits(c, false));
  out.Png("grp/battle/sp_g.png", SuperFill(c));
  out.Png("grp/battle/sp_g_e.png", StockGlow(c));
  out.Png("grp/battle/guage_f.png", GaugeFrame(c));
  out.Png("grp/battle/sp_chance0.png", MaxSign(c, false));
  out.Png("grp/battle/sp_chance1.png", MaxSign(c, true));
}

}  // namespace datagen
