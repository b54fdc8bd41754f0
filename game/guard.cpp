/*
 * Decides whether a hit is guarded and whether a Blocking parries it, reading only the defender's
 * state, the attack's guard attributes and the frames. TestGuard first rules out the states that
 * always take the hit, then lets GuardedByPosture decide from posture.
 */
#include "game/guard.h"

namespace {

// The verdict from posture and guard attributes alone: true when guarded.
bool GuardedByPosture(const GameObject& defender, const AttackBlock& attack, int posture) {
  const bool midGuard = defender.guardStand || defender.guardCrouch || defender.guarding;
  switch (posture) {
    case kPostureStanding:
      // An attack that cannot be stand-guarded is stopped only by crouch guard; the crouching case
      // mirrors this.
      return attack.standGuardable ? midGuard : defender.guardCrouch != 0;
    case kPostureAirborne:
      return attack.airGuardable && defender.guardAir;
    case kPostureCrouching:
      return attack.crouchGuardable ? midGuard : defender.guardStand != 0;
    default:
      return true;
  }
}

}  // namespace

int TestGuard(const GameObject& defender, const AttackBlock& attack,
              const MotionFrame& defenderFrame) {
  if (defender.beingHit || defender.caught) return 1;
  // A defender that is neither guarding nor in a free frame always takes the hit.
  if (!defender.guarding && !defenderFrame.free) return 1;
  return GuardedByPosture(defender, attack, defenderFrame.posture) ? 0 : 1;
}

int TestBlocking(const GameObject& defender, const AttackBlock& attack,
                 const MotionFrame& defenderFrame, const MotionFrame& attackerFrame) {
  if (defender.beingHit || !defenderFrame.free || defenderFrame.posture == kPostureAirborne)
    return kBlockingNone;
  if (defender.forwardTapWindow) {
    if (!attack.standGuardable) return kBlockingNone;
    const bool lateWindowVsAir =
        attackerFrame.posture == kPostureAirborne && defender.forwardTapLatched;
    return lateWindowVsAir ? kBlockingNone : kBlockingHigh;
  }
  if (defender.downTapWindow && !attack.standGuardable && attack.crouchGuardable)
    return kBlockingLow;
  return kBlockingNone;
}
