// Bounds-checked access to the records of an open archive's header block.
#pragma once
#include <cstdint>
#include "archive/format.h"

namespace archive {

struct DirectoryView {
  uint32_t offset;  // from the directory table's start
  uint32_t parent;
  uint32_t entryCount;
  uint32_t firstEntry;
};

// False when the record does not lie inside the header block.
bool ReadDirectory(const ArchiveRecord* r, uint32_t offset, DirectoryView* out);
// The index-th entry of the directory, or null when it lies outside the header block.
const uint8_t* EntryAt(const ArchiveRecord* r, const DirectoryView& dir, uint32_t index);
// The entry's name record (its search form fits in the block), or null.
const uint8_t* EntryName(const ArchiveRecord* r, const uint8_t* entry, uint32_t* wordCount);
bool EntryNameMatches(const ArchiveRecord* r, const uint8_t* entry, const SearchName& name);

}  // namespace archive
