/*
 * Maps single bytes to tiles of FontGlyphs and draws strings with them at a fixed 20-pixel pitch.
 * DrawFontText finds the left edge from the alignment, then steps a pen along the string, asking
 * FontTileOf for each byte and skipping bytes that have no tile.
 */
#include "game/font.h"

#include <cstring>

#include "game/resources.h"
#include "kit/kit.h"

constexpr int kPitch = 20;

int FontTileOf(unsigned char c) {
  static const char kPunctuation[] = ".,:;^";
  static const char kSymbols[] = "!?#$%&_()<>/*-+=";
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return 1 + (c - 'A');
  if (c >= '0' && c <= '9') return 27 + (c - '0');
  if (c >= 'a' && c <= 'z') return 43 + (c - 'a');
  // Checked before the strchr searches, because otherwise either table would match the terminator
  // and yield a tile.
  if (c == 0) return -1;
  if (const char* p = std::strchr(kPunctuation, c)) return 37 + static_cast<int>(p - kPunctuation);
  if (const char* p = std::strchr(kSymbols, c)) return 70 + static_cast<int>(p - kSymbols);
  return -1;
}

void DrawFontText(int x, int y, const char* text, int align, float scale) {
  long long length = static_cast<long long>(std::strlen(text));
  long long left = x;
  // Centring four characters at x 320 gives left 280.
  if (align == AlignCentre) left -= length * (kPitch / 2);
  if (align == AlignRight) left -= length * kPitch;
  int width = 0;
  int height = 0;
  kit::GetImageSize(FontGlyphs[0], &width, &height);
  long long pen = left + width / 2;
  int centreY = y + height / 2;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;
       ++p, pen += kPitch) {
    if (*p & 0x80) break;
    int tile = FontTileOf(*p);
    if (tile >= 0)
      kit::DrawImageRotated(static_cast<int>(pen), centreY, scale, 0.0, FontGlyphs[tile], 1, 0);
  }
}
