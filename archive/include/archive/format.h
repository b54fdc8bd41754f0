// The "pac" archive format: header, tables, name form, scrambling key and the compressed stream.
// The reader and the packing tool share these definitions, so the two can never drift apart.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {
struct DiskFile;
}

namespace archive {

constexpr uint16_t kArchiveMagic = 0x5844;
constexpr uint16_t kArchiveMaxVersion = 3;
constexpr size_t kArchiveHeaderSize = 24;
constexpr size_t kDirectoryRecordSize = 16;
constexpr uint32_t kDirectoryAttribute = 0x10;
constexpr uint32_t kStoredUncompressed = 0xFFFFFFFF;
constexpr uint32_t kNoParent = 0xFFFFFFFF;
constexpr size_t kKeySize = 12;
constexpr size_t kMaxKeyLength = 12;

// 40-byte entries in versions 0 and 1, 44-byte entries (with packedSize) in versions 2 and 3.
constexpr size_t EntrySize(uint16_t version) { return version >= 2 ? 44 : 40; }

struct ArchiveHeader {
  uint16_t magic;
  uint16_t version;
  uint32_t headerBlockSize;
  uint32_t dataAreaOffset;
  uint32_t headerBlockOffset;
  uint32_t fileTableOffset;
  uint32_t directoryTableOffset;
};

// Byte offsets of the fields inside a file-table entry.
enum EntryField : size_t {
  kEntryNameOffset = 0,
  kEntryAttributes = 4,
  kEntryCreationTime = 8,
  kEntryAccessTime = 16,
  kEntryLastWriteTime = 24,
  kEntryDataOffset = 32,
  kEntryDataSize = 36,
  kEntryPackedSize = 40,
};

// Byte offsets of the fields inside a directory record.
enum DirectoryField : size_t {
  kDirectoryParent = 4,
  kDirectoryEntryCount = 8,
  kDirectoryFirstEntry = 12,
};

struct ArchiveKey {
  uint8_t bytes[kKeySize];
};

// One path component in the form in which names are stored and compared.
struct SearchName {
  uint8_t searchForm[1024];
  uint16_t byteSum;
  uint16_t wordCount;  // 0 only for a component too long to be stored: it matches nothing
};

// The key derived from a key string (only its first 12 characters count); null or "" = none.
ArchiveKey MakeArchiveKey(const char* keyString);
// The key of an unscrambled archive.
ArchiveKey FallbackArchiveKey();

// Combines buffer byte i with key[(position + i) mod 12]; applying it twice restores the bytes.
void XorWithKey(uint8_t* buffer, size_t length, uint64_t position, const ArchiveKey& key);

// Builds the search form of the first component of text (up to "\", "/" or the end, stepping
// over Shift-JIS pairs) and returns the number of bytes of text it covers.
size_t MakeSearchName(const char* text, SearchName* out);
bool SearchNamesEqual(const SearchName& a, const SearchName& b);

// Shift-JIS lead bytes: such a byte and the one after it form one character.
inline bool IsSjisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t LoadU64(const uint8_t* p) { return LoadU32(p) | uint64_t(LoadU32(p + 4)) << 32; }

ArchiveHeader DecodeHeader(const uint8_t bytes[kArchiveHeaderSize]);
void EncodeHeader(const ArchiveHeader& header, uint8_t bytes[kArchiveHeaderSize]);

// Compressed streams: a 9-byte header (unpacked size, stream size, escape byte), then the body.
constexpr size_t kStreamHeaderSize = 9;
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;

// Expands the stream (streamBytes held by the caller) into destination (capacity bytes).
// Returns the number of bytes written, or -1 when the stream is damaged: truncated, a distance
// reaching before the output, output beyond the capacity or an invalid distance code. Nothing
// outside either buffer is ever read or written. A stream that decodes writes no destination byte
// past its output; one found damaged part-way may already have written up to 15 bytes past what
// its items produced (all inside the capacity) before -1 is returned.
int64_t Decompress(const uint8_t* stream, size_t streamBytes, uint8_t* destination, size_t capacity);
// The number of bytes Decompress would write, found without writing them; -1 when it would fail
// with a capacity of limit.
int64_t DecompressedSize(const uint8_t* stream, size_t streamBytes, size_t limit);

// An open archive. All zero while closed.
struct ArchiveRecord {
  ArchiveHeader header;
  kit::DiskFile* diskFile;
  uint8_t* headerBlock;
  uint32_t fileTable;         // offsets inside headerBlock
  uint32_t directoryTable;
  uint32_t nameTable;
  uint32_t currentDirectory;  // offset of the cursor's record from the directory table's start
  ArchiveKey key;
  uint64_t fileSize;
};

// Reads length bytes at the disk file's position, waits for the read and descrambles them by
// their absolute offset. Returns the bytes delivered; the rest of destination is zero-filled.
size_t ReadAndDecode(kit::DiskFile* file, uint8_t* destination, size_t length, const ArchiveKey& key);

// 0 on success, -1 when the file is missing, not an archive under either key, or damaged.
int OpenArchive(ArchiveRecord* record, const char* archivePath, const char* keyString);
int CloseArchive(ArchiveRecord* record);

}  // namespace archive
