/*
 * Cuts the name to 32 bytes, builds the ".ai" path from it and reads the file into rules that were
 * cleared first.
 */
#include "game/ai_file.h"

#include <cstdio>
#include <cstring>

#include "game/record_file.h"

void LoadAiData(const char* name, AiData& ai) {
  char folder[33];
  std::snprintf(folder, sizeof folder, "%.32s", name);
  std::memset(&ai, 0, sizeof ai);
  if (!DataFolderNameValid(folder)) return;
  char path[96];
  std::snprintf(path, sizeof path, "./data/%s/%s.ai", folder, folder);
  ReadRecordFile(path, &ai, sizeof ai);
}
