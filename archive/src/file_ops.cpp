// The archive-aware file operations: a path covered by an archive is served from it or not at
// all; only a path that no archive covers is opened on disk.
#include <cstring>
#include "archive/archive.h"
#include "kit/disk.h"
#include "kit/win32.h"
#include "state.h"

namespace archive {
namespace {

// These accessors reach into the layer state that every file operation shares.
OpenFileRecord** FileRecords() { return LayerState().fileRecords; }
int& FileCount() { return LayerState().fileCount; }

// A handle keeps the tag in its top four bits and the slot index in the low 28 bits. For example,
// slot 5 becomes 0xF0000005. The failure value 0 and any untagged value give null.
OpenFileRecord* RecordOf(kit::FileHandle handle) {
  uint32_t index = uint32_t(handle) & kFileHandleIndexMask;
  if ((uint32_t(handle) & ~kFileHandleIndexMask) != kFileHandleTag || index >= kMaxOpenFiles)
    return nullptr;
  return FileRecords()[index];
}

// Takes the lowest empty slot, so a closed handle's index is reused by the next open.
int FreeFileIndex() {
  for (int i = 0; i < kMaxOpenFiles; ++i)
    if (!FileRecords()[i]) return i;
  return -1;
}

// When a path is routed to an archive, RouteToArchive has already taken one reference. The record
// keeps that reference until close, but if the stream cannot be opened it is released here. Paths
// that no archive covers go straight to disk with the caller's readAhead and async flags.
bool OpenRecord(OpenFileRecord* record, const char* path, int readAhead, int async) {
  if (!path) return false;
  char inner[kPathSize];
  int slot = RouteToArchive(path, inner);
  if (slot < 0) {
    record->inArchive = 0;
    record->diskFile = kit::DiskFileOpen(path, readAhead, 1, async);
    return record->diskFile != nullptr;
  }
  record->inArchive = 1;
  record->archiveIndex = slot;
  ArchiveRecord* archive = &LayerState().archiveSlots[slot]->record;
  if (OpenArchiveStream(&record->stream, archive, inner) == 0) return true;
  ReleaseArchiveReference(slot);
  return false;
}

}  // namespace

kit::FileHandle ArchiveAwareOpen(const char* path, int readAhead, int, int async) {
  // Checking the count first skips the scan when every slot is taken. The third parameter is
  // ignored.
  int index = FileCount() < kMaxOpenFiles ? FreeFileIndex() : -1;
  if (index < 0) {
    kit::LogLine("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  auto* record = static_cast<OpenFileRecord*>(kit::KitAlloc(sizeof(OpenFileRecord)));
  if (!record) {
    kit::LogLine("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  // Zeroing makes inArchive, diskFile and the stream start from empty.
  memset(record, 0, sizeof *record);
  if (!OpenRecord(record, path, readAhead, async)) {
    kit::KitFree(record);
    return 0;
  }
  // The record is published in the table, and the count raised, only after the open has succeeded.
  // A failed open therefore leaves nothing allocated and returns 0.
  FileRecords()[index] = record;
  ++FileCount();
  return kit::FileHandle(uint32_t(index) | kFileHandleTag);
}

int ArchiveAwareClose(kit::FileHandle handle) {
  OpenFileRecord* record = RecordOf(handle);
  if (!record) return -1;
  if (record->inArchive) {
    ReleaseArchiveReference(record->archiveIndex);
    CloseArchiveStream(&record->stream);
  } else {
    kit::DiskFileClose(record->diskFile);
  }
  kit::KitFree(record);
  // Clearing the slot makes the handle invalid for every later operation.
  FileRecords()[uint32_t(handle) & kFileHandleIndexMask] = nullptr;
  --FileCount();
  return 0;
}

int64_t ArchiveAwareTell(kit::FileHandle handle) {
  OpenFileRecord* r = RecordOf(handle);
  if (!r) return -1;
  return r->inArchive ? ArchiveStreamTell(&r->stream) : kit::DiskFileTell(r->diskFile);
}

int ArchiveAwareSeek(kit::FileHandle handle, int64_t offset, int origin) {
  OpenFileRecord* r = RecordOf(handle);
  if (!r) return -1;
  return r->inArchive ? ArchiveStreamSeek(&r->stream, offset, origin)
                      : kit::DiskFileSeek(r->diskFile, offset, origin);
}

int64_t ArchiveAwareRead(void* buffer, size_t elementSize, size_t count, kit::FileHandle handle) {
  OpenFileRecord* r = RecordOf(handle);
  if (!r) return -1;
  // Disk reads pass the element size and count through unchanged. Archive reads work in bytes, so
  // the product is clamped to INT64_MAX to keep the int64_t conversion from wrapping negative.
  if (!r->inArchive) return kit::DiskFileRead(buffer, elementSize, count, r->diskFile);
  size_t bytes;
  if (__builtin_mul_overflow(elementSize, count, &bytes) || bytes > size_t(INT64_MAX))
    bytes = size_t(INT64_MAX);
  return ArchiveStreamRead(&r->stream, buffer, int64_t(bytes));
}

int ArchiveAwareEof(kit::FileHandle handle) {
  OpenFileRecord* r = RecordOf(handle);
  if (!r) return -1;
  return r->inArchive ? ArchiveStreamEof(&r->stream) : kit::DiskFileAtEnd(r->diskFile);
}

int ArchiveAwareIdleCheck(kit::FileHandle handle) {
  OpenFileRecord* r = RecordOf(handle);
  if (!r) return -1;
  return r->inArchive ? CompleteArchiveRead(&r->stream) : kit::DiskFileIdle(r->diskFile);
}

int ArchiveAwareSetDir(const char* path) {
  // Returns 0 whatever the directory call reports.
  kit::SetCurrentDirectoryA(path);
  return 0;
}

int ArchiveAwareGetDir(char* buffer, int size) {
  kit::GetCurrentDirectoryA(size, buffer);
  return 0;
}

kit::FileAccessTable ArchiveFileAccessTable() {
  // Aggregate initialisation, so the order of the twelve functions must follow the member order of
  // kit::FileAccessTable.
  return {ArchiveAwareOpen,      ArchiveAwareClose,     ArchiveAwareTell,     ArchiveAwareSeek,
          ArchiveAwareRead,      ArchiveAwareEof,       ArchiveAwareIdleCheck, ArchiveAwareSetDir,
          ArchiveAwareGetDir,    ArchiveAwareFindFirst, ArchiveAwareFindNext,  ArchiveAwareFindClose};
}

}  // namespace archive
