// Kept apart from the rest of the input step so that tests of the battle rules can link their own
// scripted computer player instead.
#include "game/cpu_player.h"

#include <cstdlib>

#include "game/input_history.h"
#include "game/player_input.h"
#include "kit/time.h"

int (*CpuRandomUpTo)(int max) = kit::RandomUpTo;

namespace {

constexpr int kCloseDistance = 70;  // endIfClose: nearer than this
constexpr int kBranchTargets = 5;   // the duration byte and the four branchRules

struct Situation {
  int dx;
  int dy;
  int ownPosture;
  int oppPosture;
  bool oppLying;
};

// Both bounds 0 means any distance.
bool InRange(int distance, int16_t min, int16_t max) {
  return (min == 0 && max == 0) || (min < distance && distance < max);
}

// Codes 1 to 4 name what the posture must be; every other code tests nothing.
bool PostureHolds(uint8_t code, int posture) {
  switch (code) {
    case 1: return posture != kPostureAirborne;
    case 2: return posture != kPostureStanding && posture != kPostureCrouching;
    case 3: return posture != kPostureAirborne && posture != kPostureCrouching;
    case 4: return posture != kPostureStanding && posture != kPostureAirborne;
    default: return true;
  }
}

bool RuleHolds(const AiRule& rule, const Situation& s) {
  if (!InRange(s.dx, rule.dxMin, rule.dxMax)) return false;
  if (rule.checkDy && !InRange(s.dy, rule.dyMin, rule.dyMax)) return false;
  if (rule.ownPosture >= 1 && rule.ownPosture <= 4 && s.oppLying) return false;
  return PostureHolds(rule.ownPosture, s.ownPosture) && PostureHolds(rule.oppPosture, s.oppPosture);
}

void StartRule(CpuControl& cpu, int rule) {
  cpu.rule = static_cast<uint8_t>(rule);
  cpu.step = 0;
  cpu.stepTimer = 0;
}

// The second draw of a candidate that passed its weight draw. The percentage is taken on one
// byte as the data intends, so a chance above 100 never lets a resting rule through.
bool RestLetsThrough(CpuControl& cpu, const AiRule& rule, int number) {
  const uint8_t needed = static_cast<uint8_t>(100 - rule.chance);
  if (CpuRandomUpTo(99) >= needed || cpu.cooldowns[number] <= 0) return true;
  cpu.cooldowns[number] = rule.cooldown;
  return false;
}

// Earlier rules are tried first; each candidate passes its draw with weight / (sum + 1).
void ChooseRule(CpuControl& cpu, const AiData& ai, const Situation& s) {
  bool candidate[kAiRules] = {};
  int sum = 0;
  for (int n = 1; n < kAiRules; ++n) {
    candidate[n] = RuleHolds(ai.rules[n], s);
    if (candidate[n]) sum += ai.rules[n].weight;
  }
  for (int n = 1; n < kAiRules; ++n) {
    if (!candidate[n] || CpuRandomUpTo(sum) >= ai.rules[n].weight) continue;
    if (!RestLetsThrough(cpu, ai.rules[n], n)) continue;
    StartRule(cpu, n);
    cpu.cooldowns[n] = ai.rules[n].cooldown;
    return;
  }
}

// Zero targets keep their places, so a drawn zero leaves no rule running. A target that names
// no rule of the file ends the running one.
void TakeBranch(CpuControl& cpu, const AiStep& step) {
  const uint8_t targets[kBranchTargets] = {step.duration, step.branchRules[0], step.branchRules[1],
                                           step.branchRules[2], step.branchRules[3]};
  int count = 0;
  for (uint8_t target : targets) count += target != 0;
  const int target = targets[CpuRandomUpTo(count - 1)];
  StartRule(cpu, target < kAiRules ? target : 0);
}

// A connection is remembered by the motion that made it, so one attack advances one step only.
bool NewConnection(CpuControl& cpu, const GameObject& fighter) {
  if (!fighter.attackConnected || fighter.motion == cpu.lastConnectedMotion) return false;
  cpu.lastConnectedMotion = fighter.motion;
  return true;
}

bool StepEndsRule(const AiStep& step, const GameObject& fighter, const Situation& s) {
  return step.endAfter || (step.endIfClose && s.dx < kCloseDistance) ||
         (step.endIfNoConnect && !fighter.attackConnected) ||
         (step.endIfNoHit && !fighter.attackHit);
}

void RunStep(int player, const GameObject& fighter, CpuControl& cpu, const AiData& ai,
             const Situation& s) {
  const AiStep& step = ai.rules[cpu.rule].steps[cpu.step];
  if (fighter.hitStop == 0) ++cpu.stepTimer;
  WriteCpuToken(player, step.digit, cpu.stepTimer <= 1 ? step.button : 0);
  if (step.branch) {
    TakeBranch(cpu, step);
    return;
  }
  // A step its timer ends never looks at a connection, which stays new for a later step.
  const bool done = cpu.stepTimer > step.duration ||
                    (step.advanceOnConnect && NewConnection(cpu, fighter));
  if (!done) return;
  if (StepEndsRule(step, fighter, s) || cpu.step + 1 >= kAiStepsPerRule) {
    StartRule(cpu, 0);
  } else {
    ++cpu.step;
    cpu.stepTimer = 0;
  }
}

}  // namespace

void RunCpuPlayer(int player, GameObject& fighter, GameObject& opponent,
                  const MotionFrame& ownFrame, const MotionFrame& opponentFrame, CpuControl& cpu,
                  const AiData& ai) {
  const Situation s = {std::abs(fighter.x - opponent.x), std::abs(fighter.y - opponent.y),
                       ownFrame.posture, opponentFrame.posture, opponent.lying != 0};
  for (int16_t& rest : cpu.cooldowns)
    if (rest > 0) --rest;
  if (cpu.rule != 0) {
    RunStep(player, fighter, cpu, ai, s);
  } else {
    ChooseRule(cpu, ai, s);
  }
}
