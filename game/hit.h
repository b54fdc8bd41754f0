// Hit resolution: what happens when an attack box meets a hurt box, and the two tables that
// give hits their weight.
#pragma once
#include <cstdint>

#include "game/battle_links.h"
#include "game/objects.h"
#include "game/resources.h"

constexpr int kHitStopLevels = 10;
extern int32_t HitStopTable[kHitStopLevels];

// Stop ticks of an attack level; levels past the table stop nothing.
int32_t HitStopOf(int level);

// One hit spark of the battle screen; hit resolution fills entry 0 for player 1's side and entry
// 1 for player 2's side.
struct HitSpark {
  uint8_t active;
  int32_t x;  // battle-field px
  int32_t y;
  int32_t angle;  // degrees
  int32_t tick;
  int32_t duration;
  int32_t level;
};

constexpr int kHitSparks = 10;
extern HitSpark HitSparks[kHitSparks];

// Fills the hit-reaction rows and the hit-stop table; every other row is cleared.
void InitHitReactions();

// a and b are the pair of one hit test (a on player 1's side); the attacking side picks the
// attacker among them. The hit point is in world px.
void ApplyHit(GameObject& a, GameObject& b, int attackSide, int defendSide, int hitX, int hitY);
// Everything ApplyHit does but the sound: returns the sound-effect slot it plays.
SoundEffectSlot ResolveStrike(GameObject& a, GameObject& b, int attackSide, int defendSide, int hitX,
                  int hitY);

// The combo arithmetic of a hit: damage after decay and proration, the proration after the hit
// and the reaction's stun.
int32_t ComboDamage(int32_t damage, int32_t comboHits, int32_t proration);
int32_t NextProration(int32_t proration, int mode, int value);
int32_t ComboStun(int32_t baseStun, int32_t comboHits);
