// Plain disk files and searches beneath the archive layer, and its other platform services.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "kit/types.h"

namespace kit {

struct DiskFile;  // opaque; nullptr = failed

// Accepts relative paths and the "Z:\..." pseudo-drive form (Z: is "/"); "\" and "/" both separate;
// every component is matched case-insensitively (the exact name first).
DiskFile* DiskFileOpen(const char* path, int readAhead, int third, int async);
int DiskFileClose(DiskFile* file);
int64_t DiskFileTell(DiskFile* file);
int DiskFileSeek(DiskFile* file, int64_t offset, int origin);
int64_t DiskFileRead(void* buffer, size_t elementSize, size_t count, DiskFile* file);
int DiskFileAtEnd(DiskFile* file);
int DiskFileIdle(DiskFile* file);
// A C stream on a Linux path taken as it stands ("rb" reads, "wb" creates or empties), only when it
// names a regular file: the open never waits, so a FIFO or a device in its place fails instead of
// holding the caller. nullptr otherwise.
std::FILE* OpenRegularStream(const char* path, const char* mode);
// Windows wildcard rules; matches come sorted by name.
SearchHandle DiskFindFirst(const char* pattern, FileFindInfo* info);
int DiskFindNext(SearchHandle search, FileFindInfo* info);
int DiskFindClose(SearchHandle search);

// fileTime: 100 ns units since 1601-01-01 UTC; converted to local time.
int FileTimeToDate(uint64_t fileTime, DateTimeRecord* out);
void* KitAlloc(size_t size);  // nullptr when the heap is exhausted
void KitFree(void* pointer);
void LogLine(const char* text);
const char* SjisFindChar(const char* text, int ch);
void SjisUpperCase(char* text);

}  // namespace kit
