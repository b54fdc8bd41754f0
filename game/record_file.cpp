#include "game/record_file.h"

#include <algorithm>
#include <cstring>

#include "kit/disk.h"
#include "kit/files.h"

bool ReadRecordFile(const char* path, void* record, int64_t capacity) {
  const int64_t size = kit::FileQuerySize(path);
  if (size == -1) return false;
  const kit::FileHandle file = kit::FileOpenRead(path, 0);
  if (file == 0) return false;
  kit::FileReadBytes(record, std::clamp<int64_t>(size, 0, capacity), file);
  kit::FileCloseRead(file);
  return true;
}

bool DataFolderNameValid(const char* name) {
  // No Shift-JIS pair ends in '/' or ':', and the disk layer splits at a '/' whatever stands
  // before it: those bytes are refused wherever they are. Only a backslash can be a second byte.
  return std::strpbrk(name, "/:") == nullptr && kit::SjisFindChar(name, '\\') == nullptr &&
         std::strcmp(name, "..") != 0;
}
