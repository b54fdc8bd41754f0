// A hundred rounds of versus CPU with player 1 pressing at random (a fixed seed, so every run is
// the same run). Player 2's pad, which only the menus read in versus CPU, presses down and A in
// turn, so the " - Retry? - " prompt is answered as soon as it takes keys: "Yes" (a rematch) or
// "No" (the character select and the loading of fighters), whichever the timing gives.
//
// A random walk of the select cursors would take tens of thousands of ticks to come to rest on a
// fighter, so every so often player 1's input steers instead: each cursor in turn is driven into
// the top-left corner, then right and down onto a place, and chosen. In a fight the same keys are
// just more input. The places steered to rotate, so the run loads every pairing.
//
// Memory: the runner reads VmRSS from /proc/<pid>/status each time a round is knocked out. After
// the first few rounds every fighter pair and the allocator's own reserves have been seen, so a
// round late in the run must sit within a small margin of an early one; a leak of pictures or
// motion data per match would add megabytes per match. Under AddressSanitizer freed blocks wait
// in a quarantine of 256 MiB by default, which alone would grow the resident size for the whole
// run, so the program runs with a small one. Leaks of unreachable memory are the leak checker's,
// at the program's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program_runner.h"

namespace e2e {
namespace {

constexpr int kRounds = 100;
constexpr int kEarlyRound = 10;
constexpr long kMarginKiB = 32 * 1024;
constexpr int64_t kRandomFrom = 400;
constexpr int kLeastSelects = 5;
// A gap this long between two battle frames is a visit to the select (with its loading screen).
constexpr int64_t kAwayFromBattle = 400;
// Where the script and the run end: measured room for the hundred rounds and more.
constexpr int64_t kTicks = 240000;
// A hang guard, not a measure: 12 ms a tick is over five times what a quiet machine takes under
// the sanitizers. The test's own limit in CTest lies above it.
constexpr int kSoakHangGuardSeconds = static_cast<int>(kTicks * 12 / 1000);

// Ticks of right and down from the top-left corner that leave a cursor in the middle of each
// place: the select takes two ticks a frame, and a held direction settles at 5-6 pixels a frame.
// Three frames either way still hover the place.
struct SteerTarget {
  int64_t right;
  int64_t down;
};
constexpr SteerTarget kPlaces[] = {{98, 70}, {136, 70}, {136, 106}};
constexpr int64_t kCornerTicks = 300;  // enough to cross the whole screen
constexpr int64_t kSteerEvery = 2500;

// Returns the tick after the choice.
int64_t SteerOneCursor(InputScript& script, int64_t at, const SteerTarget& place) {
  script.Pad(1, at, kUp | kLeft, kCornerTicks);
  at += kCornerTicks + 20;
  script.Pad(1, at, kRight, place.right);
  at += place.right + 10;
  script.Pad(1, at, kDown, place.down);
  at += place.down + 30;
  script.Pad(1, at, kA, 4);
  return at + 20;
}

int64_t SteerBothCursors(InputScript& script, int64_t at, int turn) {
  at = SteerOneCursor(script, at, kPlaces[turn % 3]);
  return SteerOneCursor(script, at, kPlaces[(turn + 1 + turn / 3) % 3]);
}

int64_t RandomPress(InputScript& script, int64_t at, std::mt19937& random) {
  const unsigned directions[] = {0, 0, kDown, kLeft, kRight, kUp};
  const unsigned buttons[] = {kA, kB, kC};
  const int64_t length = 4 + random() % 21;
  unsigned bits = 0;
  if (random() % 4 == 0) {
    bits = directions[random() % 6];
    if (random() % 2 == 0) bits |= buttons[random() % 3];
  }
  if (bits != 0) script.Pad(1, at, bits, length);
  return at + length;
}

InputScript RandomScript() {
  InputScript script;
  script.Pad1(60, kA).Pad1(110, kA).Pad1(140, kA);
  std::mt19937 random(20261214);
  int turn = 0;
  for (int64_t at = kRandomFrom, steerAt = kRandomFrom + kSteerEvery; at < kTicks;) {
    if (at >= steerAt) {
      at = SteerBothCursors(script, at, turn++);
      steerAt += kSteerEvery;
    } else {
      at = RandomPress(script, at, random);
    }
  }
  for (int64_t at = kRandomFrom; at < kTicks; at += 8) script.Pad(2, at, kDown, 2).Pad(2, at + 4, kA, 2);
  return script;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(Soak, HundredRoundsOfVersusCpuWithRandomInput) {
  ScratchGame game(Layouts()[0].root, "soak", 3);
  std::vector<long> resident;  // at each knock-out
  int previousNext = -1;
  int64_t previousTick = 0;
  int selects = 0;  // battles left for the character select and the loading of fighters
  RunOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env = {"KORVANE_QUIT_AFTER=" + std::to_string(kTicks),
                 std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=16"};
  options.hangGuardSeconds = kSoakHangGuardSeconds;
  options.onRow = [&](const TraceRow& row, pid_t pid) {
    if (row.phase == 0 && row.nextPhase == 4 && previousNext != 4) {
      resident.push_back(ResidentKiB(pid));
      std::printf("round %zu knocked out at tick %lld, VmRSS %ld KiB\n", resident.size(),
                  static_cast<long long>(row.tick), resident.back());
      std::fflush(stdout);
    }
    previousNext = row.nextPhase;
    if (row.tick - previousTick > kAwayFromBattle) ++selects;
    previousTick = row.tick;
    return false;
  };
  const RunResult run = game.Run(RandomScript(), options);
  EXPECT_EQ(run.status, 0) << "a crash, a sanitizer report or a leak";
  std::printf("%d times through the character select\n", selects);
  EXPECT_GE(selects, kLeastSelects) << "the run should load fighters again and again";
  ASSERT_GE(resident.size(), static_cast<size_t>(kRounds)) << "too few rounds in the ticks given";
  const long early = resident[kEarlyRound - 1];
  const long late = resident[kRounds - 1];
  EXPECT_LE(late, early + kMarginKiB) << "VmRSS grew from round " << kEarlyRound << " to round "
                                      << kRounds;
}

}  // namespace
}  // namespace e2e
