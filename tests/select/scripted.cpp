#include "scripted.h"

#include <cstring>

#include "game/frame.h"
#include "game/settings.h"

ScriptedPlatform Scripted;

static int ReadKeyboard(uint8_t out[256]) {
  Scripted.input = {};
  ++Scripted.reads;
  if (Scripted.script) Scripted.script(Scripted.reads, Scripted.input);
  std::memcpy(out, Scripted.input.keys, 256);
  return 0;
}

static int ReadPad(int pad) { return pad == 1 || pad == 2 ? Scripted.input.pads[pad - 1] : 0; }
static int Milliseconds() { return Scripted.now; }
static void SleepFor(int ms) { Scripted.now += ms; }

static int Pump() {
  ++Scripted.pumps;
  return Scripted.failPumpFrom != 0 && Scripted.pumps >= Scripted.failPumpFrom ? -1 : 0;
}

void InstallScriptedPlatform() {
  Scripted = ScriptedPlatform{};
  FrameCalls = {ReadKeyboard, ReadPad, Milliseconds, SleepFor, Pump};
  std::memset(KeyCounters, 0, sizeof KeyCounters);
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  PadConfig[PadDown] = 0;
  PadConfig[PadLeft] = 1;
  PadConfig[PadRight] = 2;
  PadConfig[PadUp] = 3;
  PadConfig[PadA] = 4;
  PadConfig[PadB] = 5;
  PadConfig[PadC] = 6;
  PadConfig[PadStart] = 11;
}

void ScriptReads(std::vector<Hold> holds) {
  Scripted.script = [holds](int read, ScriptedInput& in) {
    for (const Hold& h : holds) {
      if (read >= h.from && read <= h.to) in.keys[h.key] = 1;
    }
  };
}

void ScriptSelectFrames(std::vector<Hold> holds) {
  for (Hold& h : holds) {
    h.from = 2 * h.from;
    h.to = 2 * h.to + 1;
  }
  ScriptReads(holds);
}

#include <gtest/gtest.h>
#include <unistd.h>

ScratchFolder::ScratchFolder(const char* tag) {
  home_ = std::filesystem::current_path();
  dir_ = std::filesystem::temp_directory_path() /
         ("korvane-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
          testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

ScratchFolder::~ScratchFolder() {
  std::filesystem::current_path(home_);
  std::filesystem::remove_all(dir_);
}
