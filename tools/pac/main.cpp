// korvane-pac: packs folders into archives, unpacks them, and reads files and searches through
// the archive layer exactly as the game does.
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "archive/archive.h"
#include "pack.h"
#include "read_layer.h"

namespace fs = std::filesystem;

namespace {

// Usage errors exit with 2; failed operations return 1.
constexpr int kUsageError = 2;

// Returns the exit code so callers can write return Usage(...).
int Usage(const char* problem) {
  if (problem) fprintf(stderr, "korvane-pac: %s\n", problem);
  fputs("usage:\n"
        "  korvane-pac pack [--key K | --no-key | --plain] [--version 0..3] [--store] SRC_DIR ARCHIVE\n"
        "  korvane-pac unpack [--key K | --no-key] ARCHIVE DEST_DIR\n"
        "  korvane-pac cat [--key K | --no-key] [--ext E] PATH...\n"
        "  korvane-pac ls [--key K | --no-key] [--ext E] PATTERN\n",
        stderr);
  return kUsageError;
}

struct Options {
  pac::PackOptions pack;
  // cat and ls use this extension; unpack replaces it with the archive's own.
  std::string extension = "pac";
  std::vector<std::string> operands;
};

// Parses the options a command allows; the rest are operands. False on a usage error.
bool ParseOptions(int argc, char** argv, const std::string& allowed, Options* o, std::string* problem) {
  // The game key is the default until --key replaces it.
  o->pack.keyString = pac::kGameKeyString;
  // Arguments start after the command name; anything not starting with "--" is an operand wherever
  // it appears.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool takesValue = arg == "--key" || arg == "--version" || arg == "--ext";
    if (arg.rfind("--", 0) != 0) {
      o->operands.push_back(arg);
      continue;
    }
    // allowed ends every option with a space, so matching arg + " " finds only whole options:
    // "--key " is not found inside "--no-key ".
    if (allowed.find(arg + " ") == std::string::npos) {
      *problem = "unknown option " + arg;
      return false;
    }
    if (takesValue && i + 1 >= argc) {
      *problem = arg + " needs a value";
      return false;
    }
    // Key options are applied in order, so the last of --key, --no-key and --plain wins.
    if (arg == "--key") o->pack.keyMode = pac::KeyMode::kKeyString, o->pack.keyString = argv[++i];
    if (arg == "--no-key") o->pack.keyMode = pac::KeyMode::kNoKey;
    if (arg == "--plain") o->pack.keyMode = pac::KeyMode::kPlain;
    if (arg == "--store") o->pack.store = true;
    if (arg == "--ext") o->extension = argv[++i];
    if (arg == "--version") {
      std::string v = argv[++i];
      if (v.size() != 1 || v[0] < '0' || v[0] > '3') {
        *problem = "--version takes 0, 1, 2 or 3";
        return false;
      }
      o->pack.version = v[0] - '0';
    }
  }
  return true;
}

void StartLayer(const Options& o) {
  pac::StartReadLayer({o.pack.keyMode == pac::KeyMode::kNoKey, o.pack.keyString, o.extension});
}

// Reads the path through the archive layer in 64 KiB chunks, stopping at the first read that
// returns zero or less; ok only tracks whether each chunk was written out in full.
bool CopyOut(const char* path, FILE* out) {
  kit::FileHandle file = archive::ArchiveAwareOpen(path, 0, 1, 0);
  if (!file) return false;
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    int64_t got = archive::ArchiveAwareRead(buffer.data(), 1, buffer.size(), file);
    if (got <= 0) break;
    ok = ok && fwrite(buffer.data(), 1, size_t(got), out) == size_t(got);
  }
  archive::ArchiveAwareClose(file);
  return ok;
}

void SetModifiedTime(const fs::path& path, const kit::DateTimeRecord& d) {
  struct tm t = {};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  t.tm_isdst = -1;
  // The record is taken as local time; tm_isdst of -1 lets mktime settle daylight saving, and
  // access and modification times are both set to it.
  struct timespec times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Copies the folder that the archive covers, entry by entry, through the layer.
bool UnpackFolder(const std::string& inside, const fs::path& dest) {
  std::error_code ec;
  fs::create_directories(dest, ec);
  kit::FileFindInfo info;
  kit::SearchHandle search = archive::ArchiveAwareFindFirst((inside + "/*").c_str(), &info);
  bool ok = search != -1;
  // more is 0 while entries remain: FindFirst's success starts the loop and FindNext supplies each
  // next result.
  for (int more = ok ? 0 : -1; more == 0; more = archive::ArchiveAwareFindNext(search, &info)) {
    std::string name = info.name;
    if (name == "." || name == "..") continue;
    std::string source = inside + "/" + name;
    if (info.isDirectory) {
      // The recursion comes first in the expression so it still runs after an earlier failure; a
      // failed entry is reported and the remaining entries are still copied.
      ok = UnpackFolder(source, dest / name) && ok;
      continue;
    }
    FILE* out = fopen((dest / name).c_str(), "wb");
    bool copied = out && CopyOut(source.c_str(), out);
    // A failing fclose counts as a failed copy, since buffered writes can fail only when the file
    // is closed.
    if (out) copied = fclose(out) == 0 && copied;
    if (!copied) fprintf(stderr, "korvane-pac: cannot unpack %s\n", source.c_str());
    else SetModifiedTime(dest / name, info.lastWrite);
    ok = ok && copied;
  }
  if (search != -1) archive::ArchiveAwareFindClose(search);
  return ok;
}

int Pack(const Options& o) {
  if (o.operands.size() != 2) return Usage("pack needs SRC_DIR and ARCHIVE");
  std::string error;
  if (!pac::PackFolder(o.operands[0], o.operands[1], o.pack, &error)) {
    fprintf(stderr, "korvane-pac: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Options is taken by value so the extension can be overwritten here.
int Unpack(Options o) {
  if (o.operands.size() != 2) return Usage("unpack needs ARCHIVE and DEST_DIR");
  fs::path archivePath = o.operands[0];
  if (!fs::is_regular_file(archivePath) || !archivePath.has_extension()) {
    fprintf(stderr, "korvane-pac: %s is not an archive file\n", archivePath.c_str());
    return 1;
  }
  // For data.pac the layer uses the extension "pac" and the folder path data, which the archive
  // stands in for.
  o.extension = archivePath.extension().string().substr(1);
  StartLayer(o);
  fs::path folder = archivePath;
  folder.replace_extension();
  if (!pac::ArchiveCovers(folder.string())) {
    fprintf(stderr, "korvane-pac: %s does not open as an archive with this key\n", archivePath.c_str());
    return 1;
  }
  return UnpackFolder(folder.string(), o.operands[1]) ? 0 : 1;
}

// Every path is attempted; the result is 1 if any of them could not be opened.
int Cat(const Options& o) {
  if (o.operands.empty()) return Usage("cat needs at least one PATH");
  StartLayer(o);
  int result = 0;
  for (const std::string& path : o.operands) {
    if (!CopyOut(path.c_str(), stdout)) {
      fprintf(stderr, "korvane-pac: cannot open %s\n", path.c_str());
      result = 1;
    }
  }
  return result;
}

int List(const Options& o) {
  if (o.operands.size() != 1) return Usage("ls needs one PATTERN");
  StartLayer(o);
  kit::FileFindInfo info;
  kit::SearchHandle search = archive::ArchiveAwareFindFirst(o.operands[0].c_str(), &info);
  // A pattern that matches nothing prints nothing and still succeeds.
  if (search == -1) return 0;
  do {
    puts(info.name);
  } while (archive::ArchiveAwareFindNext(search, &info) == 0);
  archive::ArchiveAwareFindClose(search);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(nullptr);
  std::string command = argv[1];
  // Each command's allowed options, every one followed by a space for ParseOptions.
  const char* allowed = command == "pack"     ? "--key --no-key --plain --version --store "
                        : command == "unpack" ? "--key --no-key "
                        : command == "cat" || command == "ls" ? "--key --no-key --ext "
                                                              : nullptr;
  if (!allowed) return Usage(("unknown command " + command).c_str());
  Options o;
  std::string problem;
  if (!ParseOptions(argc, argv, allowed, &o, &problem)) return Usage(problem.c_str());
  if (command == "pack") return Pack(o);
  if (command == "unpack") return Unpack(o);
  if (command == "cat") return Cat(o);
  // Only ls remains here, since every other command has already returned.
  return List(o);
}
