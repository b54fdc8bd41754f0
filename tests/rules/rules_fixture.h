// The engine fixture with the real battle rules behind it: hit tables filled, clash lists,
// sparks, histories, practice and computer settings cleared, the fight running, and a standard
// pad layout for both players.
#pragma once
#include <initializer_list>
#include <string>

#include "fixture.h"
#include "game/collision.h"
#include "game/commands.h"
#include "game/frame.h"
#include "game/guard.h"
#include "game/guard_flags.h"
#include "game/hit.h"
#include "game/input_history.h"
#include "game/player_input.h"
#include "game/settings.h"

// What the computer player writes when the input step asks it (the real one lives elsewhere).
struct CpuScript {
  int calls = 0;
  bool writes = false;
  int digit = 0;
  int button = 0;
};
extern CpuScript Cpu;

class RulesTest : public EngineTest {
 protected:
  void SetUp() override;

  // The attack block of a motion of a set.
  static AttackBlock& AttackOf(MotionSet& set, int motion) {
    return set.motions[motion].header.attack;
  }
  // Gives a fighter a free one-frame attack motion with one attack box reaching 120 px forward
  // and a hurt box over its body, and puts it there.
  static AttackBlock& Arm(GameObject& fighter, MotionSet& set, int motion, int hits = 1);
  // Holds the given functions of a player's pad this frame (counters of 1: pressed too).
  static void Press(int player, std::initializer_list<PadFunction> functions, int count = 1);
  // Appends tokens to a player's history as recording does.
  static void Type(int player, const std::string& tokens);
  static std::string HistoryText(int player);
};
