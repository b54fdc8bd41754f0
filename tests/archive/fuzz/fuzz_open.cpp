// Any bytes as an archive file: opening it, searching it and reading every file it lists through
// the archive-aware file operations must never touch memory outside a buffer.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "archive/archive.h"

namespace {

constexpr int kMaxFiles = 64;
constexpr int kMaxDepth = 4;
constexpr size_t kMaxRead = 1 << 20;

struct Budget {
  int files = kMaxFiles;
};

void ReadFile(const std::string& path) {
  kit::FileHandle f = archive::ArchiveAwareOpen(path.c_str(), 0, 1, 0);
  if (!f) return;
  std::vector<uint8_t> buffer(4096);
  size_t total = 0;
  int64_t got;
  while (total < kMaxRead && (got = archive::ArchiveAwareRead(buffer.data(), 1, 777, f)) > 0)
    total += size_t(got);
  archive::ArchiveAwareSeek(f, -3, 2);
  archive::ArchiveAwareRead(buffer.data(), 1, buffer.size(), f);
  archive::ArchiveAwareEof(f);
  archive::ArchiveAwareTell(f);
  archive::ArchiveAwareClose(f);
}

void Walk(const std::string& folder, int depth, Budget* budget) {
  kit::FileFindInfo info;
  kit::SearchHandle s = archive::ArchiveAwareFindFirst((folder + "/*").c_str(), &info);
  if (s == -1) return;
  do {
    std::string name = info.name;
    if (name == "." || name == ".." || budget->files-- <= 0) continue;
    if (info.isDirectory && depth < kMaxDepth) Walk(folder + "/" + name, depth + 1, budget);
    else ReadFile(folder + "/" + name);
  } while (archive::ArchiveAwareFindNext(s, &info) == 0);
  archive::ArchiveAwareFindClose(s);
}

// KORVANE_FUZZ_WORK names the folder that receives the archive file, else one under /tmp. The
// fuzzer's own paths are relative, so the current directory stays where it is.
const std::string& WorkFolder() {
  static std::string folder;
  if (folder.empty()) {
    const char* work = getenv("KORVANE_FUZZ_WORK");
    folder = work ? work : "/tmp/KVFUZZ" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = WorkFolder();
  FILE* f = fopen((folder + "/F.pac").c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  archive::InitArchiveState();
  archive::SetArchiveExtension("pac");
  archive::SetArchiveKey(size % 2 ? "korvanefighter" : nullptr);
  Budget budget;
  Walk(folder + "/F", 0, &budget);
  ReadFile(folder + "/F/A");
  ReadFile(folder + "/F/SUB/X.BIN");
  archive::EndArchives();
  return 0;
}
