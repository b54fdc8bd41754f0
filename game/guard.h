// Whether an attack is guarded, and whether the defender parries it with a Blocking. Both read
// the defender's state and change nothing.
#pragma once
#include "game/motion.h"
#include "game/objects.h"

constexpr int kBlockingNone = 0;
constexpr int kBlockingHigh = 1;  // forward tap
constexpr int kBlockingLow = 2;   // down tap

// 1 when the attack lands, 0 when it is guarded.
int TestGuard(const GameObject& defender, const AttackBlock& attack,
              const MotionFrame& defenderFrame);
int TestBlocking(const GameObject& defender, const AttackBlock& attack,
                 const MotionFrame& defenderFrame, const MotionFrame& attackerFrame);
