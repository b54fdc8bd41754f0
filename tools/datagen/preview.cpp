/*
 * Composes mock-ups of the game's screens from the pictures of a written data root. LoadPng turns
 * each file into a premultiplied Image, and Draw stretches, mirrors, blends or adds it onto a 640
 * by 480 canvas; At, Box and Text build on Draw. Each screen function loads what it needs through
 * Data and layers it in drawing order. WritePreview makes every screen opaque, writes it, and
 * pastes a half-size copy into a contact sheet.
 */
#include "preview.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "output.h"

namespace datagen {
namespace {

Image LoadPng(const std::string& path) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  // The simplified libpng read API is told to return 8-bit straight RGBA whatever the file's own
  // format is.
  if (!png_image_begin_read_from_file(&pi, path.c_str())) throw std::runtime_error("cannot read " + path);
  pi.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, buf.data(), 0, nullptr)) throw std::runtime_error("cannot decode " + path);
  Image img(int(pi.width), int(pi.height));
  for (size_t i = 0; i < img.px.size(); ++i) {
    // Colours are multiplied by alpha because Image pixels are premultiplied.
    float a = buf[i * 4 + 3] / 255.0f;
    img.px[i] = {buf[i * 4] / 255.0f * a, buf[i * 4 + 1] / 255.0f * a, buf[i * 4 + 2] / 255.0f * a, a};
  }
  return img;
}

// Draws src (or its rectangle sx, sy, sw, sh) stretched onto dst's rectangle, optionally
// mirrored, alpha-blended at the given opacity or added (light) at it.
struct Blit {
  // A width or height of -1 stands for the whole source picture.
  int sx = 0, sy = 0, sw = -1, sh = -1;
  bool mirror = false, add = false;
  float opacity = 1.0f;
};

// Samples the source at each target pixel centre by nearest neighbour. For x = 10.5 and w = 20,
// columns 10 to 30 are visited; column 10 gives u = 0 and column 30 gives u = 1, which is
// rejected, so exactly 20 columns are drawn.
void Draw(Image& dst, const Image& src, float x, float y, float w, float h, Blit b = {}) {
  int sw = b.sw < 0 ? src.w : b.sw, sh = b.sh < 0 ? src.h : b.sh;
  for (int ty = int(std::floor(y)); ty < int(std::ceil(y + h)); ++ty) {
    for (int tx = int(std::floor(x)); tx < int(std::ceil(x + w)); ++tx) {
      if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
      float u = (tx + 0.5f - x) / w, v = (ty + 0.5f - y) / h;
      if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
      if (b.mirror) u = 1 - u;
      // The index is clamped to the last source pixel in case u * sw rounds up to sw.
      int px = b.sx + std::min(sw - 1, int(u * sw)), py = b.sy + std::min(sh - 1, int(v * sh));
      Rgba s = src.At(px, py);
      Rgba& d = dst.At(tx, ty);
      if (b.add) {
        // Additive drawing brightens the colour channels, capped at 1, and leaves the target's
        // alpha as it was.
        d = {std::min(1.0f, d.r + s.r * b.opacity), std::min(1.0f, d.g + s.g * b.opacity), std::min(1.0f, d.b + s.b * b.opacity), d.a};
      } else {
        // Premultiplied "over": the source, scaled by opacity, covers the target by its scaled
        // alpha.
        float k = 1 - s.a * b.opacity;
        d = {s.r * b.opacity + d.r * k, s.g * b.opacity + d.g * k, s.b * b.opacity + d.b * k, s.a * b.opacity + d.a * k};
      }
    }
  }
}

// Draws the picture, or its chosen rectangle, at its natural size.
void At(Image& dst, const Image& src, float x, float y, Blit b = {}) {
  Draw(dst, src, x, y, float(b.sw < 0 ? src.w : b.sw), float(b.sh < 0 ? src.h : b.sh), b);
}

void Box(Image& dst, int x0, int y0, int x1, int y1, Rgba c) {
  // The rectangle is half-open and clipped to the image; blending at full coverage makes c's alpha
  // act as the opacity.
  for (int y = std::max(0, y0); y < std::min(dst.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(dst.w, x1); ++x) dst.Blend(x, y, c, 1);
}

// Maps a character to its cell in the font sheet: space 0, A-Z 1..26, 0-9 27..36, ".,:;^" 37..41,
// a-z 43..68, and the punct list 70..85; anything else gives -1. Cells 42 and 69 are never
// returned.
int FontTile(char ch) {
  static const std::string punct = "!?#$%&_()<>/*-+=";
  if (ch == ' ') return 0;
  if (ch >= 'A' && ch <= 'Z') return 1 + ch - 'A';
  if (ch >= '0' && ch <= '9') return 27 + ch - '0';
  if (std::string(".,:;^").find(ch) != std::string::npos) return 37 + int(std::string(".,:;^").find(ch));
  if (ch >= 'a' && ch <= 'z') return 43 + ch - 'a';
  size_t p = punct.find(ch);
  return p == std::string::npos ? -1 : 70 + int(p);
}

// The game's bitmap text: 20-pixel pitch, aligned left (0), centred (1) or right (2).
void Text(Image& dst, const Image& font, int x, int y, const std::string& s, int align) {
  int n = int(s.size());
  // Centring shifts by half the text width of n * 20 pixels; right alignment shifts by all of it.
  if (align == 1) x -= n * 10;
  if (align == 2) x -= n * 20;
  for (char ch : s) {
    // Tile 0 (space) and -1 (unknown) draw nothing but still advance the pen.
    int t = FontTile(ch);
    // The sheet is 43 cells of 20 by 32 pixels per row, so 'a' (43) is read from (0, 32) and 'Z'
    // (26) from (520, 0).
    if (t > 0) At(dst, font, float(x), float(y), {t % 43 * 20, t / 43 * 32, 20, 32});
    x += 20;
  }
}

struct Data {
  std::string root;
  // Every call reads and decodes the file again; nothing is cached.
  Image Get(const std::string& rel) const { return LoadPng(root + "/" + rel); }
};

// Life bars, frame rate, round lamps, names and tallies, drawn as the battle HUD does.
void TopHud(Image& s, const Data& d, const Image& font) {
  Image plate = d.Get("grp/battle/guage.png"), red = d.Get("grp/battle/life_red.png"), life = d.Get("grp/battle/life.png");
  At(s, plate, 0, 0);
  // The right half reuses the left plate, mirrored, starting at the centre line.
  At(s, plate, 320, 0, {.mirror = true});
  Draw(s, red, 38, 37, 260, 17);
  Draw(s, red, 342, 37, 260, 17, {.mirror = true});
  // The red bar spans the full 260 pixels from x 38 to 298, while the left life covers only its
  // last 180, so the left side shows lost life next to the centre.
  Draw(s, life, 298 - 180, 37, 180, 17);
  Draw(s, life, 342, 37, 260, 17);
  Text(s, font, 320, 30, "60", 1);
  Image on = d.Get("grp/battle/point1.png"), off = d.Get("grp/battle/point0.png");
  for (int i = 0; i < 3; ++i) {
    // Only the first left lamp is lit; lamps step 20 pixels outward from the centre.
    At(s, i < 1 ? on : off, float(265 - 20 * i), 65, {.mirror = true});
    At(s, off, float(363 + 20 * i), 65, {.mirror = true});
  }
  Text(s, font, 60, 0, "Nerevi", 0);
  Text(s, font, 580, 0, "Qoru", 2);
  Text(s, font, 280, 2, "2win", 2);
  Text(s, font, 360, 0, "1win", 0);
}

void Combo(Image& s, const Data& d, const Image& font) {
  At(s, d.Get("grp/battle/hit.png"), 500, 100);
  Image c0 = d.Get("grp/battle/count0.png"), c1 = d.Get("grp/battle/count1.png");
  const int digits[3] = {7, 1, 0};
  // i = 0 is the rightmost digit and uses count0.png, the rest count1.png; each digit is a 38 by
  // 70 cell cut from the strip, so the row reads 0, 1, 7 from left to right.
  for (int i = 0; i < 3; ++i) At(s, i == 0 ? c0 : c1, float(341 + 114 - 38 * i), 87, {.sx = digits[i] * 38, .sy = 0, .sw = 38, .sh = 70});
  Text(s, font, 591, 150, "0840 Damage", 2);
}

void Gauges(Image& s, const Data& d) {
  Image bar = d.Get("grp/battle/sp_g.png"), glow = d.Get("grp/battle/sp_g_e.png");
  Draw(s, bar, 224 - 100, 450, 100, 14, {.mirror = true});
  Draw(s, bar, 416, 450, 138, 14);
  for (int k = 1; k <= 4; ++k) {
    // Two glow lamps are added on the left and four on the right, 35 pixels apart.
    if (k <= 2) At(s, glow, float(227 - 35 * k), 451, {.add = true});
    At(s, glow, float(381 + 35 * k), 451, {.add = true});
  }
  Image frame = d.Get("grp/battle/guage_f.png");
  At(s, frame, 0, 0);
  At(s, frame, 320, 0, {.mirror = true});
  At(s, d.Get("grp/battle/sp_chance0.png"), 226, 449);
  At(s, d.Get("grp/battle/sp_chance1.png"), 363, 449);
}

// The loading-screen portraits stand in for the fighters.
Image Battle(const Data& d) {
  Image s(640, 480);
  Image font = d.Get("grp/font.png");
  At(s, d.Get("grp/bg00.png"), -240, -10);
  Box(s, 0, 420, 640, 421, {0, 0, 0, 1});
  TopHud(s, d, font);
  Draw(s, d.Get("grp/vsdemo/chr00_0.png"), 60, 180, 320, 240);
  Draw(s, d.Get("grp/vsdemo/chr03_0.png"), 260, 180, 320, 240, {.mirror = true});
  Combo(s, d, font);
  Draw(s, d.Get("grp/hitmark.png"), 340, 260, 96, 96, {.add = true, .opacity = 200 / 255.0f});
  Gauges(s, d);
  return s;
}

Image Select(const Data& d) {
  Image s(640, 480);
  At(s, d.Get("grp/chrselect/bg.png"), 0, 0);
  Image faces = d.Get("grp/chrselect/face.png");
  const int pos[3][3] = {{0, 227, 147}, {1, 333, 147}, {3, 333, 253}};
  for (const auto& p : pos) At(s, faces, float(p[1]), float(p[2]), {.sx = p[0] * 80, .sy = 0, .sw = 80, .sh = 80});
  for (int p = 1; p <= 2; ++p) {
    float cx = p == 1 ? 266 : 372, cy = 186;
    At(s, d.Get("grp/chrselect/cursor" + std::to_string(p) + "_p.png"), cx - 32, cy - 32);
    At(s, d.Get("grp/chrselect/cursor" + std::to_string(p) + ".png"), cx - 32, cy - 32);
  }
  return s;
}

Image Loading(const Data& d) {
  Image s(640, 480);
  At(s, d.Get("grp/vsdemo/bg.png").Rotated180(), 0, 0);
  Image light = d.Get("grp/vsdemo/light.png");
  At(s, light, 0, 0, {.add = true, .opacity = 0.6f});
  At(s, light.Rotated180(), 0, 0, {.add = true, .opacity = 0.4f});
  At(s, d.Get("grp/vsdemo/chr01_0.png"), -15, 0);
  At(s, d.Get("grp/vsdemo/chr01_1.png"), 15, 0, {.mirror = true});
  Image flash = d.Get("grp/vsdemo/flash.png");
  At(s, flash, 160, 80, {.add = true, .opacity = 200 / 255.0f});
  At(s, d.Get("grp/vsdemo/vs.png"), 200, 160);
  return s;
}

Image Winner(const Data& d) {
  Image s(640, 480);
  Box(s, 0, 0, 640, 480, {0, 0, 0, 1});
  At(s, d.Get("grp/winner/winner.png"), 0, 0);
  At(s, d.Get("grp/winner/chr03face00.png"), 0, 0);
  At(s, d.Get("grp/winner/window.png"), 0, 0);
  At(s, d.Get("grp/winner/chr03mes00.png"), 0, 0);
  return s;
}

Image Menu(const Data& d) {
  Image s = Battle(d);
  // Dims the battle screen to 45% and forces it opaque as the backdrop of the menu.
  for (auto& p : s.px) p = {p.r * 0.45f, p.g * 0.45f, p.b * 0.45f, 1};
  Image font = d.Get("grp/font.png");
  const char* items[] = {"VERSUS CPU", "VERSUS PLAYER", "TRAINING", "REPLAY", "OPTION", "EXIT"};
  // With six items y0 is (15 - 6) * 16 = 144, so the panel spans y 134 to 346 around the screen
  // centre and the highlight box sits on the second item's row.
  int count = 6, y0 = (15 - count) * 16;
  Box(s, 100, 240 - count * 16 - 10, 540, 240 + count * 16 + 10, {0, 0, 0, 0.5f});
  Box(s, 110, y0 + 32, 530, y0 + 64, {1, 1, 1, 0.5f});
  Text(s, font, 320, y0 - 64, " - Korvane - ", 1);
  for (int i = 0; i < count; ++i) Text(s, font, 320, y0 + 32 * i, items[i], 1);
  Text(s, font, 320, 420, "BGMvolume  < 75% >  #$&*+=?!", 1);
  Text(s, font, 320, 446, "jumpy quiz: 0123456789", 1);
  return s;
}

// Both palettes of every loading-screen portrait, at half size.
Image Roster(const Data& d) {
  Image s(640, 480);
  Box(s, 0, 0, 640, 480, {0.2f, 0.2f, 0.25f, 1});
  const char* slots[] = {"00", "01", "03"};
  for (int col = 0; col < 3; ++col)
    for (int pal = 0; pal < 2; ++pal)
      Draw(s, d.Get(std::string("grp/vsdemo/chr") + slots[col] + "_" + char('0' + pal) + ".png"), col * 213.0f + 6,
           pal * 240.0f, 200, 240, {.sx = 0, .sy = 0, .sw = 400, .sh = 480});
  return s;
}

// The small pictures at three times their size over a checkerboard, to judge edges and alpha.
Image Parts(const Data& d) {
  Image s(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s.At(x, y) = (x / 12 + y / 12) % 2 ? Rgba{0.35f, 0.35f, 0.4f, 1} : Rgba{0.55f, 0.55f, 0.6f, 1};
  const char* names[] = {"grp/hitmark.png", "grp/battle/point0.png", "grp/battle/point1.png", "grp/battle/hit.png",
                         "grp/battle/sp_chance0.png", "grp/battle/sp_chance1.png", "grp/battle/sp_g_e.png",
                         "grp/battle/sp_g.png", "grp/chrselect/cursor1.png", "grp/chrselect/cursor2_p.png"};
  float x = 4, y = 4, rowH = 0;
  for (const char* n : names) {
    Image img = d.Get(n);
    float w = img.w * 3.0f, h = img.h * 3.0f;
    // Pictures flow left to right with 6-pixel gaps and wrap to a new row when one would pass x
    // 636; each row is as tall as its tallest picture.
    if (x + w > 636) x = 4, y += rowH + 6, rowH = 0;
    Draw(s, img, x, y, w, h);
    x += w + 6;
    rowH = std::max(rowH, h);
  }
  Image font = d.Get("grp/font.png");
  // The top 430 by 64 pixels of the font sheet are stretched to the full 640 width, keeping their
  // aspect ratio.
  Draw(s, font, 4, y + rowH + 6, 640, 64 * 640 / 430.0f, {.sx = 0, .sy = 0, .sw = 430, .sh = 64});
  return s;
}

}  // namespace

int WritePreview(const std::string& dataDir, const std::string& outDir) {
  Data d{dataDir};
  Output out(outDir);
  const std::pair<const char*, Image (*)(const Data&)> screens[] = {
      {"battle", Battle}, {"select", Select}, {"loading", Loading}, {"winner", Winner}, {"menu", Menu}, {"parts", Parts}, {"roster", Roster}};
  // The sheet holds two columns of four 320 by 240 cells; the seven screens fill them in order,
  // leaving the last cell empty.
  Image sheet(640, 4 * 240);  // the screens at half size
  int i = 0;
  for (const auto& [name, make] : screens) {
    Image img = make(d);
    img.MakeOpaque();
    out.Png(std::string(name) + ".png", img);
    sheet.Paste(img.Resized(320, 240), i % 2 * 320, i / 2 * 240);
    ++i;
  }
  // The empty cell would otherwise stay transparent.
  sheet.MakeOpaque();
  out.Png("sheet.png", sheet);
  std::printf("korvane-datagen: preview written to %s\n", outDir.c_str());
  return 0;
}

}  // namespace datagen
