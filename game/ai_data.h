// Computer-play rules: the in-memory image of a ".ai" file, byte for byte.
// Data tools include this header as it is; it depends on nothing but the integer headers.
#pragma once
#include <cstddef>
#include <cstdint>

// One scripted input: a direction and a button held for a while, or a branch to other rules.
struct AiStep {
  uint8_t digit;     // direction digit 0..9, relative to the input side (6 forward)
  uint8_t button;    // 1 A, 2 B, 3 C, anything else none
  uint8_t unused2;
  uint8_t duration;  // in a branch step: the first branch target
  uint8_t branchRules[4];
  uint8_t endAfter;
  uint8_t endIfNoConnect;
  uint8_t endIfClose;
  uint8_t advanceOnConnect;
  uint8_t endIfNoHit;
  uint8_t branch;
};

constexpr int kAiStepsPerRule = 20;
constexpr int kAiRules = 100;

struct AiRule {
  int16_t dxMin;
  int16_t dxMax;
  uint8_t checkDy;
  uint8_t unused5;
  int16_t dyMin;
  int16_t dyMax;
  uint8_t unused10;
  uint8_t ownPosture;
  uint8_t unused12;
  uint8_t oppPosture;
  uint8_t unused14[2];
  uint8_t weight;
  uint8_t chance;  // percent
  int16_t cooldown;
  AiStep steps[kAiStepsPerRule];
  uint8_t unused300[32];
};

struct AiData {
  uint8_t guardRate;  // percent
  uint8_t unused1;
  AiRule rules[kAiRules];  // rule 0 is never chosen: rule number 0 means none
};

static_assert(sizeof(AiStep) == 14);
static_assert(sizeof(AiRule) == 332);
static_assert(sizeof(AiData) == 33202);
static_assert(offsetof(AiStep, branchRules) == 4 && offsetof(AiStep, branch) == 13);
static_assert(offsetof(AiRule, dyMin) == 6 && offsetof(AiRule, ownPosture) == 11);
static_assert(offsetof(AiRule, oppPosture) == 13 && offsetof(AiRule, weight) == 16);
static_assert(offsetof(AiRule, cooldown) == 18 && offsetof(AiRule, steps) == 20);
static_assert(offsetof(AiData, rules) == 2);
