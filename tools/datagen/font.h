// Stroke glyphs: every letter is a few centre lines drawn with round caps, so the same shapes
// give the 20 x 32 bitmap font and the large lettering of the other pictures.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "raster.h"

namespace datagen {

struct Glyph {
  std::vector<std::vector<Vec2>> strokes;  // design units; a one-point stroke is a dot
  float minX = 0, maxX = 0;
};

using GlyphSet = std::map<char, Glyph>;

// Parses the path language of content/shared/font.toml; throws std::runtime_error on bad text.
Glyph ParseGlyph(const std::string& path);

struct TextStyle {
  float unit = 1.4f;        // pixels per design unit (cap height = 14 units)
  float halfWidth = 1.35f;  // stroke half width in pixels
  float rimWidth = 1.1f;    // dark rim around the strokes, pixels (0 = none)
  float slant = 0.0f;       // horizontal shift per pixel of height (italics)
  float squeeze = 1.0f;     // horizontal scale of the shapes (narrow digits)
  float tracking = 2.0f;    // extra design units between glyphs of proportional text
  Paint fill;
  Rgba rim;
};

// The shape of one glyph with its design centre at cx and its cap top at y.
Shape GlyphShape(const Glyph& g, float cx, float top, const TextStyle& st);
// Proportional text; x is the left edge, top the cap top. Returns the width in pixels.
float TextWidth(const GlyphSet& glyphs, const std::string& text, const TextStyle& st);
void DrawText(Image& img, const GlyphSet& glyphs, const std::string& text, float x, float top,
              const TextStyle& st);
void DrawTextCentred(Image& img, const GlyphSet& glyphs, const std::string& text, float cx, float top,
                     const TextStyle& st);

}  // namespace datagen
