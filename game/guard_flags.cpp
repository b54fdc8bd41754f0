/*
 * Holds the training and computer-play settings and sets a fighter's three guard flags each fight
 * frame. UpdateGuardFlags clears the flags first, and after that each source can only set them.
 * The sources are the training defence for player 2 in training battles, the computer's random
 * guard rate, and the held directions checked against posture.
 */
#include "game/guard_flags.h"

#include "game/battle_links.h"
#include "game/engine.h"
#include "game/startup.h"
#include "kit/time.h"

PracticeSettings Practice;
CpuControl CpuControls[2];
AiData CpuAiData[2];

namespace {

void SetAllGuards(GameObject& fighter) {
  fighter.guardStand = fighter.guardCrouch = fighter.guardAir = 1;
}

void ApplyTrainingDefence(GameObject& fighter) {
  if (Practice.defence == kDefenceAllGuard) {
    SetAllGuards(fighter);
  } else if (Practice.defence == kDefenceStatusGuard) {
    if (Practice.status == kPracticeStand) fighter.guardStand = 1;
    if (Practice.status == kPracticeJump) fighter.guardAir = 1;
    if (Practice.status == kPracticeCrouch) fighter.guardCrouch = 1;
  }
}

}  // namespace

void UpdateGuardFlags(int player, GameObject& fighter, const MotionSet& set, const CpuControl& cpu,
                      const AiData& ai) {
  fighter.guardStand = fighter.guardCrouch = fighter.guardAir = 0;
  if (GameMode == ModeTrainingBattle && player == kOwnerP2) ApplyTrainingDefence(fighter);
  // A higher guardRate lowers the threshold, so all three guards are set on more frames.
  if (cpu.isCpu && kit::RandomUpTo(99) > 100 - ai.guardRate) SetAllGuards(fighter);
  const int posture = CurrentFrame(fighter, set).posture;
  const bool grounded = posture == kPostureStanding || posture == kPostureCrouching;
  if (fighter.holdBack > 0) {
    if (grounded) fighter.guardStand = 1;
    if (posture == kPostureAirborne) fighter.guardAir = 1;
  }
  // Back with down adds crouch guard on the ground, and the stand guard stays set.
  if (fighter.holdBack > 0 && fighter.holdDown > 0) {
    if (grounded) fighter.guardCrouch = 1;
    if (posture == kPostureAirborne) fighter.guardAir = 1;
  }
}
