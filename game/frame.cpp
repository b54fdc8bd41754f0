#include "game/frame.h"

#include <algorithm>

#include "game/settings.h"
#include "kit/kit.h"

FramePlatform FrameCalls = {kit::ReadKeyboardState, kit::ReadPadState, kit::GetMillisecondCount,
                            kit::Sleep, kit::PumpMessages};

int32_t KeyCounters[256];
int32_t ButtonCounters[2][kPadBitCount];

// Player 1: H U K J, Z X C, Esc. Player 2: the arrows, keypad 1 2 3, keypad 0.
const uint8_t FixedKeys[2][PadFunctionCount] = {
    {0x23, 0x16, 0x25, 0x24, 0x2C, 0x2D, 0x2E, 0x01},
    {0xCB, 0xC8, 0xCD, 0xD0, 0x4F, 0x50, 0x51, 0x52},
};

int32_t LastFrameTime;
int32_t FpsSamples[kFpsRingSize];
int32_t FpsFrameCount;
int32_t FpsPrevTime;
int32_t FpsAverageMs;
int32_t Fps;

// The platform's millisecond counter has 31 bits, so differences are taken modulo 2^31: a plain
// signed difference across its wrap would be a huge negative time and a wait of weeks.
static int32_t MillisecondsSince(int32_t then) {
  uint32_t now = static_cast<uint32_t>(FrameCalls.getMillisecondCount());
  return static_cast<int32_t>((now - static_cast<uint32_t>(then)) & 0x7FFFFFFFu);
}

static bool IsPadBit(int bit) { return static_cast<unsigned>(bit) < kPadBitCount; }

void UpdateKeyCounters() {
  uint8_t keys[256] = {};
  FrameCalls.readKeyboardState(keys);
  for (int code = 0; code < 256; ++code)
    KeyCounters[code] = keys[code] == 1 ? KeyCounters[code] + 1 : 0;
}

// A key and the pad button it stands for count as one hold: the larger counter wins, so pressing
// one while the other is held gives no second "pressed" frame.
static void MergeFixedKeys() {
  for (int player = 0; player < 2; ++player) {
    for (int function = 0; function < PadFunctionCount; ++function) {
      int bit = PadConfig[function];
      if (!IsPadBit(bit)) continue;
      int32_t& counter = ButtonCounters[player][bit];
      counter = std::max(counter, KeyCounters[FixedKeys[player][function]]);
    }
  }
}

void UpdateButtonCounters(int player) {
  int pad = FrameCalls.readPadState(player + 1);
  int32_t* row = ButtonCounters[player];
  for (int bit = 0; bit < kPadBitCount; ++bit) row[bit] = (pad >> bit) & 1 ? row[bit] + 1 : 0;
  MergeFixedKeys();
}

int GetButtonCount(int player, int bit) { return IsPadBit(bit) ? ButtonCounters[player][bit] : -1; }

int GetFunctionCount(int player, PadFunction function) {
  return GetButtonCount(player, PadConfig[function]);
}

void WaitFrame() {
  int64_t rest = 16 - static_cast<int64_t>(MillisecondsSince(LastFrameTime));
  if (rest > 0) FrameCalls.sleep(static_cast<int>(rest));
  LastFrameTime = FrameCalls.getMillisecondCount();
}

void UpdateFps() {
  ++FpsFrameCount;
  FpsSamples[FpsFrameCount % kFpsRingSize] = MillisecondsSince(FpsPrevTime);
  FpsPrevTime = FrameCalls.getMillisecondCount();
  if (FpsFrameCount % kFpsRingSize == kFpsRingSize - 1) {
    int64_t sum = 0;
    for (int32_t sample : FpsSamples) sum += sample;
    FpsAverageMs = static_cast<int32_t>(sum / kFpsRingSize);
  }
  if (FpsAverageMs != 0) Fps = static_cast<int32_t>(1000.0 / FpsAverageMs);
}
