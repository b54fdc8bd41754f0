// Binary data files (motion sets, computer rules) are the records themselves, stored raw.
#pragma once
#include <cstdint>

// Reads the start of a file, up to capacity bytes, into a record; the rest of the record is left
// as it was. False when the file cannot be opened.
bool ReadRecordFile(const char* path, void* record, int64_t capacity);

// A fighter's stored name chooses its folder under "./data/" for the rules and the pictures. A
// name with a path separator, a drive colon or a ".." part would reach outside that folder and
// names none. Shift-JIS pairs are one character, so a second byte 0x5C is no separator; no pair
// holds a '/' or a ':'.
bool DataFolderNameValid(const char* name);
