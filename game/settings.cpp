/*
 * Reads the option file into live settings and the pad layout. ReadOptions goes through every
 * OptionKey in enum order. Each key's value is read with its OptionRanges default, clamped to
 * 0..highest, and passed as an index to ApplyOption. ApplyOption turns that index into the music
 * percent, the effect volume, the window scale or RoundsToWin. ReadPadConfig fills PadConfig from
 * the "Config" section.
 */
#include "game/settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "game/resources.h"
#include "kit/kit.h"

const char* const kOptionFile = "./option.ini";

// Indexed by OptionKey, so the entries must stay in enum order. Each default is an index:
// WinCount's default of 1 means RoundsToWin 2.
const OptionRange OptionRanges[OptionKeyCount] = {
    {"BGMvolume", 0, 4},
    {"SEvolume", 0, 4},
    {"WindowSizeRate", 0, 2},
    {"WinCount", 1, 3},
};

int32_t BgmVolume;
int32_t RoundsToWin;
int32_t PadConfig[PadFunctionCount];

// Like atoi, but a number too large for an int reads as the nearest int instead of garbage, so a
// huge value still lands on the right end of its range.
static int ParseInt(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

int ReadProfileInt(const char* section, const char* key, const char* defaultText) {
  char value[255];
  kit::GetPrivateProfileStringA(section, key, defaultText, value, sizeof value, kOptionFile);
  return ParseInt(value);
}

int ReadOptionInt(const char* key, int defaultValue) {
  char defaultText[128];
  // The profile read takes its default as text, so the number is formatted first and then parsed
  // back with the stored value.
  std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
  return ReadProfileInt("Option", key, defaultText);
}

int ReadOptionInRange(OptionKey key) {
  const OptionRange& range = OptionRanges[key];
  // The lower bound is always 0, whatever the key. A WinCount of 7 reads as 3 and -2 reads as 0.
  return std::clamp(ReadOptionInt(range.key, range.defaultValue), 0, range.highest);
}

void WriteOptionInt(const char* key, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  kit::WritePrivateProfileStringA("Option", key, text, kOptionFile);
}

int VolumePercent(int index) { return index * 25; }

// The integer division drops the remainder: 75 gives 19125 / 100 = 191.
int VolumeLevel(int percent) { return percent * 255 / 100; }

double WindowScale(int index) { return 1.0 + 0.5 * index; }

void ApplyOption(OptionKey key, int index) {
  switch (key) {
    case OptionBgmVolume:
      BgmVolume = VolumePercent(index);
      break;
    case OptionSeVolume:
      ApplySeVolume(index);
      break;
    case OptionWindowSize:
      kit::SetWindowScale(WindowScale(index));
      break;
    case OptionWinCount:
      // Index 0..3 becomes 1..4 rounds.
      RoundsToWin = index + 1;
      break;
    // Listed only so the switch names every enumerator; it does nothing.
    case OptionKeyCount:
      break;
  }
}

void ReadOptions() {
  for (int key = 0; key < OptionKeyCount; ++key) {
    ApplyOption(static_cast<OptionKey>(key), ReadOptionInRange(static_cast<OptionKey>(key)));
  }
}

void ReadPadConfig() {
  static const struct {
    const char* key;
    PadFunction function;
  } kConfigKeys[PadFunctionCount] = {
      {"Pad_Down", PadDown}, {"Pad_Left", PadLeft},   {"Pad_Right", PadRight},
      {"Pad_Up", PadUp},     {"Pad_A", PadA},         {"Pad_B", PadB},
      {"Pad_C", PadC},       {"Pad_Start", PadStart},
  };
  for (const auto& entry : kConfigKeys) {
    // The default is empty, so a missing key parses to 0 and maps the function to pad bit 0.
    PadConfig[entry.function] = ReadProfileInt("Config", entry.key, "");
  }
}
