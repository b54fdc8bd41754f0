// Afterimage trails: fading, half-transparent copies of a fighter's pose, recorded every few
// frames while its motion asks for a trail.
#pragma once
#include <cstdint>

#include "game/motion.h"
#include "game/objects.h"

constexpr int kAfterimageSnapshots = 256;
constexpr int kAfterimageStartAlpha = 128;
constexpr int kAfterimageFadeStep = 5;

// Per player, newest snapshot first. The trails live for the whole run: only a clear request of
// the fighter's own motion empties one.
struct AfterimageTrail {
  GameObject snapshots[kAfterimageSnapshots];
  int32_t newest;   // where snapshot 0 is; recording steps it back instead of moving 255 records
  int32_t counter;  // frames since the last snapshot, counted only while recording

  GameObject& At(int n) { return snapshots[(newest + n) % kAfterimageSnapshots]; }
};

extern AfterimageTrail AfterimageTrails[2];

// Handles a clear request, fades and draws the trail (oldest first) and records the fighter's
// pose when it is due. The set is the one the fighter animates from in this frame.
void UpdateAfterimages(GameObject& fighter, const MotionSet& set);
