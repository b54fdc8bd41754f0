// Afterimage trails: recording by interval, fading, the counter carried between trails and the
// clear request.
#include "game/afterimage.h"

#include <cstring>

#include "battle_fixture.h"

namespace {

// Each case starts with both trails and set_ zeroed and a player-1 fighter whose motion 12, frame
// 3, facing, x 300 and flash 2 must reappear in a snapshot.
class AfterimageTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    std::memset(static_cast<void*>(AfterimageTrails), 0, sizeof AfterimageTrails);
    std::memset(static_cast<void*>(&set_), 0, sizeof set_);
    fighter_ = GameObject{};
    fighter_.owner = kOwnerP1;
    fighter_.active = 1;
    fighter_.x = 300;
    fighter_.motion = 12;
    fighter_.frame = 3;
    fighter_.facing = 1;
    fighter_.afterimageFlash = 2;
  }
  // Counts the live snapshots in one player's trail (0 is player 1) by summing their active flags.
  int ActiveSnapshots(int player) {
    int count = 0;
    for (const GameObject& s : AfterimageTrails[player].snapshots) count += s.active;
    return count;
  }
  MotionSet set_;
  GameObject fighter_;
};

TEST_F(AfterimageTest, ASnapshotFadesOverTwentyFiveFrames) {
  // With recording on and interval 1, the first call takes a snapshot at alpha 128 that draws
  // without shadow under blend mode 1.
  fighter_.afterimageOn = 1;
  fighter_.afterimageInterval = 1;
  UpdateAfterimages(fighter_, set_);
  const GameObject& taken = AfterimageTrails[0].At(0);
  EXPECT_EQ(taken.active, 1);
  EXPECT_EQ(taken.alpha, 128);
  EXPECT_EQ(taken.motion, 12);
  EXPECT_EQ(taken.frame, 3);
  EXPECT_EQ(taken.facing, 1);
  EXPECT_EQ(taken.x, 300);
  EXPECT_EQ(taken.blendOverride, 1);
  EXPECT_EQ(taken.blendMode, 1);
  EXPECT_EQ(taken.noShadow, 1);
  EXPECT_EQ(taken.flashColour, 2);
  fighter_.afterimageOn = 0;
  // Once recording is off, each call lowers the snapshot's alpha by 5: 128 becomes 123, and after
  // 25 calls it is 3 and the snapshot is still live.
  for (int appearance = 1; appearance <= 25; ++appearance) {
    UpdateAfterimages(fighter_, set_);
    EXPECT_EQ(AfterimageTrails[0].At(0).alpha, 128 - 5 * appearance);
    EXPECT_EQ(AfterimageTrails[0].At(0).active, 1);
  }
  UpdateAfterimages(fighter_, set_);
  EXPECT_EQ(AfterimageTrails[0].At(0).active, 0) << "alpha 3 is below 5 in the 26th frame";
}

TEST_F(AfterimageTest, IntervalsAndTheCarriedCounter) {
  struct Case {
    int interval;
    int calls;
    int snapshots;
  };
  // Intervals 1, 0 and -4 all record on every call (10 in 10). Interval 3 records 3 times in 10
  // calls, and interval 30 records nothing in 29 calls.
  for (const Case& c :
       {Case{1, 10, 10}, Case{0, 10, 10}, Case{-4, 10, 10}, Case{3, 10, 3}, Case{30, 29, 0}}) {
    std::memset(static_cast<void*>(AfterimageTrails), 0, sizeof AfterimageTrails);
    fighter_.afterimageOn = 1;
    fighter_.afterimageInterval = c.interval;
    for (int call = 0; call < c.calls; ++call) UpdateAfterimages(fighter_, set_);
    EXPECT_EQ(ActiveSnapshots(0), c.snapshots) << "interval " << c.interval;
  }
  // The trails are zeroed per case, so the 29 is left by the interval-30 case alone.
  EXPECT_EQ(AfterimageTrails[0].counter, 29);
  fighter_.afterimageOn = 0;
  UpdateAfterimages(fighter_, set_);
  EXPECT_EQ(AfterimageTrails[0].counter, 29) << "kept while not recording";
  fighter_.afterimageOn = 1;
  fighter_.afterimageInterval = 30;
  // The 30th count reaches the interval, so one snapshot appears although the trail was not
  // recording in between.
  UpdateAfterimages(fighter_, set_);
  EXPECT_EQ(ActiveSnapshots(0), 1) << "a new trail goes on from the count left behind";
}

TEST_F(AfterimageTest, AClearRequestEmptiesOnlyItsOwnTrail) {
  GameObject other = fighter_;
  other.owner = kOwnerP2;
  for (GameObject* f : {&fighter_, &other}) {
    f->afterimageOn = 1;
    f->afterimageInterval = 1;
    for (int call = 0; call < 5; ++call) UpdateAfterimages(*f, set_);
  }
  // Player 1 asks for a clear after both trails hold 5 snapshots. The flag is consumed, and player
  // 2's trail is left alone.
  fighter_.afterimageClear = 1;
  UpdateAfterimages(fighter_, set_);
  EXPECT_EQ(fighter_.afterimageClear, 0);
  EXPECT_EQ(ActiveSnapshots(0), 1) << "emptied, then this call's snapshot";
  EXPECT_EQ(ActiveSnapshots(1), 5);
  GameObject child = fighter_;
  child.slotIndex = 3;
  // A copy with slotIndex 3 is not a fighter, so five calls neither add to nor fade player 1's
  // single snapshot.
  for (int call = 0; call < 5; ++call) UpdateAfterimages(child, set_);
  EXPECT_EQ(ActiveSnapshots(0), 1) << "only a fighter records or fades its trail";
}

}  // namespace
