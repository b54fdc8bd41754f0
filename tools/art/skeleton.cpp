/*
 * Builds world-space bones from a skeleton's lengths and a pose's angles. The torso starts at the
 * origin, and the neck and head chain off its end. Each side's arm and leg chain off shoulder and
 * hip points on the torso, each bone starting at the previous one's End. Bones are stored by name,
 * with near_ or far_ on limbs, and Get throws for an unknown name.
 */
#include "skeleton.h"

#include <cmath>
#include <stdexcept>

namespace art {
namespace {

constexpr float kRad = 3.14159265f / 180.0f;

// Upright bones (torso, head): angle 0 points up, positive leans forward.
Bone Upright(Vec2 a, float deg, float len) {
  float s = std::sin(deg * kRad), c = std::cos(deg * kRad);
  // At 0 degrees the direction is (0, -1), which is up; the second vector is that direction turned
  // a quarter turn.
  return {a, {s, -c}, {c, s}, len};
}

// Hanging bones (limbs): angle 0 points down, positive swings forward.
Bone Hanging(Vec2 a, float deg, float len) {
  float s = std::sin(deg * kRad), c = std::cos(deg * kRad);
  // At 0 degrees the direction is (0, 1), which is down.
  return {a, {s, c}, {c, -s}, len};
}

}  // namespace

const Bone& Posed::Get(const std::string& name) const {
  auto it = bones.find(name);
  if (it == bones.end()) throw std::logic_error("no bone " + name);
  return it->second;
}

Posed PoseBones(const Skeleton& k, const Pose& p) {
  Posed out;
  Bone torso = Upright({0, 0}, p.torso, k.torso);
  out.bones["torso"] = torso;
  // The neck takes half the head angle; it only places the head and is not stored.
  Bone neck = Upright(torso.End(), p.torso + p.head * 0.5f, k.neck);
  out.bones["head"] = Upright(neck.End(), p.torso + p.head, k.head);
  const char* sides[2] = {"near_", "far_"};
  for (int i = 0; i < 2; ++i) {
    std::string s = sides[i];
    // The far side's shoulder and hip are moved back by depth along the torso.
    float back = i == 0 ? 0.0f : k.depth;
    const auto& arm = p.arm[size_t(i)];
    Bone upper = Hanging(torso.P(k.shoulder.x - back, k.shoulder.y), arm[0], k.upper);
    // Arm angles accumulate: the forearm adds arm[1] to arm[0], and the hand adds arm[2] as well.
    Bone fore = Hanging(upper.End(), arm[0] + arm[1], k.fore);
    out.bones[s + "upper"] = upper;
    out.bones[s + "fore"] = fore;
    out.bones[s + "hand"] = Hanging(fore.End(), arm[0] + arm[1] + arm[2], k.hand);
    const auto& leg = p.leg[size_t(i)];
    Bone thigh = Hanging(torso.P(k.hip.x - back, k.hip.y), leg[0], k.thigh);
    // The knee angle is subtracted, so a positive leg[1] bends the shin backwards.
    Bone shin = Hanging(thigh.End(), leg[0] - leg[1], k.shin);
    out.bones[s + "thigh"] = thigh;
    out.bones[s + "shin"] = shin;
    // The foot angle is absolute, not relative to the shin: leg[2] = 0 gives 90 degrees, pointing
    // straight forward.
    out.bones[s + "foot"] = Hanging(shin.End(), 90 - leg[2], k.foot);
  }
  return out;
}

}  // namespace art
