/*
 * Tests the platform clock, the random source and local time. ClockStart(true) resets a virtual
 * clock to zero that moves only when WaitForNextFrame, Sleep or ClockAdvance push it, while
 * ClockStart(false) follows real time. The clock counts units: one sixtieth of a second is 1000
 * units, so one millisecond is 60, and GetMillisecondCount truncates to whole milliseconds.
 * MapRandom turns a 32-bit draw into 0..max, and RandomUpTo draws from one process-wide generator.
 * Each clock case restarts the clock first, so the cases do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "kit/time.h"
#include "lifecycle.h"

namespace {

using kit::GetMillisecondCount;
namespace platform = kit::platform;

// At zero the clock already sits on a boundary, but the wait still moves a full frame to 1000
// units rather than returning at once.
TEST(VirtualClock, FrameWaitMovesToTheNextSixtiethStrictlyAfterNow) {
  platform::ClockStart(true);
  EXPECT_EQ(GetMillisecondCount(), 0);
  platform::WaitForNextFrame();
  EXPECT_EQ(platform::ClockUnits(), 1000);  // exactly 1000/60 ms
  // 1000 units are 16.67 ms, which truncates to 16; 2000 units on the next line are 33.3 ms.
  EXPECT_EQ(GetMillisecondCount(), 16);
  platform::WaitForNextFrame();
  EXPECT_EQ(GetMillisecondCount(), 33);
  kit::Sleep(5);  // 38.3 ms: the next boundary is 50 ms
  EXPECT_EQ(GetMillisecondCount(), 38);
  platform::WaitForNextFrame();
  // Sleep(5) added 300 units, making 2300, and the first boundary strictly after that is 3000.
  EXPECT_EQ(platform::ClockUnits(), 3000);
  EXPECT_EQ(GetMillisecondCount(), 50);
  // 3000 + 57 * 1000 = 60000 units, exactly 1000 ms, so no rounding builds up over the frames.
  for (int i = 0; i < 57; ++i) platform::WaitForNextFrame();
  EXPECT_EQ(GetMillisecondCount(), 1000);  // 60 frames are one second, without drift
}

TEST(VirtualClock, SleepAdvancesAndZeroOrLessDoesNot) {
  platform::ClockStart(true);
  kit::Sleep(16);
  EXPECT_EQ(GetMillisecondCount(), 16);
  kit::Sleep(0);
  // A negative sleep does not rewind the clock either.
  kit::Sleep(-20);
  EXPECT_EQ(GetMillisecondCount(), 16);
  kit::Sleep(1);
  EXPECT_EQ(GetMillisecondCount(), 17);
}

TEST(VirtualClock, CounterIsThirtyOneBits) {
  platform::ClockStart(true);
  // Moves to exactly INT_MAX milliseconds, the top of the 31-bit count.
  platform::ClockAdvance(int64_t{INT_MAX} * platform::kUnitsPerMs);
  EXPECT_EQ(GetMillisecondCount(), INT_MAX);
  kit::Sleep(3);
  // INT_MAX + 3 is 2^31 + 2, and taken modulo 2^31 the count wraps to 2.
  EXPECT_EQ(GetMillisecondCount(), 2);
}

TEST(RealClock, FrameWaitLandsOnABoundary) {
  platform::ClockStart(false);
  platform::WaitForNextFrame();
  int64_t after = platform::ClockUnits();
  EXPECT_GE(after, 1000);
  platform::WaitForNextFrame();
  // after / 1000 * 1000 rounds down to the boundary at or below the first wait's end, so the
  // second wait must reach the one after it; e.g. 1042 gives 2000.
  EXPECT_GE(platform::ClockUnits(), after / 1000 * 1000 + 1000);
  // Back to the virtual clock, so later cases in this process see virtual time.
  platform::ClockStart(true);
}

TEST(Random, MappingCoversZeroToMaxInclusive) {
  struct Case {
    uint32_t draw;
    int max;
    int expected;
  };
  const Case cases[] = {
      {0, 99, 0},
      {0xFFFFFFFFu, 99, 99},
      {0x80000000u, 1, 1},
      {0x7FFFFFFFu, 1, 0},
      {0xFFFFFFFFu, 0, 0},
      {0xFFFFFFFFu, -1, 0},
      {123456u, INT_MIN, 0},
      {0xFFFFFFFFu, INT_MAX, INT_MAX},
      {0x80000000u, 360, 180},
  };
  // The cases fit reading the draw as a fraction of 2^32 times max + 1, rounded down: 0x80000000
  // with max 360 is 361 / 2 = 180.5, giving 180. A max of 0 or less gives 0.
  for (const Case& c : cases) EXPECT_EQ(platform::MapRandom(c.draw, c.max), c.expected) << c.draw;
}

// Whatever ran before in this process, the draws continue the standard generator's fixed-seed
// sequence: with max = INT_MAX a draw shows its top 31 bits.
TEST(Random, OneFixedSeedGeneratorAndEdgeCases) {
  std::vector<int> observed;
  // Eight draws at max INT_MAX, each showing 31 bits of the generator's output.
  for (int i = 0; i < 8; ++i) observed.push_back(kit::RandomUpTo(INT_MAX));
  std::mt19937 reference(std::mt19937::default_seed);
  std::vector<int> sequence;
  for (int i = 0; i < 100000; ++i) sequence.push_back(int(reference() >> 1));
  // Earlier cases may already have used draws, so the observed run is searched for within the
  // first 100000 reference values rather than matched from the start.
  auto at = std::search(sequence.begin(), sequence.end(), observed.begin(), observed.end());
  ASSERT_NE(at, sequence.end());
  EXPECT_EQ(kit::RandomUpTo(0), 0);  // draws nothing
  EXPECT_EQ(kit::RandomUpTo(-1), 0);
  // This matches the value straight after the observed eight, so the two calls with max 0 and -1
  // took no draw from the generator.
  EXPECT_EQ(kit::RandomUpTo(INT_MAX), *(at + 8));
  int seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    int r = kit::RandomUpTo(3);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    ++seen[r];
  }
  // 400 draws over four values average 100 each; more than 50 per value rules out a value that
  // never or rarely appears.
  for (int count : seen) EXPECT_GT(count, 50);
}

TEST(LocalTime, FourDigitYearAndPlausibleFields) {
  kit::DateTimeRecord now{};
  // Returns 0 after filling the record, and -1 for a null record (last line).
  ASSERT_EQ(kit::GetLocalDateTime(&now), 0);
  EXPECT_GE(now.year, 2020);
  EXPECT_LE(now.year, 9999);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  // 60 leaves room for a leap second.
  EXPECT_LE(now.second, 60);
  EXPECT_EQ(kit::GetLocalDateTime(nullptr), -1);
}

}  // namespace
