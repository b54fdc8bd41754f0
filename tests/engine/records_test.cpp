// The records are file images: their sizes and the places of the fields the files fix.
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "game/ai_data.h"
#include "game/battle_state.h"
#include "game/motion.h"
#include "game/objects.h"

TEST(Records, FileImagesHaveTheirFileSizes) {
  // The sizes fit together: a Motion is a 64-byte header plus 20 frames of 392 (7904), and 100
  // motions of 7904 plus 32 bytes make the 790432 of a MotionSet.
  EXPECT_EQ(sizeof(MotionSet), 790432u);
  EXPECT_EQ(sizeof(Motion), 7904u);
  EXPECT_EQ(sizeof(MotionHeader), 64u);
  EXPECT_EQ(sizeof(AttackBlock), 44u);
  EXPECT_EQ(sizeof(MotionFrame), 392u);
  EXPECT_EQ(sizeof(Box), 8u);
  EXPECT_EQ(sizeof(FrameEvent), 20u);
  EXPECT_EQ(sizeof(SpriteRef), 32u);
  EXPECT_EQ(sizeof(AiData), 33202u);
  EXPECT_EQ(sizeof(AiRule), 332u);
  EXPECT_EQ(sizeof(AiStep), 14u);
}

TEST(Records, FrameOfAMotionLiesWhereTheFileHasIt) {
  static MotionSet set;
  const auto* base = reinterpret_cast<const unsigned char*>(&set);
  const auto* frame = reinterpret_cast<const unsigned char*>(&set.motions[3].frames[5]);
  // 96 is 32 bytes ahead of the motions plus a motion's 64-byte header, so motion 3 frame 5 lies
  // at 96 + 23712 + 1960 = 25768.
  EXPECT_EQ(frame - base, 96 + 7904 * 3 + 392 * 5);
}

TEST(Records, ReadsOutsideTheRecordGiveAnEmptyFrame) {
  static MotionSet set;
  set.motions[99].frames[19].duration = 7;
  EXPECT_EQ(FrameAt(set, 99, 19).duration, 7);
  // A motion of 100 or more, a frame of 20 or more, or a negative index gives an empty frame of
  // its own. It is not clamped to motion 0 frame 0.
  for (auto [motion, frame] : {std::pair{100, 0}, {0, 20}, {-1, 0}, {0, -1}, {255, 255}}) {
    EXPECT_EQ(FrameAt(set, motion, frame).duration, 0) << motion << "," << frame;
    EXPECT_NE(&FrameAt(set, motion, frame), &set.motions[0].frames[0]);
  }
}
