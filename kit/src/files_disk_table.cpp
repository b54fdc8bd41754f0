// Plain disk files behind the same handle scheme as the archive-aware table, so the game and the
// loaders behave the same with or without archives.
#include "files_disk_table.h"

#include <cstdint>

#include "kit/disk.h"
#include "kit/win32.h"

namespace kit {
namespace {

// A handle is the tag in the top four bits joined with the slot index in the low 28, so slot 3
// becomes 0xF0000003. No handle is 0, which leaves 0 free to mean failure.
constexpr int kMaxOpenFiles = 512;
constexpr uint32_t kHandleTag = 0xF0000000u;
constexpr uint32_t kIndexMask = 0x0FFFFFFFu;

DiskFile* gFiles[kMaxOpenFiles];

// Returns null for any value without the tag or with an index of 512 or more. Handle 0 has no tag
// bits, so it never names a file.
DiskFile* FileOf(FileHandle handle) {
  const auto bits = static_cast<uint32_t>(handle);
  const uint32_t index = bits & kIndexMask;
  if ((bits & ~kIndexMask) != kHandleTag || index >= kMaxOpenFiles) return nullptr;
  return gFiles[index];
}

// Takes the lowest free slot. When DiskFileOpen fails, the slot is left null and stays free. Only
// when all 512 slots are taken does the loop end, log a message and return 0.
FileHandle Open(const char* path, int readAhead, int third, int async) {
  for (uint32_t i = 0; i < kMaxOpenFiles; ++i) {
    if (gFiles[i]) continue;
    gFiles[i] = DiskFileOpen(path, readAhead, third, async);
    return gFiles[i] ? static_cast<FileHandle>(kHandleTag | i) : 0;
  }
  LogLine("同時に開けるファイルの数が限界を超えました\n");
  return 0;
}

int Close(FileHandle handle) {
  DiskFile* file = FileOf(handle);
  if (!file) return -1;
  DiskFileClose(file);
  // Emptying the slot lets a later Open reuse it, so the same handle value can come back for a
  // different file.
  gFiles[static_cast<uint32_t>(handle) & kIndexMask] = nullptr;
  return 0;
}

int64_t Tell(FileHandle handle) { return DiskFileTell(FileOf(handle)); }

int Seek(FileHandle handle, int64_t offset, int origin) {
  return DiskFileSeek(FileOf(handle), offset, origin);
}

int64_t Read(void* buffer, size_t elementSize, size_t count, FileHandle handle) {
  return DiskFileRead(buffer, elementSize, count, FileOf(handle));
}

int AtEnd(FileHandle handle) { return DiskFileAtEnd(FileOf(handle)); }

int Idle(FileHandle handle) { return DiskFileIdle(FileOf(handle)); }

int SetDir(const char* path) {
  SetCurrentDirectoryA(path);
  return 0;
}

int GetDir(char* buffer, int size) {
  GetCurrentDirectoryA(size, buffer);
  return 0;
}

// Aggregate initialisation is positional, so this order must follow the member order of
// FileAccessTable.
constexpr FileAccessTable kDiskTable = {
    Open, Close, Tell, Seek, Read, AtEnd, Idle, SetDir, GetDir, DiskFindFirst, DiskFindNext,
    DiskFindClose,
};

}  // namespace

const FileAccessTable& DiskFileAccessTable() { return kDiskTable; }

// Handles issued before this call stop resolving, because FileOf finds an empty slot for each of
// them.
void CloseDiskTableFiles() {
  for (DiskFile*& file : gFiles) {
    if (file) DiskFileClose(file);
    file = nullptr;
  }
}

}  // namespace kit
