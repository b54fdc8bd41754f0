// The archive layer beneath the platform's file layer: routing a path to the archive that covers
// it, the files inside archives, and the twelve archive-aware file operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include "archive/format.h"
#include "kit/files.h"
#include "kit/types.h"

namespace archive {

constexpr int kMaxOpenArchives = 512;
constexpr int kMaxOpenFiles = 512;
constexpr size_t kPathSize = 256;          // 255 characters and the terminator
constexpr size_t kCurrentDirSize = 260;
constexpr size_t kExtensionSize = 64;
constexpr uint32_t kFileHandleTag = 0xF0000000;
constexpr uint32_t kFileHandleIndexMask = 0x0FFFFFFF;

struct OpenArchiveSlot {
  int referenceCount;
  ArchiveRecord record;
  char path[kPathSize];
};

struct RouteCache {
  int archiveIndex;
  char archivePath[kPathSize];
  int prefixLength;  // 0 = empty
};

// One file open inside an archive. A compressed file keeps only what its stream produces; the
// rest of its declared size reads as zeros.
struct ArchiveStream {
  ArchiveRecord* archive;
  const uint8_t* entry;
  uint8_t* unpackedBuffer;
  int atEnd;
  int64_t position;
  uint64_t dataStart;  // absolute offset of a stored file's bytes
  uint32_t dataSize;
  uint32_t unpackedBytes;  // bytes held in unpackedBuffer, at most dataSize
};

struct OpenFileRecord {
  int inArchive;
  kit::DiskFile* diskFile;
  int archiveIndex;
  ArchiveStream stream;
};

struct ArchiveState {
  OpenArchiveSlot* archiveSlots[kMaxOpenArchives];
  OpenFileRecord* fileRecords[kMaxOpenFiles];
  char extension[kExtensionSize];
  int extensionLength;
  int keySet;
  char keyString[kMaxKeyLength + 1];
  int archiveCount;
  int fileCount;
  RouteCache routeCache;
};

const ArchiveState& CurrentArchiveState();

// Settings and lifetime (the platform's start and end, and the game's start-up).
int InitArchiveState();
int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* keyString);
int EndArchives();

// Routing. out holds kPathSize characters. False when the full form does not fit.
bool MakeFullPath(const char* path, char* out);
// The slot of the covering archive, with one reference taken, and the rest of the path in inner
// (kPathSize characters); -1 when no archive covers the path.
int RouteToArchive(const char* path, char* inner);
int OpenArchiveCached(const char* archivePath, int hint);
void ReleaseArchiveReference(int slot);
void ReleaseUnusedArchives();

// Lookups inside an archive; the cursor is the root between calls.
int FindSubDirectory(ArchiveRecord* archive, const SearchName& name);
int ChangeArchiveDirectory(ArchiveRecord* archive, const char* path, SearchName* last);
const uint8_t* FindFileEntry(ArchiveRecord* archive, const char* innerPath);

// Files inside an archive.
int OpenArchiveStream(ArchiveStream* stream, ArchiveRecord* archive, const char* innerPath);
int64_t ArchiveStreamRead(ArchiveStream* stream, void* destination, int64_t length);
int ArchiveStreamSeek(ArchiveStream* stream, int64_t offset, int origin);
int64_t ArchiveStreamTell(const ArchiveStream* stream);
int ArchiveStreamEof(const ArchiveStream* stream);
int CompleteArchiveRead(const ArchiveStream* stream);
int CloseArchiveStream(ArchiveStream* stream);

// Wildcard rules of searches inside archives (the first occurrence after "*", no backtracking).
bool WildcardMatch(const char* pattern, const char* name);
// Splits at the last "\", "/" or ":"; false when a part does not fit kPathSize.
bool SplitArchivePath(const char* path, char* directory, char* name);

// The twelve operations of the platform's file table.
kit::FileHandle ArchiveAwareOpen(const char* path, int readAhead, int third, int async);
int ArchiveAwareClose(kit::FileHandle handle);
int64_t ArchiveAwareTell(kit::FileHandle handle);
int ArchiveAwareSeek(kit::FileHandle handle, int64_t offset, int origin);
int64_t ArchiveAwareRead(void* buffer, size_t elementSize, size_t count, kit::FileHandle handle);
int ArchiveAwareEof(kit::FileHandle handle);
int ArchiveAwareIdleCheck(kit::FileHandle handle);
int ArchiveAwareSetDir(const char* path);
int ArchiveAwareGetDir(char* buffer, int size);
kit::SearchHandle ArchiveAwareFindFirst(const char* pattern, kit::FileFindInfo* info);
int ArchiveAwareFindNext(kit::SearchHandle search, kit::FileFindInfo* info);
int ArchiveAwareFindClose(kit::SearchHandle search);

// The table the platform installs at its start.
kit::FileAccessTable ArchiveFileAccessTable();

}  // namespace archive
