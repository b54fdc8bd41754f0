// The object pool: spawning into the first free slot, freeing, and the per-round reset.
#include <gtest/gtest.h>

#include <cstring>

#include "game/objects.h"

namespace {

// The pool is global, so every test starts by value-initialising all slots on both sides and the
// system side.
void ClearSides() {
  for (auto& side : PlayerObjects)
    for (auto& object : side) object = GameObject{};
  for (auto& object : SystemObjects) object = GameObject{};
}

// A minimal active object; SpawnObject copies it into the pool.
GameObject Template(int owner, int motion) {
  GameObject object{};
  object.active = 1;
  object.owner = owner;
  object.motion = static_cast<uint8_t>(motion);
  return object;
}

}  // namespace

// Spawning with an owner of kOwnerP2 fills slots 1, 2 and 3 of side 1 in turn. Freeing slot 2 with
// kFree clears it completely, and the next spawn takes 2 again rather than 4.
TEST(Pool, SpawnTakesTheFirstFreeSlotAndReusesFreedOnes) {
  ClearSides();
  GameObject child = Template(kOwnerP2, 5);
  SpawnObject(child, kSpawn);
  EXPECT_EQ(child.slotIndex, 1);
  SpawnObject(child, kSpawn);
  SpawnObject(child, kSpawn);
  EXPECT_EQ(child.slotIndex, 3);
  EXPECT_TRUE(PlayerObjects[1][3].active);
  EXPECT_EQ(PlayerObjects[1][3].motion, 5);
  EXPECT_FALSE(PlayerObjects[0][1].active) << "player 2's spawn went to player 1's array";

  SpawnObject(PlayerObjects[1][2], kFree);
  EXPECT_FALSE(PlayerObjects[1][2].active);
  EXPECT_EQ(PlayerObjects[1][2].owner, 0) << "freeing clears the persistent part too";
  SpawnObject(child, kSpawn);
  EXPECT_EQ(child.slotIndex, 2);
}

// Slots 1 to kSlotsPerSide - 1 are filled first. The 77 is a marker: it is expected to survive,
// showing the extra spawn wrote nothing, not even the slot index.
TEST(Pool, SpawnIntoAFullSideChangesNothing) {
  ClearSides();
  for (int i = 1; i < kSlotsPerSide; ++i) {
    GameObject effect = Template(kOwnerSystem, 50);
    SpawnObject(effect, kSpawn);
  }
  GameObject extra = Template(kOwnerSystem, 74);
  extra.slotIndex = 77;
  SpawnObject(extra, kSpawn);
  EXPECT_EQ(extra.slotIndex, 77);
  for (int i = 1; i < kSlotsPerSide; ++i) EXPECT_EQ(SystemObjects[i].motion, 50);
  EXPECT_FALSE(SystemObjects[0].active) << "slot 0 is never taken";
}

// An owner of 3 and a mode of 2 are both expected to leave every player slot inactive.
TEST(Pool, OtherModesAndOwnersDoNothing) {
  ClearSides();
  GameObject stray = Template(3, 5);
  SpawnObject(stray, kSpawn);
  GameObject odd = Template(kOwnerP1, 5);
  SpawnObject(odd, 2);
  for (const auto& side : PlayerObjects)
    for (const auto& object : side) EXPECT_FALSE(object.active);
}

// kOwnerP1 is placed at x 220 facing 0, kOwnerP2 at 420 facing 1, and kOwnerSystem stays inactive
// at 0. All of them get y 420, positions in thousandths and life 10000, while gauge, hit stop and
// chain use are cleared.
TEST(Pool, ResetFighterKeepsThePersistentPartAndPlacesTheFighter) {
  struct Case {
    int owner;
    int active, x, facing;
  };
  for (const Case& c : {Case{kOwnerP1, 1, 220, 0}, Case{kOwnerP2, 1, 420, 1},
                        Case{kOwnerSystem, 0, 0, 0}}) {
    GameObject object{};
    object.slotIndex = 0;
    object.palette = 1;
    std::strcpy(object.name, "Velka");
    object.commandCount = 3;
    object.commands[2].motion = 60;
    object.gauge = 5000;
    // Facing starts opposite to the expected value, so the check proves ResetFighter wrote it.
    object.facing = 1 - c.facing;
    object.x = 99;
    object.hitStop = 4;
    object.usedInChain[40] = 1;
    ResetFighter(object, c.owner);
    EXPECT_EQ(object.active, c.active);
    EXPECT_EQ(object.owner, c.owner);
    EXPECT_EQ(object.x, c.x);
    EXPECT_EQ(object.posX, c.x * 1000.0f);
    EXPECT_EQ(object.y, 420);
    EXPECT_EQ(object.posY, 420000.0f);
    EXPECT_EQ(object.facing, c.facing);
    EXPECT_EQ(object.life, 10000);
    EXPECT_EQ(object.gauge, 0);
    EXPECT_EQ(object.hitStop, 0);
    EXPECT_EQ(object.usedInChain[40], 0);
    // Palette, name and commands are the persistent part that ResetFighter is expected to keep.
    EXPECT_EQ(object.palette, 1);
    EXPECT_STREQ(object.name, "Velka");
    EXPECT_EQ(object.commandCount, 3);
    EXPECT_EQ(object.commands[2].motion, 60);
  }
}
