// Box geometry of the battle: world rectangles, the clash lists, pushing bodies apart and finding
// which attack boxes meet which hurt boxes.
#pragma once
#include <cstdint>

#include "game/battle_links.h"
#include "game/motion.h"
#include "game/objects.h"

constexpr int kClashRectsPerSide = 64;

// The clash boxes each side registered in this battle frame.
struct ClashList {
  WorldRect rects[kClashRectsPerSide];
  int32_t count;
};

extern ClashList ClashLists[2];  // index 0 player 1's side, 1 player 2's side

bool IsEmptyRect(const WorldRect& rect);
// Strict overlap of two non-empty rectangles; touching edges do not count.
bool RectsOverlap(const WorldRect& a, const WorldRect& b);

// 0 without overlap; else a.right - b.left (side flag 0) or a.left - b.right (any other flag).
int BoxOverlapDepth(const WorldRect& a, const WorldRect& b, int sideFlag);
void ClampToScreen(GameObject& first, GameObject& second);
// Runs the hit tests of one pair: a from player 1's side, b from player 2's side.
void DetectHits(GameObject& a, GameObject& b);
// The frame's pairs in their order: the two fighters, then for each slot 1..63 player 1's object
// against player 2's fighter and player 1's fighter against player 2's object. Spawned objects
// never meet each other.
void DetectAllHits();
