// The three guard flags of a fighter, set once per fight frame from the held directions, the
// training defence setting and the computer's guard rate.
#pragma once
#include <cstdint>

#include "game/ai_data.h"
#include "game/motion.h"
#include "game/objects.h"

// How player 2 behaves in training; zero at start (STAND, OFF) and kept from one training to
// the next.
struct PracticeSettings {
  int32_t status;   // 0 stand, 1 jump, 2 crouch, 3 manual, 4 computer
  int32_t defence;  // 0 off, 1 all guard, 2 status guard
};

constexpr int32_t kPracticeStand = 0;
constexpr int32_t kPracticeJump = 1;
constexpr int32_t kPracticeCrouch = 2;
constexpr int32_t kPracticeManual = 3;
constexpr int32_t kDefenceAllGuard = 1;
constexpr int32_t kDefenceStatusGuard = 2;

extern PracticeSettings Practice;

// The computer-play state of one player.
struct CpuControl {
  uint8_t isCpu;
  int16_t stepTimer;
  int16_t cooldowns[kAiRules];
  uint8_t rule;  // 0 none
  uint8_t step;
  uint8_t lastConnectedMotion;
};

extern CpuControl CpuControls[2];  // player 1's first
extern AiData CpuAiData[2];

void UpdateGuardFlags(int player, GameObject& fighter, const MotionSet& set, const CpuControl& cpu,
                      const AiData& ai);
