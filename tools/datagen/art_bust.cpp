// The fighters' busts. One parametric drawing serves the 80 x 80 face icons, the loading-screen
// portraits and the winner portraits, so a fighter looks the same on every screen. Shapes are
// laid out in head radii around the head centre; the face turns a little towards `facing`.
#include <cmath>

#include "art_common.h"

namespace datagen {
namespace {

// Light blends the colour towards white by k and Dark blends it towards a dark blue-black by k,
// both keeping the colour's own alpha so translucent paints stay translucent.
Rgba Light(Rgba c, float k) { return Mix(c, {1, 1, 1, c.a}, k); }
Rgba Dark(Rgba c, float k) { return Mix(c, {0.05f, 0.06f, 0.12f, c.a}, k); }

// Maps head-radius units to pixels around the head centre: x is scaled by r and by dir, so dir =
// -1 mirrors every part about the centre, while y is only scaled by r and grows downwards.
// Example: cx 40, cy 33, r 21, dir 1 gives P(0.5, 1) = (50.5, 54).
struct Frame {
  float cx, cy, r, dir;
  Vec2 P(float x, float y) const { return {cx + x * r * dir, cy + y * r}; }
  std::vector<Vec2> Pts(std::initializer_list<Vec2> unit) const {
    std::vector<Vec2> out;
    for (Vec2 p : unit) out.push_back(P(p.x, p.y));
    return out;
  }
  // The centre offset is mirrored by dir, but the radii are only scaled by r because they are
  // extents, not positions.
  Shape Oval(float x, float y, float rx, float ry) const { return Ellipse(cx + x * r * dir, cy + y * r, rx * r, ry * r); }
  // The half width is in head radii too, so strokes thicken with the bust size.
  Shape Line(std::initializer_list<Vec2> unit, float halfWidth) const { return Polyline(Pts(unit), halfWidth * r); }
  Shape Poly(std::initializer_list<Vec2> unit) const { return Polygon(Pts(unit)); }
};

// Everything a part drawer needs. Parts paint into img in call order, so each later part covers
// the earlier ones. rim is the outline width in pixels and ink is the outline colour.
struct Ctx {
  Image& img;
  const Fighter& f;
  const FighterColors& pal;
  const Content& c;
  Frame fr;
  float rim;
  Rgba ink;
};

// Vertical gradient between pixel rows y0 and y1: lightened at y0, the base colour halfway,
// darkened at y1.
Paint Shade(Rgba c, float y0, float y1) {
  return Linear({0, y0}, {0, y1}, {{0, Light(c, 0.2f)}, {0.5f, c}, {1, Dark(c, 0.35f)}});
}

// rimScale thins the ink outline for small details such as gems, rivets and buckles.
void Part(Ctx& k, const Shape& s, const Paint& p, float rimScale = 1.0f) { FillOutlined(k.img, s, p, k.ink, k.rim * rimScale); }

// A crescent of shade on the side away from the light, clipped to the shape.
void Shadow(Ctx& k, const Shape& s, float shift, Rgba c, float alpha) {
  // The lit oval sits shift radii towards the facing side. Whatever part of s lies outside it is
  // darkened: the far side, plus anything below its vertical reach, which is about 2.1 radii under
  // the centre.
  Shape lit = k.fr.Oval(shift, -0.1f, 1.2f, 2.2f);
  Fill(k.img, Subtract(s, lit), Solid(WithAlpha(Dark(c, 0.35f), alpha)));
}

// The aura's light catching the edge that faces the opponent.
void RimLight(Ctx& k, const Shape& s) {
  // Subtracting a copy moved away from the facing side and slightly down leaves only a thin sliver
  // along the facing edge and the top of s.
  Shape away = Shifted(s, -0.07f * k.fr.r * k.fr.dir, 0.02f * k.fr.r);
  Fill(k.img, Subtract(s, away), Solid(WithAlpha(Light(k.pal.aura, 0.35f), 0.75f)));
}

void HairBack(Ctx& k) {
  const Frame& fr = k.fr;
  // The gradient runs from one radius above the centre to 2.8 below, matching how far the long
  // hair reaches.
  Paint hair = Shade(k.pal.hair, fr.cy - fr.r, fr.cy + 2.8f * fr.r);
  if (k.f.hairStyle == "long") {
    // The outline starts and ends at temple height; its lower edge dips to 2.9 radii in pointed
    // locks.
    std::vector<Vec2> back = fr.Pts({{-1.0f, -0.5f}, {-1.15f, 0.6f}, {-1.35f, 1.7f}, {-1.55f, 2.8f}, {-1.1f, 2.5f},
                                     {-0.85f, 2.9f}, {-0.5f, 2.2f}, {0, 1.6f}, {0.5f, 2.2f}, {0.85f, 2.9f},
                                     {1.1f, 2.5f}, {1.55f, 2.8f}, {1.35f, 1.7f}, {1.15f, 0.6f}, {1.0f, -0.5f}});
    // The oval fills the crown, which the polygon leaves open above -0.5.
    Part(k, Union(Polygon(back), fr.Oval(0, -0.12f, 1.06f, 1.02f)), hair);
    // One darker strand down each side of the hair. They are unoutlined, so they read as texture.
    for (float s : {-1.0f, 1.0f})
      Fill(k.img, fr.Line({{s * 1.02f, 0.2f}, {s * 1.2f, 1.3f}, {s * 1.35f, 2.3f}}, 0.025f), Solid(WithAlpha(Dark(k.pal.hair, 0.4f), 0.7f)));
  } else if (k.f.hairStyle == "tail") {
    // A tapering tail from the crown, swept back behind the shoulder.
    std::vector<Vec2> spine = {fr.P(-0.45f, -0.8f)};
    // The spine starts at the crown point, and AddCubic extends it along a curve through the three
    // given points, sweeping back behind the shoulder.
    AddCubic(spine, fr.P(-1.35f, -1.15f), fr.P(-1.55f, 0.3f), fr.P(-1.1f, 1.55f), 24);
    // The function returns 1e9 for every point and the box has zero size, so this shape adds
    // nothing to the unions below; it only seeds them.
    Shape tail{[](float, float) { return 1e9f; }, {spine[0].x, spine[0].y, spine[0].x, spine[0].y}};
    for (size_t i = 0; i < spine.size(); ++i) {
      // t goes from 0 at the crown to 1 at the tip, and each circle's radius shrinks from 0.3 to
      // 0.1 head radii. With r = 88 that is 26.4 px down to 8.8 px.
      float t = float(i) / float(spine.size() - 1);
      tail = Union(std::move(tail), Circle(spine[i].x, spine[i].y, (0.3f - 0.2f * t) * fr.r));
    }
    Part(k, tail, hair);
    // Only the first two thirds of the spine get the highlight, so the shine stops before the thin
    // tip. Example: 25 points become 16 through integer division.
    spine.resize(spine.size() * 2 / 3);
    Fill(k.img, Polyline(spine, 0.04f * fr.r), Solid(WithAlpha(Light(k.pal.hair, 0.35f), 0.6f)));
    // A small tie in the trim colour covers the joint where the tail leaves the crown.
    Part(k, fr.Oval(-0.6f, -0.86f, 0.17f, 0.12f), Solid(k.pal.trim), 0.7f);
  }
}

// b is the fighter's build. It widens only the shoulder points, so the neck opening stays the same
// on every fighter.
void Robe(Ctx& k, float b) {
  const Frame& fr = k.fr;
  // Mantle over the shoulders, high collar flaps, trim down the front and an ember amulet.
  Shape mantle = fr.Poly({{-0.5f, 1.05f}, {-1.95f * b, 1.75f}, {-2.15f * b, 2.6f}, {-1.2f, 2.4f}, {0, 2.7f},
                          {1.2f, 2.4f}, {2.15f * b, 2.6f}, {1.95f * b, 1.75f}, {0.5f, 1.05f}});
  Part(k, mantle, Shade(Dark(k.pal.outfit, 0.25f), fr.cy + fr.r, fr.cy + 2.7f * fr.r));
  Fill(k.img, fr.Line({{-2.1f * b, 2.58f}, {-1.2f, 2.38f}, {0, 2.68f}, {1.2f, 2.38f}, {2.1f * b, 2.58f}}, 0.05f), Solid(k.pal.trim));
  // Two collar flaps, one per side, mirrored through s.
  for (float s : {-1.0f, 1.0f}) Part(k, fr.Poly({{s * 0.3f, 0.75f}, {s * 0.78f, 0.95f}, {s * 0.62f, 1.55f}, {s * 0.22f, 1.45f}}), Shade(k.pal.outfit, fr.cy + 0.7f * fr.r, fr.cy + 1.6f * fr.r));
  // The trim runs down the front to the torso's bottom edge at 6 radii.
  Fill(k.img, fr.Line({{0, 1.5f}, {0, 6.0f}}, 0.06f), Solid(k.pal.trim));
  Shape gem = fr.Poly({{0, 1.75f}, {0.2f, 2.0f}, {0, 2.3f}, {-0.2f, 2.0f}});
  // The glow is drawn before the gem, so the gem sits on top of its halo.
  Glow(k.img, gem, 0.35f * fr.r, WithAlpha(k.pal.aura, 0.7f));
  Part(k, gem, Radial(fr.P(-0.05f, 1.95f), 0.3f * fr.r, {{0, Light(k.pal.aura, 0.7f)}, {1, k.pal.aura}}), 0.7f);
}

void Leathers(Ctx& k, float b) {
  const Frame& fr = k.fr;
  // Two blade hilts over the back shoulder, a scarf and a crossing strap.
  for (float off : {0.0f, 0.28f}) {
    // Two hilts 0.28 radii apart on the far side, each crossed by a steel guard.
    Part(k, fr.Line({{-0.95f - off, 1.6f}, {-1.3f - off, 0.45f}}, 0.07f), Solid(Dark(k.pal.trim, 0.55f)), 0.6f);
    Part(k, fr.Line({{-1.07f - off, 1.3f}, {-0.83f - off, 1.4f}}, 0.06f), Solid(k.c.Color("steel_hi")), 0.6f);
  }
  // The strap runs from the far shoulder down to the near hip, with a gold buckle on it at 2.95
  // radii.
  Shape strap = fr.Poly({{-1.55f * b, 2.1f}, {-1.3f * b, 1.85f}, {1.5f * b, 4.2f}, {1.35f * b, 4.5f}});
  Part(k, strap, Solid(Dark(k.pal.trim, 0.6f)), 0.7f);
  Part(k, fr.Oval(-0.05f, 2.95f, 0.16f, 0.13f), Solid(k.c.Color("gold")), 0.6f);
  // The scarf is an oval around the neck plus a loose end hanging on the near side.
  Shape scarf = Union(fr.Oval(0, 1.25f, 0.75f, 0.3f), fr.Poly({{0.35f, 1.3f}, {0.95f, 2.3f}, {0.7f, 2.45f}, {0.1f, 1.45f}}));
  Part(k, scarf, Shade(k.pal.aura, fr.cy + 1.0f * fr.r, fr.cy + 2.4f * fr.r));
}

void Iron(Ctx& k, float b) {
  const Frame& fr = k.fr;
  Rgba steel = k.c.Color("steel"), steelHi = k.c.Color("steel_hi");
  for (float s : {-1.0f, 1.0f}) {
    // Each strap runs from one side of the neck to the opposite low side, so the two form an X
    // under the pauldrons.
    Fill(k.img, fr.Line({{s * 0.5f, 1.5f}, {-s * 0.9f * b, 3.6f}}, 0.09f), Solid(Dark(k.pal.trim, 0.5f)));
  }
  for (float s : {-1.0f, 1.0f}) {
    Shape pad = Union(fr.Oval(s * 1.55f * b, 1.85f, 0.78f, 0.55f), fr.Oval(s * 1.75f * b, 2.35f, 0.55f, 0.4f));
    Part(k, pad, Radial(fr.P(s * 1.35f * b, 1.55f), 1.0f * fr.r, {{0, steelHi}, {0.6f, steel}, {1, Dark(steel, 0.4f)}}));
    // Three rivets along each pad's top. The y offset grows with |t|, so the outer rivets sit
    // lower and follow the pad's curve.
    for (float t : {-0.35f, 0.0f, 0.35f})
      Part(k, fr.Oval(s * (1.55f * b + t), 1.55f + std::fabs(t) * 0.35f, 0.05f, 0.05f), Solid(k.pal.trim), 0.5f);
  }
  std::vector<Vec2> chain;
  // Eleven links along a half sine wave. The chain sags 0.45 radii at its middle between x -0.55
  // and 0.55.
  for (int i = 0; i <= 10; ++i) {
    float t = float(i) / 10;
    chain.push_back(fr.P(-0.55f + 1.1f * t, 1.55f + 0.45f * std::sin(t * 3.14159f)));
  }
  for (Vec2 p : chain) Part(k, Circle(p.x, p.y, 0.06f * fr.r), Solid(k.c.Color("gold")), 0.5f);
}

// The base body, its shading, rim light, neck and collar are the same for every fighter. The
// outfit is then chosen by hairStyle: bald gets Iron, tail gets Leathers, and any other style gets
// Robe.
void Torso(Ctx& k) {
  const Frame& fr = k.fr;
  float b = k.f.build;
  // The bald fighter gets a thicker neck: half width 0.5 radii instead of 0.34.
  float neckW = k.f.hairStyle == "bald" ? 0.5f : 0.34f;
  Shape body = fr.Poly({{-0.45f, 0.95f}, {-1.45f * b, 1.5f}, {-1.85f * b, 2.0f}, {-2.05f * b, 6.0f},
                        {2.05f * b, 6.0f}, {1.85f * b, 2.0f}, {1.45f * b, 1.5f}, {0.45f, 0.95f}});
  Part(k, body, Shade(k.pal.outfit, fr.cy + fr.r, fr.cy + 4.5f * fr.r));
  Shadow(k, body, 0.6f, k.pal.outfit, 0.45f);
  RimLight(k, body);
  Shape neck = RoundRect(fr.cx - neckW * fr.r, fr.cy + 0.45f * fr.r, fr.cx + neckW * fr.r, fr.cy + 1.45f * fr.r, 0.12f * fr.r);
  Part(k, neck, Solid(Dark(k.pal.skin, 0.12f)));
  // The neck is darkened where it meets the oval under the jaw, giving a chin shadow.
  Fill(k.img, Intersect(neck, fr.Oval(0, 0.75f, 0.6f, 0.35f)), Solid(WithAlpha(Dark(k.pal.skin, 0.5f), 0.55f)));
  Shape collar = fr.Poly({{-0.7f, 1.2f}, {0, 2.2f}, {0.7f, 1.2f}, {0.48f, 1.12f}, {0, 1.82f}, {-0.48f, 1.12f}});
  Part(k, collar, Solid(k.pal.trim), 0.7f);
  if (k.f.hairStyle == "bald") Iron(k, b);
  else if (k.f.hairStyle == "tail") Leathers(k, b);
  else Robe(k, b);
}

// side is -1 or +1. stern makes the eye narrower and the brows frown.
void Eye(Ctx& k, float side, bool stern) {
  const Frame& fr = k.fr;
  // turn moves the eyes and brows 0.07 radii towards the facing side, because P mirrors it with
  // dir. This makes the face look slightly turned.
  float turn = 0.07f;
  Vec2 e = fr.P(side * 0.32f + turn, 0.08f);
  float rx = 0.19f * fr.r, ry = (stern ? 0.1f : 0.13f) * fr.r;
  Shape white = Ellipse(e.x, e.y, rx, ry);
  Fill(k.img, white, Solid(k.c.Color("text")));
  // The iris is offset towards the facing side, so the gaze points at the opponent.
  Vec2 ic{e.x + 0.04f * fr.r * fr.dir, e.y + 0.01f * fr.r};
  // The iris and pupil are clipped to the white, so they never spill past the lids.
  Shape iris = Intersect(Circle(ic.x, ic.y, 0.105f * fr.r), white);
  Fill(k.img, iris, Linear({0, ic.y - 0.1f * fr.r}, {0, ic.y + 0.1f * fr.r}, {{0, Dark(k.pal.eyes, 0.45f)}, {1, Light(k.pal.eyes, 0.3f)}}));
  Fill(k.img, Intersect(Circle(ic.x, ic.y, 0.05f * fr.r), white), Solid(k.ink));
  Fill(k.img, Circle(ic.x - 0.035f * fr.r, ic.y - 0.04f * fr.r, 0.03f * fr.r), Solid(k.c.Color("text")));
  // Upper lid: a heavy line along the top of the eye with a flick at the outer corner.
  std::vector<Vec2> lid;
  // Thirteen points at angles from pi to 2 pi. Since y grows downwards, these trace the upper half
  // of the eye, 5% outside the white.
  for (int i = 0; i <= 12; ++i) {
    float a = 3.14159f + 3.14159f * i / 12;
    lid.push_back({e.x + std::cos(a) * rx * 1.05f, e.y + std::sin(a) * ry * 1.05f});
  }
  // The last lid point lies at the right end in pixels. If this eye is on the picture's right
  // (side * dir > 0), the flick is appended there; otherwise it is put before the left end. Either
  // way the flick lands on the outer corner.
  if (side * fr.dir > 0) lid.push_back({lid.back().x + 0.07f * fr.r, lid.back().y - 0.04f * fr.r});
  else lid.insert(lid.begin(), {lid.front().x - 0.07f * fr.r, lid.front().y - 0.04f * fr.r});
  // The width floors keep the lid and the eye outline visible on very small heads.
  Fill(k.img, Polyline(lid, std::max(0.6f, 0.035f * fr.r)), Solid(k.ink));
  Stroke(k.img, white, std::max(0.5f, 0.02f * fr.r), Solid(WithAlpha(k.ink, 0.6f)));
  // With stern, lift 0.06 lowers the brow's inner end and raises its outer end, making a frown.
  // The negative value tilts the brow the other way.
  float lift = stern ? 0.06f : -0.04f;
  Shape brow = fr.Poly({{side * 0.12f + turn, -0.12f + lift}, {side * 0.52f + turn, -0.2f - lift},
                        {side * 0.5f + turn, -0.26f - lift}, {side * 0.12f + turn, -0.2f + lift}});
  Fill(k.img, Grow(brow, 0.01f * fr.r), Solid(Dark(k.pal.hair, 0.35f)));
}

// The bald style counts as heavy: a wider jaw, stern eyes and a fainter blush.
void Face(Ctx& k) {
  const Frame& fr = k.fr;
  bool heavy = k.f.hairStyle == "bald";
  float jaw = heavy ? 0.76f : 0.6f;
  Shape head = Union(fr.Oval(0, -0.1f, 0.8f, 0.92f),
                     fr.Poly({{-0.78f, 0.0f}, {-jaw, 0.55f}, {-0.2f, 0.95f}, {0.2f, 0.95f}, {jaw, 0.55f}, {0.78f, 0.0f}}));
  // The ears are drawn before the head, so the head's outline covers the joins.
  for (float s : {-1.0f, 1.0f}) {
    Shape ear = fr.Oval(s * 0.8f, 0.05f, 0.15f, 0.23f);
    Part(k, ear, Solid(k.pal.skin));
    Fill(k.img, fr.Oval(s * 0.82f, 0.05f, 0.06f, 0.12f), Solid(WithAlpha(Dark(k.pal.skin, 0.4f), 0.6f)));
  }
  Part(k, head, Linear(fr.P(-0.6f, -0.9f), fr.P(0.5f, 1.0f), {{0, Light(k.pal.skin, 0.12f)}, {0.6f, k.pal.skin}, {1, Dark(k.pal.skin, 0.12f)}}));
  Shadow(k, head, 0.35f, k.pal.skin, 0.35f);
  RimLight(k, head);
  for (float s : {-1.0f, 1.0f}) Fill(k.img, fr.Oval(s * 0.45f + 0.07f, 0.38f, 0.15f, 0.08f), Solid(WithAlpha(k.c.Color("p1"), heavy ? 0.08f : 0.2f)));
  Eye(k, -1, heavy);
  Eye(k, 1, heavy);
  float lw = std::max(0.6f, 0.03f * fr.r);
  // The nose is a short three-point line, on the facing side of centre.
  Fill(k.img, Polyline(fr.Pts({{0.1f, 0.15f}, {0.17f, 0.4f}, {0.05f, 0.44f}}), lw), Solid(Dark(k.pal.skin, 0.45f)));
  std::vector<Vec2> mouth;
  // Each mouth starts at its first point and AddQuad extends it towards the end point. For
  // non-tail styles, the heavy control point at 0.63 keeps the mouth flat, while 0.69 sits lower
  // and bends it into a slight smile.
  if (k.f.hairStyle == "tail") {  // a one-sided smirk
    mouth = {fr.P(-0.12f, 0.64f)};
    AddQuad(mouth, fr.P(0.08f, 0.68f), fr.P(0.26f, 0.56f), 8);
  } else {
    mouth = {fr.P(-0.12f, 0.63f)};
    AddQuad(mouth, fr.P(0.07f, heavy ? 0.63f : 0.69f), fr.P(0.24f, 0.62f), 8);
  }
  Fill(k.img, Polyline(mouth, lw * 1.1f), Solid(Dark(k.pal.skin, 0.6f)));
}

void HairFront(Ctx& k) {
  const Frame& fr = k.fr;
  Paint hair = Linear(fr.P(-0.5f, -1.1f), fr.P(0.4f, 0.3f), {{0, Light(k.pal.hair, 0.3f)}, {0.5f, k.pal.hair}, {1, Dark(k.pal.hair, 0.3f)}});
  Rgba shine = WithAlpha(Light(k.pal.hair, 0.6f), 0.55f);
  if (k.f.hairStyle == "bald") {
    // The outer jaw line with an upper edge around the mouth. The mouth oval is subtracted, so the
    // mouth drawn earlier by Face shows through.
    Shape beard = Subtract(fr.Poly({{-0.8f, 0.0f}, {-0.74f, 0.6f}, {-0.4f, 1.1f}, {-0.12f, 1.3f}, {0.12f, 1.3f}, {0.4f, 1.1f},
                                    {0.74f, 0.6f}, {0.8f, 0.0f}, {0.62f, 0.42f}, {0.32f, 0.5f}, {0.07f, 0.47f},
                                    {-0.2f, 0.5f}, {-0.55f, 0.42f}}),
                           fr.Oval(0.06f, 0.66f, 0.2f, 0.075f));
    Part(k, beard, hair);
    for (float x : {-0.35f, 0.0f, 0.35f}) Fill(k.img, fr.Line({{x, 0.8f}, {x * 0.8f, 1.1f}}, 0.015f), Solid(shine));
    // A soft pale highlight on the scalp, and after it a dark line across the crown.
    Fill(k.img, fr.Oval(-0.25f, -0.62f, 0.3f, 0.14f), Solid(WithAlpha(k.c.Color("text"), 0.28f)));
    Fill(k.img, fr.Line({{0.2f, -0.78f}, {0.38f, -0.5f}, {0.35f, -0.3f}}, 0.025f), Solid(Dark(k.pal.skin, 0.35f)));
    // Bald heads have no cap or locks, so the hair pass ends here.
    return;
  }
  bool tail = k.f.hairStyle == "tail";
  // The cap covers the crown. Its lower edge zigzags into a fringe, symmetric for the long style
  // and lopsided for the tail.
  Shape cap = tail ? fr.Poly({{-0.88f, 0.05f}, {-0.95f, -0.55f}, {-0.6f, -1.02f}, {0, -1.12f}, {0.6f, -1.0f}, {0.95f, -0.55f},
                              {1.02f, -0.05f}, {0.8f, -0.3f}, {0.72f, 0.05f}, {0.55f, -0.32f}, {0.25f, -0.05f},
                              {0.2f, -0.42f}, {-0.15f, -0.25f}, {-0.2f, -0.55f}, {-0.55f, -0.3f}, {-0.72f, 0.1f}})
                   : fr.Poly({{-0.92f, 0.2f}, {-0.97f, -0.5f}, {-0.62f, -1.02f}, {0, -1.14f}, {0.62f, -1.02f}, {0.97f, -0.5f},
                              {0.92f, 0.2f}, {0.74f, -0.32f}, {0.5f, -0.08f}, {0.38f, -0.42f}, {0.12f, -0.15f},
                              {-0.05f, -0.5f}, {-0.32f, -0.18f}, {-0.5f, -0.48f}, {-0.76f, 0.05f}});
  Part(k, cap, hair);
  RimLight(k, cap);
  // A near-zero-width line, stroked 0.06 radii wide, gives a shine band across the crown.
  Stroke(k.img, fr.Line({{-0.55f, -0.85f}, {-0.1f, -0.98f}, {0.35f, -0.92f}}, 0.001f), 0.06f * fr.r, Solid(shine));
  if (tail) {  // a long lock framing the far side of the face
    Part(k, fr.Poly({{-0.55f, -0.6f}, {-0.92f, -0.1f}, {-0.9f, 0.75f}, {-0.72f, 1.05f}, {-0.7f, 0.4f}, {-0.48f, -0.2f}}), hair);
  } else {
    for (float s : {-1.0f, 1.0f})
      Part(k, fr.Poly({{s * 0.76f, -0.35f}, {s * 0.98f, 0.4f}, {s * 0.94f, 1.4f}, {s * 0.7f, 0.8f}, {s * 0.68f, 0.0f}}), hair);
    // A circlet: a gem at the forehead with a trim band running out to each side.
    Shape gem = fr.Poly({{0, -1.02f}, {0.13f, -0.88f}, {0, -0.74f}, {-0.13f, -0.88f}});
    Part(k, gem, Radial(fr.P(0, -0.9f), 0.15f * fr.r, {{0, Light(k.pal.aura, 0.6f)}, {1, k.pal.aura}}), 0.6f);
    Fill(k.img, fr.Line({{-0.75f, -0.72f}, {-0.13f, -0.88f}}, 0.025f), Solid(k.pal.trim));
    Fill(k.img, fr.Line({{0.13f, -0.88f}, {0.75f, -0.72f}}, 0.025f), Solid(k.pal.trim));
  }
}

}  // namespace

void DrawBust(Image& img, const Fighter& f, const FighterColors& pal, const Content& c, float cx, float cy, float r,
              float facing) {
  Ctx k{img, f, pal, c, {cx, cy, r, facing}, std::max(0.8f, 0.045f * r), c.Color("ink")};
  HairBack(k);
  Torso(k);
  Face(k);
  HairFront(k);
}

}  // namespace datagen
