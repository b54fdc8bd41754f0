// RGBA pictures in floating point, composited with premultiplied alpha.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) colour, 0..1
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Scale(Rgba c, float k);  // brightness, alpha kept
Rgba Hex(uint32_t rrggbb, float a = 1.0f);

struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;  // premultiplied

  Image() = default;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
  Rgba& At(int x, int y) { return px[size_t(y) * w + x]; }
  const Rgba& At(int x, int y) const { return px[size_t(y) * w + x]; }

  // Porter-Duff "over" of a straight colour with extra coverage.
  void Blend(int x, int y, Rgba c, float coverage);
  void Fill(Rgba c);
  // Draws src over this picture with its top-left corner at (dx, dy).
  void Paste(const Image& src, int dx, int dy, float opacity = 1.0f);
  // Bilinear resample of the whole picture to a new size.
  Image Resized(int width, int height) const;
  Image Rotated180() const;
  void MakeOpaque();  // composite over black
};

// 8-bit straight RGBA, row by row, as written to the PNG.
std::vector<uint8_t> ToRgba8(const Image& img);

}  // namespace datagen
