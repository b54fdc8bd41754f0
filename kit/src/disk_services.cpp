// The small services the archive layer takes from the platform: dates, heap and log.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "disk_hooks.h"
#include "kit/disk.h"

namespace kit {
namespace {

// Counts the allocations still allowed before KitAlloc returns null. FailAllocAfter(2) lets two
// allocations succeed, leaves 0, and then fails the third and every later one.
int gAllocsLeft = -1;  // -1: no failure planned
void (*gLogHook)(const char*) = nullptr;

// The variable is read again on every LogLine call, so a change takes effect at the next line.
// Only the exact value "1" turns terminal output on.
bool LogToTerminal() {
  const char* setting = std::getenv("KORVANE_LOG");
  return setting && std::strcmp(setting, "1") == 0;
}

}  // namespace

// Dividing by 10,000,000 turns the count into seconds, and subtracting the 1601-to-1970 gap moves
// it to the Unix epoch. Values above INT64_MAX are refused so that the signed cast cannot wrap.
int FileTimeToDate(uint64_t fileTime, DateTimeRecord* out) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  if (!out || fileTime > static_cast<uint64_t>(INT64_MAX)) return -1;
  const time_t seconds = static_cast<time_t>(static_cast<int64_t>(fileTime / 10'000'000ULL) -
                                             kSecondsFrom1601To1970);
  tm local{};
  if (!localtime_r(&seconds, &local)) return -1;
  *out = DateTimeRecord{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
  return 0;
}

void* KitAlloc(size_t size) {
  if (gAllocsLeft == 0) return nullptr;
  if (gAllocsLeft > 0) --gAllocsLeft;
  // A zero size still asks for one byte, so a null return comes only from a failed allocation or
  // from a planned failure.
  return std::malloc(size == 0 ? 1 : size);
}

void KitFree(void* pointer) { std::free(pointer); }

void LogLine(const char* text) {
  if (!text) return;
  if (gLogHook) gLogHook(text);
  if (LogToTerminal()) std::fputs(text, stderr);
}

namespace test {

void FailAllocAfter(int count) { gAllocsLeft = count < 0 ? -1 : count; }

void SetLogHook(void (*hook)(const char* text)) { gLogHook = hook; }

}  // namespace test
}  // namespace kit
