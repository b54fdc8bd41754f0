/*
 * Shared drawing for panels and titles. DrawPlate stacks an ink rim, a trim ring, a gradient body
 * and a top gloss, and TitleStyle builds a gold-gradient lettering style with an ink rim.
 */
#include "art_common.h"

namespace datagen {

void DrawPlate(Image& img, const Shape& s, const Content& c, Rgba top, Rgba bottom, Rgba trim, float y0, float y1) {
  Fill(img, Grow(s, 2.5f), Solid(c.Color("ink")));
  Fill(img, Grow(s, 1.2f), Solid(trim));
  Fill(img, s, Linear({0, y0}, {0, y1}, {{0, top}, {1, bottom}}));
  // The gloss covers the top 45% of the y0..y1 band and fades to nothing at its bottom.
  Fill(img, Intersect(s, Rect(s.box.x0, y0, s.box.x1, y0 + (y1 - y0) * 0.45f)),
       Linear({0, y0}, {0, y0 + (y1 - y0) * 0.45f}, {{0, WithAlpha(c.Color("steel_hi"), 0.22f)}, {1, WithAlpha(c.Color("steel_hi"), 0.0f)}}));
}

TextStyle TitleStyle(const Content& c, float unit, float top) {
  TextStyle st;
  st.unit = unit;
  st.halfWidth = unit * 1.05f;
  st.rimWidth = unit * 0.9f;
  st.rim = c.Color("ink");
  st.fill = Linear({0, top}, {0, top + 14 * unit},
                   {{0, c.Color("gold_hi")}, {0.45f, c.Color("gold")}, {1, c.Color("gold_dark")}});
  return st;
}

}  // namespace datagen
