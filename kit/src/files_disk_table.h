// The file table of plain disk files: what the file layer uses before an archive layer is installed.
#pragma once
#include "kit/files.h"

namespace kit {

// Twelve operations over the disk layer; handles are index | 0xF0000000, at most 512 open at once.
const FileAccessTable& DiskFileAccessTable();

// Closes every file still open through that table.
void CloseDiskTableFiles();

}  // namespace kit
