// The round and battle resets.
#include "fixture.h"

namespace {

// The round and battle resets share one fixture; every test below starts from its fighters at
// their places of a fresh round.
class Resets : public EngineTest {};

// ResetRound clears the knock-out flags, frame counter, camera and every child object, puts the
// fighters back at x 220 and 420 on y 420 with full life, and restarts the fight. It keeps the
// round number, the win counts, each fighter's commands and a running darkening.
TEST_F(Resets, RoundStartsAfresh) {
  Child(kOwnerP1, 40);
  Child(kOwnerP2, 40);
  GameObject dust;
  MakeEffectObject(dust, kOwnerSystem, kSystemLandingDust, 0, 100, 420, 0, 0);
  SpawnObject(dust, kSpawn);
  p1.posX = 5000.0f;
  p1.life = -20;
  p1.commandCount = 12;
  p2.facing = 0;
  Battle.koP1 = Battle.koFallDoneP2 = 1;
  Battle.frameCounter = 400;
  Battle.round = 3;
  Battle.roundWinsP1 = 1;
  Battle.darkenActive = 1;
  Camera = {120, 4};
  ResetRound();
  EXPECT_EQ(p1.x, 220);
  EXPECT_EQ(p2.x, 420);
  EXPECT_EQ(p1.y, 420);
  EXPECT_EQ(p2.facing, 1);
  EXPECT_EQ(p1.life, 10000);
  EXPECT_EQ(p1.commandCount, 12);
  // Slot 0 of each fighter side is the fighter itself, so only slots from 1 up must be emptied;
  // system slot 0 is checked on its own below.
  for (int slot = 1; slot < kSlotsPerSide; ++slot) {
    EXPECT_FALSE(PlayerObjects[0][slot].active);
    EXPECT_FALSE(PlayerObjects[1][slot].active);
    EXPECT_FALSE(SystemObjects[slot].active);
  }
  EXPECT_TRUE(SystemObjects[0].active);
  EXPECT_TRUE(SystemObjects[0].noShadow);
  EXPECT_FALSE(Battle.koP1 || Battle.koFallDoneP2);
  EXPECT_EQ(Battle.frameCounter, 0);
  EXPECT_TRUE(Battle.fightRunning);
  EXPECT_EQ(Battle.round, 3);
  EXPECT_EQ(Battle.roundWinsP1, 1);
  EXPECT_TRUE(Battle.darkenActive) << "a running darkening goes on into the next round";
  EXPECT_EQ(Camera.x, 0);
  EXPECT_EQ(Camera.y, 0);
}

// Unlike ResetRound, ResetBattle loads the resources once, sets the round back to 0, ends the
// darkening and leaves the fight not running.
TEST_F(Resets, BattleResetReloadsAndClearsTheBattle) {
  Battle.round = 3;
  Battle.darkenActive = 1;
  Child(kOwnerP1, 40);
  ResetBattle();
  EXPECT_EQ(Fakes.loadResourcesCalls, 1);
  EXPECT_EQ(Battle.round, 0);
  EXPECT_FALSE(Battle.darkenActive);
  EXPECT_FALSE(Battle.fightRunning);
  EXPECT_FALSE(PlayerObjects[0][1].active);
}

}  // namespace
