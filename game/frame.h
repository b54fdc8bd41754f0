// Per-frame services every screen loop calls: hold counters for the keyboard and both players'
// buttons, the battle's 16 ms frame wait and the running frame-rate average.
#pragma once
#include <cstdint>

// The eight functions of a player, in the order of PadConfig.
enum PadFunction {
  PadLeft,
  PadUp,
  PadRight,
  PadDown,
  PadA,
  PadB,
  PadC,
  PadStart,
  PadFunctionCount
};

constexpr int kPadBitCount = 16;
constexpr int kFpsRingSize = 60;

// The platform calls behind the counters, the clock and the menu loops' message pumps. They point
// at the platform; the tests swap in scripted input, a scripted clock and a pump that fails on cue.
struct FramePlatform {
  int (*readKeyboardState)(uint8_t keys[256]);
  int (*readPadState)(int pad);
  int (*getMillisecondCount)();
  void (*sleep)(int milliseconds);
  int (*pumpMessages)();
};
extern FramePlatform FrameCalls;

// Consecutive frames each key / pad bit has been down, counting this one; 0 while up.
extern int32_t KeyCounters[256];
extern int32_t ButtonCounters[2][kPadBitCount];
// The fixed keyboard key of each player and function (key codes of the platform).
extern const uint8_t FixedKeys[2][PadFunctionCount];

extern int32_t LastFrameTime;
extern int32_t FpsSamples[kFpsRingSize];
extern int32_t FpsFrameCount;
extern int32_t FpsPrevTime;
extern int32_t FpsAverageMs;
extern int32_t Fps;  // 0 until the first average is formed

void UpdateKeyCounters();
// player 0 or 1; callers update 0 and then 1 in the same frame, after UpdateKeyCounters.
void UpdateButtonCounters(int player);
// -1 when the bit number names no pad bit (anything outside 0..15, negatives included).
int GetButtonCount(int player, int bit);
// The counter of a function through PadConfig; -1 for a dead function.
int GetFunctionCount(int player, PadFunction function);
void WaitFrame();
void UpdateFps();

// The four ways the game reads a counter. A dead button (-1) is none of them.
inline bool IsPressed(int count) { return count == 1; }
inline bool IsHeld(int count) { return count > 0; }
inline bool IsRepeating(int count) { return count == 1 || (count >= 30 && count % 3 == 0); }
inline bool IsOdd(int count) { return count % 2 == 1; }
