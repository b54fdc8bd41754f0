// The computer against an idle player in a small battle: its tokens go through the history,
// command matching, the engine and hit detection like a person's would.
#include <cstdio>

#include "cpu_fixture.h"
#include "game/battle_loop.h"
#include "game/commands.h"
#include "game/cpu_player.h"
#include "kit/time.h"

namespace {

constexpr int kWalk = 7;
constexpr int kPoke = 60;

void AddCommand(GameObject& fighter, const char* input, int motion) {
  CommandEntry& command = fighter.commands[fighter.commandCount++];
  command = CommandEntry{};
  std::snprintf(command.input, sizeof command.input, "%s", input);
  command.window = 1;
  command.motion = motion;
  command.flags[kCommandStanding] = 1;
}

class DuelTest : public CpuTest {
 protected:
  void SetUp() override {
    CpuTest::SetUp();
    ResetFighter(p1, kOwnerP1);
    ResetFighter(p2, kOwnerP2);
    p2.inputSide = 1;
    SetBox(set1.motions[0].frames[0].hurtBoxes[0], -20, -80, 20, 0);
    Build(set1, 21).Frame(255, 0, 0).Body(-20, -80, 20, 0);
    SetBox(set1.motions[21].frames[0].hurtBoxes[0], -20, -80, 20, 0);
    Build(set2, kWalk).Frame(10, 2, 0).Free().VelX(1, 300).Body(-20, -80, 20, 0);
    Build(set2, kPoke).Frame(3).Frame(4).Hits(1).Frame(12, 0, 0);
    SetBox(set2.motions[kPoke].frames[1].attackBoxes[0], 0, -70, 110, -50);
    set2.motions[kPoke].header.attack.damage = 1500;
    set2.motions[kPoke].header.attack.level = 1;
    set2.motions[kPoke].header.attack.hitRowStand = 2;
    AddCommand(p2, "A", kPoke);
    AddCommand(p2, "6", kWalk);
    // Walk in until close, then poke and wait for the attack to end.
    AiRule& walk = Candidate(1, 40);
    walk.dxMin = 120;
    walk.dxMax = 700;
    walk.ownPosture = 3;
    Step(1, 0, 6, 0, 30).endIfClose = 1;
    Step(1, 1, 0).endAfter = 1;
    AiRule& poke = Candidate(2, 60);
    poke.dxMax = 130;
    Step(2, 0, 0, 1);
    Step(2, 1, 0, 0, 20).endAfter = 1;
    CpuRandomUpTo = kit::RandomUpTo;
  }
};

TEST_F(DuelTest, TheComputerWalksInAndKnocksOutAnIdlePlayer) {
  int frame = 0;
  for (; frame < 3600 && !p1.ko; ++frame) {
    SimulateBattleFrame();
  }
  EXPECT_TRUE(p1.ko) << "after " << frame << " frames, life " << p1.life;
  EXPECT_LT(p1.life, 0);
  EXPECT_LT(p2.x, 300) << "it walked in";
}

}  // namespace
