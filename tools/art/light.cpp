/*
 * Adds shapes onto an image as light. FillAdd and GlowAdd both visit the pixels of a padded
 * bounding box through Each and turn the shape's signed distance at each pixel centre into a
 * coverage. AddLight then accumulates that coverage as premultiplied colour.
 */
#include "light.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Adds premultiplied light; alpha grows to the strongest light so the colour stays valid.
void AddLight(datagen::Image& img, int x, int y, datagen::Rgba c, float coverage) {
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  datagen::Rgba& d = img.At(x, y);
  // Alpha takes the maximum rather than the sum, so overlapping lights are never more opaque than
  // the strongest one.
  d = {d.r + c.r * a, d.g + c.g * a, d.b + c.b * a, std::max(d.a, a)};
  // The colour channels are capped at alpha so the premultiplied colour stays valid. For example,
  // white added twice at 0.6 gives r = 1.2 with a = 0.6, so r is capped to 0.6.
  d.r = std::min(d.r, d.a);
  d.g = std::min(d.g, d.a);
  d.b = std::min(d.b, d.a);
}

template <typename Cover>
void Each(datagen::Image& img, datagen::Box box, Cover cover) {
  // The box is padded by one pixel for the antialiased edge and clipped to the image.
  int x0 = std::max(0, int(std::floor(box.x0)) - 1), y0 = std::max(0, int(std::floor(box.y0)) - 1);
  int x1 = std::min(img.w - 1, int(std::ceil(box.x1)) + 1), y1 = std::min(img.h - 1, int(std::ceil(box.y1)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cover(x, y, float(x) + 0.5f, float(y) + 0.5f);
}

}  // namespace

void FillAdd(datagen::Image& img, const datagen::Shape& s, const datagen::Paint& p, float opacity) {
  Each(img, s.box, [&](int x, int y, float fx, float fy) {
    // Coverage is 1 at distance -0.5 or less, 0 at 0.5 or more, and linear between.
    float cov = std::clamp(0.5f - s.sdf(fx, fy), 0.0f, 1.0f);
    if (cov > 0) AddLight(img, x, y, p(fx, fy), cov * opacity);
  });
}

void GlowAdd(datagen::Image& img, const datagen::Shape& s, float radius, datagen::Rgba c) {
  // The box is grown by the radius so the halo is not clipped.
  datagen::Box box{s.box.x0 - radius, s.box.y0 - radius, s.box.x1 + radius, s.box.y1 + radius};
  Each(img, box, [&](int x, int y, float fx, float fy) {
    // k is 1 inside the shape and falls linearly to 0 at radius; it is squared for a softer fade.
    // For example, radius 10 at distance 5 gives k = 0.5 and strength 0.25.
    float k = 1.0f - std::max(s.sdf(fx, fy), 0.0f) / radius;
    if (k > 0) AddLight(img, x, y, c, k * k);
  });
}

}  // namespace art
