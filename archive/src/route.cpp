// The layer's settings, full paths, the routing walk and the table of open archives.
#include <cstring>
#include "archive/archive.h"
#include "kit/disk.h"
#include "kit/win32.h"
#include "state.h"

namespace archive {
namespace {

// Keeps the layer's single state record and resolves file paths to archives. MakeFullPath turns
// any path into an upper-cased absolute form against the current directory. RouteToArchive then
// tries each directory prefix of that form as an archive named prefix plus the configured
// extension, or ARC when none is set, and remembers the last hit in the route cache so later paths
// under the same archive skip the search. Opened archives live in a fixed table of
// reference-counted slots: each open or reuse adds a reference, ReleaseArchiveReference only drops
// one, and ReleaseUnusedArchives closes slots left with none.
ArchiveState state;
// Longest path a kPathSize buffer holds together with its terminating zero.
constexpr size_t kMaxPathLength = kPathSize - 1;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Builds a full path in a 256-character buffer; any overflow marks the result as unusable.
struct PathBuilder {
  char* out;
  size_t length = 0;
  size_t floor = 0;  // the drive or server part, which ".." never removes
  bool fits = true;

  // Refuses the whole piece rather than truncating it, so a path that grows past kMaxPathLength
  // leaves fits false and the caller discards the result.
  void Append(const char* text, size_t count) {
    if (length + count > kMaxPathLength) {
      fits = false;
      return;
    }
    memcpy(out + length, text, count);
    length += count;
    out[length] = 0;
  }

  // Empty and "." components change nothing; ".." cuts back to the last backslash unless that cut
  // would reach into the floor. With floor 2, C:\GAME\DATA becomes C:\GAME, then C:, and a third
  // ".." finds no backslash and leaves C: as it is.
  void Apply(const char* component, size_t count, bool network) {
    if (count == 0 || (count == 1 && component[0] == '.')) return;
    if (count == 2 && component[0] == '.' && component[1] == '.') {
      const char* last = static_cast<const char*>(memrchr(out, '\\', length));
      if (last && size_t(last - out) >= floor) {
        length = size_t(last - out);
        out[length] = 0;
      }
      return;
    }
    Append("\\", 1);
    Append(component, count);
    // On a network path the first component is the server, so floor moves to its end: for
    // \\SERVER\SHARE it becomes 8, and ".." can strip SHARE but never SERVER.
    if (network && floor <= 1) floor = length;
  }
};

// Fills the start of the result from the current directory or the path's own root; returns the
// number of path characters consumed.
size_t BeginFullPath(const char* path, const char* cwd, PathBuilder* b, bool* network) {
  *network = false;
  // A doubled separator of one kind starts a network path; only one backslash is written here
  // because Apply writes the second before the server name.
  if (IsSeparator(path[0]) && path[1] == path[0]) {
    *network = true;
    b->Append("\\", 1);
    b->floor = 1;
    return 2;
  }
  // A single leading separator means the root of the current drive, so the drive letter and colon
  // come from the current directory.
  if (IsSeparator(path[0])) {
    b->Append(cwd, 2);
    b->floor = 2;
    return 1;
  }
  // The drive letter is upper-cased and a following backslash is consumed; a forward slash is left
  // to the component loop, which skips it as an empty component.
  if (path[0] != 0 && path[1] == ':') {
    char drive[2] = {UpperAscii(path[0]), ':'};
    b->Append(drive, 2);
    b->floor = 2;
    return path[2] == '\\' ? 3 : 2;
  }
  size_t length = strlen(cwd);
  if (length > 0 && IsSeparator(cwd[length - 1])) --length;
  b->Append(cwd, length);
  b->floor = length >= 2 && cwd[1] == ':' ? 2 : 0;
  return 0;
}

// Length of the component at text, stepping over Shift-JIS pairs.
size_t ComponentLength(const char* text) {
  size_t i = 0;
  while (text[i] != 0 && !IsSeparator(text[i])) {
    // A Shift-JIS lead byte takes its trail byte with it, so a trail byte equal to a separator
    // code does not end the component; a lead byte just before the terminator counts alone.
    i += IsSjisLead(uint8_t(text[i])) && text[i + 1] != 0 ? 2 : 1;
  }
  return i;
}

// Copies text with its terminator only when it fits a kPathSize buffer; on false, out is left
// unchanged.
bool CopyBounded(char* out, const char* text) {
  size_t length = strlen(text);
  if (length > kMaxPathLength) return false;
  memcpy(out, text, length + 1);
  return true;
}

// Returns -2 when the cache does not cover full: nothing is cached, or full does not start with
// the cached prefix followed by a separator. Otherwise it returns OpenArchiveCached's slot, which
// may be -1. The prefix excludes the extension, so for C:\GAME\DATA.ARC it compares C:\GAME\DATA.
int RouteThroughCache(const char* full, char* inner) {
  const RouteCache& cache = state.routeCache;
  size_t prefix = size_t(cache.prefixLength);
  if (prefix == 0 || strncmp(full, cache.archivePath, prefix) != 0 || !IsSeparator(full[prefix]))
    return -2;
  int slot = OpenArchiveCached(cache.archivePath, cache.archiveIndex);
  if (slot >= 0) CopyBounded(inner, full + prefix + 1);
  return slot;
}

// Index of the first empty slot, or -1 when all kMaxOpenArchives slots are taken.
int FirstFreeArchiveSlot() {
  for (int i = 0; i < kMaxOpenArchives; ++i)
    if (!state.archiveSlots[i]) return i;
  return -1;
}

}  // namespace

const ArchiveState& CurrentArchiveState() { return state; }
ArchiveState& LayerState() { return state; }

// Zeroes the whole record: no extension, no key, an empty route cache and an empty slot table.
int InitArchiveState() {
  memset(&state, 0, sizeof state);
  return 0;
}

// A null or empty extension, or one with no room for its terminator in kExtensionSize, clears the
// setting so routing falls back to ARC.
int SetArchiveExtension(const char* extension) {
  size_t length = extension ? strnlen(extension, kExtensionSize) : 0;
  if (length == 0 || length >= kExtensionSize) {
    state.extension[0] = 0;
    state.extensionLength = 0;
    return 0;
  }
  memcpy(state.extension, extension, length + 1);
  state.extensionLength = int(length);
  return 0;
}

// The buffer is zeroed first, so a key longer than kMaxKeyLength is cut to that many bytes. A null
// key clears the setting, and archives are then opened without one.
int SetArchiveKey(const char* keyString) {
  memset(state.keyString, 0, sizeof state.keyString);
  state.keySet = keyString ? 1 : 0;
  if (keyString) memcpy(state.keyString, keyString, strnlen(keyString, kMaxKeyLength));
  return 0;
}

// Closes every archive that holds no reference; archives still referenced stay open.
int EndArchives() {
  ReleaseUnusedArchives();
  return 0;
}

// Writes the upper-cased absolute form of path into a kPathSize buffer and returns false when the
// current directory cannot be read or any step overflows. ASCII bytes are upper-cased one at a
// time, but a Shift-JIS pair is copied untouched.
bool MakeFullPath(const char* path, char* out) {
  char cwd[kCurrentDirSize];
  int cwdLength = kit::GetCurrentDirectoryA(int(sizeof cwd), cwd);
  // A length that reaches the buffer size cannot have been stored with its terminator, so it
  // counts as failure.
  if (cwdLength <= 0 || size_t(cwdLength) >= sizeof cwd) return false;
  kit::SjisUpperCase(cwd);
  out[0] = 0;
  PathBuilder b{out};
  bool network;
  const char* p = path + BeginFullPath(path, cwd, &b, &network);
  char component[kPathSize];
  while (b.fits) {
    size_t length = ComponentLength(p);
    if (length > kMaxPathLength) return false;
    for (size_t i = 0; i < length; ++i) {
      bool pair = IsSjisLead(uint8_t(p[i])) && i + 1 < length;
      component[i] = pair ? p[i] : UpperAscii(p[i]);
      if (pair) component[i + 1] = p[i + 1], ++i;
    }
    b.Apply(component, length, network);
    // A trailing separator causes one more pass with an empty component, which Apply ignores,
    // before the loop stops.
    if (p[length] == 0) break;
    p += length + 1;
  }
  return b.fits;
}

// For C:\GAME\DATA\X.BMP the candidates are C:.ARC, C:\GAME.ARC and C:\GAME\DATA.ARC; the last
// component is never tried. The first candidate that opens wins: inner receives the rest, here
// X.BMP, and the route is cached. Returns that slot, holding one new reference, or -1.
int RouteToArchive(const char* path, char* inner) {
  char full[kPathSize];
  if (!MakeFullPath(path, full)) return -1;
  int cached = RouteThroughCache(full, inner);
  if (cached != -2) return cached;
  const char* extension = state.extensionLength ? state.extension : "ARC";
  size_t extensionLength = strlen(extension);
  char candidate[kPathSize];
  size_t prefix = 0;
  if (full[0] == '\\' && full[1] == '\\') {
    memcpy(candidate, full, 2);
    prefix = 2;
  }
  for (;;) {
    size_t length = ComponentLength(full + prefix);
    if (length == 0 || full[prefix + length] == 0) return -1;
    prefix += length;
    // A candidate longer than kMaxPathLength, counting the dot and the extension, ends the search
    // with -1.
    if (prefix + 1 + extensionLength > kMaxPathLength) return -1;
    memcpy(candidate, full, prefix);
    candidate[prefix] = '.';
    memcpy(candidate + prefix + 1, extension, extensionLength + 1);
    int slot = OpenArchiveCached(candidate, -1);
    if (slot >= 0) {
      RouteCache& cache = state.routeCache;
      memcpy(cache.archivePath, candidate, sizeof candidate);
      cache.prefixLength = int(prefix);
      cache.archiveIndex = slot;
      CopyBounded(inner, full + prefix + 1);
      return slot;
    }
    // Steps over the separator to reach the next component.
    ++prefix;
  }
}

// Returns the slot for archivePath with one more reference, checking the hint first and then every
// slot by exact path. Only when no slot matches is the archive opened. A full table first closes
// unreferenced archives; if every one is still referenced, the result is -1.
int OpenArchiveCached(const char* archivePath, int hint) {
  if (hint >= 0 && hint < kMaxOpenArchives && state.archiveSlots[hint] &&
      strcmp(state.archiveSlots[hint]->path, archivePath) == 0) {
    ++state.archiveSlots[hint]->referenceCount;
    return hint;
  }
  for (int i = 0; i < kMaxOpenArchives; ++i) {
    OpenArchiveSlot* slot = state.archiveSlots[i];
    if (slot && strcmp(slot->path, archivePath) == 0) {
      ++slot->referenceCount;
      return i;
    }
  }
  if (state.archiveCount >= kMaxOpenArchives) ReleaseUnusedArchives();
  int index = FirstFreeArchiveSlot();
  if (index < 0 || strlen(archivePath) > kMaxPathLength) return -1;
  ArchiveRecord record = {};
  if (OpenArchive(&record, archivePath, state.keySet ? state.keyString : nullptr) != 0) return -1;
  auto* slot = static_cast<OpenArchiveSlot*>(kit::KitAlloc(sizeof(OpenArchiveSlot)));
  // The just-opened archive is closed when no slot can be allocated for it.
  if (!slot) {
    CloseArchive(&record);
    return -1;
  }
  slot->referenceCount = 1;
  slot->record = record;
  CopyBounded(slot->path, archivePath);
  state.archiveSlots[index] = slot;
  ++state.archiveCount;
  return index;
}

// Only decrements, never below zero; the archive stays open for reuse until ReleaseUnusedArchives
// closes it. Out-of-range indexes and empty slots are ignored.
void ReleaseArchiveReference(int index) {
  if (index < 0 || index >= kMaxOpenArchives || !state.archiveSlots[index]) return;
  OpenArchiveSlot* slot = state.archiveSlots[index];
  if (slot->referenceCount > 0) --slot->referenceCount;
}

// Closes, frees and empties each slot whose count is zero, keeping archiveCount equal to the
// number of filled slots.
void ReleaseUnusedArchives() {
  for (int i = 0; i < kMaxOpenArchives; ++i) {
    OpenArchiveSlot* slot = state.archiveSlots[i];
    if (!slot || slot->referenceCount > 0) continue;
    CloseArchive(&slot->record);
    kit::KitFree(slot);
    state.archiveSlots[i] = nullptr;
    --state.archiveCount;
  }
}

}  // namespace archive
