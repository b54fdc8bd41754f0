// Character select, loading-screen and winner pictures.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "art_common.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;

// A linear search that returns the first fighter in the given slot, or null when none has it.
const Fighter* BySlot(const Content& c, int slot) {
  for (const Fighter& f : c.fighters)
    if (f.slot == slot) return &f;
  return nullptr;
}

void Backdrop(Image& img, const Content& c, Rgba a, Rgba b) {
  // A diagonal gradient, then 14 faint stripes every 60 px slanting 200 px to the right. Starting
  // at -120 lets them cover the left edge.
  Cover(img, Linear({0, 0}, {float(img.w), float(img.h)}, {{0, a}, {1, b}}));
  for (int i = 0; i < 14; ++i) {
    float x = i * 60.0f - 120;
    Fill(img, Polygon({{x, 0}, {x + 26, 0}, {x + 26 + 200, float(img.h)}, {x + 200, float(img.h)}}),
         Solid(WithAlpha(c.Color("steel_hi"), 0.035f)));
  }
}

// ---- character select ----

constexpr float kFacePos[4][2] = {{227, 147}, {333, 147}, {333, 253}, {439, 253}};

// Each fighter's name and style beside its frame.
void FighterLabels(Image& img, const Content& c) {
  // Each row holds slot, anchor x, y and an alignment. Alignment 2 right-aligns the text so it
  // ends at the anchor; anything else starts the text at it. The title goes 30 px below the name.
  const float labels[3][4] = {{0, 212, 160, 2}, {1, 428, 160, 0}, {3, 318, 266, 2}};
  for (const auto& l : labels) {
    const Fighter* f = BySlot(c, int(l[0]));
    if (!f) continue;
    TextStyle name = TitleStyle(c, 1.3f, l[2]);
    TextStyle title = TitleStyle(c, 0.75f, l[2] + 30);
    title.fill = Solid(c.Color("steel_hi"));
    float nx = l[3] == 2 ? l[1] - TextWidth(c.glyphs, f->name, name) : l[1];
    float tx = l[3] == 2 ? l[1] - TextWidth(c.glyphs, f->title, title) : l[1];
    DrawText(img, c.glyphs, f->name, nx, l[2], name);
    DrawText(img, c.glyphs, f->title, tx, l[2] + 30, title);
  }
}

Image SelectBackground(const Content& c) {
  Image img(640, 480);
  Backdrop(img, c, c.Color("plate"), c.Color("night"));
  // The glow and rings are centred on the middle of the frame grid.
  Glow(img, Circle(333, 240, 60), 260, WithAlpha(c.Color("sky_mid"), 0.6f));
  for (float r : {120.0f, 150.0f, 200.0f})
    Stroke(img, Circle(333, 240, r), 1.5f, Solid(WithAlpha(c.Color("gold_dark"), 0.25f)));
  Fill(img, Rect(0, 40, 640, 100), Solid(WithAlpha(c.Color("ink"), 0.55f)));
  Fill(img, Rect(0, 98, 640, 100.5f), Solid(c.Color("gold_dark")));
  Fill(img, Rect(0, 39.5f, 640, 42), Solid(c.Color("gold_dark")));
  DrawTextCentred(img, c.glyphs, "SELECT YOUR FIGHTER", 320, 55, TitleStyle(c, 2.0f, 55));
  for (const auto& pos : kFacePos) {
    // Each frame is a 6 px plate around the 80 x 80 cell where the face tile is shown. The cell is
    // filled sky-to-night behind the face.
    Shape frame = RoundRect(pos[0] - 6, pos[1] - 6, pos[0] + 86, pos[1] + 86, 6);
    DrawPlate(img, frame, c, c.Color("plate_hi"), c.Color("night"), c.Color("gold"), pos[1] - 6, pos[1] + 86);
    Fill(img, Rect(pos[0], pos[1], pos[0] + 80, pos[1] + 80), Linear({0, pos[1]}, {0, pos[1] + 80}, {{0, c.Color("sky_mid")}, {1, c.Color("night")}}));
  }
  FighterLabels(img, c);
  // The fourth frame holds no fighter: a sealed emblem.
  float ex = kFacePos[3][0] + 40, ey = kFacePos[3][1] + 40;
  Stroke(img, Circle(ex, ey, 24), 3, Solid(WithAlpha(c.Color("gold_dark"), 0.8f)));
  Stroke(img, Polygon({{ex, ey - 18}, {ex + 16, ey + 10}, {ex - 16, ey + 10}}), 2.5f, Solid(WithAlpha(c.Color("gold_dark"), 0.8f)));
  Fill(img, Rect(0, 420, 640, 458), Solid(WithAlpha(c.Color("ink"), 0.55f)));
  TextStyle st = TitleStyle(c, 0.95f, 432);
  st.fill = Solid(c.Color("steel_hi"));
  DrawTextCentred(img, c.glyphs, "A  Decide      B  Cancel      Start  Menu", 320, 432, st);
  img.MakeOpaque();
  return img;
}

Image Faces(const Content& c) {
  Image img(320, 80);
  for (int tile = 0; tile < 4; ++tile) {
    // A slot with no fighter leaves its tile transparent. Each bust uses palette 0 with head
    // radius 21, centred slightly above the tile middle.
    const Fighter* f = BySlot(c, tile);
    Image face(80, 80);
    if (f) {
      Glow(face, Circle(40, 40, 18), 30, WithAlpha(f->palettes[0].aura, 0.5f));
      DrawBust(face, *f, f->palettes[0], c, 40, 33, 21, 1);
    }
    img.Paste(face, tile * 80, 0);
  }
  return img;
}

Image Cursor(const Content& c, int player, bool plate) {
  Image img(64, 64);
  Rgba col = c.Color(player == 1 ? "p1" : "p2"), dark = c.Color(player == 1 ? "p1_dark" : "p2_dark");
  // The plate variant is only a dark ring, with no colour and no tag.
  if (plate) {
    Fill(img, Circle(32, 32, 27), Radial({32, 32}, 28, {{0, WithAlpha(c.Color("ink"), 0.0f)}, {0.7f, WithAlpha(c.Color("ink"), 0.35f)}, {1, WithAlpha(c.Color("ink"), 0.7f)}}));
    Stroke(img, Circle(32, 32, 24), 6, Solid(WithAlpha(c.Color("ink"), 0.8f)));
    return img;
  }
  Stroke(img, Circle(32, 32, 24), 3.5f, Linear({0, 8}, {0, 56}, {{0, Mix(col, c.Color("text"), 0.4f)}, {1, col}}));
  for (int i = 0; i < 4; ++i) {
    // Ticks at 45, 135, 225 and 315 degrees, each running from 20 px in to 12 px from the centre.
    float a = i * kPi / 2 + kPi / 4;
    Vec2 o{32 + std::cos(a) * 20, 32 + std::sin(a) * 20}, in{32 + std::cos(a) * 12, 32 + std::sin(a) * 12};
    FillOutlined(img, Polyline({o, in}, 2.2f), Solid(col), c.Color("ink"), 1.0f);
  }
  // The tag sits top-left for player 1 and top-right for player 2.
  Shape tag = RoundRect(player == 1 ? 2 : 34, 2, player == 1 ? 30 : 62, 18, 4);
  FillOutlined(img, tag, Solid(dark), c.Color("ink"), 1.2f);
  TextStyle st;
  st.unit = 0.8f;
  st.halfWidth = 1.2f;
  st.rimWidth = 0;
  st.tracking = 1.5f;
  st.fill = Solid(c.Color("text"));
  DrawTextCentred(img, c.glyphs, player == 1 ? "1P" : "2P", player == 1 ? 16 : 48, 4.5f, st);
  return img;
}

// ---- loading screen ----

Image VsBackground(const Content& c) {
  Image img(640, 480);
  Cover(img, Linear({0, 0}, {640, 0}, {{0, c.Color("p1_dark")}, {0.47f, c.Color("crimson_dk")}, {0.53f, c.Color("night")}, {1, c.Color("p2_dark")}}));
  for (int i = 0; i < 40; ++i) {
    float y = Noise(i * 3.7f, 0.5f, 61) * 480, len = 80 + Noise(i * 1.3f, 2.5f, 62) * 200;
    // Even streaks start at the left edge and odd ones end at the right.
    float x = i % 2 ? 640 - len : 0;
    Fill(img, Polyline({{x, y}, {x + len, y}}, 0.8f + Noise(i * 5.1f, 1.0f, 63) * 1.5f), Solid(WithAlpha(c.Color("text"), 0.12f)));
  }
  Fill(img, Polygon({{300, 0}, {350, 0}, {340, 480}, {290, 480}}), Solid(WithAlpha(c.Color("gold"), 0.25f)));
  Fill(img, Polygon({{316, 0}, {330, 0}, {320, 480}, {306, 480}}), Solid(WithAlpha(c.Color("gold_hi"), 0.5f)));
  img.MakeOpaque();
  return img.Rotated180();  // the game draws it upside down
}

Image Light(const Content& c) {
  Image img(640, 480);
  for (int i = 0; i < 18; ++i) {
    float a = i * 2 * kPi / 18 + Noise(i * 1.9f, 0.2f, 71) * 0.2f, w = 0.05f + Noise(i * 2.7f, 0.4f, 72) * 0.06f;
    // The ray edges lie 520 px from the centre, past the 400 px to a corner, so every ray reaches
    // the picture's edge.
    Vec2 l{320 + std::cos(a - w) * 520, 240 + std::sin(a - w) * 520}, r{320 + std::cos(a + w) * 520, 240 + std::sin(a + w) * 520};
    Fill(img, Polygon({{320, 240}, l, r}), Radial({320, 240}, 420, {{0, WithAlpha(c.Color("gold_hi"), 0.55f)}, {1, WithAlpha(c.Color("ember"), 0.0f)}}));
  }
  return img;
}

// Fades the picture out towards x1, so a portrait ends softly before the screen centre.
void FadeRight(Image& img, float x0, float x1) {
  for (int y = 0; y < img.h; ++y)
    for (int x = int(x0); x < img.w; ++x) {
      // k is 1 at x0, falls linearly to 0 at x1 and stays 0 beyond it. Example: x0 330, x1 398
      // gives k = 0.5 at x 364. All four channels are scaled. x0 must differ from x1.
      float k = std::clamp((x1 - x) / (x1 - x0), 0.0f, 1.0f);
      Rgba& p = img.At(x, y);
      p = {p.r * k, p.g * k, p.b * k, p.a * k};
    }
}

Image Portrait(const Content& c, const Fighter& f, int palette) {
  Image img(640, 480);
  const FighterColors& pal = f.palettes[size_t(palette)];
  Glow(img, Ellipse(170, 250, 90, 160), 120, WithAlpha(pal.aura, 0.45f));
  DrawBust(img, f, pal, c, 170, 165, 88, 1);
  FadeRight(img, 330, 398);
  return img;
}

Image VsLogo(const Content& c) {
  Image img(240, 160);
  TextStyle st = TitleStyle(c, 7.0f, 30);
  st.squeeze = 0.9f;
  st.slant = 0.15f;
  st.tracking = 0.5f;
  st.halfWidth = 7.0f;
  st.rimWidth = 4.5f;
  st.fill = Linear({0, 28}, {0, 130}, {{0, c.Color("text")}, {0.4f, c.Color("gold_hi")}, {0.7f, c.Color("gold")}, {1, c.Color("ember")}});
  DrawTextCentred(img, c.glyphs, "VS", 120, 30, st);
  return img;
}

Image Flash(const Content& c) {
  Image img(320, 320);
  Fill(img, Circle(160, 160, 158), Radial({160, 160}, 158, {{0, c.Color("text")}, {0.25f, WithAlpha(c.Color("gold_hi"), 0.8f)}, {0.6f, WithAlpha(c.Color("ember"), 0.3f)}, {1, WithAlpha(c.Color("ember"), 0.0f)}}));
  return img;
}

// ---- winner screen (letterboxed by black bars at 0..100 and 380..480) ----

Image WinnerBackground(const Content& c) {
  Image img(640, 480);
  Image band(640, 280);
  Cover(band, Linear({0, 0}, {0, 280}, {{0, c.Color("sky_mid")}, {0.7f, c.Color("sky_low")}, {1, c.Color("sky_glow")}}));
  for (int i = 0; i < 12; ++i) {
    // Twelve rays spaced pi / 11 from -pi to 0, all pointing upwards. They fan from (470, 300),
    // which is below the band's 280 px height.
    float a = -kPi + i * kPi / 11;
    Fill(band, Polygon({{470, 300}, {470 + std::cos(a - 0.06f) * 700, 300 + std::sin(a - 0.06f) * 700}, {470 + std::cos(a + 0.06f) * 700, 300 + std::sin(a + 0.06f) * 700}}),
         Solid(WithAlpha(c.Color("gold_hi"), 0.12f)));
  }
  Fill(band, Rect(0, 0, 640, 3), Solid(c.Color("gold")));
  Fill(band, Rect(0, 277, 640, 280), Solid(c.Color("gold")));
  // The band is pasted between the letterbox bars, at rows 100..380.
  img.Paste(band, 0, 100);
  DrawTextCentred(img, c.glyphs, "WINNER", 470, 118, TitleStyle(c, 2.6f, 118));
  return img;
}

Image WinnerFace(const Content& c, const Fighter& f, int palette) {
  Image img(640, 480);
  const FighterColors& pal = f.palettes[size_t(palette)];
  Glow(img, Ellipse(160, 260, 80, 150), 110, WithAlpha(pal.aura, 0.5f));
  DrawBust(img, f, pal, c, 160, 170, 92, 1);
  return img;
}

constexpr float kWinX0 = 300, kWinY0 = 196, kWinX1 = 628, kWinY1 = 368;

Image MessageWindow(const Content& c) {
  Image img(640, 480);
  Shape win = RoundRect(kWinX0, kWinY0, kWinX1, kWinY1, 10);
  Fill(img, Grow(win, 3), Solid(c.Color("ink")));
  Fill(img, Grow(win, 1.5f), Solid(c.Color("gold")));
  Fill(img, win, Linear({0, kWinY0}, {0, kWinY1}, {{0, WithAlpha(c.Color("plate"), 0.92f)}, {1, WithAlpha(c.Color("night"), 0.92f)}}));
  // A rule 40 px under the window top separates the name from the quote.
  Fill(img, Rect(kWinX0 + 14, kWinY0 + 40, kWinX1 - 14, kWinY0 + 41.5f), Solid(WithAlpha(c.Color("gold_dark"), 0.9f)));
  return img;
}

Image Message(const Content& c, const Fighter& f) {
  Image img(640, 480);
  TextStyle name = TitleStyle(c, 1.35f, kWinY0 + 12);
  DrawText(img, c.glyphs, f.name, kWinX0 + 18, kWinY0 + 12, name);
  TextStyle st;
  st.unit = 1.0f;
  st.halfWidth = 1.05f;
  st.rimWidth = 0.9f;
  st.tracking = 2.2f;
  st.rim = c.Color("ink");
  st.fill = Solid(c.Color("text"));
  // Quote lines start 56 px below the window top and are spaced 30 px apart.
  float y = kWinY0 + 56;
  for (const std::string& line : f.quote) {
    DrawText(img, c.glyphs, line, kWinX0 + 20, y, st);
    y += 30;
  }
  return img;
}

// Only single digits 0..9 map to their characters.
char Digit(int v) { return char('0' + v); }

}  // namespace

void WriteSelect(Output& out, const Content& c) {
  out.Png("grp/chrselect/bg.png", SelectBackground(c));
  out.Png("grp/chrselect/face.png", Faces(c));
  for (int p = 1; p <= 2; ++p) {
    out.Png(std::string("grp/chrselect/cursor") + Digit(p) + ".png", Cursor(c, p, false));
    out.Png(std::string("grp/chrselect/cursor") + Digit(p) + "_p.png", Cursor(c, p, true));
  }
}

void WriteVsDemo(Output& out, const Content& c) {
  out.Png("grp/vsdemo/bg.png", VsBackground(c));
  out.Png("grp/vsdemo/light.png", Light(c));
  out.Png("grp/vsdemo/vs.png", VsLogo(c));
  out.Png("grp/vsdemo/flash.png", Flash(c));
  // Each fighter gets two portraits, chr0<slot>_<palette>. Portrait reads palettes[pal], so every
  // fighter needs at least two palettes.
  for (const Fighter& f : c.fighters)
    for (int pal = 0; pal < 2; ++pal)
      out.Png(std::string("grp/vsdemo/chr0") + Digit(f.slot) + "_" + Digit(pal) + ".png", Portrait(c, f, pal));
}

void WriteWinner(Output& out, const Content& c) {
  out.Png("grp/winner/winner.png", WinnerBackground(c));
  out.Png("grp/winner/window.png", MessageWindow(c));
  for (const Fighter& f : c.fighters) {
    std::string stem = std::string("grp/winner/chr0") + Digit(f.slot);
    // Two winner faces per fighter, one for each palette, and one quote picture.
    for (int pal = 0; pal < 2; ++pal) out.Png(stem + "face0" + Digit(pal) + ".png", WinnerFace(c, f, pal));
    out.Png(stem + "mes00.png", Message(c, f));
  }
}

}  // namespace datagen
