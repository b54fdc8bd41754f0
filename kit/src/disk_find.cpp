// Wildcard searches on disk. The game shows matches in search order (the replay list), and readdir
// order is arbitrary, so a search collects its matches and hands them out sorted by name.
#include "disk_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "disk_path.h"
#include "kit/disk.h"

namespace kit {
namespace {

// One search: the resolved folder, the matching names sorted by UpperNameLess, and the index of
// the next name to hand out.
struct DiskSearch {
  std::string dir;
  std::vector<std::string> names;
  size_t next = 0;
};

// Live searches, so that a stale or made-up handle is refused instead of followed.
std::vector<DiskSearch*> gSearches;

// Only ASCII a to z are raised; every other byte, including non-ASCII ones, is compared as it
// stands.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Remembers which (pattern, name) positions after a star already failed, so a pattern full of
// stars costs at most pattern length times name length steps.
struct Matcher {
  const char* pattern;
  const char* name;
  size_t nameLength;
  // One flag per (pattern offset, name offset) pair, indexed as patternOffset * (nameLength + 1) +
  // nameOffset; WindowsWildcardMatch sizes it (patternLength + 1) * (nameLength + 1), so both
  // terminators have a slot.
  std::vector<bool> failed;

  bool From(const char* p, const char* n);
  bool StarFrom(const char* p, const char* n);
};

// Only the positions reached just after a run of stars are memoised; a remembered failure returns
// at once instead of searching again.
bool Matcher::StarFrom(const char* p, const char* n) {
  const size_t at = static_cast<size_t>(p - pattern) * (nameLength + 1) +
                    static_cast<size_t>(n - name);
  if (failed[at]) return false;
  const bool match = From(p, n);
  if (!match) failed[at] = true;
  return match;
}

bool Matcher::From(const char* p, const char* n) {
  while (*p) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return true;
      // "*." asks for names without an extension; a name whose only dot ends it has none.
      if (p[0] == '.' && p[1] == '\0') {
        // The dot is looked up in the rest of the name: "*." matches "README" and "a.", not
        // "a.txt".
        const char* dot = std::strchr(n, '.');
        return dot == nullptr || dot[1] == '\0';
      }
      // Lets the star swallow zero, one, two and more characters, down to the empty rest of the
      // name.
      for (;; ++n) {
        if (StarFrom(p, n)) return true;
        if (*n == '\0') return false;
      }
    }
    if (*p == '?' && (*n == '\0' || *n == '.')) {
      while (*p == '?') ++p;
      if (*p != '\0' && *p != '.') return false;
      continue;
    }
    // A name that ended may still match a trailing ".*" or ".?": "readme.*" against "readme" skips
    // '.', '*' and succeeds.
    if (*p == '.' && *n == '\0') {
      ++p;
      while (*p == '*' || *p == '?') ++p;
      return *p == '\0';
    }
    if (*p != '?' && UpperAscii(*p) != UpperAscii(*n)) return false;
    ++p;
    ++n;
  }
  return *n == '\0';
}

// Case-insensitive order with ties broken by length and then by raw bytes, so "A" sorts before "a"
// and distinct names never compare equal.
bool UpperNameLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct PatternParts {
  std::string dir;
  std::string name;
};

// The folder part keeps its separator when it is the root ("\" or "Z:\").
PatternParts SplitPattern(const char* pattern) {
  // Remembers the last separator, stepping by PathCharLength.
  const char* last = nullptr;
  for (const char* c = pattern; *c; c += PathCharLength(c)) {
    if (IsSeparator(*c)) last = c;
  }
  const bool hasDrive = pattern[0] != '\0' && pattern[1] == ':';
  if (last) {
    auto length = static_cast<size_t>(last - pattern);
    // "\*" gives folder "\" and "Z:\x" gives folder "Z:\" (length 2 grows to 3), while
    // "C:\REPLAYS\*.rep" gives "C:\REPLAYS" and "*.rep".
    if (length == 0 || (hasDrive && length == 2)) ++length;
    return {std::string(pattern, length), std::string(last + 1)};
  }
  // "Z:*.rep" gives folder "Z:" and name "*.rep".
  if (hasDrive) return {std::string(pattern, 2), std::string(pattern + 2)};
  return {std::string("."), std::string(pattern)};
}

uint64_t ToFileTime(const timespec& t) {
  // The result counts 100-nanosecond ticks from 1601, so tv_sec 0 becomes 116444736000000000.
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  return static_cast<uint64_t>(t.tv_sec + kSecondsFrom1601To1970) * 10'000'000ULL +
         static_cast<uint64_t>(t.tv_nsec / 100);
}

void FillInfo(const DiskSearch& search, const std::string& name, FileFindInfo* info) {
  if (!info) return;
  *info = FileFindInfo{};
  std::snprintf(info->name, sizeof info->name, "%s", name.c_str());
  // The root "/" already ends in a slash and gets no second one.
  const std::string full = (search.dir.back() == '/' ? search.dir : search.dir + "/") + name;
  struct statx st{};
  // If the stat fails the entry keeps only its name, with every other field zero.
  if (statx(AT_FDCWD, full.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return;
  info->isDirectory = S_ISDIR(st.stx_mode) ? 1 : 0;
  if (!info->isDirectory) {
    info->sizeLow = static_cast<uint32_t>(st.stx_size);
    info->sizeHigh = static_cast<uint32_t>(st.stx_size >> 32);
  }
  const timespec written{static_cast<time_t>(st.stx_mtime.tv_sec), st.stx_mtime.tv_nsec};
  // Where the file system gives no birth time, the creation date falls back to the write time.
  const timespec born = (st.stx_mask & STATX_BTIME)
                            ? timespec{static_cast<time_t>(st.stx_btime.tv_sec), st.stx_btime.tv_nsec}
                            : written;
  FileTimeToDate(ToFileTime(born), &info->created);
  FileTimeToDate(ToFileTime(written), &info->lastWrite);
}

// Handles are compared by value against the live list; nothing is dereferenced before a match is
// found.
DiskSearch* LiveSearch(SearchHandle handle) {
  for (DiskSearch* s : gSearches) {
    if (reinterpret_cast<SearchHandle>(s) == handle) return s;
  }
  return nullptr;
}

bool CollectMatches(DiskSearch& search, const std::string& pattern) {
  DIR* d = opendir(search.dir.c_str());
  if (!d) return false;
  // Only at the root are "." and ".." dropped; elsewhere they go through the matcher like any
  // name.
  const bool atRoot = search.dir == "/";
  while (const dirent* e = readdir(d)) {
    const bool dotEntry = std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0;
    if (dotEntry && atRoot) continue;
    if (WindowsWildcardMatch(pattern.c_str(), e->d_name)) search.names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(search.names.begin(), search.names.end(), UpperNameLess);
  // No match fails the search, so DiskFindFirst never returns a handle with nothing to give.
  return !search.names.empty();
}

}  // namespace

bool WindowsWildcardMatch(const char* pattern, const char* name) {
  // "*.*" matches every name, including names with no dot.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  const size_t patternLength = std::strlen(pattern);
  const size_t nameLength = std::strlen(name);
  Matcher matcher{pattern, name, nameLength,
                  std::vector<bool>((patternLength + 1) * (nameLength + 1), false)};
  return matcher.From(pattern, name);
}

SearchHandle DiskFindFirst(const char* pattern, FileFindInfo* info) {
  if (!pattern || !*pattern) return -1;
  const PatternParts parts = SplitPattern(pattern);
  auto* search = new (std::nothrow) DiskSearch;
  if (!search) return -1;
  // An empty name part, which a pattern ending in a separator gives, fails here along with an
  // unresolvable folder or no matches; the search is freed on each of these.
  if (parts.name.empty() ||
      !ResolveDiskPath(parts.dir.c_str(), search->dir, LastComponent::MustExist) ||
      !CollectMatches(*search, parts.name)) {
    delete search;
    return -1;
  }
  gSearches.push_back(search);
  // The first name goes out now, so next is 1 when the handle is returned.
  FillInfo(*search, search->names[search->next++], info);
  return reinterpret_cast<SearchHandle>(search);
}

int DiskFindNext(SearchHandle handle, FileFindInfo* info) {
  DiskSearch* search = LiveSearch(handle);
  // Past the last name every call returns -1 until the handle is closed.
  if (!search || search->next >= search->names.size()) return -1;
  FillInfo(*search, search->names[search->next++], info);
  return 0;
}

int DiskFindClose(SearchHandle handle) {
  DiskSearch* search = LiveSearch(handle);
  if (!search) return -1;
  // The find cannot miss, because LiveSearch has just found the same pointer in the list.
  gSearches.erase(std::find(gSearches.begin(), gSearches.end(), search));
  delete search;
  return 0;
}

}  // namespace kit
