// Shared value types of the platform layer.
#pragma once
#include <cstdint>

namespace kit {

using ImageHandle = int32_t;    // -1 = failed; issued from 1 upwards, never 0, never reused in a run
using SoundHandle = int32_t;    // same rules, own counter
using Color = uint32_t;         // 0x00RRGGBB; MakeColor(0, 0, 0) == 0
using FileHandle = int32_t;     // 0 = failed; live handles are negative (index | 0xF0000000)
using SearchHandle = intptr_t;  // -1 = failed

struct DateTimeRecord {
  int year, month, day, hour, minute, second;
};

struct FileFindInfo {
  char name[260];
  int isDirectory;
  uint32_t sizeLow, sizeHigh;
  DateTimeRecord created, lastWrite;
};

constexpr int kBackBuffer = -2;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdd = 2;
constexpr int kBlendInvMul = 3;    // source times one minus the screen
constexpr int kBlendInvAlpha = 10; // alpha blending of the complemented colour
constexpr int kBlendMul = 11;      // multiply towards the picture (black rectangle: darken)

constexpr int kPlayBack = 1;  // once, in the background
constexpr int kPlayLoop = 3;

}  // namespace kit
