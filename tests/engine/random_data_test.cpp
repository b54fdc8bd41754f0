// Arbitrary motion data never takes an object, or a read, outside the records (the sanitizer
// build catches the reads).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "random_battle.h"

TEST(RandomData, ObjectsStayInsideTheRecords) {
  std::mt19937 random(20261214);
  for (int run = 0; run < 6; ++run) {
    std::vector<uint8_t> bytes(4096 + run * 1000);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    EXPECT_TRUE(RunBattleOnBytes(bytes.data(), bytes.size(), 400)) << "run " << run;
  }
}
