// The guard verdict by posture and guard attributes, and the Blocking windows.
#include "rules_fixture.h"

namespace {

// Each kind removes one guard: a low can't be stood against, an overhead can't be crouched
// against, and the last can't be guarded in the air. A mid allows all three.
enum Attack { kMid, kLow, kOverhead, kUnairGuardable };

AttackBlock MakeAttack(Attack kind) {
  AttackBlock attack{};
  attack.standGuardable = kind != kLow;
  attack.crouchGuardable = kind != kOverhead;
  attack.airGuardable = kind != kUnairGuardable;
  return attack;
}

// TestGuard gives 0 when guarded and 1 when the attack lands. Posture 0 needs the stand flag, 1
// the air flag and 2 the crouch flag, while any other posture guards everything if free.
TEST(Guard, VerdictByPostureAttackAndFlags) {
  struct Case {
    const char* what;
    int posture;
    Attack attack;
    bool stand, crouch, air, guarding;
    bool free, beingHit, caught;
    int lands;
  };
  // The guarding flag alone stops a mid even when not free, but not a low while standing or an
  // overhead while crouching. In the air only the air flag counts. Being hit or caught lets every
  // attack land, whatever flags are set.
  const Case cases[] = {
      {"mid, back held", 0, kMid, true, false, false, false, true, false, false, 0},
      {"mid, nothing held", 0, kMid, false, false, false, false, true, false, false, 1},
      {"mid, in a guard reaction", 0, kMid, false, false, false, true, false, false, false, 0},
      {"low vs stand guard", 0, kLow, true, false, false, false, true, false, false, 1},
      {"low vs down-back while standing", 0, kLow, true, true, false, false, true, false, false,
       0},
      {"low vs guard reaction", 0, kLow, false, false, false, true, true, false, false, 1},
      {"air guard in the air", 1, kMid, false, false, true, false, true, false, false, 0},
      {"stand guard in the air", 1, kMid, true, true, false, true, true, false, false, 1},
      {"not air-guardable", 1, kUnairGuardable, true, true, true, true, true, false, false, 1},
      {"mid vs crouch guard", 2, kMid, false, true, false, false, true, false, false, 0},
      {"overhead vs crouch guard", 2, kOverhead, false, true, false, false, true, false, false,
       1},
      {"overhead vs stand guard crouching", 2, kOverhead, true, false, false, false, true, false,
       false, 0},
      {"overhead vs guard reaction crouching", 2, kOverhead, false, false, false, true, true,
       false, false, 1},
      {"unknown posture guards all", 7, kLow, false, false, false, false, true, false, false, 0},
      {"unknown posture, busy", 7, kLow, false, false, false, false, false, false, false, 1},
      {"busy in its own attack", 0, kMid, true, true, true, false, false, false, false, 1},
      {"being hit", 0, kMid, true, true, true, true, true, true, false, 1},
      {"caught", 0, kMid, true, true, true, true, true, false, true, 1},
  };
  for (const Case& c : cases) {
    GameObject defender{};
    defender.guardStand = c.stand;
    defender.guardCrouch = c.crouch;
    defender.guardAir = c.air;
    defender.guarding = c.guarding;
    defender.beingHit = c.beingHit;
    defender.caught = c.caught;
    MotionFrame frame{};
    frame.posture = static_cast<uint8_t>(c.posture);
    frame.free = c.free;
    EXPECT_EQ(TestGuard(defender, MakeAttack(c.attack), frame), c.lands) << c.what;
  }
}

// TestBlocking weighs the defender's two tap windows against the attack's guardable bits and both
// postures, answering high, low or none.
TEST(Guard, BlockingWindows) {
  struct Case {
    const char* what;
    bool forward, latched, down;
    Attack attack;
    int attackerPosture, defenderPosture;
    bool free, beingHit;
    int want;
  };
  // A forward tap parries mids and overheads, and a down tap parries only lows. A latched forward
  // window misses an attacker in posture 1 but still works on the ground, even for a crouching
  // defender. Both windows against a low, an airborne defender, one not free and one being hit all
  // give none.
  const Case cases[] = {
      {"forward tap vs mid", true, false, false, kMid, 0, 0, true, false, kBlockingHigh},
      {"forward tap vs overhead", true, false, false, kOverhead, 0, 0, true, false,
       kBlockingHigh},
      {"forward tap vs low", true, false, false, kLow, 0, 0, true, false, kBlockingNone},
      {"first window vs jump-in", true, false, false, kMid, 1, 0, true, false, kBlockingHigh},
      {"extended window vs jump-in", true, true, false, kMid, 1, 0, true, false, kBlockingNone},
      {"extended window vs ground", true, true, false, kMid, 0, 2, true, false, kBlockingHigh},
      {"down tap vs low", false, false, true, kLow, 0, 2, true, false, kBlockingLow},
      {"down tap vs mid", false, false, true, kMid, 0, 0, true, false, kBlockingNone},
      {"both windows vs low", true, false, true, kLow, 0, 0, true, false, kBlockingNone},
      {"in the air", true, false, false, kMid, 0, 1, true, false, kBlockingNone},
      {"not free", true, false, false, kMid, 0, 0, false, false, kBlockingNone},
      {"being hit", false, false, true, kLow, 0, 0, true, true, kBlockingNone},
  };
  for (const Case& c : cases) {
    GameObject defender{};
    defender.forwardTapWindow = c.forward;
    defender.forwardTapLatched = c.latched;
    defender.downTapWindow = c.down;
    defender.beingHit = c.beingHit;
    MotionFrame defenderFrame{};
    defenderFrame.posture = static_cast<uint8_t>(c.defenderPosture);
    defenderFrame.free = c.free;
    // Only the posture is set on the attacker's frame; posture 1 is what separates the first
    // window from the latched one.
    MotionFrame attackerFrame{};
    attackerFrame.posture = static_cast<uint8_t>(c.attackerPosture);
    EXPECT_EQ(TestBlocking(defender, MakeAttack(c.attack), defenderFrame, attackerFrame), c.want)
        << c.what;
  }
}

}  // namespace
