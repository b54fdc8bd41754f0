// Pushing, screen limits, clash lists and hit detection between pairs of opposite objects.
#include "game/collision.h"

#include <cstdlib>

#include "game/battle_state.h"
#include "game/engine.h"
#include "game/hit.h"
#include "kit/time.h"

// DetectHits fills these from each pair's clash boxes, and the clear at the start of ResolveHits
// empties them, so a test sees only this frame's boxes.
ClashList ClashLists[2];

namespace {

constexpr int kLeftLimit = 30;
constexpr int kRightLimit = 610;
// These limits are for the object beside one pinned at an edge: 16 px further in than the plain
// limits, counted from the camera.
constexpr int kLeftLimitBeside = 46;
constexpr int kRightLimitBeside = 594;
constexpr int kScreenCentre = 320;
constexpr int kBoxesPerKind = 6;
constexpr int kClashBoxes = 3;

// Every box of an object's current frame in the world.
struct WorldBoxes {
  WorldRect hurt[kBoxesPerKind];
  WorldRect clash[kClashBoxes];
  WorldRect attack[kBoxesPerKind];
  int attackCount;
};

struct HitPoint {
  bool found;
  int x;
  int y;
};

// Moves every box of the frame into world space; attackCount counts the attack boxes that are not
// empty.
WorldBoxes PlaceBoxes(const GameObject& object, const MotionFrame& frame) {
  WorldBoxes boxes{};
  for (int i = 0; i < kBoxesPerKind; ++i) {
    boxes.hurt[i] = ToWorldRect(frame.hurtBoxes[i], object);
    boxes.attack[i] = ToWorldRect(frame.attackBoxes[i], object);
    boxes.attackCount += !IsEmptyRect(boxes.attack[i]);
  }
  for (int i = 0; i < kClashBoxes; ++i) boxes.clash[i] = ToWorldRect(frame.clashBoxes[i], object);
  return boxes;
}

void ClampOne(GameObject& object, int left, int right) {
  if (object.ignoreScreenEdge) return;
  // posX is kept in thousandths of a pixel: with the camera at -300 the left limit of 30 becomes
  // -270 px, or -270000.
  const float leftLimit = static_cast<float>(left * 1000);
  const float rightLimit = static_cast<float>(right * 1000);
  if (object.posX <= leftLimit) {
    object.posX = leftLimit;
    object.atScreenEdge = 1;
  }
  if (object.posX >= rightLimit) {
    object.posX = rightLimit;
    object.atScreenEdge = 1;
  }
}

// Moves `towards` by half to the screen centre and `away` by half the other way.
void SplitPush(GameObject& towards, GameObject& away, float half) {
  // This is the screen centre in world thousandths: with the camera at 100 it is 420000.
  const float centre = static_cast<float>((Camera.x + kScreenCentre) * 1000);
  if (towards.posX < centre) {
    towards.posX += half;
    away.posX -= half;
  } else {
    towards.posX -= half;
    away.posX += half;
  }
}

// Each body gets half the overlap: a depth of 7 px moves both by 3500, that is 3.5 px.
float HalfPush(int depth) { return static_cast<float>(std::abs(depth) * 1000 / 2); }

void PushBodies(GameObject& first, GameObject& second, const WorldRect& body1,
                const WorldRect& body2) {
  // At the same spot the faster object is moved towards the screen centre and the other away, as
  // long as it is neither being hit nor guarding; otherwise, and on equal speed, the second object
  // is moved towards the centre.
  if (first.posX == second.posX) {
    const float half = HalfPush(BoxOverlapDepth(body1, body2, first.facing));
    const bool firstWins = std::abs(first.velX) > std::abs(second.velX) && !first.beingHit &&
                           !first.guarding;
    if (firstWins) {
      SplitPush(first, second, half);
    } else {
      SplitPush(second, first, half);
    }
    return;
  }
  // Otherwise the left body moves left and the right one moves right, each by half the overlap.
  const bool firstLeft = first.posX < second.posX;
  const float half = HalfPush(BoxOverlapDepth(body1, body2, firstLeft ? 0 : 1));
  first.posX += firstLeft ? -half : half;
  second.posX += firstLeft ? half : -half;
}

// A throw counts as active only while the object has hits left and its frame shows an attack box.
bool IsActiveThrow(const GameObject& object, const AttackBlock& attack, const WorldBoxes& boxes) {
  return attack.isThrow && object.hitsLeft > 0 && boxes.attackCount > 0;
}

bool MissesPosture(const AttackBlock& attack, int posture) {
  return (attack.missStanding && posture == kPostureStanding) ||
         (attack.missAir && posture == kPostureAirborne) ||
         (attack.missCrouching && posture == kPostureCrouching);
}

// Every overlapping pair draws a point; the last one stands.
HitPoint ScanBoxes(const WorldBoxes& attacker, const WorldBoxes& defender) {
  // The contact point is a random spot inside the overlap of a meeting attack box and hurt box.
  HitPoint point{};
  for (const WorldRect& attack : attacker.attack) {
    for (const WorldRect& hurt : defender.hurt) {
      if (!RectsOverlap(attack, hurt)) continue;
      const int left = attack.left > hurt.left ? attack.left : hurt.left;
      const int top = attack.top > hurt.top ? attack.top : hurt.top;
      const int right = attack.right < hurt.right ? attack.right : hurt.right;
      const int bottom = attack.bottom < hurt.bottom ? attack.bottom : hurt.bottom;
      point.x = left + kit::RandomUpTo(right - left);
      point.y = top + kit::RandomUpTo(bottom - top);
      point.found = true;
    }
  }
  return point;
}

enum class SideResult { Tested, EndPair };

// A side is skipped when its hits are used up or the defender is juggle-protected, and the pair
// ends when the defender is invulnerable to this kind of attack. A strike never lands on a
// defender whose throw is active, and two active throws end the pair. The side is also skipped
// when the defender's posture is one the attack misses.
SideResult TestSide(GameObject& a, GameObject& b, int side, const WorldBoxes* boxes) {
  GameObject& attacker = side == 0 ? a : b;
  GameObject& defender = side == 0 ? b : a;
  const MotionSet& attackerSet = side == 0 ? P1MotionSet : P2MotionSet;
  const MotionSet& defenderSet = side == 0 ? P2MotionSet : P1MotionSet;
  const WorldBoxes& own = boxes[side];
  const WorldBoxes& other = boxes[1 - side];
  if (attacker.hitsLeft == 0 || defender.noJuggle) return SideResult::Tested;
  const AttackBlock& attack = HeaderAt(attackerSet, attacker.motion).attack;
  if (attack.isThrow ? defender.throwInvuln > 0 : defender.strikeInvuln > 0)
    return SideResult::EndPair;
  const AttackBlock& defenderAttack = HeaderAt(defenderSet, defender.motion).attack;
  if (own.attackCount > 0 && IsActiveThrow(defender, defenderAttack, other)) {
    if (attack.isThrow) return SideResult::EndPair;
    return SideResult::Tested;
  }
  if (MissesPosture(attack, CurrentFrame(defender, defenderSet).posture)) return SideResult::Tested;
  const HitPoint point = ScanBoxes(own, other);
  if (point.found) ApplyHit(a, b, side, 1 - side, point.x, point.y);
  return SideResult::Tested;
}

// A shaking object's shake is set to last exactly its hit stop.
void AlignShake(GameObject& object) {
  if (object.shake.frames > 0 && object.shake.frames != object.hitStop)
    object.shake.frames = object.hitStop;
}

}  // namespace

// A rectangle is empty only when both its width and its height are zero; one that is zero in one
// direction alone is not empty here.
bool IsEmptyRect(const WorldRect& rect) {
  return rect.left == rect.right && rect.top == rect.bottom;
}

bool RectsOverlap(const WorldRect& a, const WorldRect& b) {
  if (IsEmptyRect(a) || IsEmptyRect(b)) return false;
  return a.right > b.left && a.bottom > b.top && a.left < b.right && a.top < b.bottom;
}

int BoxOverlapDepth(const WorldRect& a, const WorldRect& b, int sideFlag) {
  if (!RectsOverlap(a, b)) return 0;
  return sideFlag == 0 ? a.right - b.left : a.left - b.right;
}

// Add keeps up to 64 rects per side and drops the rest; Test returns 1 when rect overlaps any rect
// of the opposite side; Clear empties both; every other case returns 0.
int UpdateClashList(int side, int operation, WorldRect rect) {
  if (operation == kClashAdd) {
    if (side != 0 && side != 1) return 0;
    ClashList& list = ClashLists[side];
    if (list.count < kClashRectsPerSide) list.rects[list.count++] = rect;
    return 0;
  }
  if (operation == kClashTest) {
    const ClashList& other = ClashLists[side == 0 ? 1 : 0];
    for (int i = 0; i < other.count && i < kClashRectsPerSide; ++i)
      if (RectsOverlap(rect, other.rects[i])) return 1;
    return 0;
  }
  if (operation == kClashClear) {
    for (ClashList& list : ClashLists) list = ClashList{};
  }
  return 0;
}

// At most one object gets the inner limits: first is checked first, and the end is picked by
// comparing its x with 320.
void ClampToScreen(GameObject& first, GameObject& second) {
  int firstLeft = kLeftLimit, firstRight = kRightLimit;
  int secondLeft = kLeftLimit, secondRight = kRightLimit;
  if (first.atScreenEdge) {
    if (first.x < kScreenCentre) {
      secondLeft = kLeftLimitBeside;
    } else {
      secondRight = kRightLimitBeside;
    }
  } else if (second.atScreenEdge) {
    if (second.x < kScreenCentre) {
      firstLeft = kLeftLimitBeside;
    } else {
      firstRight = kRightLimitBeside;
    }
  }
  ClampOne(first, Camera.x + firstLeft, Camera.x + firstRight);
  ClampOne(second, Camera.x + secondLeft, Camera.x + secondRight);
}

void PushApart(GameObject& first, GameObject& second, const MotionSet& firstSet,
               const MotionSet& secondSet) {
  // The body rects are taken from the positions before any clamping, and the push uses them.
  const WorldRect body1 = ToWorldRect(CurrentFrame(first, firstSet).bodyBox, first);
  const WorldRect body2 = ToWorldRect(CurrentFrame(second, secondSet).bodyBox, second);
  if (Battle.freezeAll) return;
  first.atScreenEdge = 0;
  second.atScreenEdge = 0;
  ClampToScreen(first, second);
  if (!first.caught && !second.caught) PushBodies(first, second, body1, body2);
  // Clamping again keeps the push from leaving either body past a limit; x then follows the new
  // posX.
  ClampToScreen(first, second);
  first.x = WholePixels(first.posX);
  second.x = WholePixels(second.posX);
}

void DetectHits(GameObject& a, GameObject& b) {
  if (!a.active || !b.active) return;
  PushApart(a, b, P1MotionSet, P2MotionSet);
  const WorldBoxes boxes[2] = {PlaceBoxes(a, CurrentFrame(a, P1MotionSet)),
                               PlaceBoxes(b, CurrentFrame(b, P2MotionSet))};
  for (int side = 0; side < 2; ++side)
    for (const WorldRect& rect : boxes[side].clash)
      if (!IsEmptyRect(rect)) UpdateClashList(side, kClashAdd, rect);
  // Each object takes no damage while the opposite one is knocked out.
  b.noDamage = a.ko;
  a.noDamage = b.ko;
  for (int side = 0; side < 2; ++side)
    if (TestSide(a, b, side, boxes) == SideResult::EndPair) return;
  AlignShake(a);
  AlignShake(b);
}

void DetectAllHits() {
  GameObject* p1 = PlayerObjects[kOwnerP1];
  GameObject* p2 = PlayerObjects[kOwnerP2];
  DetectHits(p1[0], p2[0]);
  for (int slot = 1; slot < kSlotsPerSide; ++slot) {
    DetectHits(p1[slot], p2[0]);
    DetectHits(p1[0], p2[slot]);
  }
}
