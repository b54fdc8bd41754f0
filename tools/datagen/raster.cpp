/*
 * Draws antialiased vector art into premultiplied Images. A Shape pairs a signed distance
 * function, negative inside, with a box that bounds where it can cover pixels; the constructors
 * build these closures and the combinators wrap them into new ones. Fill, Stroke and Glow walk the
 * box one pixel wider, turn the distance at each pixel centre into coverage, and blend a Paint,
 * which gives the colour at any point. Value noise, fractal noise and Bezier flattening supply
 * textures and outlines.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

Box Merge(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  float bax = b.x - a.x, bay = b.y - a.y, pax = p.x - a.x, pay = p.y - a.y;
  float len2 = bax * bax + bay * bay;
  // The projection is clamped to the segment; a zero-length segment measures to its single point.
  float t = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
  return Len(pax - bax * t, pay - bay * t);
}

Box PointsBox(const std::vector<Vec2>& pts, float margin) {
  // The box starts inverted so the first point sets all four edges.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec2 p : pts) b = Merge(b, {p.x, p.y, p.x, p.y});
  return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

template <typename Coverage>
void Rasterize(Image& img, Box box, Coverage cov) {
  // One pixel of margin on each side catches the antialiased fringe half a pixel past the box; the
  // range is clipped to the image, and an inverted box yields no rows.
  int x0 = std::max(0, int(std::floor(box.x0)) - 1), y0 = std::max(0, int(std::floor(box.y0)) - 1);
  int x1 = std::min(img.w - 1, int(std::ceil(box.x1)) + 1);
  int y1 = std::min(img.h - 1, int(std::ceil(box.y1)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cov(x, y, x + 0.5f, y + 0.5f);
}

}  // namespace

Shape Circle(float cx, float cy, float r) {
  return {[=](float x, float y) { return Len(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  return {[=](float x, float y) {
            float px = (x - cx) / rx, py = (y - cy) / ry;
            float k0 = Len(px, py);
            float k1 = Len(px / rx, py / ry);
            // The scaled-gradient estimate is close to the true distance near the outline, where
            // coverage is decided; at the centre, where it would divide by zero, the inner depth
            // is taken as the smaller radius.
            return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // hx and hy are the half-extents of the inner rectangle whose outline, grown by radius, makes
  // the rounded one; for 0..100 with radius 10, hx is 40.
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return {[=](float x, float y) {
            float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
            return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          {x0, y0, x1, y1}};
}

Shape Rect(float x0, float y0, float x1, float y1) { return RoundRect(x0, y0, x1, y1, 0); }

Shape Polyline(std::vector<Vec2> pts, float halfWidth) {
  Box box = PointsBox(pts, halfWidth);
  return {[pts = std::move(pts), halfWidth](float x, float y) {
            float d = 1e9f;
            // A single point becomes a disc of halfWidth.
            if (pts.size() == 1) return Len(x - pts[0].x, y - pts[0].y) - halfWidth;
            for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, SegmentDistance({x, y}, pts[i - 1], pts[i]));
            return d - halfWidth;
          },
          box};
}

Shape Polygon(std::vector<Vec2> pts) {
  Box box = PointsBox(pts, 0);
  return {[pts = std::move(pts)](float x, float y) {
            float d = 1e9f;
            bool inside = false;
            // j begins at the last vertex so the closing edge from last to first is included in
            // both the distance and the crossing test.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              Vec2 a = pts[j], b = pts[i];
              d = std::min(d, SegmentDistance({x, y}, a, b));
              // Even-odd test: the sign flips for each edge crossed by a ray to the right of the
              // point, so overlapping loops leave holes.
              if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
            }
            return inside ? -d : d;
          },
          box};
}

Shape Union(Shape a, Shape b) {
  Box box = Merge(a.box, b.box);
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](float x, float y) { return std::min(a(x, y), b(x, y)); },
          box};
}

Shape Subtract(Shape a, Shape b) {
  // The result never reaches past a, so a's box is kept.
  Box box = a.box;
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](float x, float y) { return std::max(a(x, y), -b(x, y)); },
          box};
}

Shape Intersect(Shape a, Shape b) {
  // The box is the overlap of both; when they do not overlap it is inverted and nothing is drawn.
  Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
          std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](float x, float y) { return std::max(a(x, y), b(x, y)); },
          box};
}

Shape Grow(Shape s, float by) {
  Box box{s.box.x0 - by, s.box.y0 - by, s.box.x1 + by, s.box.y1 + by};
  return {[f = std::move(s.sdf), by](float x, float y) { return f(x, y) - by; }, box};
}

Shape Shifted(Shape s, float dx, float dy) {
  Box box{s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy};
  // The distance is sampled at the point moved back by the offset.
  return {[f = std::move(s.sdf), dx, dy](float x, float y) { return f(x - dx, y - dy); }, box};
}

Rgba Gradient(const std::vector<Stop>& stops, float t) {
  // Stops are expected in ascending t; t is clamped to the first and last colours. Two stops at
  // the same t give a hard edge, as a zero span takes the later colour.
  if (t <= stops.front().t) return stops.front().c;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].t) {
      float span = stops[i].t - stops[i - 1].t;
      return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1.0f);
    }
  }
  return stops.back().c;
}

Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
  float dx = to.x - from.x, dy = to.y - from.y;
  float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  // t is the projection onto from to divided by its squared length, so it is 0 at from and 1 at
  // to; the floor on len2 keeps equal points from dividing by zero.
  return [=](float x, float y) { return Gradient(stops, ((x - from.x) * dx + (y - from.y) * dy) / len2); };
}

Paint Radial(Vec2 c, float radius, std::vector<Stop> stops) {
  // t grows with distance from the centre and is 1 at radius.
  return [=](float x, float y) { return Gradient(stops, Len(x - c.x, y - c.y) / radius); };
}

void Fill(Image& img, const Shape& s, const Paint& p, float opacity) {
  Rasterize(img, s.box, [&](int x, int y, float fx, float fy) {
    // Coverage falls linearly across one pixel centred on the outline: distance -0.5 gives full
    // coverage, 0 gives 0.5, and +0.5 or more gives none.
    float cov = std::clamp(0.5f - s.sdf(fx, fy), 0.0f, 1.0f);
    if (cov > 0) img.Blend(x, y, p(fx, fy), cov * opacity);
  });
}

void Stroke(Image& img, const Shape& s, float width, const Paint& p, float opacity) {
  Box box{s.box.x0 - width, s.box.y0 - width, s.box.x1 + width, s.box.y1 + width};
  Rasterize(img, box, [&](int x, int y, float fx, float fy) {
    // The stroke is a band width wide centred on the outline, inside and out.
    float cov = std::clamp(0.5f - (std::fabs(s.sdf(fx, fy)) - width / 2), 0.0f, 1.0f);
    if (cov > 0) img.Blend(x, y, p(fx, fy), cov * opacity);
  });
}

void FillOutlined(Image& img, const Shape& s, const Paint& p, Rgba rim, float rimWidth) {
  // The grown rim goes down first and the fill is drawn over it, leaving rimWidth of rim showing.
  Fill(img, Grow(s, rimWidth), Solid(rim));
  Fill(img, s, p);
}

void Glow(Image& img, const Shape& s, float radius, Rgba c) {
  Box box{s.box.x0 - radius, s.box.y0 - radius, s.box.x1 + radius, s.box.y1 + radius};
  Rasterize(img, box, [&](int x, int y, float fx, float fy) {
    // Inside the shape the distance counts as 0, so coverage is full there and falls off
    // quadratically outside; at half the radius it is 0.25.
    float d = std::max(s.sdf(fx, fy), 0.0f);
    float k = 1.0f - d / radius;
    if (k <= 0) return;
    img.Blend(x, y, c, k * k);
  });
}

void Cover(Image& img, const Paint& p) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.Blend(x, y, p(x + 0.5f, y + 0.5f), 1.0f);
}

namespace {
float Hash(int x, int y, uint32_t seed) {
  // Each lattice point maps to a fixed value in 0..1 for a given seed.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
}  // namespace

float Noise(float x, float y, uint32_t seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // Smoothstep weights make the interpolation flat at lattice points, so cell edges do not show as
  // creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  // The bilinear blend of the four corner values, written out in expanded form.
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

float Fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, and the 2.03 scale keeps the octave lattices from coinciding.
    sum += Noise(x, y, seed + uint32_t(i) * 101u) * amp;
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  // Dividing by the summed amplitudes keeps the result within 0..1.
  return sum / norm;
}

void AddQuad(std::vector<Vec2>& pts, Vec2 c, Vec2 end, int steps) {
  // The curve starts from the last point already in pts, which must not be empty; steps points are
  // appended, the last exactly at end.
  Vec2 s = pts.back();
  for (int i = 1; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    pts.push_back({u * u * s.x + 2 * u * t * c.x + t * t * end.x, u * u * s.y + 2 * u * t * c.y + t * t * end.y});
  }
}

void AddCubic(std::vector<Vec2>& pts, Vec2 c1, Vec2 c2, Vec2 end, int steps) {
  // Same as AddQuad with cubic Bernstein weights; the start point is taken from pts and not
  // appended again.
  Vec2 s = pts.back();
  for (int i = 1; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    pts.push_back({a * s.x + b * c1.x + c * c2.x + d * end.x, a * s.y + b * c1.y + c * c2.y + d * end.y});
  }
}

}  // namespace datagen
