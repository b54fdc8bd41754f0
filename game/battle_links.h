// What the object engine uses from the hit rules: the reaction table and the collision
// operations, declared here with the records they share and defined by the hit rules. The scene
// mode and the shared sounds come from the start-up and resource headers.
#pragma once
#include <cstdint>

#include "game/motion.h"
#include "game/objects.h"

// One row of the hit-reaction table. Defined with the hit rules, which fill it at start-up.
struct HitReaction {
  char name[32];
  int32_t velX;
  int32_t velY;
  int32_t accX;
  int32_t accY;
  int32_t hitMotion;
  int32_t guardMotion;
  int32_t stun;
};

constexpr int kHitReactionRows = 256;
extern HitReaction HitReactionTable[kHitReactionRows];

// Rows named from outside the table read as an empty reaction.
inline const HitReaction& ReactionAt(int row) {
  static const HitReaction none{};
  if (row < 0 || row >= kHitReactionRows) return none;
  return HitReactionTable[row];
}

// A rectangle in world px. Equal corners make an empty rectangle.
struct WorldRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// A frame box placed in the world: mirrored for an object facing left, then moved to the
// object's whole-pixel position, all in 16 bits. Defined by the engine, which places clash boxes
// too.
WorldRect ToWorldRect(const Box& box, const GameObject& object);

constexpr int kClashAdd = 0;
constexpr int kClashTest = 1;
constexpr int kClashClear = 9;

// Clash lists of the collision rules: operation 1 answers whether the rectangle overlaps a clash
// box the other side registered this frame.
int UpdateClashList(int side, int operation, WorldRect rect);
// Moves two objects apart by their body-box overlap and keeps them on screen.
void PushApart(GameObject& first, GameObject& second, const MotionSet& firstSet,
               const MotionSet& secondSet);
