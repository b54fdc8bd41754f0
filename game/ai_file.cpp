#include "game/ai_file.h"

#include <cstdio>
#include <cstring>

#include "kit/files.h"

void LoadAiData(const char* name, AiData& ai) {
  char path[96];
  std::snprintf(path, sizeof path, "./data/%.32s/%.32s.ai", name, name);
  std::memset(&ai, 0, sizeof ai);
  const int64_t size = kit::FileQuerySize(path);
  const kit::FileHandle file = kit::FileOpenRead(path, 0);
  if (file == 0) return;
  if (size > 0) {
    const int64_t length = size < int64_t{sizeof ai} ? size : int64_t{sizeof ai};
    kit::FileReadBytes(&ai, length, file);
  }
  kit::FileCloseRead(file);
}
