// Hit, guard and Blocking outcomes with their damage, stun, gauge, stops, marks and sounds.
#include "game/hit.h"

#include <cstdio>

#include "game/battle_state.h"
#include "game/engine.h"
#include "game/guard.h"
#include "game/motion.h"
#include "game/resources.h"
#include "kit/time.h"

// Indexed by the row numbers an attack names for hits and guards. InitHitReactions fills it, and
// row 90 is the knock-out reaction. Rows that kReactionRows does not list stay zeroed.
HitReaction HitReactionTable[kHitReactionRows];
// Copied from kHitStops by InitHitReactions and read through HitStopOf, which gives 0 for any
// level outside 0..9.
int32_t HitStopTable[kHitStopLevels];
// ResolveStrike passes attackSide as 0 or 1, so a hit only ever writes entry 0 or 1. A new hit
// from the same side overwrites that side's spark.
HitSpark HitSparks[kHitSparks];

namespace {

// The factors are single-precision values carried through double-precision arithmetic.
constexpr double kDamageDecay = static_cast<double>(0.95f);
// The defender also gains 30% of the attack's gauge gain. For example, a gain of 100 gives the
// attacking side +100 and the defender 30.0000012, which truncates to 30.
constexpr double kDefenderGaugeShare = static_cast<double>(0.3f);
constexpr double kStunDecay = static_cast<double>(0.8f);
// After a guard or a Blocking, the attacking side gets only half the gauge gain.
constexpr double kGuardGaugeShare = 0.5;
constexpr int32_t kGaugeMax = 10000;
// Replaces the posture's hit row once the defender's ko flag is set.
constexpr int kKnockOutRow = 90;
// Level 9 of kHitStops is 20 ticks; KnockOut adds it to both fighters.
constexpr int kKnockOutStopLevel = 9;

// Pairs a table row with its values and a name, which InitHitReactions copies into the row's name
// field.
struct ReactionRowText {
  int row;
  const char* name;
  HitReaction values;
};

// Row indices are sparse (0..8, 80, 90). InitHitReactions writes each entry to its own row, so
// order here does not matter.
const ReactionRowText kReactionRows[] = {
    {0, "頭やられ弱", {{}, 700, 0, -50, 0, 20, 14, 14}},
    {1, "頭やられ強", {{}, 1200, 0, -70, 0, 20, 14, 18}},
    {2, "腹やられ弱", {{}, 700, 0, -50, 0, 21, 14, 14}},
    {3, "腹やられ強", {{}, 1200, 0, -70, 0, 21, 14, 18}},
    {4, "屈やられ弱", {{}, 700, 0, -50, 0, 22, 15, 14}},
    {5, "屈やられ強", {{}, 1200, 0, -70, 0, 22, 15, 18}},
    {6, "空中やられ弱", {{}, 700, -1500, 0, 150, 23, 16, 22}},
    {7, "空中やられ強", {{}, 400, -2000, 0, 150, 23, 16, 27}},
    {8, "空中叩きつけ", {{}, 1000, 2000, 0, 150, 23, 16, 28}},
    {80, "超弱腹やられ", {{}, 700, 0, -50, 0, 21, 14, 3}},
    {90, "KOやられ", {{}, 400, -2500, 0, 150, 90, 16, 999}},
};

// Attack levels 1..4 stop for 5, 7, 11 and 30 ticks. Levels 0 and 5..8 stop for none, and level 9
// gives the 20-tick knock-out stop.
constexpr int32_t kHitStops[kHitStopLevels] = {0, 5, 7, 11, 30, 0, 0, 0, 0, 20};

// What one call of ApplyHit works on.
struct Strike {
  GameObject& attacker;
  GameObject& defender;
  const AttackBlock& attack;
  const MotionFrame& defenderFrame;
  // Normalised to 0 or 1 by ResolveStrike, so it can index HitSparks directly.
  int attackSide;
  int hitX;
  int hitY;
};

// Truncates toward zero, then clamps only from above. For example, 9990 + 30.0000012 gives 10020,
// which becomes 10000. Negative values are not raised.
int32_t CapGauge(double gauge) {
  const auto value = static_cast<int32_t>(gauge);
  return value > kGaugeMax ? kGaugeMax : value;
}

// Stops accumulate instead of replacing each other; the sum is cut to 16 bits.
void AddStop(GameObject& object, int32_t ticks) {
  object.hitStop = static_cast<int16_t>(object.hitStop + ticks);
}

void SetHorizontalShake(GameObject& object, int32_t frames) {
  object.shake.frames = frames;
  object.shake.offsetX = 0;
  object.shake.velX = 5;
  object.shake.limitX = 5;
}

void SetFlash(GameObject& object, int colour, int timed, int timer) {
  object.flashColour = colour;
  object.flashTimed = static_cast<uint8_t>(timed);
  object.flashTimer = timer;
}

void SpawnSystemEffect(int motion, int facing, int x, int y, bool screenFixed) {
  GameObject effect;
  MakeEffectObject(effect, kOwnerSystem, motion, facing, x, y, 1, screenFixed ? 1 : 0);
  SpawnObject(effect, kSpawn);
}

// Marks on a defender's own half of the screen; the counter mark goes on the attacker's half.
int DefenderHalfX(const GameObject& defender) { return defender.owner == kOwnerP1 ? 120 : 520; }
int AttackerHalfX(const GameObject& defender) { return defender.owner == kOwnerP1 ? 520 : 120; }

// The gain goes to whatever SideFighter returns for the attacker; when that is null, nobody gains.
void GiveAttackingSideGauge(const Strike& s, double gain) {
  GameObject* fighter = SideFighter(s.attacker);
  if (fighter != nullptr) fighter->gauge = CapGauge(fighter->gauge + gain);
}

// Any hitSound value other than 1 or 2 plays the first hit sound.
SoundEffectSlot HitSoundSlot(int hitSound) {
  if (hitSound == 1) return SoundHit01;
  if (hitSound == 2) return SoundHit02;
  return SoundHit00;
}

// Any posture that is neither airborne nor crouching uses the standing row.
int HitRowOf(const AttackBlock& attack, int posture) {
  if (posture == kPostureAirborne) return attack.hitRowAir;
  if (posture == kPostureCrouching) return attack.hitRowCrouch;
  return attack.hitRowStand;
}

// The guard row of the defender's guard flags, or -1 when no flag fits.
int GuardRowOf(const GameObject& defender, const AttackBlock& attack, int posture) {
  // The crouching guard row wins when the defender guards low and the attack either cannot be
  // guarded standing, or the defender is crouching against a crouch-guardable attack. Otherwise
  // the stand flag is tried, then the air flag.
  if (defender.guardCrouch &&
      (!attack.standGuardable || (posture == kPostureCrouching && attack.crouchGuardable)))
    return attack.guardRowCrouch;
  if (defender.guardStand) return attack.guardRowStand;
  if (defender.guardAir) return attack.guardRowAir;
  return -1;
}

// Runs before the guard and Blocking tests, so every outcome first gets the stop, the shake and
// the zeroed defender motion. For example, level 3 adds 11 ticks to both fighters, or only to the
// defender when noAttackerStop is set. Blocking later overwrites these stops.
void RunCommonSteps(const Strike& s) {
  const int32_t stop = HitStopOf(s.attack.level);
  --s.attacker.hitsLeft;
  if (!s.attack.noAttackerStop) AddStop(s.attacker, stop);
  AddStop(s.defender, stop);
  // Puts the attacker one draw layer above the defender.
  s.attacker.drawPriority = s.defender.drawPriority + 1;
  SetHorizontalShake(s.defender, stop);
  s.defender.velX = s.defender.velY = s.defender.accX = s.defender.accY = 0;
  // Corner recoil starts only when the attacker is in object slot 0 and the defender is at the
  // screen edge.
  if (s.defender.atScreenEdge && s.attacker.slotIndex == 0) {
    s.attacker.cornerRecoil = 1;
    s.attacker.cornerRecoilTimer = 0;
  }
  s.defender.inReaction = 1;
  s.defender.hitFromSide = s.attacker.facing;
}

// Adds the 20-tick knock-out stop on top of the attack's stop. It then sets the defender's shake
// to 20 frames, replacing the shake length RunCommonSteps gave.
void KnockOut(const Strike& s) {
  s.defender.ko = 1;
  AddStop(s.attacker, HitStopTable[kKnockOutStopLevel]);
  AddStop(s.defender, HitStopTable[kKnockOutStopLevel]);
  s.defender.shake.frames = HitStopTable[kKnockOutStopLevel];
  if (s.defender.owner == kOwnerP1) Battle.koP1 = 1;
  if (s.defender.owner == kOwnerP2) Battle.koP2 = 1;
}

// Called after the combo count has been raised, so ComboStun decays by this hit too.
void StartHitReaction(const Strike& s, int32_t comboHits) {
  int row = HitRowOf(s.attack, s.defenderFrame.posture);
  // A knocked-out defender always takes row 90, whatever its posture, and cannot be juggled.
  if (s.defender.ko) {
    row = kKnockOutRow;
    s.defender.noJuggle = 1;
  }
  const HitReaction& reaction = HitReactionTable[row];
  StartMotion(s.defender, reaction.hitMotion);
  s.defender.reactionRow = row;
  s.defender.stun = ComboStun(reaction.stun, comboHits);
}

// The spark always lasts 10 ticks and is drawn at a random angle in 0..360.
void ShowHitSpark(const Strike& s) {
  HitSpark& spark = HitSparks[s.attackSide];
  spark.active = 1;
  spark.x = s.hitX;
  spark.y = s.hitY;
  spark.tick = 0;
  spark.duration = 10;
  spark.level = s.attack.level;
  spark.angle = kit::RandomUpTo(360);
}

// Counter state 1 adds 15 stop ticks and state 2 adds 10. The state is then cleared so a counter
// fires once. The defender's gauge loses 2500, floored at 0. An airborne defender gets stun 999.
// The shake is reset to the new total stop.
void CounterHit(const Strike& s) {
  GameObject& defender = s.defender;
  if (defender.counterState == 1) AddStop(defender, 15);
  if (defender.counterState == 2) AddStop(defender, 10);
  defender.counterState = 0;
  defender.gauge = defender.gauge > 2500 ? defender.gauge - 2500 : 0;
  if (s.defenderFrame.posture == kPostureAirborne) defender.stun = 999;
  SetHorizontalShake(defender, defender.hitStop);
  SpawnSystemEffect(kSystemCounterMark, 0, AttackerHalfX(defender), 150, true);
  SpawnSystemEffect(kSystemHitSpark, defender.facing, s.hitX, s.hitY, false);
  SetFlash(defender, 0, 0, 0);
}

// Proration is read before NextProration replaces it, so this hit's damage uses the proration left
// by earlier hits. ComboDamage sees the combo count after this hit's increment.
SoundEffectSlot ResolveHit(const Strike& s, SoundEffectSlot slot) {
  GameObject& defender = s.defender;
  const int32_t proration = defender.proration;
  defender.throwInvuln = 4;
  if (s.attack.isThrow) {
    defender.caught = 1;
    slot = SoundCatch;
  }
  defender.beingHit = 1;
  s.attacker.attackConnected = 1;
  s.attacker.attackHit = 1;
  if (!s.attack.notCounted) ++defender.comboHits;
  if (s.attack.setsNoJuggle) defender.noJuggle = 1;
  // For example, damage 1000 at combo hit 3 with proration 20 gives a raw 917, and then 917 × 0.8
  // = 733.
  const int32_t damage = ComboDamage(s.attack.damage, defender.comboHits, proration);
  if (!defender.noDamage) {
    defender.life -= damage;
    defender.comboDamage += damage;
  }
  GiveAttackingSideGauge(s, s.attack.gaugeGain);
  defender.gauge = CapGauge(defender.gauge + s.attack.gaugeGain * kDefenderGaugeShare);
  defender.proration = NextProration(proration, s.attack.prorationMode, s.attack.prorationValue);
  // Only a life below 0 knocks out; a life of exactly 0 does not. Throws never knock out here.
  if (defender.life < 0 && !s.attack.isThrow) KnockOut(s);
  if (s.attack.screenShake) {
    Battle.shakeFrames = 10;
    Battle.shakeY = 0;
    Battle.shakeVelY = 3;
    Battle.shakeLimitY = 9;
  }
  StartHitReaction(s, defender.comboHits);
  // A throw skips the hit spark and the counter-hit step and plays the catch sound.
  if (s.attack.isThrow) return slot;
  ShowHitSpark(s);
  if (defender.counterState != 0) CounterHit(s);
  return slot;
}

// Faces 1 when at or to the right of the other player's slot-0 object, and 0 otherwise.
void TurnTowardsOtherFighter(GameObject& defender) {
  const GameObject& other = PlayerObjects[defender.owner == kOwnerP1 ? kOwnerP2 : kOwnerP1][0];
  defender.facing = defender.x >= other.x ? 1 : 0;
}

SoundEffectSlot ResolveGuard(const Strike& s) {
  GameObject& defender = s.defender;
  defender.throwInvuln = 7;
  SetFlash(defender, 0, 0, 0);
  SpawnSystemEffect(kSystemGuardSpark, defender.facing, s.hitX, s.hitY, false);
  defender.guarding = 1;
  s.attacker.attackConnected = 1;
  s.attacker.attackHit = 0;
  GiveAttackingSideGauge(s, s.attack.gaugeGain * kGuardGaugeShare);
  TurnTowardsOtherFighter(defender);
  // A row of -1 means no guard flag fitted. That leads to the guard-mark outcome instead: a 5-tick
  // flash, 5 extra stop ticks on both sides, +250 gauge for the defender and the second guard
  // sound.
  const int row = GuardRowOf(defender, s.attack, s.defenderFrame.posture);
  if (row >= 0) {
    defender.reactionRow = row;
    StartMotion(defender, HitReactionTable[row].guardMotion);
    defender.stun = HitReactionTable[row].stun;
    return SoundGuard00;
  }
  SpawnSystemEffect(kSystemGuardMark, 0, DefenderHalfX(defender), 150, true);
  SetFlash(defender, 1, 1, 5);
  AddStop(s.attacker, 5);
  AddStop(defender, 5);
  defender.gauge = CapGauge(defender.gauge + 250);
  return SoundGuard01;
}

// The defender gains 500 gauge and leaves its reaction. Only the tap counters of the Blocking's
// own direction are reset.
SoundEffectSlot ResolveBlocking(const Strike& s, int blocking) {
  GameObject& defender = s.defender;
  SpawnSystemEffect(kSystemGuardSpark, defender.facing, s.hitX, s.hitY, false);
  defender.guarding = 0;
  s.attacker.attackConnected = 1;
  s.attacker.attackHit = 0;
  GiveAttackingSideGauge(s, s.attack.gaugeGain * kGuardGaugeShare);
  defender.gauge = CapGauge(defender.gauge + 500);
  defender.inReaction = 0;
  if (blocking == kBlockingHigh) {
    StartMotion(defender, kMotionBlockingForward);
    defender.forwardTapWindow = 0;
    defender.forwardTapTimer = 0;
    defender.forwardTapLatched = 0;
    defender.forwardTapLockout = 0;
  } else {
    StartMotion(defender, kMotionBlockingDown);
    defender.downTapWindow = 0;
    defender.downTapTimer = 0;
    defender.downTapLatched = 0;
    defender.downTapLockout = 0;
  }
  SpawnSystemEffect(kSystemBlockingMark, 0, DefenderHalfX(defender), 150, true);
  SetFlash(defender, 3, 1, 5);
  // Attack levels 1 and 2 replace the attacker's stop with an extra stop of 20 or 18 ticks. Other
  // levels keep the stop from RunCommonSteps. The defender's stop is always replaced by 14.
  if (s.attack.level == 1 || s.attack.level == 2) {
    s.attacker.hitStop = 0;
    s.attacker.extraStop = s.attack.level == 1 ? 20 : 18;
  }
  defender.hitStop = 0;
  defender.extraStop = 14;
  return SoundBlocking;
}

}  // namespace

int32_t HitStopOf(int level) {
  if (level < 0 || level >= kHitStopLevels) return 0;
  return HitStopTable[level];
}

// Must run before any hit is resolved, since both tables are read unchecked. Names longer than the
// row's name field are cut by snprintf.
void InitHitReactions() {
  for (HitReaction& row : HitReactionTable) row = HitReaction{};
  for (const ReactionRowText& entry : kReactionRows) {
    HitReaction& row = HitReactionTable[entry.row];
    row = entry.values;
    std::snprintf(row.name, sizeof row.name, "%s", entry.name);
  }
  for (int level = 0; level < kHitStopLevels; ++level) HitStopTable[level] = kHitStops[level];
}

// The decay grows without bound with the hit count. For example, damage 1000 at hit 25 gives 1000
// − 950 × 24 / 23 ≈ 8.7, which is raised to 10. That floor applies before proration, so the result
// can still end below 10.
int32_t ComboDamage(int32_t damage, int32_t comboHits, int32_t proration) {
  const double d = damage;
  auto raw = static_cast<int32_t>(d - ((d * kDamageDecay) * (comboHits - 1)) / 23);
  if (raw < 10) raw = 10;
  const auto multiplier = static_cast<float>((100 - proration) / 100.0);
  return static_cast<int32_t>(raw * static_cast<double>(multiplier));
}

// A value of 0 or over 100 counts as 100. Mode 0 sets proration to 100 − v unless the remaining
// share is already at most v (0 with value 70 gives 30). Mode 1 scales the remaining share (30
// with value 50 gives 65). Mode 2 adds (30 + 10 gives 40). Changed results are held to 1..99;
// unchanged ones and other modes keep the old value.
int32_t NextProration(int32_t proration, int mode, int value) {
  const int32_t v = value == 0 || value > 100 ? 100 : value;
  int32_t next = proration;
  if (mode == 0) {
    if (100 - proration <= v) return proration;
    next = 100 - v;
  } else if (mode == 1) {
    const auto left = static_cast<float>(100 - proration);
    const float share = static_cast<float>(v) / 100.0f;
    next = static_cast<int32_t>(100 - static_cast<double>(left) * static_cast<double>(share));
  } else if (mode == 2) {
    next = proration + v;
  } else {
    return proration;
  }
  if (next >= 100) return 99;
  if (next <= 0) return 1;
  return next;
}

// Hits past 24 decay no further. For example, base 14 at hit 24 gives 14 − 23 × 11.2 / 23 = 2.8,
// which is raised to 3. Hit 1 keeps the base, and a count of 0 gives slightly more than the base.
int32_t ComboStun(int32_t baseStun, int32_t comboHits) {
  const double s = baseStun;
  const int32_t k = (comboHits < 24 ? comboHits : 24) - 1;
  auto stun = static_cast<float>(s - (k * (s * kStunDecay)) / 23);
  if (stun < 3) stun = 3;
  return static_cast<int32_t>(stun);
}

SoundEffectSlot ResolveStrike(GameObject& a, GameObject& b, int attackSide, int defendSide, int hitX,
                  int hitY) {
  // Side 0 selects a, and any other value selects b.
  GameObject& attacker = attackSide == 0 ? a : b;
  GameObject& defender = defendSide == 0 ? a : b;
  const AttackBlock& attack = HeaderAt(MotionSetOf(attacker.owner), attacker.motion).attack;
  const MotionFrame& defenderFrame = CurrentFrame(defender, MotionSetOf(defender.owner));
  const MotionFrame& attackerFrame = CurrentFrame(attacker, MotionSetOf(attacker.owner));
  const Strike strike{attacker, defender, attack, defenderFrame, attackSide == 0 ? 0 : 1,
                      hitX,     hitY};
  RunCommonSteps(strike);
  const int guard = TestGuard(defender, attack, defenderFrame);
  const int blocking = TestBlocking(defender, attack, defenderFrame, attackerFrame);
  // A Blocking outranks both outcomes. Otherwise a TestGuard result of 1 means the attack hits,
  // and any other result means a guard.
  if (blocking != kBlockingNone) return ResolveBlocking(strike, blocking);
  if (guard == 1) return ResolveHit(strike, HitSoundSlot(attack.hitSound));
  return ResolveGuard(strike);
}

void ApplyHit(GameObject& a, GameObject& b, int attackSide, int defendSide, int hitX, int hitY) {
  PlaySoundEffect(ResolveStrike(a, b, attackSide, defendSide, hitX, hitY));
}
