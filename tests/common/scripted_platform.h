// A scripted stand-in for the platform calls behind the frame services and the screen loops:
// input per keyboard read, a clock the test moves, and a message pump that fails on cue.
#pragma once
#include <cstdint>
#include <functional>

struct ScriptedInput {
  uint8_t keys[256];
  int pads[2];
};

struct ScriptedPlatform {
  // Called once per keyboard read (once per frame in the menus) with the read counted from 1.
  std::function<void(int read, ScriptedInput& input)> script;
  int reads = 0;
  ScriptedInput input = {};
  int now = 0;
  int sleptMs = 0;
  int sleepCalls = 0;
  int pumps = 0;
  // The first pump (counted from 1) that fails. By default a menu that never ends is closed
  // after a few thousand frames, so the test fails instead of hanging.
  int failPumpFrom = 10000;
};

extern ScriptedPlatform Scripted;

// Resets the script and every counter and clock of the frame services, and points them at it;
// the pad layout is left all zero.
void InstallScriptedPlatform();
// Key codes of the fixed keys.
namespace keys {
constexpr int kP1Left = 0x23, kP1Up = 0x16, kP1Right = 0x25, kP1Down = 0x24;
constexpr int kP1A = 0x2C, kP1B = 0x2D, kP1C = 0x2E, kP1Start = 0x01;
constexpr int kP2Left = 0xCB, kP2Up = 0xC8, kP2Right = 0xCD, kP2Down = 0xD0;
constexpr int kP2A = 0x4F, kP2B = 0x50, kP2C = 0x51, kP2Start = 0x52;
}  // namespace keys
// The pad layout of the sample "Config" section.
void UseSamplePadConfig();
