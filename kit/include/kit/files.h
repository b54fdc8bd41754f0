// The game-level file layer. Every file it opens goes through the installed FileAccessTable.
#pragma once
#include <cstddef>
#include <cstdint>
#include "kit/types.h"

namespace kit {

struct FileAccessTable {
  FileHandle (*open)(const char* path, int readAhead, int third, int async);
  int (*close)(FileHandle);
  int64_t (*tell)(FileHandle);
  int (*seek)(FileHandle, int64_t offset, int origin);
  int64_t (*read)(void* buffer, size_t elementSize, size_t count, FileHandle);
  int (*eof)(FileHandle);
  int (*idle)(FileHandle);
  int (*setDir)(const char* path);
  int (*getDir)(char* buffer, int size);
  SearchHandle (*findFirst)(const char* pattern, FileFindInfo* info);
  int (*findNext)(SearchHandle, FileFindInfo* info);
  int (*findClose)(SearchHandle);
};

void InstallFileAccessTable(const FileAccessTable& table);
const FileAccessTable& CurrentFileAccessTable();

// Hands the archive settings to the archive layer.
int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* keyString);

// Pictures and sounds are read whole before decoding. No real one comes near this, and an archive
// entry may claim up to 4 GiB that read back as zeros: a larger file is refused rather than
// allocated and filled.
constexpr int64_t kLargestWholeFile = int64_t{64} << 20;

// Why the last LoadImageFile or LoadSoundFile on this thread failed (kNone once one loads). The
// game only looks at handles; the data checker names the cause for whoever made the file.
enum class LoadFailure { kNone, kMissing, kTooLarge, kNotPng, kNotOggVorbis, kDamaged };
LoadFailure LastLoadFailure();

FileHandle FileOpenRead(const char* path, int async);
int64_t FileQuerySize(const char* path);  // -1 when it cannot be opened
int64_t FileReadBytes(void* buffer, int64_t length, FileHandle file);
int FileReadLine(char* buffer, int size, FileHandle file);  // -1 at the end
int FileAtEnd(FileHandle file);
int FileCloseRead(FileHandle file);
SearchHandle FileFindFirst(const char* pattern, FileFindInfo* info);
int FileFindNext(SearchHandle search, FileFindInfo* info);
int FileFindClose(SearchHandle search);

}  // namespace kit
