// Scripted input, a scripted clock and a message pump that fails on cue for the screens of the
// select, loading and pause tests.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct ScriptedInput {
  uint8_t keys[256];
  int pads[2];
};

struct ScriptedPlatform {
  // Called once per keyboard read with the read number counted from 1.
  std::function<void(int read, ScriptedInput& input)> script;
  int reads = 0;
  ScriptedInput input = {};
  int now = 0;
  int pumps = 0;
  int failPumpFrom = 0;  // the first pump (counted from 1) that fails; 0: none fails
};

extern ScriptedPlatform Scripted;

// Resets the script, the frame services' counters and clock, and the pad layout of the sample
// "Config" section.
void InstallScriptedPlatform();

namespace keys {
constexpr int kP1Left = 0x23, kP1Up = 0x16, kP1Right = 0x25, kP1Down = 0x24;
constexpr int kP1A = 0x2C, kP1B = 0x2D, kP1Start = 0x01;
constexpr int kP2Left = 0xCB, kP2Up = 0xC8, kP2Right = 0xCD, kP2Down = 0xD0;
constexpr int kP2A = 0x4F, kP2B = 0x50, kP2Start = 0x52;
}  // namespace keys

// A key held over an inclusive range of keyboard reads.
struct Hold {
  int from, to, key;
};
void ScriptReads(std::vector<Hold> holds);

// The select screen reads the keyboard twice per frame: once when its frame starts (read 2n of
// frame n, which the buttons follow) and once in its fade-in step. Keys held over select frames.
void ScriptSelectFrames(std::vector<Hold> holds);
// The first read of a menu opened at the end of select frame n, and the first in which it reads
// keys.
constexpr int MenuFirstRead(int selectFrame) { return 2 * selectFrame + 2; }
constexpr int kMenuLiveOffset = 20;

#include <filesystem>

// Runs a test in a fresh empty folder (its own "./option.ini", "./data", ...), removed after.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* tag);
  ~ScratchFolder();
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path home_, dir_;
};
