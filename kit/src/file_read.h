// Whole-file reads through the installed file table, shared by the picture and sound loaders.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// False when the file cannot be opened or read completely.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);

// Called by KitInit / KitShutdown: start and end the file layer (and the archive layer beneath it).
void FileLayerStart();
void FileLayerStop();

}  // namespace kit
