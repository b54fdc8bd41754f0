// Wildcard searches, inside archives and on disk.
#include <cstring>
#include "archive/archive.h"
#include "entries.h"
#include "kit/disk.h"
#include "state.h"

namespace archive {
namespace {

// State of one search inside an archive. directory is the offset of the searched directory's
// record, and pattern is the upper-cased name part. nextIndex counts the "." and ".."
// pseudo-entries before the directory's real entries.
struct ArchiveFindRecord {
  ArchiveRecord* archive;
  char pattern[kPathSize];
  uint32_t directory;
  uint64_t nextIndex;
};

// This is what a SearchHandle points to. disk is used only when inArchive is 0. Otherwise
// archiveIndex names the slot whose reference is dropped at close.
struct ArchiveFindHandle {
  int inArchive;
  int archiveIndex;
  kit::SearchHandle disk;
  ArchiveFindRecord* record;
};

// Copies at most size - 1 bytes up to a NUL or the limit, always terminating.
void CopyName(char* out, size_t size, const uint8_t* text, size_t limit) {
  size_t length = 0;
  while (length < limit && length + 1 < size && text[length] != 0) ++length;
  memcpy(out, text, length);
  out[length] = 0;
}

void ReportSpecial(kit::FileFindInfo* info, const char* name) {
  memset(info, 0, sizeof *info);
  strcpy(info->name, name);
  info->isDirectory = 1;
}

void ReportEntry(const ArchiveRecord* r, const uint8_t* entry, const uint8_t* nameRecord,
                 uint32_t words, kit::FileFindInfo* info) {
  memset(info, 0, sizeof *info);
  // The displayed name is stored after the name record's 4-byte prefix and its words search-form
  // words. limit keeps CopyName inside the header block.
  const uint8_t* stored = nameRecord + 4 + words * 4u;
  size_t limit = size_t(r->headerBlock + r->header.headerBlockSize - stored);
  CopyName(info->name, sizeof info->name, stored, limit);
  info->isDirectory = (LoadU32(entry + kEntryAttributes) & kDirectoryAttribute) ? 1 : 0;
  info->sizeLow = LoadU32(entry + kEntryDataSize);
  kit::FileTimeToDate(LoadU64(entry + kEntryCreationTime), &info->created);
  kit::FileTimeToDate(LoadU64(entry + kEntryLastWriteTime), &info->lastWrite);
}

int ArchiveFindNext(ArchiveFindRecord* f, kit::FileFindInfo* info) {
  DirectoryView dir;
  if (!ReadDirectory(f->archive, f->directory, &dir)) return -1;
  // The root has only ".", while other directories also have "..". For example, a subdirectory
  // with 3 entries has indices 0 to 4, and index 2 is its entry 0.
  uint64_t specials = f->directory == 0 ? 1 : 2;
  uint64_t total = specials + dir.entryCount;
  for (uint64_t i = f->nextIndex; i < total; ++i) {
    if (i < specials) {
      const char* name = i == 0 ? "." : "..";
      if (!WildcardMatch(f->pattern, name)) continue;
      // Leaves nextIndex on the reported item; the caller steps past it.
      f->nextIndex = i;
      if (info) ReportSpecial(info, name);
      return 0;
    }
    const uint8_t* entry = EntryAt(f->archive, dir, uint32_t(i - specials));
    uint32_t words;
    const uint8_t* nameRecord = entry ? EntryName(f->archive, entry, &words) : nullptr;
    // An entry or name outside the header block ends the search, just as running out of entries
    // does.
    if (!nameRecord) break;
    char name[sizeof SearchName::searchForm + 1];
    // Matching uses the stored search form, which is upper-case and zero-padded, so CopyName stops
    // at its first padding byte.
    CopyName(name, sizeof name, nameRecord + 4, words * 4u);
    if (!WildcardMatch(f->pattern, name)) continue;
    f->nextIndex = i;
    if (info) ReportEntry(f->archive, entry, nameRecord, words, info);
    return 0;
  }
  f->nextIndex = total;
  return -1;
}

bool SetSearchDirectory(ArchiveFindRecord* f, ArchiveRecord* archive, const char* directory) {
  // ChangeArchiveDirectory moves the archive's shared cursor. It is saved and restored here, so
  // only the found record's offset is kept in the search. An empty directory part searches the
  // cursor's own directory.
  uint32_t saved = archive->currentDirectory;
  f->directory = saved;
  if (directory[0] == 0) return true;
  SearchName last;
  bool found = ChangeArchiveDirectory(archive, directory, &last) == 0;
  f->directory = archive->currentDirectory;
  archive->currentDirectory = saved;
  return found;
}

ArchiveFindRecord* ArchiveFindFirst(ArchiveRecord* archive, const char* innerPattern,
                                    kit::FileFindInfo* info) {
  auto* f = static_cast<ArchiveFindRecord*>(kit::KitAlloc(sizeof(ArchiveFindRecord)));
  if (!f) return nullptr;
  memset(f, 0, sizeof *f);
  f->archive = archive;
  char directory[kPathSize];
  bool ok = SplitArchivePath(innerPattern, directory, f->pattern);
  if (ok) {
    // Both parts are upper-cased to match the form in which names are stored.
    kit::SjisUpperCase(directory);
    kit::SjisUpperCase(f->pattern);
    ok = SetSearchDirectory(f, archive, directory) && ArchiveFindNext(f, info) == 0;
  }
  if (!ok) {
    kit::KitFree(f);
    return nullptr;
  }
  // The first match has already been reported to info, so the next FindNext starts after it.
  ++f->nextIndex;
  return f;
}

ArchiveFindHandle* HandleOf(kit::SearchHandle search) {
  // Rejects both -1, the failure value of FindFirst, and 0.
  return search == -1 || search == 0 ? nullptr : reinterpret_cast<ArchiveFindHandle*>(search);
}

}  // namespace

bool SplitArchivePath(const char* path, char* directory, char* name) {
  size_t split = SIZE_MAX;
  size_t length = 0;
  for (; path[length] != 0; ++length) {
    char c = path[length];
    // Skipping a Shift-JIS trail byte keeps a trail byte equal to "\" from being taken as a
    // separator. For example, "DATA\SE\A.WAV" splits into "DATA\SE" and "A.WAV".
    if (c == '\\' || c == '/' || c == ':') split = length;
    else if (IsSjisLead(uint8_t(c)) && path[length + 1] != 0) ++length;
  }
  // Without a separator, the directory part is empty and the whole path is the name.
  size_t dirLength = split == SIZE_MAX ? 0 : split;
  size_t nameStart = split == SIZE_MAX ? 0 : split + 1;
  if (dirLength >= kPathSize || length - nameStart >= kPathSize) return false;
  memcpy(directory, path, dirLength);
  directory[dirLength] = 0;
  // The + 1 also copies the terminator.
  memcpy(name, path + nameStart, length - nameStart + 1);
  return true;
}

bool WildcardMatch(const char* pattern, const char* name) {
  auto p = reinterpret_cast<const uint8_t*>(pattern);
  auto n = reinterpret_cast<const uint8_t*>(name);
  for (;;) {
    if (*p == 0) return *n == 0;
    // A Shift-JIS pair must match byte for byte, whereas "?" matches any one single byte.
    if (IsSjisLead(*p) && p[1] != 0) {
      if (n[0] != p[0] || n[1] != p[1]) return false;
      p += 2;
      n += 2;
    } else if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return true;
      if (*n == 0) return false;
      // The name jumps to the first occurrence of the character after "*" and never retries a
      // later one. So "*.TXT" fails against "A.B.TXT": the jump lands after the first ".", and
      // then "T" meets "B".
      auto hit = static_cast<const uint8_t*>(memchr(n, *p, strlen(reinterpret_cast<const char*>(n))));
      if (!hit) return false;
      n = hit + 1;
      ++p;
    } else {
      if (*n == 0 || (*p != '?' && *p != *n)) return false;
      ++p;
      ++n;
    }
    if (*p == 0) return *n == 0;
    if (*n == 0) return false;
  }
}

kit::SearchHandle ArchiveAwareFindFirst(const char* pattern, kit::FileFindInfo* info) {
  if (!pattern) return -1;
  auto* h = static_cast<ArchiveFindHandle*>(kit::KitAlloc(sizeof(ArchiveFindHandle)));
  if (!h) return -1;
  memset(h, 0, sizeof *h);
  char inner[kPathSize];
  // On success, the reference that routing takes stays with the handle until FindClose, and it is
  // released at once when the search finds nothing.
  int slot = RouteToArchive(pattern, inner);
  bool found;
  if (slot < 0) {
    h->disk = kit::DiskFindFirst(pattern, info);
    found = h->disk != -1;
  } else {
    h->inArchive = 1;
    h->archiveIndex = slot;
    h->record = ArchiveFindFirst(&LayerState().archiveSlots[slot]->record, inner, info);
    found = h->record != nullptr;
    if (!found) ReleaseArchiveReference(slot);
  }
  if (!found) {
    kit::KitFree(h);
    return -1;
  }
  return reinterpret_cast<kit::SearchHandle>(h);
}

int ArchiveAwareFindNext(kit::SearchHandle search, kit::FileFindInfo* info) {
  ArchiveFindHandle* h = HandleOf(search);
  if (!h) return -1;
  if (!h->inArchive) return kit::DiskFindNext(h->disk, info);
  if (ArchiveFindNext(h->record, info) != 0) return -1;
  // Steps past the item just reported, so the next call resumes after it.
  ++h->record->nextIndex;
  return 0;
}

int ArchiveAwareFindClose(kit::SearchHandle search) {
  ArchiveFindHandle* h = HandleOf(search);
  if (!h) return -1;
  if (h->inArchive) {
    // Frees the search record and drops the archive reference held since FindFirst.
    kit::KitFree(h->record);
    ReleaseArchiveReference(h->archiveIndex);
  } else {
    kit::DiskFindClose(h->disk);
  }
  kit::KitFree(h);
  return 0;
}

}  // namespace archive
