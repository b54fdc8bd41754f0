// Feeds any bytes to the command list reader as the file's contents, through the file layer's
// own line reader, then matches every command read against the same bytes taken as a history
// and plays them back as a replay history. Nothing may read or write outside its buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/commands.h"
#include "game/input_history.h"
#include "kit/files.h"

namespace {

const uint8_t* gData;
size_t gSize;
int64_t gOffset;

kit::FileHandle Open(const char*, int, int, int) { return -1; }
int Close(kit::FileHandle) { return 0; }
int64_t Tell(kit::FileHandle) { return gOffset; }
int Seek(kit::FileHandle, int64_t offset, int origin) {
  const int64_t base = origin == 1 ? gOffset : origin == 2 ? static_cast<int64_t>(gSize) : 0;
  gOffset = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(gSize));
  return 0;
}
int64_t Read(void* buffer, size_t elementSize, size_t count, kit::FileHandle) {
  const size_t want = elementSize * count;
  const size_t got = std::min(want, gSize - static_cast<size_t>(gOffset));
  std::memcpy(buffer, gData + gOffset, got);
  gOffset += static_cast<int64_t>(got);
  return static_cast<int64_t>(got / (elementSize == 0 ? 1 : elementSize));
}
int AtEnd(kit::FileHandle) { return gOffset >= static_cast<int64_t>(gSize); }
int Idle(kit::FileHandle) { return 1; }
int SetDir(const char*) { return -1; }
int GetDir(char*, int) { return -1; }
kit::SearchHandle FindFirst(const char*, kit::FileFindInfo*) { return -1; }
int FindNext(kit::SearchHandle, kit::FileFindInfo*) { return -1; }
int FindClose(kit::SearchHandle) { return -1; }

GameObject gFighter;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::InstallFileAccessTable(
      {Open, Close, Tell, Seek, Read, AtEnd, Idle, SetDir, GetDir, FindFirst, FindNext, FindClose});
  gData = data;
  gSize = size;
  gOffset = 0;
  gFighter = GameObject{};
  std::memcpy(gFighter.name, "Fuzz", 5);
  LoadCommandList(gFighter);

  // The last bytes as a history of exactly their size, so a read past either end is caught.
  // Kept short: a command with a huge window scans all of it for every character.
  const size_t length = std::min<size_t>(size, 512);
  std::vector<char> history(data + size - length, data + size);
  const MotionFrame frame{};
  const auto end = static_cast<int32_t>(length);
  for (int32_t pos : {0, 1, 2, 3, end / 2, end - 1, end}) {
    if (pos > end) continue;
    MatchCommands(gFighter, frame, history.data(), pos);
    UpdateHoldCounters(gFighter, history.data(), pos);
  }

  std::memset(Replay.p1History, 0, sizeof Replay.p1History);
  std::memcpy(Replay.p1History, data, std::min<size_t>(size, kHistoryBytes));
  int32_t pos = 0;
  std::memcpy(&pos, data, std::min(size, sizeof pos));  // any start, even far outside
  for (int frame = 0; frame < 3; ++frame) ReadReplayToken(Replay.p1History, pos);
  UpdateHoldCounters(gFighter, Replay.p1History, pos);
  CompactHistory(Replay.p1History, pos);
  return 0;
}
