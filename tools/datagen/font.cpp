/*
 * Turns the glyph path strings into stroke lists and lays those strokes out as text. ParseGlyph
 * reads commands through PathReader and builds strokes, then MeasureWidth records each glyph's
 * horizontal extent. GlyphShape maps design units to pixels and unions one round-capped polyline
 * per stroke. Advance, TextWidth and DrawText all use that minX..maxX width plus tracking to move
 * the pen. DrawText fills every rim before any glyph body, so a rim never covers a neighbouring
 * glyph's fill.
 */
#include "font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSpaceUnits = 6.0f;

// Holds a reference to the path string, so that string must outlive the reader. Only spaces and
// commas count as separators.
class PathReader {
 public:
  explicit PathReader(const std::string& s) : s_(s) {}
  // Any letter is accepted here; ParseGlyph's switch rejects the letters it does not know.
  bool NextCommand(char& c) {
    Skip();
    if (i_ >= s_.size()) return false;
    c = s_[i_++];
    if (!std::isalpha(static_cast<unsigned char>(c))) throw std::runtime_error("bad glyph command in \"" + s_ + "\"");
    return true;
  }
  // std::stof parses as much of the remaining text as it can. For example, "3.5,2" yields 3.5 with
  // used = 3, and the comma is left for the next Skip.
  float Number() {
    Skip();
    size_t used = 0;
    float v = 0;
    try {
      v = std::stof(s_.substr(i_), &used);
    } catch (const std::exception&) {
      throw std::runtime_error("bad number in glyph \"" + s_ + "\"");
    }
    i_ += used;
    // Glyphs live on a 10 x 18 grid; anything far outside it (or not a number) is a typo.
    if (!std::isfinite(v) || std::fabs(v) > 1000) throw std::runtime_error("number out of range in glyph \"" + s_ + "\"");
    return v;
  }
  Vec2 Point() {
    float x = Number();
    return {x, Number()};
  }

 private:
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ',')) ++i_;
  }
  const std::string& s_;
  size_t i_ = 0;
};

// Angles are in degrees, with one step per 6 degrees and at least 8 steps. So 0..360 gives 60
// steps (61 points, the last repeating the first), 90 degrees gives 15, and 30 degrees gives 8.
void AddArc(std::vector<Vec2>& pts, float cx, float cy, float rx, float ry, float a0, float a1) {
  int steps = std::max(8, int(std::fabs(a1 - a0) / 6));
  for (int i = 0; i <= steps; ++i) {
    float a = (a0 + (a1 - a0) * float(i) / steps) * kPi / 180;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

// Returns the open stroke, or starts an empty one when none is open. An L or A after N therefore
// begins a new stroke at its own first point.
std::vector<Vec2>& Current(Glyph& g, bool& open) {
  if (!open) g.strokes.emplace_back();
  open = true;
  return g.strokes.back();
}

// A glyph with no strokes gets minX = maxX = 5, so its width is 0 and its centre is 5.
void MeasureWidth(Glyph& g) {
  g.minX = 1e9f;
  g.maxX = -1e9f;
  for (auto& s : g.strokes)
    for (Vec2 p : s) g.minX = std::min(g.minX, p.x), g.maxX = std::max(g.maxX, p.x);
  if (g.strokes.empty()) g.minX = g.maxX = 5;
}

}  // namespace

// M starts an open stroke at a point. N closes the current stroke. D adds a one-point dot and
// leaves no stroke open. L appends a point. A appends an arc to the current or a new stroke. E
// adds a full ellipse as its own closed stroke. Q and C extend only an open stroke and throw
// otherwise.
Glyph ParseGlyph(const std::string& path) {
  Glyph g;
  PathReader r(path);
  bool open = false;
  char c;
  while (r.NextCommand(c)) {
    switch (c) {
      case 'M': g.strokes.push_back({r.Point()}); open = true; break;
      case 'N': open = false; break;
      case 'D': g.strokes.push_back({r.Point()}); open = false; break;
      case 'L': Current(g, open).push_back(r.Point()); break;
      case 'Q': {
        Vec2 ctl = r.Point(), end = r.Point();
        if (!open) throw std::runtime_error("curve without a start in \"" + path + "\"");
        AddQuad(g.strokes.back(), ctl, end, 10);
        break;
      }
      case 'C': {
        Vec2 a = r.Point(), b = r.Point(), end = r.Point();
        if (!open) throw std::runtime_error("curve without a start in \"" + path + "\"");
        AddCubic(g.strokes.back(), a, b, end, 14);
        break;
      }
      case 'A': {
        float cx = r.Number(), cy = r.Number(), rx = r.Number(), ry = r.Number(), a0 = r.Number(), a1 = r.Number();
        if (std::fabs(a1 - a0) > 720) throw std::runtime_error("arc of more than two turns in \"" + path + "\"");
        AddArc(Current(g, open), cx, cy, rx, ry, a0, a1);
        break;
      }
      case 'E': {
        float cx = r.Number(), cy = r.Number(), rx = r.Number(), ry = r.Number();
        g.strokes.emplace_back();
        AddArc(g.strokes.back(), cx, cy, rx, ry, 0, 360);
        open = false;
        break;
      }
      default: throw std::runtime_error(std::string("unknown glyph command ") + c);
    }
  }
  MeasureWidth(g);
  return g;
}

// Centres the glyph's extent at cx and scales x by unit and squeeze. The slant term shifts each
// point by its height above y = 14, the cap baseline. With slant 0.2 and unit 1.4, a point at y 0
// moves 0.2 * 14 * 1.4 = 3.92 px right.
Shape GlyphShape(const Glyph& g, float cx, float top, const TextStyle& st) {
  float mid = (g.minX + g.maxX) / 2;
  std::vector<std::vector<Vec2>> strokes;
  for (const auto& s : g.strokes) {
    std::vector<Vec2> out;
    for (Vec2 p : s) out.push_back({cx + (p.x - mid) * st.unit * st.squeeze + st.slant * (14 - p.y) * st.unit, top + p.y * st.unit});
    strokes.push_back(std::move(out));
  }
  // The union starts from a distance function that is 1e9 everywhere, so it adds no coverage.
  // One-point strokes (dots) are drawn 1.3 times wider than lines.
  Shape shape{[](float, float) { return 1e9f; }, {cx, top, cx, top}};
  for (auto& s : strokes) {
    float hw = s.size() == 1 ? st.halfWidth * 1.3f : st.halfWidth;
    shape = Union(std::move(shape), Polyline(std::move(s), hw));
  }
  return shape;
}

namespace {

// A space or a glyph missing from the set advances by 6 units: 8.4 px at unit 1.4 and squeeze 1.
// Any other glyph advances by its width plus tracking, in pixels, plus both stroke half widths.
// Width 8, tracking 2, unit 1.4 and halfWidth 1.35 give 14 + 2.7 = 16.7 px.
float Advance(const GlyphSet& glyphs, char ch, const TextStyle& st) {
  auto it = glyphs.find(ch);
  if (ch == ' ' || it == glyphs.end()) return kSpaceUnits * st.unit * st.squeeze;
  return ((it->second.maxX - it->second.minX) * st.squeeze + st.tracking) * st.unit + 2 * st.halfWidth;
}

}  // namespace

float TextWidth(const GlyphSet& glyphs, const std::string& text, const TextStyle& st) {
  float w = 0;
  for (char ch : text) w += Advance(glyphs, ch, st);
  // Removes the tracking after the last glyph; empty text has width 0.
  return text.empty() ? 0 : w - st.tracking * st.unit;
}

void DrawText(Image& img, const GlyphSet& glyphs, const std::string& text, float x, float top,
              const TextStyle& st) {
  std::vector<Shape> shapes;
  float pen = x;
  for (char ch : text) {
    float adv = Advance(glyphs, ch, st);
    auto it = glyphs.find(ch);
    if (ch != ' ' && it != glyphs.end())
      shapes.push_back(GlyphShape(it->second, pen + (adv - st.tracking * st.unit) / 2, top, st));
    pen += adv;
  }
  if (st.rimWidth > 0)
    for (const Shape& s : shapes) Fill(img, Grow(s, st.rimWidth), Solid(st.rim));
  for (const Shape& s : shapes) Fill(img, s, st.fill);
}

void DrawTextCentred(Image& img, const GlyphSet& glyphs, const std::string& text, float cx, float top,
                     const TextStyle& st) {
  DrawText(img, glyphs, text, cx - TextWidth(glyphs, text, st) / 2, top, st);
}

}  // namespace datagen
