// Stand-ins for the Windows calls the game and the archive layer make.
#pragma once

namespace kit {

// Profile ("ini") files with Windows semantics: case-insensitive sections and keys, values trimmed,
// a missing file, section or key gives the default, output cut to size - 1.
int GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                             char* out, int size, const char* file);
// Keeps every other line; creates the file, section or key when missing.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* file);

// The current directory in the pseudo-drive form "Z:\dir\dir" (Z: is "/").
int GetCurrentDirectoryA(int size, char* buffer);
int SetCurrentDirectoryA(const char* path);

// Splits a path into drive, folder, file title and extension like the C runtime of the original
// platform; any output may be null, and they are cut to 3, 256, 256 and 256 bytes.
void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

}  // namespace kit
