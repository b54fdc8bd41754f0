// Joint angles to bone positions.
#pragma once
#include <map>
#include <string>

#include "figure.h"

namespace art {

// A bone placed in the picture: from a to a + along * len, with fwd its forward side.
struct Bone {
  Vec2 a, along, fwd;
  float len = 0;
  Vec2 P(float x, float y) const { return {a.x + fwd.x * x + along.x * y, a.y + fwd.y * x + along.y * y}; }
  Vec2 End() const { return P(0, len); }
};

struct Posed {
  std::map<std::string, Bone> bones;  // torso, head, near_/far_ + upper, fore, hand, thigh, shin, foot
  const Bone& Get(const std::string& name) const;
};

// The hip centre is at (0, 0); y grows downwards.
Posed PoseBones(const Skeleton& k, const Pose& p);

}  // namespace art
