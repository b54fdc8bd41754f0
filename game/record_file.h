// Binary data files (motion sets, computer rules) are the records themselves, stored raw.
#pragma once
#include <cstdint>

// Reads the start of a file, up to capacity bytes, into a record; the rest of the record is left
// as it was. False when the file cannot be opened.
bool ReadRecordFile(const char* path, void* record, int64_t capacity);
