// A small anti-aliased rasterizer: shapes are signed distance functions (negative inside, in
// pixels) with a bounding box, paints give the colour at a point, and the coverage of a pixel
// is its centre's distance to the edge, clamped to one pixel.
#pragma once
#include <functional>
#include <vector>

#include "image.h"

namespace datagen {

struct Vec2 {
  float x = 0, y = 0;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
  std::function<float(float, float)> sdf;
  Box box;
};

using Paint = std::function<Rgba(float, float)>;

struct Stop {
  float t;
  Rgba c;
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Rect(float x0, float y0, float x1, float y1);
// Round-capped strokes along the polyline, halfWidth either side of it.
Shape Polyline(std::vector<Vec2> points, float halfWidth);
Shape Polygon(std::vector<Vec2> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape s, float by);  // outline offset (negative shrinks)
Shape Shifted(Shape s, float dx, float dy);

Paint Solid(Rgba c);
Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops);
Rgba Gradient(const std::vector<Stop>& stops, float t);

void Fill(Image& img, const Shape& s, const Paint& p, float opacity = 1.0f);
void Stroke(Image& img, const Shape& s, float width, const Paint& p, float opacity = 1.0f);
// The shape with a dark rim of the given width around it.
void FillOutlined(Image& img, const Shape& s, const Paint& p, Rgba rim, float rimWidth);
// A soft halo that fades out over radius pixels outside the shape.
void Glow(Image& img, const Shape& s, float radius, Rgba c);
// Fills the whole picture with a paint.
void Cover(Image& img, const Paint& p);

// Deterministic value noise and its fractal sum, 0..1.
float Noise(float x, float y, uint32_t seed);
float Fbm(float x, float y, int octaves, uint32_t seed);

// Points of a quadratic / cubic Bezier curve, without the start point.
void AddQuad(std::vector<Vec2>& pts, Vec2 c, Vec2 end, int steps);
void AddCubic(std::vector<Vec2>& pts, Vec2 c1, Vec2 c2, Vec2 end, int steps);

}  // namespace datagen
