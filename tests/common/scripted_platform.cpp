/*
 * Backs the frame services with the shared Scripted record. InstallScriptedPlatform resets it and
 * points FrameCalls at functions that run the script, report and advance a clock the case owns,
 * and count pumps. Each keyboard read clears the input and runs the script with the read count;
 * pad reads then return what that read scripted.
 */
#include "scripted_platform.h"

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

static void SleepFor(int ms) {
  ++Scripted.sleepCalls;
  Scripted.sleptMs += ms;
  Scripted.now += ms;
}

static int Pump() {
  ++Scripted.pumps;
  // Every pump from failPumpFrom on returns -1, as does every one after it.
  return Scripted.pumps >= Scripted.failPumpFrom ? -1 : 0;
}

void InstallScriptedPlatform() {
  Scripted = ScriptedPlatform{};
  FrameCalls = {ReadKeyboard, ReadPad, Milliseconds, SleepFor, Pump};
  std::memset(KeyCounters, 0, sizeof KeyCounters);
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  std::memset(FpsSamples, 0, sizeof FpsSamples);
  LastFrameTime = FpsFrameCount = FpsPrevTime = FpsAverageMs = Fps = 0;
  std::memset(PadConfig, 0, sizeof PadConfig);
}

void UseSamplePadConfig() {
  PadConfig[PadDown] = 0;
  PadConfig[PadLeft] = 1;
  PadConfig[PadRight] = 2;
  PadConfig[PadUp] = 3;
  PadConfig[PadA] = 4;
  PadConfig[PadB] = 5;
  PadConfig[PadC] = 6;
  PadConfig[PadStart] = 11;
}
