// A fighter as drawn: a skeleton of bones with costume pieces hung on them (figure.toml) and
// a library of poses, each a set of joint angles (poses.toml).
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "image.h"
#include "raster.h"

namespace art {

using datagen::Image;
using datagen::Rgba;
using datagen::Vec2;

// Where the pictures of a fighter sit: every pose is drawn on the same canvas with the feet
// point (the object's position in the game) at `anchor`, so one sprite offset serves them all.
struct Canvas {
  int width = 400, height = 360;
  int anchorX = 200, anchorY = 340;
};

struct Skeleton {
  float torso = 76, neck = 12, head = 34;
  float upper = 50, fore = 46, hand = 18;
  float thigh = 64, shin = 62, foot = 28, ankle = 8;
  Vec2 shoulder{2, 70};  // in the torso's frame: forward, up from the hip
  Vec2 hip{0, 4};
  float depth = 6;  // far-side joints sit this far behind the near ones
  float HipHeight() const { return thigh + shin + ankle; }
};

enum class PieceKind { Limb, Poly, Ellipse, Line, Glow };

// One costume or body shape, in the frame of a bone: x forward, y along the bone from its
// start (for the torso and head: upwards).
struct Piece {
  PieceKind kind = PieceKind::Limb;
  std::string bone;   // torso, head, or a limb bone: upper, fore, hand, thigh, shin, foot
  std::string layer;  // torso/head pieces: back, body, front, head, top
  std::string side;   // limb pieces: "" both, "near" or "far"
  std::string color;  // palette slot
  std::string tag;    // pieces with a tag can be hidden by a pose; optional ones must be shown
  bool optional = false;
  bool flat = false;  // no shading (eyes, stripes)
  float opacity = 1;  // below 1: a see-through motion streak, never what a pose stands on
  float outline = -1;  // < 0: the figure's default
  std::vector<Vec2> points;
  Vec2 radius{0, 0};  // limb: radius at start and end; ellipse: rx, ry; line: half width in x
  Vec2 span{0, 1};    // limb: part of the bone covered, 0 = start, 1 = end (may pass either end)
};

struct Figure {
  std::string name;
  Canvas canvas;
  Skeleton skeleton;
  float outline = 2.4f;
  float farShade = 0.72f;
  std::array<std::map<std::string, Rgba>, 2> palettes;
  std::vector<Piece> pieces;
};

// Joint angles in degrees. Limbs: the upper arm and the thigh from straight down, positive
// towards the facing direction; elbow positive bends the forearm forward, knee positive bends
// the shin back; wrist turns the hand forward. The foot is set by its own angle from flat
// on the floor (not from the shin), positive pointing the toes down.
// Torso: from upright, positive leans forward; head: relative to the torso, positive nods.
struct Pose {
  std::string stem, desc;
  Vec2 root{0, 0};  // hip offset; y is ignored on the ground (the feet are set on the floor)
  bool air = false;
  float torso = 0, head = 0;
  std::array<std::array<float, 3>, 2> arm{};  // [near, far][shoulder, elbow, wrist]
  std::array<std::array<float, 3>, 2> leg{};  // [near, far][hip, knee, ankle]
  std::vector<std::string> show, hide;
};

// Throws std::runtime_error naming file, line and field.
Figure LoadFigure(const std::string& path);
Figure ParseFigure(const std::string& text, const std::string& path);
std::vector<Pose> LoadPoses(const std::string& path);
std::vector<Pose> ParsePoses(const std::string& text, const std::string& path);

}  // namespace art
