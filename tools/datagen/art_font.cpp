#include <algorithm>

#include "art.h"

namespace datagen {

char FontTileChar(int tile) {
  static const char kPunct[] = "!?#$%&_()<>/*-+=";
  if (tile >= 1 && tile <= 26) return char('A' + tile - 1);
  if (tile >= 27 && tile <= 36) return char('0' + tile - 27);
  if (tile >= 37 && tile <= 41) return ".,:;^"[tile - 37];
  if (tile >= 43 && tile <= 68) return char('a' + tile - 43);
  if (tile >= 70 && tile <= 85) return kPunct[tile - 70];
  return 0;
}

// 86 tiles of 20 x 32: light lettering with a dark rim so it reads on the dimmed menu captures,
// on the white highlight bar and over the stage alike.
void WriteFont(Output& out, const Content& c) {
  constexpr int kTileW = 20, kTileH = 32, kAcross = 43;
  Image img(kTileW * kAcross, kTileH * 2);
  TextStyle st;
  st.unit = 1.4f;
  st.halfWidth = 1.3f;
  st.rimWidth = 1.15f;
  st.rim = c.Color("ink");
  for (int tile = 0; tile < 86; ++tile) {
    char ch = FontTileChar(tile);
    auto it = c.glyphs.find(ch);
    if (!ch || it == c.glyphs.end()) continue;
    float cx = float(tile % kAcross * kTileW) + kTileW / 2.0f;
    float top = float(tile / kAcross * kTileH) + 5.0f;
    st.fill = Linear({0, top}, {0, top + 14 * st.unit}, {{0, c.Color("text")}, {0.55f, c.Color("text")}, {1, c.Color("text_lo")}});
    // Wide shapes are narrowed so their rim stays off the tile's side columns.
    float span = it->second.maxX - it->second.minX;
    st.squeeze = std::min(1.0f, 9.2f / std::max(span, 0.01f));
    Shape s = GlyphShape(it->second, cx, top, st);
    Fill(img, Grow(s, st.rimWidth), Solid(st.rim));
    Fill(img, s, st.fill);
  }
  out.Png("grp/font.png", img);
}

}  // namespace datagen
