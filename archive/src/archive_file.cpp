// Opening and closing one archive file.
#include <cstring>
#include "archive/format.h"
#include "kit/disk.h"
#include "kit/time.h"

namespace archive {
namespace {

// Reads the 24 header bytes at the file's current position and descrambles them with the record's
// current key. It returns true only when the magic matches, so OpenArchive uses it to test which
// key the archive was scrambled with.
bool ReadHeader(ArchiveRecord* r) {
  uint8_t bytes[kArchiveHeaderSize];
  if (ReadAndDecode(r->diskFile, bytes, sizeof bytes, r->key) != sizeof bytes) return false;
  r->header = DecodeHeader(bytes);
  return r->header.magic == kArchiveMagic;
}

// The header's offsets are checked against the file and the block before anything is allocated
// or read, so a damaged archive fails here instead of at some later lookup.
bool HeaderFits(const ArchiveRecord& r) {
  const ArchiveHeader& h = r.header;
  // The sums are taken in 64 bits so that they cannot wrap. For example, offset 0xFFFFFFF0 plus
  // size 0x20 would wrap to 0x10 in 32 bits and pass. The last test also requires room for at
  // least the root directory record. A measured file size of 0 therefore fails every non-empty
  // archive.
  return h.version <= kArchiveMaxVersion &&
         uint64_t(h.headerBlockOffset) + h.headerBlockSize <= r.fileSize &&
         h.fileTableOffset <= h.headerBlockSize &&
         uint64_t(h.directoryTableOffset) + kDirectoryRecordSize <= h.headerBlockSize;
}

// Seeks to the end, reads the position, then rewinds to 0 for the header read. A failed or
// negative tell gives 0.
uint64_t MeasureFile(kit::DiskFile* file) {
  kit::DiskFileSeek(file, 0, 2);
  int64_t size = kit::DiskFileTell(file);
  kit::DiskFileSeek(file, 0, 0);
  return size > 0 ? uint64_t(size) : 0;
}

// Returns the record to its all-zero closed state. A caller that has already allocated headerBlock
// must free it first, because the memset drops the pointer.
int FailOpen(ArchiveRecord* r) {
  kit::DiskFileClose(r->diskFile);
  memset(r, 0, sizeof *r);
  return -1;
}

}  // namespace

size_t ReadAndDecode(kit::DiskFile* file, uint8_t* destination, size_t length, const ArchiveKey& key) {
  // The position is taken before the read because descrambling is keyed by absolute file offset.
  // The wait loop is needed because the read may complete asynchronously.
  int64_t position = kit::DiskFileTell(file);
  int64_t got = kit::DiskFileRead(destination, 1, length, file);
  while (kit::DiskFileIdle(file) == 0) kit::Sleep(0);
  // Clamps the read result to 0..length, with errors giving 0. For example, length 24 and got 10
  // leaves 14 bytes zero-filled, and only the 10 delivered bytes are descrambled.
  size_t delivered = got > 0 ? size_t(got) < length ? size_t(got) : length : 0;
  memset(destination + delivered, 0, length - delivered);
  XorWithKey(destination, delivered, position > 0 ? uint64_t(position) : 0, key);
  return delivered;
}

int OpenArchive(ArchiveRecord* r, const char* archivePath, const char* keyString) {
  // Refuses a record that is already open, since a non-null diskFile marks it open.
  if (r->diskFile) return -1;
  r->diskFile = kit::DiskFileOpen(archivePath, 0, 1, 1);
  if (!r->diskFile) return -1;
  r->fileSize = MeasureFile(r->diskFile);
  r->key = MakeArchiveKey(keyString);
  if (!ReadHeader(r)) {
    r->key = FallbackArchiveKey();
    // The first header read advanced the position by 24, so the file is rewound before trying the
    // fallback key.
    kit::DiskFileSeek(r->diskFile, 0, 0);
    if (!ReadHeader(r)) return FailOpen(r);
  }
  if (!HeaderFits(*r)) return FailOpen(r);
  size_t blockSize = r->header.headerBlockSize;
  r->headerBlock = static_cast<uint8_t*>(kit::KitAlloc(blockSize ? blockSize : 1));
  if (!r->headerBlock) return FailOpen(r);
  kit::DiskFileSeek(r->diskFile, r->header.headerBlockOffset, 0);
  if (ReadAndDecode(r->diskFile, r->headerBlock, blockSize, r->key) != blockSize) {
    kit::KitFree(r->headerBlock);
    return FailOpen(r);
  }
  // Table offsets are relative to headerBlock, and the cursor starts at the root record, offset 0.
  r->nameTable = 0;
  r->fileTable = r->header.fileTableOffset;
  r->directoryTable = r->header.directoryTableOffset;
  r->currentDirectory = 0;
  return 0;
}

int CloseArchive(ArchiveRecord* r) {
  // Closing a record that is already closed is a no-op that returns 0.
  if (!r->diskFile) return 0;
  kit::DiskFileClose(r->diskFile);
  kit::KitFree(r->headerBlock);
  memset(r, 0, sizeof *r);
  return 0;
}

}  // namespace archive
