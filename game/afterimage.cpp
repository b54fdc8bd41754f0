/*
 * Keeps one ring of 256 snapshots per player. Once per frame, for a fighter in slot 0, it fades
 * every snapshot, draws the ones still active and records a new pose when the interval is due.
 * Recording moves the ring's start back one place, so index 0 is always the newest and walking
 * from 255 down paints the oldest first. A clear request from the fighter empties the trail before
 * any of this runs.
 */
#include "game/afterimage.h"

#include "game/battle_state.h"
#include "game/sprite_draw.h"

AfterimageTrail AfterimageTrails[2];

namespace {

void ClearTrail(AfterimageTrail& trail) {
  for (GameObject& snapshot : trail.snapshots) snapshot = GameObject{};
  trail.newest = 0;
}

void FadeAndDraw(AfterimageTrail& trail, const MotionSet& set) {
  for (int n = kAfterimageSnapshots - 1; n >= 0; --n) {
    GameObject& snapshot = trail.At(n);
    // A snapshot is switched off once its alpha is below the fade step, so alpha never wraps below
    // 0. Starting at 128 and losing 5 per frame, a snapshot is drawn 25 times (123 down to 3).
    if (snapshot.alpha < kAfterimageFadeStep) {
      snapshot.active = 0;
      continue;
    }
    snapshot.alpha = static_cast<uint8_t>(snapshot.alpha - kAfterimageFadeStep);
    if (snapshot.active) {
      DrawObject(set, snapshot, snapshot.x - Camera.x, snapshot.y - Camera.y, Camera, 0);
    }
  }
}

void Record(AfterimageTrail& trail, const GameObject& fighter) {
  // An interval of 0 or 1 records every frame, because the incremented counter is never below it.
  if (++trail.counter < fighter.afterimageInterval) return;
  trail.counter = 0;
  // Adding 255 before the modulo steps back one place without going negative: newest 0 becomes
  // 255.
  trail.newest = (trail.newest + kAfterimageSnapshots - 1) % kAfterimageSnapshots;
  GameObject& snapshot = trail.At(0);
  snapshot = GameObject{};
  snapshot.active = 1;
  snapshot.x = fighter.x;
  snapshot.y = fighter.y;
  snapshot.motion = fighter.motion;
  snapshot.frame = fighter.frame;
  snapshot.facing = fighter.facing;
  snapshot.blendOverride = 1;
  snapshot.blendMode = 1;
  snapshot.alpha = kAfterimageStartAlpha;
  snapshot.noShadow = 1;
  snapshot.flashColour = fighter.afterimageFlash;
}

}  // namespace

void UpdateAfterimages(GameObject& fighter, const MotionSet& set) {
  if (fighter.owner != kOwnerP1 && fighter.owner != kOwnerP2) return;
  AfterimageTrail& trail = AfterimageTrails[fighter.owner];
  if (fighter.afterimageClear) {
    fighter.afterimageClear = 0;
    ClearTrail(trail);
  }
  if (fighter.slotIndex != 0) return;
  FadeAndDraw(trail, set);
  if (fighter.afterimageOn) Record(trail, fighter);
}
