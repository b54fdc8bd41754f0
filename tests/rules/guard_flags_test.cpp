// Guard flags from held directions, the training defence setting and the computer's rate.
#include "game/startup.h"
#include "rules_fixture.h"

namespace {

// Motions 1, 2 and 3 of set2 put player 2 airborne, crouching or in posture 9 when entered; the
// cases treat motion 0 as standing.
class GuardFlags : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    Build(set2, 1).Frame(10, 2, 0).Free().Posture(kPostureAirborne);
    Build(set2, 2).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
    Build(set2, 3).Frame(10, 2, 0).Free().Posture(9);
  }
  // Flags as "SCA" letters, "-" for a clear flag.
  std::string Flags(int player, GameObject& fighter, const MotionSet& set) {
    // The player index picks which CpuControls and CpuAiData entries the update reads; the string
    // gives the stand, crouch and air flags in that order.
    UpdateGuardFlags(player, fighter, set, CpuControls[player], CpuAiData[player]);
    return std::string{fighter.guardStand ? 'S' : '-', fighter.guardCrouch ? 'C' : '-',
                       fighter.guardAir ? 'A' : '-'};
  }
};

TEST_F(GuardFlags, FromHeldDirectionsAndTheTrainingDefence) {
  struct Case {
    const char* what;
    int motion, back, down;
    int mode, defence, status;
    const char* want;
  };
  const Case cases[] = {
      {"back standing", 0, 1, 0, 0, 0, 0, "S--"},
      {"down-back standing", 0, 2, 5, 0, 0, 0, "SC-"},
      {"down-back crouching", 2, 1, 1, 0, 0, 0, "SC-"},
      {"down alone", 2, 0, 3, 0, 0, 0, "---"},
      {"back in the air", 1, 1, 0, 0, 0, 0, "--A"},
      {"down-back in the air", 1, 1, 1, 0, 0, 0, "--A"},
      {"odd posture", 3, 1, 1, 0, 0, 0, "---"},
      {"all guard", 0, 0, 0, ModeTrainingBattle, 1, 3, "SCA"},
      {"all guard only in training", 0, 0, 0, 5, 1, 0, "---"},
      {"status guard stand", 1, 0, 0, ModeTrainingBattle, 2, 0, "S--"},
      {"status guard jump", 0, 0, 0, ModeTrainingBattle, 2, 1, "--A"},
      {"status guard crouch", 0, 1, 0, ModeTrainingBattle, 2, 2, "SC-"},
      {"status guard manual", 0, 0, 0, ModeTrainingBattle, 2, 3, "---"},
      {"status guard computer", 0, 0, 0, ModeTrainingBattle, 2, 4, "---"},
  };
  for (const Case& c : cases) {
    // Called again so each case starts from a fresh fixture instead of the previous case's mode,
    // practice settings and flags.
    SetUp();
    GameMode = c.mode;
    Practice.defence = c.defence;
    Practice.status = c.status;
    Enter(p2, c.motion);
    p2.holdBack = c.back;
    p2.holdDown = c.down;
    // Set before every call, so the cases that expect '-' in third place show the update clears
    // the air flag as well as setting it.
    p2.guardAir = 1;
    EXPECT_EQ(Flags(1, p2, set2), c.want) << c.what;
  }
}

// Even with the all-guard defence in training, player index 0 gets no flags.
TEST_F(GuardFlags, TrainingDefenceNeverTouchesPlayerOne) {
  GameMode = ModeTrainingBattle;
  Practice.defence = 1;
  EXPECT_EQ(Flags(0, p1, set1), "---");
}

TEST_F(GuardFlags, ComputerGuardsByItsRate) {
  struct Case {
    int rate, minGuards, maxGuards;
  };
  // Over 1000 frames, rates 0 and 1 guard on none, 101 and 255 on all, 100 on most but not all,
  // and 50 on roughly half.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {255, 1000, 1000}, {101, 1000, 1000},
                        {100, 960, 999}, {50, 420, 560}};
  for (const Case& c : cases) {
    CpuControls[1].isCpu = 1;
    CpuAiData[1].guardRate = static_cast<uint8_t>(c.rate);
    int guards = 0;
    for (int frame = 0; frame < 1000; ++frame) guards += Flags(1, p2, set2) == "SCA";
    EXPECT_GE(guards, c.minGuards) << c.rate;
    EXPECT_LE(guards, c.maxGuards) << c.rate;
  }
  // With the computer flag cleared and nothing held, the same call gives no flags.
  CpuControls[1].isCpu = 0;
  EXPECT_EQ(Flags(1, p2, set2), "---");
}

}  // namespace
