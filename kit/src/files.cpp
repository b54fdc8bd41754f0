// The game-level file layer. It never touches the disk itself: every open, read and search goes
// through the installed file table, so an archive layer can serve all of them.
#include <cstring>
#include <new>
#include <vector>

#include "archive/archive.h"
#include "disk_path.h"
#include "file_read.h"
#include "files_disk_table.h"
#include "kit/files.h"
#include "kit/time.h"

namespace kit {
namespace {

FileAccessTable gTable = {};
bool gTableInstalled = false;

void WaitUntilIdle(const FileAccessTable& t, FileHandle file) {
  while (t.idle(file) == 0) Sleep(0);
}

// An open also fails for a file that is there but cannot be read (an archive entry whose data is
// damaged, a FIFO in a picture's place): a search for the very name tells the two apart.
bool NameExists(const FileAccessTable& t, const char* path) {
  FileFindInfo info{};
  const SearchHandle search = t.findFirst(path, &info);
  if (search == -1) return false;
  t.findClose(search);
  return true;
}

LoadFailure ReadOpenFile(const FileAccessTable& t, FileHandle file, std::vector<uint8_t>& out) {
  if (t.seek(file, 0, 2) != 0) return LoadFailure::kDamaged;
  const int64_t size = t.tell(file);
  if (size > kLargestWholeFile) return LoadFailure::kTooLarge;
  if (size < 0 || t.seek(file, 0, 0) != 0) return LoadFailure::kDamaged;
  try {
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return LoadFailure::kTooLarge;  // no memory for it
  }
  const int64_t got = size ? t.read(out.data(), 1, out.size(), file) : 0;
  WaitUntilIdle(t, file);
  return got == size ? LoadFailure::kNone : LoadFailure::kDamaged;
}

}  // namespace

void InstallFileAccessTable(const FileAccessTable& table) {
  gTable = table;
  gTableInstalled = true;
}

const FileAccessTable& CurrentFileAccessTable() {
  return gTableInstalled ? gTable : DiskFileAccessTable();
}

int SetArchiveExtension(const char* extension) { return archive::SetArchiveExtension(extension); }

int SetArchiveKey(const char* keyString) { return archive::SetArchiveKey(keyString); }

FileHandle FileOpenRead(const char* path, int async) {
  return CurrentFileAccessTable().open(path, 0, 1, async);
}

int64_t FileQuerySize(const char* path) {
  const FileAccessTable& t = CurrentFileAccessTable();
  const FileHandle file = t.open(path, 0, 1, 0);
  if (file == 0) return -1;
  t.seek(file, 0, 2);
  const int64_t size = t.tell(file);
  t.close(file);
  return size;
}

int64_t FileReadBytes(void* buffer, int64_t length, FileHandle file) {
  if (length < 0) return -1;
  const FileAccessTable& t = CurrentFileAccessTable();
  const int64_t got = t.read(buffer, 1, static_cast<size_t>(length), file);
  WaitUntilIdle(t, file);
  return got;
}

// Reads as much as fits, cuts at the first line feed and seeks back to just behind it, so a line
// longer than the buffer comes out in pieces and nothing is lost.
int FileReadLine(char* buffer, int size, FileHandle file) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = '\0';
  const FileAccessTable& t = CurrentFileAccessTable();
  if (t.eof(file) != 0) return -1;
  const int64_t start = t.tell(file);
  if (start < 0) return -1;
  const int64_t got = t.read(buffer, 1, static_cast<size_t>(size - 1), file);
  WaitUntilIdle(t, file);
  if (got <= 0) return -1;
  const auto* feed = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<size_t>(got)));
  int64_t length = feed ? feed - buffer : got;
  const int64_t consumed = feed ? length + 1 : got;
  if (feed && length > 0 && buffer[length - 1] == '\r') --length;
  buffer[length] = '\0';
  t.seek(file, start + consumed, 0);
  return static_cast<int>(length);
}

int FileAtEnd(FileHandle file) { return CurrentFileAccessTable().eof(file); }

int FileCloseRead(FileHandle file) { return CurrentFileAccessTable().close(file); }

SearchHandle FileFindFirst(const char* pattern, FileFindInfo* info) {
  return CurrentFileAccessTable().findFirst(pattern, info);
}

int FileFindNext(SearchHandle search, FileFindInfo* info) {
  return CurrentFileAccessTable().findNext(search, info);
}

int FileFindClose(SearchHandle search) { return CurrentFileAccessTable().findClose(search); }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  if (path == nullptr) return NoteLoadFailure(LoadFailure::kMissing);
  const FileAccessTable& t = CurrentFileAccessTable();
  const FileHandle file = t.open(path, 0, 1, 0);
  if (file == 0) {
    return NoteLoadFailure(NameExists(t, path) ? LoadFailure::kDamaged : LoadFailure::kMissing);
  }
  const LoadFailure failure = ReadOpenFile(t, file, out);
  t.close(file);
  if (failure != LoadFailure::kNone) out.clear();
  return NoteLoadFailure(failure);
}

void FileLayerStart() {
  archive::InitArchiveState();
  InstallFileAccessTable(archive::ArchiveFileAccessTable());
}

void FileLayerStop() {
  archive::EndArchives();
  CloseDiskTableFiles();
  ForgetDirectoryListings();
}

}  // namespace kit
