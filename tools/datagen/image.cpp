/*
 * Stores pixels as float RGBA with premultiplied colour: Fill and Blend both store colour times
 * alpha, and Paste expects its source in that form. Blending is source-over. ToRgba8 divides the
 * alpha back out to give straight 8-bit RGBA. Mix, WithAlpha, Scale and Hex act on whatever values
 * they are given, and the drawing code passes them straight colours.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

namespace datagen {

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Rgba Hex(uint32_t rrggbb, float a) {
  return {float((rrggbb >> 16) & 255) / 255.0f, float((rrggbb >> 8) & 255) / 255.0f,
          float(rrggbb & 255) / 255.0f, a};
}

// c is a straight colour, and coverage scales its alpha. Pixels outside the image and zero alpha
// are skipped. For example, white at coverage 0.25 over opaque black gives rgb 0.25 with alpha 1.
void Image::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  Rgba& d = At(x, y);
  float k = 1 - a;
  d = {c.r * a + d.r * k, c.g * a + d.g * k, c.b * a + d.b * k, a + d.a * k};
}

void Image::Fill(Rgba c) {
  for (auto& p : px) p = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// The source is already premultiplied, so its colour is scaled by opacity alone, while the
// destination keeps 1 - s.a * opacity of itself.
void Image::Paste(const Image& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h; ++y) {
    for (int x = 0; x < src.w; ++x) {
      int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
      Rgba s = src.At(x, y);
      float a = s.a * opacity;
      Rgba& d = At(tx, ty);
      float k = 1 - a;
      d = {s.r * opacity + d.r * k, s.g * opacity + d.g * k, s.b * opacity + d.b * k, a + d.a * k};
    }
  }
}

// Bilinear resampling with pixel centres mapped onto each other. Halving a width of 4 to 2 maps
// output x 0 to fx 0.5, an even mix of source columns 0 and 1.
Image Image::Resized(int width, int height) const {
  Image out(width, height);
  float sx = float(w) / width, sy = float(h) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(w - 1));
      float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(h - 1));
      int x0 = int(fx), y0 = int(fy);
      int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
      float tx = fx - x0, ty = fy - y0;
      Rgba top = Mix(At(x0, y0), At(x1, y0), tx);
      Rgba bottom = Mix(At(x0, y1), At(x1, y1), tx);
      out.At(x, y) = Mix(top, bottom, ty);
    }
  }
  return out;
}

Image Image::Rotated180() const {
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.At(w - 1 - x, h - 1 - y) = At(x, y);
  return out;
}

void Image::MakeOpaque() {
  for (auto& p : px) p.a = 1;
}

// A pixel whose alpha rounds to 0 is written as 0,0,0,0. Otherwise the colour is divided by alpha,
// so premultiplied 0.25 at alpha 0.5 becomes 0.5, written as 128.
std::vector<uint8_t> ToRgba8(const Image& img) {
  std::vector<uint8_t> out(size_t(img.w) * img.h * 4);
  auto to8 = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < img.px.size(); ++i) {
    Rgba p = img.px[i];
    float a = std::clamp(p.a, 0.0f, 1.0f);
    uint8_t a8 = to8(a);
    float inv = a8 ? 1.0f / a : 0.0f;
    out[i * 4 + 0] = a8 ? to8(p.r * inv) : 0;
    out[i * 4 + 1] = a8 ? to8(p.g * inv) : 0;
    out[i * 4 + 2] = a8 ? to8(p.b * inv) : 0;
    out[i * 4 + 3] = a8;
  }
  return out;
}

}  // namespace datagen
