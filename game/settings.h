// "./option.ini": the "Option" section (volumes, window scale, rounds to win; written back by the
// option screen) and the read-only "Config" section (which pad bit serves each button).
#pragma once
#include <cstdint>

#include "game/frame.h"

extern const char* const kOptionFile;

// The four keys of the "Option" section, in the order the option screen shows and writes them.
enum OptionKey {
  OptionBgmVolume,
  OptionSeVolume,
  OptionWindowSize,
  OptionWinCount,
  OptionKeyCount
};

struct OptionRange {
  const char* key;
  int32_t defaultValue;
  int32_t highest;  // the range is 0..highest
};
extern const OptionRange OptionRanges[OptionKeyCount];

extern int32_t BgmVolume;                    // music volume in percent: 0, 25, 50, 75 or 100
extern int32_t RoundsToWin;                  // 1..4
extern int32_t PadConfig[PadFunctionCount];  // pad bit of each function; outside 0..15 = dead

// The profile value as a number: leading blanks and a sign, then digits; anything else gives 0.
int ReadProfileInt(const char* section, const char* key, const char* defaultText);
int ReadOptionInt(const char* key, int defaultValue);
// ReadOptionInt with the key's default, brought into the key's range.
int ReadOptionInRange(OptionKey key);
void WriteOptionInt(const char* key, int value);
// Puts an in-range index into effect: music volume, effect volume, window scale or rounds to win.
void ApplyOption(OptionKey key, int index);

int VolumePercent(int index);   // 0..4 -> 0, 25, 50, 75, 100
int VolumeLevel(int percent);   // percent -> platform volume 0..255, remainder dropped
double WindowScale(int index);  // 0..2 -> 1.0, 1.5, 2.0

void ReadOptions();
void ReadPadConfig();
