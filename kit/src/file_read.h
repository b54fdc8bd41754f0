// Whole-file reads through the installed file table, shared by the picture and sound loaders.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/files.h"

namespace kit {

// False when the file cannot be opened or read completely, or is larger than kLargestWholeFile.
// Notes the outcome for LastLoadFailure, kNone included.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);

// Records why a load failed (kNone: it did not) for LastLoadFailure; true for kNone alone.
bool NoteLoadFailure(LoadFailure failure);

// Called by KitInit / KitShutdown: start and end the file layer (and the archive layer beneath it).
void FileLayerStart();
void FileLayerStop();

}  // namespace kit
