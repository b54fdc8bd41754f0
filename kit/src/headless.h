// Settings of the test and CI mode, read from the environment at start-up, and the input script.
//
//   KORVANE_VIDEO=headless         no window, no audio device; everything is still composited
//   KORVANE_SCREEN=window|full     answers the full-screen question without a dialog
//   KORVANE_CLOCK=virtual|real     virtual is the default when headless
//   KORVANE_INPUT=FILE             scripted keys and pad bits per tick (see ParseInputScript)
//   KORVANE_CAPTURE=DIR            presented frames as DIR/frame-TTTTTT.png ...
//   KORVANE_CAPTURE_FRAMES=every:N | T,T,...   ... for these ticks (default: every tick)
//   KORVANE_QUIT_AFTER=N           PumpMessages fails from tick N on, as if the window was closed
//   KORVANE_LOCK=off               no single-instance lock
//   KORVANE_AUDIO_DUMP=FILE        the mixer's output is also written to FILE as a WAV
//
// A tick T is the number of PumpMessages calls so far (0 before the first).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit::headless {

// One script line: in every tick from..to (inclusive) these keys and pad bits are held.
struct InputSpan {
  int64_t from = 0, to = 0;
  int64_t reach = 0;  // the latest `to` of this span and of every span before it in the script
  uint8_t keys[256] = {};
  uint16_t pads[2] = {};
};

using InputScript = std::vector<InputSpan>;

// Script lines are "FROM[-TO] TOKEN...". Tokens: Z X C H U K J ESC LEFT UP RIGHT DOWN
// NUM0 NUM1 NUM2 NUM3 (any case), key=0xNN, pad1=0xMASK, pad2=0xMASK (up to 0xFFFF). Lines starting
// with "#" and blank lines are skipped. Overlapping lines add up. On a bad line returns false and
// sets error to "line N: reason". The spans come out ordered by their first tick, so that a long
// script costs a tick only the spans near it.
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error);

// The state held in tick `tick`: the union of every span covering it.
void ScriptStateAt(const InputScript& script, int64_t tick, uint8_t keys[256], uint16_t pads[2]);

struct CaptureFrames {
  int every = 0;               // > 0: ticks divisible by it
  std::vector<int64_t> ticks;  // otherwise: exactly these
};

// "every:N" with N >= 1, or a comma list of ticks.
bool ParseCaptureFrames(const std::string& text, CaptureFrames& out);
bool CaptureMatches(const CaptureFrames& frames, int64_t tick);

struct Settings {
  bool headless = false;
  bool virtualClock = false;
  bool lockOff = false;
  bool hasScript = false;
  InputScript script;
  std::string captureDir;
  CaptureFrames captureFrames;
  int64_t quitAfter = -1;  // -1: never
  std::string audioDump;
};

// Reads every variable; false with a message naming the variable (or the script line) on bad
// values.
bool LoadSettings(Settings& out, std::string& error);

// What KORVANE_SCREEN (or headless mode alone) answers: 1 full screen, 0 windowed, -1 ask.
int ScreenAnswer();

// The settings KitInit loaded (defaults before that).
const Settings& Current();
void SetCurrent(Settings&& settings);

}  // namespace kit::headless
