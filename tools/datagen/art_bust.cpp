// The fighters' busts. One parametric drawing serves the 80 x 80 face icons, the loading-screen
// portraits and the winner portraits, so a fighter looks the same on every screen.
#include <cmath>

#include "art_common.h"

namespace datagen {
namespace {

Rgba Light(Rgba c, float k) { return Mix(c, {1, 1, 1, c.a}, k); }
Rgba Dark(Rgba c, float k) { return Mix(c, {0.05f, 0.06f, 0.12f, c.a}, k); }

struct Frame {
  float cx, cy, r, dir;
  Vec2 P(float x, float y) const { return {cx + x * r * dir, cy + y * r}; }
  std::vector<Vec2> Pts(std::initializer_list<Vec2> unit) const {
    std::vector<Vec2> out;
    for (Vec2 p : unit) out.push_back(P(p.x, p.y));
    return out;
  }
};

Paint Shade(Rgba c, float y0, float y1) {
  return Linear({0, y0}, {0, y1}, {{0, Light(c, 0.18f)}, {0.55f, c}, {1, Dark(c, 0.35f)}});
}

void Part(Image& img, const Shape& s, const Paint& p, const Content& c, float rim) {
  FillOutlined(img, s, p, c.Color("ink"), rim);
}

void HairBack(Image& img, const Fighter& f, const FighterColors& pal, const Frame& fr, const Content& c, float rim) {
  if (f.hairStyle == "long") {
    Shape back = Polygon(fr.Pts({{-1.05f, -0.4f}, {-1.25f, 1.2f}, {-1.45f, 2.6f}, {-0.9f, 2.4f}, {0, 1.6f},
                                 {0.9f, 2.4f}, {1.45f, 2.6f}, {1.25f, 1.2f}, {1.05f, -0.4f}}));
    Part(img, Union(back, Ellipse(fr.cx, fr.cy - 0.12f * fr.r, 1.08f * fr.r, 1.02f * fr.r)),
         Shade(pal.hair, fr.cy - fr.r, fr.cy + 2.6f * fr.r), c, rim);
  } else if (f.hairStyle == "tail") {
    std::vector<Vec2> tail = {fr.P(0.55f, -0.75f)};
    AddCubic(tail, fr.P(1.7f, -1.0f), fr.P(1.9f, 0.6f), fr.P(1.35f, 1.9f), 16);
    Part(img, Polyline(tail, 0.3f * fr.r), Shade(pal.hair, fr.cy - fr.r, fr.cy + 2 * fr.r), c, rim);
  }
}

void Torso(Image& img, const Fighter& f, const FighterColors& pal, const Frame& fr, const Content& c, float rim) {
  float b = f.build;
  float bottom = 6.0f;
  Shape body = Polygon(fr.Pts({{-0.42f, 0.9f}, {-1.5f * b, 1.55f}, {-1.85f * b, 2.1f}, {-2.1f * b, bottom},
                               {2.1f * b, bottom}, {1.85f * b, 2.1f}, {1.5f * b, 1.55f}, {0.42f, 0.9f}}));
  Part(img, body, Shade(pal.outfit, fr.cy + fr.r, fr.cy + 4 * fr.r), c, rim);
  Shape neck = RoundRect(fr.cx - 0.36f * fr.r, fr.cy + 0.5f * fr.r, fr.cx + 0.36f * fr.r, fr.cy + 1.55f * fr.r, 0.1f * fr.r);
  Part(img, neck, Solid(Dark(pal.skin, 0.22f)), c, rim);
  // Collar: a V of trim over the chest.
  Shape collar = Polygon(fr.Pts({{-0.75f, 1.25f}, {0, 2.35f}, {0.75f, 1.25f}, {0.5f, 1.2f}, {0, 1.95f}, {-0.5f, 1.2f}}));
  Part(img, collar, Solid(pal.trim), c, rim * 0.7f);
  if (f.hairStyle == "bald") {
    for (float s : {-1.0f, 1.0f}) {
      Shape pad = Ellipse(fr.cx + s * 1.55f * b * fr.r, fr.cy + 1.9f * fr.r, 0.75f * fr.r, 0.5f * fr.r);
      Part(img, pad, Radial(fr.P(s * 1.4f * b, 1.65f), 0.9f * fr.r, {{0, c.Color("steel_hi")}, {1, c.Color("steel")}}), c, rim);
      Fill(img, Circle(fr.cx + s * 1.55f * b * fr.r, fr.cy + 1.9f * fr.r, 0.08f * fr.r), Solid(pal.trim));
    }
  } else {
    Shape sash = Polygon(fr.Pts({{-1.3f * b, 1.9f}, {-1.0f * b, 1.7f}, {1.6f * b, 3.6f}, {1.5f * b, 4.0f}}));
    Part(img, sash, Solid(pal.trim), c, rim * 0.7f);
  }
}

void Face(Image& img, const Fighter& f, const FighterColors& pal, const Frame& fr, const Content& c, float rim) {
  float jaw = f.hairStyle == "bald" ? 0.78f : 0.62f;
  Shape head = Union(Ellipse(fr.cx, fr.cy - 0.1f * fr.r, 0.8f * fr.r, 0.92f * fr.r),
                     Polygon(fr.Pts({{-0.78f, 0.0f}, {-jaw, 0.55f}, {-0.22f, 0.95f}, {0.22f, 0.95f}, {jaw, 0.55f}, {0.78f, 0.0f}})));
  for (float s : {-1.0f, 1.0f}) Part(img, Ellipse(fr.cx + s * 0.8f * fr.r, fr.cy + 0.05f * fr.r, 0.16f * fr.r, 0.24f * fr.r), Solid(pal.skin), c, rim);
  Part(img, head, Linear(fr.P(-0.6f, -0.9f), fr.P(0.5f, 1.0f), {{0, Light(pal.skin, 0.15f)}, {0.6f, pal.skin}, {1, Dark(pal.skin, 0.2f)}}), c, rim);
  Fill(img, Ellipse(fr.cx - 0.45f * fr.r, fr.cy + 0.38f * fr.r, 0.16f * fr.r, 0.09f * fr.r), Solid(WithAlpha(c.Color("p1"), 0.18f)));
  Fill(img, Ellipse(fr.cx + 0.45f * fr.r, fr.cy + 0.38f * fr.r, 0.16f * fr.r, 0.09f * fr.r), Solid(WithAlpha(c.Color("p1"), 0.18f)));
  float lw = std::max(0.6f, 0.045f * fr.r);
  for (float s : {-1.0f, 1.0f}) {
    Vec2 e = fr.P(s * 0.33f, 0.08f);
    Shape eye = Ellipse(e.x, e.y, 0.2f * fr.r, 0.12f * fr.r);
    Fill(img, Grow(eye, lw * 0.8f), Solid(c.Color("ink")));
    Fill(img, eye, Solid(c.Color("text")));
    Shape iris = Intersect(Circle(e.x + 0.04f * fr.r * fr.dir, e.y, 0.1f * fr.r), eye);
    Fill(img, iris, Radial({e.x, e.y - 0.05f * fr.r}, 0.12f * fr.r, {{0, Light(pal.eyes, 0.3f)}, {1, Dark(pal.eyes, 0.3f)}}));
    Fill(img, Intersect(Circle(e.x + 0.04f * fr.r * fr.dir, e.y, 0.045f * fr.r), eye), Solid(c.Color("ink")));
    Fill(img, Circle(e.x + 0.0f, e.y - 0.04f * fr.r, 0.03f * fr.r), Solid(c.Color("text")));
    float tilt = f.hairStyle == "bald" ? 0.05f : -0.04f;
    Fill(img, Polyline({fr.P(s * 0.14f, -0.14f + tilt), fr.P(s * 0.52f, -0.2f - tilt)}, lw * 1.3f), Solid(Dark(pal.hair, 0.3f)));
  }
  Fill(img, Polyline({fr.P(0.02f, 0.12f), fr.P(0.08f, 0.38f), fr.P(-0.02f, 0.42f)}, lw * 0.6f), Solid(Dark(pal.skin, 0.4f)));
  std::vector<Vec2> mouth = {fr.P(-0.18f, 0.62f)};
  AddQuad(mouth, fr.P(0.0f, 0.68f), fr.P(0.18f, 0.6f), 8);
  Fill(img, Polyline(mouth, lw * 0.7f), Solid(Dark(pal.skin, 0.55f)));
}

void HairFront(Image& img, const Fighter& f, const FighterColors& pal, const Frame& fr, const Content& c, float rim) {
  Paint hair = Linear(fr.P(-0.5f, -1.1f), fr.P(0.4f, 0.3f), {{0, Light(pal.hair, 0.3f)}, {0.5f, pal.hair}, {1, Dark(pal.hair, 0.3f)}});
  if (f.hairStyle == "bald") {
    std::vector<Vec2> beard = fr.Pts({{-0.8f, 0.05f}, {-0.72f, 0.6f}, {-0.35f, 1.08f}, {0, 1.22f}, {0.35f, 1.08f},
                                      {0.72f, 0.6f}, {0.8f, 0.05f}, {0.6f, 0.45f}, {0.3f, 0.52f}, {0, 0.48f},
                                      {-0.3f, 0.52f}, {-0.6f, 0.45f}});
    Shape b = Subtract(Polygon(beard), Ellipse(fr.cx, fr.cy + 0.66f * fr.r, 0.2f * fr.r, 0.08f * fr.r));
    Part(img, b, hair, c, rim);
    Fill(img, Ellipse(fr.cx - 0.25f * fr.r, fr.cy - 0.62f * fr.r, 0.28f * fr.r, 0.14f * fr.r), Solid(WithAlpha(c.Color("text"), 0.25f)));
    Fill(img, Polyline({fr.P(0.25f, -0.75f), fr.P(0.45f, -0.45f)}, 0.03f * fr.r), Solid(Dark(pal.skin, 0.35f)));
    return;
  }
  std::vector<Vec2> cap = fr.Pts({{-0.9f, 0.15f}, {-0.95f, -0.5f}, {-0.6f, -1.0f}, {0, -1.12f}, {0.6f, -1.0f},
                                  {0.95f, -0.5f}, {0.9f, 0.15f}, {0.72f, -0.35f}, {0.45f, -0.1f}, {0.35f, -0.45f},
                                  {0.05f, -0.2f}, {-0.1f, -0.55f}, {-0.4f, -0.22f}, {-0.55f, -0.5f}, {-0.78f, 0.0f}});
  Part(img, Polygon(cap), hair, c, rim);
  if (f.hairStyle == "long") {
    for (float s : {-1.0f, 1.0f}) {
      Shape lock = Polygon(fr.Pts({{s * 0.78f, -0.3f}, {s * 0.98f, 0.4f}, {s * 0.95f, 1.35f}, {s * 0.72f, 0.8f}, {s * 0.7f, 0.0f}}));
      Part(img, lock, hair, c, rim);
    }
    Part(img, Polygon(fr.Pts({{-0.18f, -1.05f}, {0, -1.3f}, {0.18f, -1.05f}, {0, -0.95f}})), Solid(pal.trim), c, rim * 0.7f);
  } else {
    Part(img, Polygon(fr.Pts({{-0.9f, -0.6f}, {0.9f, -0.6f}, {0.85f, -0.42f}, {-0.85f, -0.42f}})), Solid(pal.trim), c, rim * 0.7f);
  }
}

}  // namespace

void DrawBust(Image& img, const Fighter& f, const FighterColors& pal, const Content& c, float cx, float cy, float r,
              float facing) {
  Frame fr{cx, cy, r, facing};
  float rim = std::max(0.8f, 0.05f * r);
  HairBack(img, f, pal, fr, c, rim);
  Torso(img, f, pal, fr, c, rim);
  Face(img, f, pal, fr, c, rim);
  HairFront(img, f, pal, fr, c, rim);
}

}  // namespace datagen
