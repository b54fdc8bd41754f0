#include "game/ai_file.h"

#include <cstdio>
#include <cstring>

#include "game/record_file.h"

void LoadAiData(const char* name, AiData& ai) {
  char path[96];
  std::snprintf(path, sizeof path, "./data/%.32s/%.32s.ai", name, name);
  std::memset(&ai, 0, sizeof ai);
  ReadRecordFile(path, &ai, sizeof ai);
}
