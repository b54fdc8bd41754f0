// A hundred rounds of versus CPU with player 1 pressing at random (a fixed seed, so every run is
// the same run). Player 2's pad, which only the menus read in versus CPU, taps A every other
// frame: it answers the " - Retry? - " prompt as soon as it takes keys, nearly always "Yes" (a
// rematch). A "No" leads to the character select, where player 1's random cursor may wander for
// a long time; Start is never pressed, so the game never leaves versus CPU.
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
// Where the script and the run end: measured room for the hundred rounds and more.
constexpr int64_t kTicks = 220000;

InputScript RandomScript() {
  InputScript script;
  script.Pad1(60, kA).Pad1(110, kA).Pad1(140, kA);
  std::mt19937 random(20261214);
  const unsigned directions[] = {0, 0, kDown, kLeft, kRight, kUp};
  const unsigned buttons[] = {kA, kB, kC};
  for (int64_t at = kRandomFrom; at < kTicks;) {
    const int64_t length = 4 + random() % 21;
    unsigned bits = 0;
    if (random() % 4 == 0) {
      bits = directions[random() % 6];
      if (random() % 2 == 0) bits |= buttons[random() % 3];
    }
    if (bits != 0) script.Pad(1, at, bits, length);
    at += length;
  }
  for (int64_t at = kRandomFrom; at < kTicks; at += 4) script.Pad(2, at, kA, 2);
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
  RunOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env = {"KORVANE_QUIT_AFTER=" + std::to_string(kTicks),
                 std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=16"};
  options.timeoutSeconds = 3000;
  options.onRow = [&](const TraceRow& row, pid_t pid) {
    if (row.phase == 0 && row.nextPhase == 4 && previousNext != 4) {
      resident.push_back(ResidentKiB(pid));
      std::printf("round %zu knocked out at tick %lld, VmRSS %ld KiB\n", resident.size(),
                  static_cast<long long>(row.tick), resident.back());
      std::fflush(stdout);
    }
    previousNext = row.nextPhase;
    return false;
  };
  const RunResult run = game.Run(RandomScript(), options);
  EXPECT_EQ(run.status, 0) << "a crash, a sanitizer report or a leak";
  ASSERT_GE(resident.size(), static_cast<size_t>(kRounds)) << "too few rounds in the ticks given";
  const long early = resident[kEarlyRound - 1];
  const long late = resident[kRounds - 1];
  EXPECT_LE(late, early + kMarginKiB) << "VmRSS grew from round " << kEarlyRound << " to round "
                                      << kRounds;
}

}  // namespace
}  // namespace e2e
