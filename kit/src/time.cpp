/*
 * Keeps one process-wide clock, counted in kUnitsPerMs units per millisecond, that either follows
 * the steady clock from a stored origin or, when virtual, moves only when ClockAdvance is called.
 * TheClock fills the state from the headless settings on first use, and ClockStart resets it with
 * an explicit mode and a fresh origin. Frame waits, Sleep and the millisecond counter all read
 * through ClockUnits, and each virtual advance lets the mixer catch up.
 */
#include "kit/time.h"

#include <sched.h>

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "headless.h"
#include "lifecycle.h"

namespace kit {
namespace platform {
namespace {

struct Clock {
  bool started = false;
  bool isVirtual = false;
  int64_t virtualUnits = 0;
  std::chrono::steady_clock::time_point origin;
};

Clock& TheClock() {
  static Clock clock;
  if (!clock.started) {
    clock.started = true;
    clock.isVirtual = headless::Current().virtualClock;
    clock.origin = std::chrono::steady_clock::now();
  }
  return clock;
}

int64_t RealUnits(const Clock& clock) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                 clock.origin);
  // Elapsed nanoseconds are scaled to units and truncated, so 1'500'000 ns gives 1.5 × kUnitsPerMs
  // rounded down.
  return ns.count() * kUnitsPerMs / 1'000'000;
}

void RealWaitUntil(const Clock& clock, int64_t units) {
  auto target =
      clock.origin + std::chrono::nanoseconds((units * 1'000'000 + kUnitsPerMs - 1) / kUnitsPerMs);
  std::this_thread::sleep_until(target);
}

}  // namespace

void ClockStart(bool virtualClock) {
  Clock& clock = TheClock();
  clock.isVirtual = virtualClock;
  clock.virtualUnits = 0;
  clock.origin = std::chrono::steady_clock::now();
}

bool ClockIsVirtual() { return TheClock().isVirtual; }

int64_t ClockUnits() {
  const Clock& clock = TheClock();
  return clock.isVirtual ? clock.virtualUnits : RealUnits(clock);
}

void ClockAdvance(int64_t units) {
  Clock& clock = TheClock();
  if (!clock.isVirtual || units <= 0) return;
  clock.virtualUnits += units;
  MixerCatchUp();
}

void WaitForNextFrame() {
  int64_t now = ClockUnits();
  // This is the next boundary strictly after now: if kUnitsPerFrame were 10 and now 20, next is
  // 30, so a call made on a boundary still waits a whole frame.
  int64_t next = (now / kUnitsPerFrame + 1) * kUnitsPerFrame;
  if (ClockIsVirtual()) {
    ClockAdvance(next - now);
  } else {
    RealWaitUntil(TheClock(), next);
  }
}

int MapRandom(uint32_t draw, int max) {
  if (max <= 0) return 0;
  // The 32-bit draw is scaled into 0..max inclusive by multiplying by max + 1 and keeping the high
  // 32 bits; with max 5 and draw 0x80000000, (2^31 × 6) >> 32 = 3.
  return static_cast<int>((static_cast<uint64_t>(draw) * (static_cast<uint64_t>(max) + 1)) >> 32);
}

}  // namespace platform

int GetMillisecondCount() {
  return static_cast<int>((platform::ClockUnits() / platform::kUnitsPerMs) & 0x7FFFFFFF);
}

int GetLocalDateTime(DateTimeRecord* out) {
  if (!out) return -1;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return -1;
  *out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
  return 0;
}

// One generator with the standard's default seed, never reseeded: a run's random numbers depend
// only on how many were drawn before. A max of 0 or below draws nothing.
int RandomUpTo(int max) {
  static std::mt19937 generator(std::mt19937::default_seed);
  if (max <= 0) return 0;
  return platform::MapRandom(static_cast<uint32_t>(generator()), max);
}

void Sleep(int milliseconds) {
  // A wait of zero or less yields the processor and advances no virtual time.
  if (milliseconds <= 0) {
    sched_yield();
  } else if (platform::ClockIsVirtual()) {
    platform::ClockAdvance(int64_t{milliseconds} * platform::kUnitsPerMs);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

}  // namespace kit
