// The default font: FreeType glyphs composed into one scratch picture per string, which then goes
// through the compositor like any picture (blend mode, brightness and depth apply).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "compositor.h"
#include "kit/text.h"
#include "kit/types.h"

namespace kit {
namespace {

// Japanese-capable faces first: the loading screen writes a fullwidth percent sign.
constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The style value is a bit set: 3 asks for both smooth glyphs and the dark edge.
constexpr int kStyleSmooth = 1;  // anti-aliased
constexpr int kStyleEdged = 2;   // a one-pixel dark edge around every glyph
// Codepoints past this count are dropped by DecodeUtf8.
constexpr int kMaxCodepoints = 512;

// `left` and `top` place the bitmap relative to the pen and the baseline; `advance` is in whole
// pixels; `coverage` holds width*height values from 0 to 255.
struct Glyph {
  int left = 0, top = 0, width = 0, height = 0, advance = 0;
  std::vector<uint8_t> coverage;
};

// The glyph cache is keyed by codepoint only, so every setter that changes size, weight or style
// empties it.
struct Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Set on the first OpenFace call, so a face that cannot be found is looked for only once.
  bool tried = false;
  int size = 16;
  int weight = 0;
  int style = kStyleSmooth;
  std::unordered_map<uint32_t, Glyph> glyphs;

  ~Font() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

Font& TheFont() {
  static Font font;
  return font;
}

bool OpenFace(Font& font) {
  if (font.tried) return font.face != nullptr;
  font.tried = true;
  if (FT_Init_FreeType(&font.library) != 0) return false;
  const char* chosen = std::getenv("KORVANE_FONT");
  // The face named in KORVANE_FONT wins when it loads; otherwise the candidate paths are tried in
  // order.
  if (chosen != nullptr && FT_New_Face(font.library, chosen, 0, &font.face) == 0) return true;
  for (const char* path : kFontCandidates) {
    if (FT_New_Face(font.library, path, 0, &font.face) == 0) return true;
  }
  font.face = nullptr;
  return false;
}

// A fullwidth form the face lacks falls back to its ASCII twin rather than a box.
FT_UInt GlyphIndex(FT_Face face, uint32_t codepoint) {
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  // Fullwidth forms lie 0xFEE0 above ASCII: U+FF05 (fullwidth percent) falls back to U+0025.
  if (index == 0 && codepoint >= 0xFF01 && codepoint <= 0xFF5E) {
    index = FT_Get_Char_Index(face, codepoint - 0xFEE0);
  }
  return index;
}

void CopyBitmap(const FT_Bitmap& bitmap, Glyph& glyph) {
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0);
  // A bottom-up bitmap (negative pitch) is not copied; the glyph keeps its size but its coverage
  // stays all zero.
  if (bitmap.pitch < 0) return;
  for (int y = 0; y < glyph.height; ++y) {
    const uint8_t* row = bitmap.buffer + size_t(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      // Mono bitmaps pack eight pixels per byte with the high bit first: x = 10 reads bit 5 of
      // byte 1.
      const uint8_t value = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      glyph.coverage[size_t(y) * glyph.width + x] = value;
    }
  }
}

const Glyph& LoadGlyph(Font& font, uint32_t codepoint) {
  auto found = font.glyphs.find(codepoint);
  if (found != font.glyphs.end()) return found->second;
  // The entry is added before loading, so a glyph that fails to load or render is cached as empty,
  // with zero advance.
  Glyph& glyph = font.glyphs[codepoint];
  const bool smooth = font.style & kStyleSmooth;
  FT_GlyphSlot slot = font.face->glyph;
  const FT_Int32 flags = smooth ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(font.face, GlyphIndex(font.face, codepoint), flags) != 0) return glyph;
  FT_Pos extra = 0;
  if (font.weight > 2 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Weights above 2 thicken the outline by a 26.6 fixed-point amount: weight 5 at size 16 gives
    // 3*16*64/30 = 102, about 1.6 pixels.
    extra = FT_Pos(font.weight - 2) * font.size * 64 / 30;
    FT_Outline_Embolden(&slot->outline, extra);
  }
  if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return glyph;
  }
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // The embolden width widens the advance too, and adding 32 before the shift rounds 26.6 units to
  // the nearest pixel.
  glyph.advance = int((slot->advance.x + extra + 32) >> 6);
  CopyBitmap(slot->bitmap, glyph);
  return glyph;
}

// Malformed sequences become U+FFFD, one per bad byte.
int DecodeUtf8(const char* text, uint32_t* out, int capacity) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int count = 0;
  while (*p != 0 && count < capacity) {
    const uint8_t lead = *p;
    // The lead byte's high bits give the number of continuation bytes; a lead byte that matches
    // none of the forms gives -1.
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    uint32_t codepoint = extra == 0   ? lead
                         : extra == 1 ? lead & 0x1F
                         : extra == 2 ? lead & 0x0F
                                      : lead & 0x07;
    int used = 1;
    // The terminating zero is not a continuation byte, so a sequence cut short at the end of the
    // string stops here without reading past it.
    for (; extra > 0 && used <= extra && (p[used] & 0xC0) == 0x80; ++used) {
      // Worked: C3 A9 gives 0x03 from the lead byte, then 0x03 << 6 | 0x29 = 0xE9.
      codepoint = codepoint << 6 | (p[used] & 0x3F);
    }
    if (extra < 0 || used != extra + 1) {
      codepoint = 0xFFFD;
      used = 1;
    }
    out[count++] = codepoint;
    p += used;
  }
  return count;
}

struct Layout {
  // The box starts at all zeros, so it always includes the pen start; left and top can go
  // negative.
  int left, top, right, bottom;  // ink box relative to the pen start on the line's top
};

struct Scratch {
  std::vector<uint8_t> fill, edge, across;
  picture::Picture picture;
};

Layout Measure(Font& font, const uint32_t* text, int count, int ascent) {
  Layout box{0, 0, 0, 0};
  int pen = 0;
  for (int i = 0; i < count; ++i) {
    const Glyph& glyph = LoadGlyph(font, text[i]);
    if (glyph.width > 0 && glyph.height > 0) {
      box.left = std::min(box.left, pen + glyph.left);
      // Glyph tops count up from the baseline; subtracting from the ascent turns them into rows
      // below the line's top, so a glyph with top 12 at ascent 14 starts on row 2.
      box.top = std::min(box.top, ascent - glyph.top);
      box.right = std::max(box.right, pen + glyph.left + glyph.width);
      box.bottom = std::max(box.bottom, ascent - glyph.top + glyph.height);
    }
    pen += glyph.advance;
  }
  return box;
}

// Where the scratch picture sits on the screen: the part of the ink (and its edge) that can show,
// one pixel wider than the screen so a clipped glyph's edge still sees its neighbours.
struct Canvas {
  int left, top, width, height;
};

bool CanvasFor(const Layout& ink, int margin, int64_t x, int64_t y, Canvas& out) {
  // The sums are made in 64 bits so that extreme x or y values cannot overflow; text drawn at x =
  // -20 with ink from 0 and a margin of 1 is cut to start at -1.
  const int64_t left = std::max<int64_t>(x + ink.left - margin, -1);
  const int64_t top = std::max<int64_t>(y + ink.top - margin, -1);
  const int64_t right = std::min<int64_t>(x + ink.right + margin, kScreenWidth + 1);
  const int64_t bottom = std::min<int64_t>(y + ink.bottom + margin, kScreenHeight + 1);
  // Text with no ink, or whose canvas lies wholly off the screen, draws nothing.
  if (ink.right <= ink.left || left >= right || top >= bottom) return false;
  out = {int(left), int(top), int(right - left), int(bottom - top)};
  return true;
}

// Glyph coverage into the canvas plane; (originX, originY) is the pen start on the line's top,
// relative to the canvas.
void StampCoverage(Font& font, const uint32_t* text, int count, int ascent, int64_t originX,
                   int64_t originY, const Canvas& canvas, std::vector<uint8_t>& fill) {
  int64_t pen = originX;
  for (int i = 0; i < count; ++i) {
    const Glyph& glyph = LoadGlyph(font, text[i]);
    const int64_t left = pen + glyph.left, top = originY + ascent - glyph.top;
    for (int y = std::max<int64_t>(0, -top); y < glyph.height && top + y < canvas.height; ++y) {
      uint8_t* row = fill.data() + size_t(top + y) * canvas.width;
      for (int x = std::max<int64_t>(0, -left); x < glyph.width && left + x < canvas.width; ++x) {
        uint8_t& cell = row[left + x];
        // Overlapping glyphs keep the larger coverage instead of adding, so a shared pixel never
        // goes past 255.
        cell = std::max(cell, glyph.coverage[size_t(y) * glyph.width + x]);
      }
    }
    pen += glyph.advance;
  }
}

// The most of each pixel's 3x3 neighbourhood: the most of three across, then of three down.
void Dilate(const std::vector<uint8_t>& fill, int width, int height, Scratch& planes) {
  std::vector<uint8_t>& across = planes.across;
  across.resize(fill.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = fill.data() + size_t(y) * width;
    uint8_t* out = across.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      // Indices are clamped at the edges, so border pixels reuse themselves instead of reading
      // outside the plane.
      out[x] = std::max({in[std::max(x - 1, 0)], in[x], in[std::min(x + 1, width - 1)]});
    }
  }
  planes.edge.resize(fill.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* up = across.data() + size_t(std::max(y - 1, 0)) * width;
    const uint8_t* row = across.data() + size_t(y) * width;
    const uint8_t* down = across.data() + size_t(std::min(y + 1, height - 1)) * width;
    uint8_t* out = planes.edge.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x) out[x] = std::max({up[x], row[x], down[x]});
  }
}

// The glyph colour over its dark edge, as straight alpha.
void Compose(const Scratch& planes, bool edged, Color colour, picture::Picture& out) {
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint32_t c = planes.fill[i];
    const uint32_t e = edged ? planes.edge[i] : 0;
    // The glyph lies over the edge: a = c + e*(1 - c), with 255 as one.
    const uint32_t a = c + (e * (255 - c) + 127) / 255;
    // Where no edge shows through, the division gives the colour itself: only edge pixels pay.
    uint32_t rgb = a == c && a != 0 ? colour & 0xFFFFFF : 0;
    if (a != c) {
      for (int shift = 0; shift <= 16; shift += 8) {
        // Dividing by `a` turns colour-times-coverage back into straight alpha: c = 128 over a
        // full edge gives a = 255, and a red of 255 becomes 128.
        rgb |= (((colour >> shift & 0xFF) * c + a / 2) / a) << shift;
      }
    }
    out.pixels[i] = a << 24 | rgb;
  }
}

}  // namespace

// Sizes are clamped to 1..256 pixels; the cache is emptied because its glyphs were rendered at the
// old size.
int SetDefaultFontSize(int pixels) {
  Font& font = TheFont();
  font.size = std::clamp(pixels, 1, 256);
  font.glyphs.clear();
  return 0;
}

int SetDefaultFontWeight(int weight) {
  Font& font = TheFont();
  font.weight = std::clamp(weight, 0, 9);
  font.glyphs.clear();
  return 0;
}

int SetDefaultFontStyle(int style) {
  Font& font = TheFont();
  // Any value is kept as it is; only the bits kStyleSmooth and kStyleEdged are looked at.
  font.style = style;
  font.glyphs.clear();
  return 0;
}

int DrawTextFormatted(int x, int y, Color colour, const char* formatUtf8, ...) {
  Font& font = TheFont();
  if (formatUtf8 == nullptr || !OpenFace(font)) return -1;
  char text[2048];
  va_list args;
  va_start(args, formatUtf8);
  // Formatted text longer than the buffer is cut off at 2047 bytes.
  std::vsnprintf(text, sizeof text, formatUtf8, args);
  va_end(args);
  uint32_t codepoints[kMaxCodepoints];
  const int count = DecodeUtf8(text, codepoints, kMaxCodepoints);
  // The size is set again on every call because the setters only change `font.size` and empty the
  // cache.
  if (FT_Set_Pixel_Sizes(font.face, 0, FT_UInt(font.size)) != 0) return -1;
  // The ascender is in 26.6 fixed point; the shift gives whole pixels.
  const int ascent = int(font.face->size->metrics.ascender >> 6);
  const Layout ink = Measure(font, codepoints, count, ascent);
  // The edged style grows the ink box by one pixel on each side so the dilated edge has room.
  const int margin = font.style & kStyleEdged ? 1 : 0;
  Canvas canvas;
  if (!CanvasFor(ink, margin, x, y, canvas)) return 0;
  // Kept from call to call so its buffers are reused instead of allocated for each string.
  static Scratch scratch;
  scratch.fill.assign(size_t(canvas.width) * canvas.height, 0);
  // The pen start relative to the canvas, so a canvas clipped on the left shifts the glyphs left
  // by the same amount.
  StampCoverage(font, codepoints, count, ascent, int64_t{x} - canvas.left, int64_t{y} - canvas.top,
                canvas, scratch.fill);
  if (margin != 0) Dilate(scratch.fill, canvas.width, canvas.height, scratch);
  scratch.picture.width = canvas.width;
  scratch.picture.height = canvas.height;
  scratch.picture.opaque = false;
  // One straight-alpha pixel for each coverage cell, in the same row-major order.
  scratch.picture.pixels.resize(scratch.fill.size());
  Compose(scratch, margin != 0, colour, scratch.picture);
  compositor::DrawPictureAt(scratch.picture, canvas.left, canvas.top, true);
  return 0;
}

}  // namespace kit
