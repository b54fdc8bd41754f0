/*
 * Turns a Figure and a Pose into an image. PoseBones gives the world bones, Layout turns each
 * visible piece into an Item with its shape, colour, outline and shading band in back-to-front
 * order, and DrawPose paints glow items with GlowAdd and all others with DrawToon's cel shading.
 * For grounded poses DrawPose runs Layout twice: first unshifted to find the lowest point, then
 * shifted so that point rests on the canvas anchor line. The file also supplies signed-distance
 * shapes for round cones, rotated ellipses and translated shapes.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "light.h"
#include "skeleton.h"

namespace art {
using datagen::Box;
using datagen::Shape;

namespace {

// This is close to unit length, and negative y points up in image coordinates.
constexpr Vec2 kLight{0.42f, -0.91f};  // towards the light: above and in front

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Rgba Lighter(Rgba c, float k) { return datagen::Mix(c, {1, 1, 1, c.a}, k); }
Rgba Darker(Rgba c, float k) { return datagen::Mix(c, {0.05f, 0.05f, 0.14f, c.a}, k); }

}  // namespace

// Gives the distance to the hull of a disc of radius ra at a and one of radius rb at b; the box is
// the union of both discs' boxes.
Shape RoundCone(Vec2 a, Vec2 b, float ra, float rb) {
  Box box{std::min(a.x - ra, b.x - rb), std::min(a.y - ra, b.y - rb), std::max(a.x + ra, b.x + rb),
          std::max(a.y + ra, b.y + rb)};
  Vec2 ba{b.x - a.x, b.y - a.y};
  float l2 = Dot(ba, ba);
  // If the ends coincide or one disc contains the other, the shape is just the larger disc. For
  // example, ends 2 apart with radii 5 and 1: 4² = 16 ≥ 4, so the result is a disc of radius 5 at
  // a.
  if (l2 < 1e-4f || std::fabs(ra - rb) * std::fabs(ra - rb) >= l2) {
    Vec2 c = ra >= rb ? a : b;
    float r = std::max(ra, rb);
    return {[=](float x, float y) { return std::hypot(x - c.x, y - c.y) - r; }, box};
  }
  // The terms are kept scaled by l2 so the three regions below compare without square roots; il2
  // scales the result back. a2 is positive here because of the check above.
  float rr = ra - rb, a2 = l2 - rr * rr, il2 = 1.0f / l2;
  return {[=](float x, float y) {
            Vec2 pa{x - a.x, y - a.y};
            float py = Dot(pa, ba), z = py - l2;
            Vec2 xv{pa.x * l2 - ba.x * py, pa.y * l2 - ba.y * py};
            float x2 = Dot(xv, xv), y2 = py * py * l2, z2 = z * z * l2;
            float k = (rr > 0 ? 1.0f : rr < 0 ? -1.0f : 0.0f) * rr * rr * x2;
            // If the point is nearest b's cap, the distance is measured to b's disc; the next test
            // handles a's cap, and otherwise the side is nearest.
            if ((z > 0 ? 1.0f : -1.0f) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - rb;
            if ((py > 0 ? 1.0f : -1.0f) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - ra;
            return (std::sqrt(x2 * a2 * il2) + py * rr) * il2 - ra;
          },
          box};
}

Shape RotatedEllipse(Vec2 c, Vec2 ax, float rx, float ry) {
  Vec2 ay{-ax.y, ax.x};
  // These are the exact half-extents of an ellipse whose axis ax has unit length.
  float ex = std::sqrt(rx * ax.x * rx * ax.x + ry * ay.x * ry * ay.x);
  float ey = std::sqrt(rx * ax.y * rx * ax.y + ry * ay.y * ry * ay.y);
  return {[=](float x, float y) {
            float px = ((x - c.x) * ax.x + (y - c.y) * ax.y) / rx;
            float py = ((x - c.x) * ay.x + (y - c.y) * ay.y) / ry;
            float k0 = std::hypot(px, py), k1 = std::hypot(px / rx, py / ry);
            // Approximates the distance from the ellipse; at the centre k1 is 0, so it returns
            // minus the smaller radius.
            return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
          },
          {c.x - ex, c.y - ey, c.x + ex, c.y + ey}};
}

Shape Shifted(const Shape& s, Vec2 d) {
  return {[f = s.sdf, d](float x, float y) { return f(x - d.x, y - d.y); },
          {s.box.x0 + d.x, s.box.y0 + d.y, s.box.x1 + d.x, s.box.y1 + d.y}};
}

void DrawToon(Image& img, const Shape& s, Rgba base, Rgba ink, float outline, float band, bool flat) {
  // The ink fill of the grown shape goes first, so the base covers all of it except a rim of width
  // outline.
  if (outline > 0) datagen::Fill(img, datagen::Grow(s, outline), datagen::Solid(ink));
  datagen::Fill(img, s, datagen::Solid(base));
  if (flat) return;
  // The shape minus a copy moved towards the light by band leaves a crescent on the side away from
  // the light.
  datagen::Fill(img, datagen::Subtract(s, Shifted(s, {kLight.x * band, kLight.y * band})), datagen::Solid(Darker(base, 0.34f)));
  // The highlight is at least 1.2 px wide; for example, band 10 gives 3.
  float hi = std::max(1.2f, band * 0.3f);
  // A copy moved away from the light leaves a crescent on the lit side, painted at 80% opacity.
  datagen::Fill(img, datagen::Subtract(s, Shifted(s, {-kLight.x * hi, -kLight.y * hi})), datagen::Solid(Lighter(base, 0.35f)), 0.8f);
}

namespace {

struct Item {
  Shape shape;
  Rgba colour;
  float outline, band;
  bool flat, glow;
  // Glows and translucent items are ignored when DrawPose looks for the lowest point.
  bool Streak() const { return glow || colour.a < 1; }
};

// A tagged piece is hidden if the pose lists its tag in hide; an optional piece appears only if
// the pose lists its tag in show.
bool Visible(const Piece& p, const Pose& pose) {
  auto has = [](const std::vector<std::string>& v, const std::string& t) { return std::find(v.begin(), v.end(), t) != v.end(); };
  if (!p.tag.empty() && has(pose.hide, p.tag)) return false;
  return !p.optional || has(pose.show, p.tag);
}

Item MakeItem(const Figure& fig, const Piece& p, const Bone& b, Rgba colour, Vec2 shift) {
  auto at = [&](Vec2 local) {
    Vec2 w = b.P(local.x, local.y);
    return Vec2{w.x + shift.x, w.y + shift.y};
  };
  // A negative piece outline falls back to the figure's outline.
  float outline = p.outline >= 0 ? p.outline : fig.outline;
  switch (p.kind) {
    case PieceKind::Limb: {
      // A limb runs from span.x to span.y times the bone length along the bone.
      Vec2 a = at({0, b.len * p.span.x}), e = at({0, b.len * p.span.y});
      float r = (p.radius.x + p.radius.y) / 2;
      // The band is 0.8 times the mean radius, clamped to 2..12; for example, radii 6 and 10 give
      // 6.4.
      return {RoundCone(a, e, p.radius.x, p.radius.y), colour, outline, std::clamp(r * 0.8f, 2.0f, 12.0f), p.flat, false};
    }
    case PieceKind::Poly:
    case PieceKind::Line: {
      std::vector<Vec2> pts;
      for (Vec2 q : p.points) pts.push_back(at(q));
      Shape s = p.kind == PieceKind::Poly ? datagen::Polygon(pts) : datagen::Polyline(pts, p.radius.x);
      float size = std::min(s.box.x1 - s.box.x0, s.box.y1 - s.box.y0);
      // A line's band follows its stroke radius; a polygon's band is 0.3 times the smaller side of
      // its box, clamped to 2..14.
      float band = p.kind == PieceKind::Line ? p.radius.x * 0.8f : std::clamp(size * 0.3f, 2.0f, 14.0f);
      return {s, colour, outline, band, p.flat, false};
    }
    case PieceKind::Ellipse:
    case PieceKind::Glow: {
      Vec2 c = at(p.points[0]);
      // The ellipse is centred on the first point and turned to the bone's fwd axis.
      Shape s = RotatedEllipse(c, b.fwd, p.radius.x, p.radius.y);
      return {s, colour, outline, std::clamp(std::min(p.radius.x, p.radius.y) * 0.6f, 2.0f, 14.0f), p.flat,
              p.kind == PieceKind::Glow};
    }
  }
  throw std::logic_error("piece kind");
}

// The draw order of a side view facing right: the far limbs behind the body, the near ones
// in front of it, the head over the body and the near arm over everything but "top".
std::vector<Item> Layout(const Figure& fig, const Pose& pose, int palette, Vec2 shift) {
  Posed posed = PoseBones(fig.skeleton, pose);
  const auto& pal = fig.palettes[size_t(palette)];
  std::vector<Item> items;
  auto layer = [&](const std::string& name) {
    for (const Piece& p : fig.pieces)
      if ((p.bone == "torso" || p.bone == "head") && p.layer == name && Visible(p, pose))
        items.push_back(MakeItem(fig, p, posed.Get(p.bone), datagen::WithAlpha(pal.at(p.color), p.opacity), shift));
  };
  auto limb = [&](bool arm, int side) {
    for (const Piece& p : fig.pieces) {
      bool isArm = p.bone == "upper" || p.bone == "fore" || p.bone == "hand";
      bool isLeg = p.bone == "thigh" || p.bone == "shin" || p.bone == "foot";
      if ((arm ? !isArm : !isLeg) || !Visible(p, pose)) continue;
      // A piece with no side is drawn on both sides.
      if (!p.side.empty() && p.side != (side == 0 ? "near" : "far")) continue;
      Rgba c = datagen::WithAlpha(pal.at(p.color), p.opacity);
      // Far-side colours are blended with a dark blue by farShade, keeping their alpha.
      if (side == 1) c = datagen::Mix({0.1f, 0.1f, 0.22f, c.a}, c, fig.farShade);
      // The bone name gets the same near_ or far_ prefix that PoseBones uses.
      items.push_back(MakeItem(fig, p, posed.Get((side == 0 ? "near_" : "far_") + p.bone), c, shift));
    }
  };
  layer("back");
  limb(true, 1);
  limb(false, 1);
  layer("body");
  limb(false, 0);
  layer("front");
  layer("head");
  limb(true, 0);
  layer("top");
  return items;
}

}  // namespace

Image DrawPose(const Figure& fig, const Pose& pose, int palette) {
  const Canvas& cv = fig.canvas;
  // Puts the hip at the anchor offset by pose.root; air poses use this shift as it is.
  Vec2 shift{float(cv.anchorX) + pose.root.x, float(cv.anchorY) - fig.skeleton.HipHeight() + pose.root.y};
  if (!pose.air) {
    float lowest = -1e9f;
    for (const Item& it : Layout(fig, pose, palette, {0, 0}))
      if (!it.Streak()) lowest = std::max(lowest, it.shape.box.y1 + it.outline);
    // The lowest outlined point lands exactly on anchorY. For example, lowest 120 unshifted with
    // anchorY 400 gives shift.y 280.
    shift.y = float(cv.anchorY) - lowest;
  }
  Image img(cv.width, cv.height);
  // Uses the palette's "ink" entry if it has one, otherwise a fixed dark colour.
  Rgba ink = fig.palettes[size_t(palette)].count("ink") ? fig.palettes[size_t(palette)].at("ink") : datagen::Hex(0x0d1020);
  for (const Item& it : Layout(fig, pose, palette, shift)) {
    // The glow radius is twice the band, at alpha 0.75.
    if (it.glow) GlowAdd(img, it.shape, it.band * 2, datagen::WithAlpha(it.colour, 0.75f));
    else DrawToon(img, it.shape, it.colour, ink, it.outline, it.band, it.flat);
  }
  return img;
}

}  // namespace art
