// Feeds arbitrary bytes to the settings reader and writer as a file, and to the wildcard matcher
// as a pattern line and a name line.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "disk_find.h"
#include "kit/win32.h"

namespace {

// mkdtemp replaces the X's in this array in place the first time FilePath runs.
char gFolder[] = "/tmp/kit_profile_fuzz_XXXXXX";

void RemoveFolder() {
  std::remove((std::string(gFolder) + "/option.ini").c_str());
  rmdir(gFolder);
}

// The folder is created once per process, and atexit removes the file and folder when the fuzzer
// exits.
const std::string& FilePath() {
  static const std::string path = [] {
    if (!mkdtemp(gFolder)) abort();
    atexit(RemoveFolder);
    return std::string(gFolder) + "/option.ini";
  }();
  return path;
}

// For any file bytes, the reads must not crash, the write must succeed, and reading the key back
// with section and key in different case must give "3".
void CheckProfile(const uint8_t* data, size_t size) {
  const char* file = FilePath().c_str();
  std::FILE* f = std::fopen(file, "wb");
  if (!f) abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  char out[32];
  kit::GetPrivateProfileStringA("Option", "BGMvolume", "0", out, sizeof out, file);
  kit::GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, file);
  // A size of 7 exercises cutting a key list short.
  kit::GetPrivateProfileStringA("Config", nullptr, "", out, 7, file);
  if (!kit::WritePrivateProfileStringA("Option", "WinCount", "3", file)) abort();
  kit::GetPrivateProfileStringA("option", "WINCOUNT", "", out, sizeof out, file);
  if (std::strcmp(out, "3") != 0) abort();
}

// Splits at the first newline. c_str() cuts each part at its first NUL, and the name is capped at
// 255 bytes. A pattern identical to its name must match itself.
void CheckWildcard(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\n');
  if (split == std::string::npos) return;
  const std::string pattern = text.substr(0, split).c_str();
  const std::string name = text.substr(split + 1, 255).c_str();
  const bool match = kit::WindowsWildcardMatch(pattern.c_str(), name.c_str());
  if (pattern == name && !match) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckProfile(data, size);
  CheckWildcard(data, size);
  return 0;
}
