// Scripted input for the screens of the select, loading and pause tests, read by read.
#pragma once
#include <vector>

#include "scripted_platform.h"

// The scripted platform with the pad layout of the sample "Config" section.
void InstallSelectPlatform();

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
