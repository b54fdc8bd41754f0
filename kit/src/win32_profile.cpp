// Profile ("ini") files as the Windows profile calls treat them. Players edit "option.ini" by
// hand, so the reader forgives what Windows forgives and the writer changes only the one line
// it was asked to change.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "disk_path.h"
#include "kit/win32.h"

namespace kit {
namespace {

// Far above any settings file a player writes by hand; a bigger file is not one and is not read.
constexpr off_t kLargestProfile = off_t{4} << 20;
// Links followed before a write gives up, as the kernel's own limit for a path.
constexpr int kMostLinks = 40;

struct ProfileLine {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed, surrounding quotes dropped
};

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string_view DropQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// A "[" line without its "]" is no header; ";" starts a comment.
ProfileLine Classify(std::string_view raw) {
  const std::string_view text = Trim(raw);
  ProfileLine line;
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    const size_t close = text.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = ProfileLine::Section;
    line.name = Trim(text.substr(1, close - 1));
    return line;
  }
  const size_t equals = text.find('=');
  line.name = Trim(text.substr(0, equals));
  if (line.name.empty()) return line;
  line.kind = ProfileLine::Key;
  if (equals != std::string_view::npos) line.value = DropQuotes(Trim(text.substr(equals + 1)));
  return line;
}

enum class Loaded { Missing, Read, Unreadable };

// A file that exists but is not a regular file of at most kLargestProfile bytes, or whose read
// fails, is unreadable: what it holds is unknown, so it reads as missing and is never replaced.
// The open does not wait for a writer, so a FIFO in its place cannot hold the game.
Loaded LoadLines(const std::string& path, std::vector<std::string>& lines) {
  const int descriptor = OpenRegularDescriptor(path.c_str(), O_RDONLY);
  if (descriptor < 0) return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
  struct stat st{};
  bool ok = fstat(descriptor, &st) == 0 && st.st_size <= kLargestProfile;
  std::string text;
  char chunk[4096];
  while (ok) {
    const ssize_t n = read(descriptor, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(chunk, static_cast<size_t>(n));
    ok = text.size() <= static_cast<size_t>(kLargestProfile);  // it grew while read
  }
  close(descriptor);
  if (!ok) return Loaded::Unreadable;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return Loaded::Read;
}

// Players keep their settings in a synced folder and link to it: a write replaces the file the
// links lead to (which may not exist yet), never a link itself.
bool FollowLinks(std::string& path) {
  for (int followed = 0; followed < kMostLinks; ++followed) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : path.substr(0, path.rfind('/') + 1) + target;
  }
  return false;
}

// Lines [begin, end) of the first section called `section`; begin is its header. False if none.
bool FindSection(const std::vector<std::string>& lines, std::string_view section, size_t& begin,
                 size_t& end) {
  begin = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine line = Classify(lines[i]);
    if (line.kind != ProfileLine::Section) continue;
    if (begin < lines.size()) {
      end = i;
      return true;
    }
    if (SameName(line.name, section)) begin = i;
  }
  end = lines.size();
  return begin < lines.size();
}

size_t FindKey(const std::vector<std::string>& lines, size_t begin, size_t end,
               std::string_view key) {
  for (size_t i = begin + 1; i < end; ++i) {
    const ProfileLine line = Classify(lines[i]);
    if (line.kind == ProfileLine::Key && SameName(line.name, key)) return i;
  }
  return end;
}

int CopyCut(std::string_view text, char* out, int size) {
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  text.copy(out, length);
  out[length] = '\0';
  return static_cast<int>(length);
}

// Names one after another, each with its terminator, and an empty name at the end.
int CopyNameList(const std::vector<std::string_view>& names, char* out, int size) {
  std::string list;
  for (std::string_view name : names) list.append(name).push_back('\0');
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    list.copy(out, list.size());
    out[list.size()] = '\0';
    return static_cast<int>(list.size());
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  list.copy(out, static_cast<size_t>(size - 2));
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

std::vector<std::string_view> NamesIn(const std::vector<std::string>& lines, const char* section) {
  std::vector<std::string_view> names;
  size_t begin = 0, end = lines.size();
  if (section && !FindSection(lines, section, begin, end)) return names;
  for (size_t i = section ? begin + 1 : 0; i < end; ++i) {
    const ProfileLine line = Classify(lines[i]);
    if (line.kind == (section ? ProfileLine::Key : ProfileLine::Section)) names.push_back(line.name);
  }
  return names;
}

bool WriteAll(int descriptor, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(descriptor, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new file beside `path`, hidden and named at random. O_EXCL takes no name that already exists,
// so nothing planted in the folder (a link, a FIFO) is ever followed, written or waited on.
int CreateFileBeside(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/') + 1;  // 0 when there is none
  const std::string stem = path.substr(0, slash) + "." + path.substr(slash) + ".";
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem;
    for (int i = 0; i < 8; ++i) name += kLetters[arc4random_uniform(sizeof kLetters - 1)];
    const int descriptor =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// The new settings go to a file of their own that takes the old one's permissions and reaches the
// disk before it is renamed over the old one: whenever the game stops, option.ini holds either
// the old settings or the new ones.
bool SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  std::string temporary;
  const int descriptor = CreateFileBeside(path, temporary);
  if (descriptor < 0) return false;
  struct stat old{};
  const bool keepsMode =
      stat(path.c_str(), &old) != 0 || fchmod(descriptor, old.st_mode & 0777) == 0;
  const bool written = keepsMode && WriteAll(descriptor, text) && fsync(descriptor) == 0;
  const bool closed = close(descriptor) == 0;
  if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

void SetKey(std::vector<std::string>& lines, const char* section, const char* key,
            const char* value) {
  size_t begin = 0, end = 0;
  if (!FindSection(lines, section, begin, end)) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(std::string(key) + "=" + value);
    return;
  }
  const size_t at = FindKey(lines, begin, end, key);
  if (at < end) {
    lines[at] = std::string(Classify(lines[at]).name) + "=" + value;
    return;
  }
  size_t insert = end;
  while (insert > begin + 1 && Trim(lines[insert - 1]).empty()) --insert;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), std::string(key) + "=" + value);
}

}  // namespace

int GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                             char* out, int size, const char* file) {
  if (!out || size <= 0) return 0;
  std::vector<std::string> lines;
  std::string path;
  const bool haveFile = file && ResolveDiskPath(file, path, LastComponent::MustExist) &&
                        LoadLines(path, lines) == Loaded::Read;
  if (!section || !key) return CopyNameList(NamesIn(lines, section), out, size);
  size_t begin = 0, end = 0;
  if (haveFile && FindSection(lines, section, begin, end)) {
    const size_t at = FindKey(lines, begin, end, key);
    if (at < end) return CopyCut(Classify(lines[at]).value, out, size);
  }
  std::string_view fallback = defaultValue ? defaultValue : "";
  fallback = fallback.substr(0, fallback.find_last_not_of(' ') + 1);
  return CopyCut(fallback, out, size);
}

int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* file) {
  std::string path;
  if (!section || !file || !ResolveDiskPath(file, path, LastComponent::MayBeMissing) ||
      !FollowLinks(path)) {
    return 0;
  }
  std::vector<std::string> lines;
  if (LoadLines(path, lines) == Loaded::Unreadable) return 0;
  size_t begin = 0, end = 0;
  if (!key) {
    if (FindSection(lines, section, begin, end)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
  } else if (!value) {
    if (FindSection(lines, section, begin, end)) {
      const size_t at = FindKey(lines, begin, end, key);
      if (at < end) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    }
  } else {
    SetKey(lines, section, key, value);
  }
  return SaveLines(path, lines) ? 1 : 0;
}

}  // namespace kit
