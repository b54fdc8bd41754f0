// The game and its data were made for a case-insensitive file system with drive letters: paths
// arrive as "Z:\DATA\..." from the archive routing or as "./grp/battle/Guage.png" from the game.
// Both are mapped onto the Linux tree here, component by component.
#include "disk_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "archive/format.h"

namespace kit {
namespace {

// Routing probes one archive name per folder level for every open, so the listings of the few
// folders involved are kept and only re-read when the folder changes.
constexpr int kListingCount = 16;
// Folder times come from a coarse clock: a listing read within this many nanoseconds of the
// folder's last change may miss a second change with the same time stamp, so it is not trusted.
constexpr long long kSettleNanoseconds = 100'000'000;

struct Listing {
  bool used = false;
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  long long loadedAt = 0;
  std::vector<std::string> names;
};

Listing gListings[kListingCount];
int gNextListing = 0;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

long long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

bool StillValid(const Listing& l, const struct stat& st) {
  return l.device == st.st_dev && l.inode == st.st_ino &&
         Nanoseconds(l.changed) == Nanoseconds(st.st_mtim) &&
         l.loadedAt - Nanoseconds(l.changed) > kSettleNanoseconds;
}

bool LoadListing(Listing& l, const std::string& dir, const struct stat& st) {
  l.used = false;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  l.names.clear();
  while (const dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") l.names.push_back(std::move(name));
  }
  closedir(d);
  std::sort(l.names.begin(), l.names.end());
  l.dir = dir;
  l.device = st.st_dev;
  l.inode = st.st_ino;
  l.changed = st.st_mtim;
  l.loadedAt = NowNanoseconds();
  l.used = true;
  return true;
}

const Listing* FindListing(const std::string& dir) {
  struct stat st{};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  for (Listing& l : gListings) {
    if (!l.used || l.dir != dir) continue;
    if (StillValid(l, st)) return &l;
    return LoadListing(l, dir, st) ? &l : nullptr;
  }
  Listing& l = gListings[gNextListing];
  gNextListing = (gNextListing + 1) % kListingCount;
  return LoadListing(l, dir, st) ? &l : nullptr;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Splits the current directory into components that exist exactly as spelled.
bool CurrentDirectoryParts(std::vector<std::string>& parts) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return false;
  std::string part;
  for (const char* c = cwd;; ++c) {
    if (*c == '/' || *c == '\0') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      if (*c == '\0') return true;
    } else {
      part += *c;
    }
  }
}

// Applies the components of `rest` to `parts` by text; ".." never climbs above the root.
void ApplyComponents(const char* rest, bool pairs, std::vector<std::string>& parts,
                     size_t& knownParts) {
  std::string part;
  for (const char* c = rest;; ++c) {
    if (pairs && PathCharLength(c) == 2) {
      part.append(c, 2);
      ++c;
    } else if (IsSeparator(*c) || *c == '\0') {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        knownParts = std::min(knownParts, parts.size());
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (*c == '\0') return;
    } else {
      part += *c;
    }
  }
}

bool FindComponent(const std::string& dir, const std::string& name, std::string& found) {
  struct stat st{};
  if (stat(Join(dir, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  const Listing* l = FindListing(dir);
  if (!l) return false;
  for (const std::string& candidate : l->names) {
    if (SameNameIgnoringCase(candidate.c_str(), name.c_str())) {
      found = candidate;
      return true;
    }
  }
  return false;
}

bool Resolve(const char* path, bool pairs, std::string& out, LastComponent last) {
  std::vector<std::string> parts;
  size_t knownParts = 0;
  const char* rest = path;
  const bool hasDrive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':';
  if (hasDrive && UpperAscii(path[0]) != 'Z') return false;
  if (hasDrive) rest += 2;
  if (IsSeparator(rest[0]) && IsSeparator(rest[1]) && !hasDrive) return false;  // network path
  if (IsSeparator(rest[0])) {
    ++rest;
  } else {
    if (!CurrentDirectoryParts(parts)) return false;
    knownParts = parts.size();
  }
  ApplyComponents(rest, pairs, parts, knownParts);

  out.assign(1, '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string found;
    if (i < knownParts) {
      found = parts[i];
    } else if (!FindComponent(out, parts[i], found)) {
      if (i + 1 != parts.size() || last != LastComponent::MayBeMissing) return false;
      found = parts[i];
    }
    out = Join(out, found);
  }
  return true;
}

bool PairHoldsBackslash(const char* path) {
  for (const char* c = path; *c; ++c) {
    if (PathCharLength(c) == 2 && *++c == '\\') return true;
  }
  return false;
}

}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  }
  return *a == *b;
}

int PathCharLength(const char* c) {
  return archive::IsSjisLead(uint8_t(c[0])) && c[1] != '\0' && c[1] != '/' ? 2 : 1;
}

bool ResolveDiskPath(const char* path, std::string& out, LastComponent last) {
  if (!path || !*path) return false;
  return Resolve(path, true, out, last) ||
         (PairHoldsBackslash(path) && Resolve(path, false, out, last));
}

void ForgetDirectoryListings() {
  for (Listing& l : gListings) l = Listing{};
  gNextListing = 0;
}

}  // namespace kit
