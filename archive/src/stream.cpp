// Lookups in an archive's tables and the files read from inside an archive.
// Every record is reached through an offset taken from another record, so each access checks
// that the record lies inside the header block before it is read.
#include <cstring>
#include "archive/archive.h"
#include "entries.h"
#include "kit/disk.h"

namespace archive {
namespace {

// Finds entries in an archive's header block and serves their bytes as read-only streams. Lookups
// move the record's currentDirectory cursor: ChangeArchiveDirectory moves it on purpose, while
// FindFileEntry walks to a file's directory and then puts the cursor back. OpenArchiveStream
// either unpacks a compressed entry whole into memory or checks that a stored entry lies inside
// the archive file; a stored entry is then read from disk on demand through ReadAndDecode with the
// archive's key. Reads and seeks stay within the entry's declared size, and bytes past what a
// compressed stream produced read as zeros.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A Shift-JIS trail byte is skipped, so it is never taken for a separator.
bool HasSeparator(const char* text) {
  for (size_t i = 0; text[i] != 0; ++i) {
    if (IsSeparator(text[i])) return true;
    if (IsSjisLead(uint8_t(text[i])) && text[i + 1] != 0) ++i;
  }
  return false;
}

// Returns the first entry whose directory flag equals wantDirectory and whose name matches, so a
// file and a subdirectory of the same name are told apart. A directory or entry outside the header
// block ends the search with null.
const uint8_t* FindEntryIn(const ArchiveRecord* r, uint32_t directory, const SearchName& name,
                           bool wantDirectory) {
  DirectoryView dir;
  if (!ReadDirectory(r, directory, &dir)) return nullptr;
  for (uint32_t i = 0; i < dir.entryCount; ++i) {
    const uint8_t* entry = EntryAt(r, dir, i);
    if (!entry) return nullptr;
    bool isDirectory = (LoadU32(entry + kEntryAttributes) & kDirectoryAttribute) != 0;
    if (isDirectory == wantDirectory && EntryNameMatches(r, entry, name)) return entry;
  }
  return nullptr;
}

// Walks the cursor along path; stop receives the start of the component last looked up.
int WalkDirectories(ArchiveRecord* r, const char* path, SearchName* last, const char** stop) {
  const char* p = path;
  for (;;) {
    *stop = p;
    // The result is used as the length of the component at p.
    size_t length = MakeSearchName(p, last);
    // An empty component at a separator resets the cursor to the root, so \A\B is walked from the
    // top.
    if (length == 0 && IsSeparator(p[0])) {
      r->currentDirectory = 0;
      if (*++p == 0) return 0;
      continue;
    }
    // On failure stop points at the failing component, last holds its name, and the cursor stays
    // at the last directory entered.
    if (FindSubDirectory(r, *last) != 0) return -1;
    const char* after = p + length;
    // Success means every component, the last included, was entered as a directory; one trailing
    // separator is allowed.
    if (*after == 0 || (IsSeparator(*after) && after[1] == 0)) return 0;
    p = after + 1;
  }
}

// Output a claimed size may promise before a measuring pass checks it: far above what packed
// pictures, sounds and text expand to, so they are decoded in a single pass.
constexpr uint64_t kBelievedExpansion = 8;

// The entry's size and the stream header's are only claims, either of which may be far above
// what the stream produces. A claim within a few times the packed size sizes the buffer at once;
// otherwise, or when it proves short, a measuring pass does. So memory follows the packed bytes,
// never a claim, and the declared bytes past the stream's output are never held.
int64_t Unpack(ArchiveStream* s, const uint8_t* packed, size_t got, uint32_t packedSize) {
  if (got < kStreamHeaderSize) return -1;  // not even the stream's header was read
  // The claim is the smaller of the stream header's first word and the entry's declared size.
  uint64_t claim = LoadU32(packed) < s->dataSize ? LoadU32(packed) : s->dataSize;
  // Example: 1,000 packed bytes claiming 5,000 stay under 8,000 and decode in one pass into a
  // 5,000-byte buffer, while a claim of 1,000,000 goes straight to the measuring pass.
  if (claim <= uint64_t(packedSize) * kBelievedExpansion) {
    s->unpackedBuffer = static_cast<uint8_t*>(kit::KitAlloc(size_t(claim)));
    int64_t written = s->unpackedBuffer ? Decompress(packed, got, s->unpackedBuffer, claim) : -1;
    // A negative result drops the buffer and lets the measuring pass decide.
    if (written >= 0) return written;
    kit::KitFree(s->unpackedBuffer);
    s->unpackedBuffer = nullptr;
  }
  // The measuring pass is bounded by dataSize, and its count sizes a buffer holding exactly what
  // the stream produces.
  int64_t produced = DecompressedSize(packed, got, s->dataSize);
  if (produced < 0) return -1;
  s->unpackedBuffer = static_cast<uint8_t*>(kit::KitAlloc(size_t(produced)));
  return s->unpackedBuffer ? Decompress(packed, got, s->unpackedBuffer, size_t(produced)) : -1;
}

// The packed range must hold at least the stream header and lie inside the archive file. A short
// read passes only the bytes actually read to Unpack, and the packed copy is freed whether
// unpacking succeeds or not.
int LoadCompressed(ArchiveStream* s, uint32_t packedSize) {
  const ArchiveRecord* r = s->archive;
  if (packedSize < kStreamHeaderSize || s->dataStart + packedSize > r->fileSize) return -1;
  auto* packed = static_cast<uint8_t*>(kit::KitAlloc(packedSize));
  if (!packed) return -1;
  kit::DiskFileSeek(r->diskFile, int64_t(s->dataStart), 0);
  size_t got = ReadAndDecode(r->diskFile, packed, packedSize, r->key);
  int64_t written = Unpack(s, packed, got, packedSize);
  kit::KitFree(packed);
  if (written < 0) return -1;
  s->unpackedBytes = uint32_t(written);
  return 0;
}

}  // namespace

// Offsets are relative to directoryTable, and the sum is taken in 64 bits so a huge offset cannot
// wrap past the bounds check.
bool ReadDirectory(const ArchiveRecord* r, uint32_t offset, DirectoryView* out) {
  uint64_t at = uint64_t(r->directoryTable) + offset;
  if (at + kDirectoryRecordSize > r->header.headerBlockSize) return false;
  const uint8_t* p = r->headerBlock + at;
  out->offset = offset;
  out->parent = LoadU32(p + kDirectoryParent);
  out->entryCount = LoadU32(p + kDirectoryEntryCount);
  out->firstEntry = LoadU32(p + kDirectoryFirstEntry);
  return true;
}

// Entries lie back to back from the directory's firstEntry, each of a size set by the archive
// version.
const uint8_t* EntryAt(const ArchiveRecord* r, const DirectoryView& dir, uint32_t index) {
  size_t size = EntrySize(r->header.version);
  uint64_t at = uint64_t(r->fileTable) + dir.firstEntry + uint64_t(index) * size;
  if (at + size > r->header.headerBlockSize) return nullptr;
  return r->headerBlock + at;
}

// A name record has a 16-bit word count and a second 16-bit field, followed by that many 4-byte
// words. Both the fixed part and the words must lie inside the header block.
const uint8_t* EntryName(const ArchiveRecord* r, const uint8_t* entry, uint32_t* wordCount) {
  uint64_t at = uint64_t(r->nameTable) + LoadU32(entry + kEntryNameOffset);
  if (at + 4 > r->header.headerBlockSize) return nullptr;
  const uint8_t* record = r->headerBlock + at;
  *wordCount = LoadU16(record);
  if (at + 4 + uint64_t(*wordCount) * 4 > r->header.headerBlockSize) return nullptr;
  return record;
}

// Word count and byte sum are compared before the name words; an empty search name never matches.
bool EntryNameMatches(const ArchiveRecord* r, const uint8_t* entry, const SearchName& name) {
  uint32_t words;
  const uint8_t* record = EntryName(r, entry, &words);
  return record && name.wordCount != 0 && words == name.wordCount &&
         LoadU16(record + 2) == name.byteSum && memcmp(record + 4, name.searchForm, words * 4u) == 0;
}

// A directory entry's data offset points into the directory table, and the cursor moves only after
// that record checks out.
int FindSubDirectory(ArchiveRecord* r, const SearchName& name) {
  const uint8_t* entry = FindEntryIn(r, r->currentDirectory, name, true);
  DirectoryView target;
  if (!entry || !ReadDirectory(r, LoadU32(entry + kEntryDataOffset), &target)) return -1;
  r->currentDirectory = target.offset;
  return 0;
}

// Handles ".", the root, ".." and a single name directly, and longer paths through
// WalkDirectories. ".." fails at a directory whose parent is kNoParent.
int ChangeArchiveDirectory(ArchiveRecord* r, const char* path, SearchName* last) {
  if (strcmp(path, ".") == 0) return 0;
  if (strcmp(path, "\\") == 0 || strcmp(path, "/") == 0) {
    r->currentDirectory = 0;
    return 0;
  }
  if (strcmp(path, "..") == 0) {
    DirectoryView dir, parent;
    if (!ReadDirectory(r, r->currentDirectory, &dir) || dir.parent == kNoParent ||
        !ReadDirectory(r, dir.parent, &parent))
      return -1;
    r->currentDirectory = parent.offset;
    return 0;
  }
  if (!HasSeparator(path)) {
    MakeSearchName(path, last);
    return FindSubDirectory(r, *last);
  }
  const char* stop;
  return WalkDirectories(r, path, last, &stop);
}

// The cursor is restored before returning. If the walk succeeds, the final component was entered
// as a directory, so no file is returned. Only a walk that stops on its final, nonempty component
// searches that name among the files of the directory reached.
const uint8_t* FindFileEntry(ArchiveRecord* r, const char* innerPath) {
  uint32_t saved = r->currentDirectory;
  SearchName name;
  const uint8_t* entry = nullptr;
  if (!HasSeparator(innerPath)) {
    MakeSearchName(innerPath, &name);
    entry = FindEntryIn(r, r->currentDirectory, name, false);
  } else {
    const char* stop;
    bool stoppedAtLast = WalkDirectories(r, innerPath, &name, &stop) != 0 &&
                         !HasSeparator(stop) && stop[0] != 0;
    if (stoppedAtLast) entry = FindEntryIn(r, r->currentDirectory, name, false);
  }
  r->currentDirectory = saved;
  return entry;
}

// s is filled only after the entry is found, so a missing path leaves it untouched. Version 2 and
// later entries carry a packed size; kStoredUncompressed, or an older version, means the bytes are
// stored as is. Any failure closes s.
int OpenArchiveStream(ArchiveStream* s, ArchiveRecord* r, const char* innerPath) {
  const uint8_t* entry = FindFileEntry(r, innerPath);
  if (!entry) return -1;
  memset(s, 0, sizeof *s);
  s->archive = r;
  s->entry = entry;
  s->dataStart = uint64_t(r->header.dataAreaOffset) + LoadU32(entry + kEntryDataOffset);
  s->dataSize = LoadU32(entry + kEntryDataSize);
  uint32_t packed = r->header.version >= 2 ? LoadU32(entry + kEntryPackedSize) : kStoredUncompressed;
  int result = packed != kStoredUncompressed ? LoadCompressed(s, packed)
               : s->dataStart + s->dataSize <= r->fileSize ? 0 : -1;
  if (result != 0) CloseArchiveStream(s);
  return result;
}

// A read that starts at the end sets atEnd and returns 0, and later reads return 0 until a seek
// clears atEnd. The length is cut to what remains of dataSize.
int64_t ArchiveStreamRead(ArchiveStream* s, void* destination, int64_t length) {
  if (s->atEnd) return 0;
  if (s->position == s->dataSize) {
    s->atEnd = 1;
    return 0;
  }
  int64_t left = int64_t(s->dataSize) - s->position;
  if (length < 0) length = 0;
  if (length > left) length = left;
  if (length > 0 && s->unpackedBuffer) {
    // With 600 bytes held of a declared 1,000, a 100-byte read at 550 copies 50 bytes and
    // zero-fills the other 50.
    int64_t held = int64_t(s->unpackedBytes) - s->position;
    held = held < 0 ? 0 : held < length ? held : length;
    if (held > 0) memcpy(destination, s->unpackedBuffer + s->position, size_t(held));
    memset(static_cast<uint8_t*>(destination) + held, 0, size_t(length - held));
  } else if (length > 0) {
    kit::DiskFile* file = s->archive->diskFile;
    int64_t at = int64_t(s->dataStart) + s->position;
    // Seeks only when the shared file is not already at the spot, so sequential reads of one
    // stream need no seek.
    if (kit::DiskFileTell(file) != at) kit::DiskFileSeek(file, at, 0);
    length = int64_t(ReadAndDecode(file, static_cast<uint8_t*>(destination), size_t(length),
                                   s->archive->key));
  }
  // The position advances by the bytes actually read, which for a stored entry may be fewer than
  // asked.
  s->position += length;
  s->atEnd = 0;
  return length;
}

// Origin 0 is the start, 1 the position and 2 the end; an overflow saturates and the target is
// clamped to 0 through dataSize. With a 100-byte entry, Seek(-10, 2) gives 90 and a further
// Seek(50, 1) gives 100. Always returns 0.
int ArchiveStreamSeek(ArchiveStream* s, int64_t offset, int origin) {
  int64_t base = origin == 1 ? s->position : origin == 2 ? int64_t(s->dataSize) : 0;
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset > 0 ? INT64_MAX : 0;
  s->position = target < 0 ? 0 : target > int64_t(s->dataSize) ? int64_t(s->dataSize) : target;
  s->atEnd = 0;
  return 0;
}

int64_t ArchiveStreamTell(const ArchiveStream* s) { return s->position; }
// Returns -1 only after a read has hit the end, not merely when the position equals dataSize.
int ArchiveStreamEof(const ArchiveStream* s) { return s->atEnd ? -1 : 0; }
int CompleteArchiveRead(const ArchiveStream*) { return 1; }

// Frees any unpacked buffer and zeroes the whole stream.
int CloseArchiveStream(ArchiveStream* s) {
  kit::KitFree(s->unpackedBuffer);
  memset(s, 0, sizeof *s);
  return 0;
}

}  // namespace archive
