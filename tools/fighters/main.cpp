// korvane-data: builds the fighter data from its readable sources, prints game files back as text
// and checks a whole data root.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "fighter_data.h"

namespace fs = std::filesystem;
using namespace fighters;

namespace {

// Returns 2, which main passes out as the exit status for any malformed command line. Faults found
// in the data return 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: korvane-data build [--stand-in-pictures] SRC_DIR OUT_DIR\n"
               "       korvane-data dump FILE.ha1|FILE.ai\n"
               "       korvane-data compile DUMP.toml OUT_FILE\n"
               "       korvane-data check [--key K | --no-key] DATA_ROOT\n"
               "       korvane-data stems SRC_DIR\n"
               "build reads content/<Name>/ (or every such folder under SRC_DIR) and writes OUT_DIR/<Name>/.\n"
               "check reads DATA_ROOT as the game does, its folders loose or packed into archives; without\n"
               "--key the game's key string opens them.\n"
               "stems lists the picture stems each set's frames name, one \"<Name> <stem>\" a line.\n"
               "--stand-in-pictures draws a placeholder for every missing picture (development only).\n");
  return 2;
}

// A folder that holds fighter.toml is one set by itself. Otherwise each direct subfolder that
// holds one is a set. The list is sorted because directory_iterator gives no order, so build and
// stems go through the sets in the same order on every run. An empty result means no set was
// found.
std::vector<std::string> SetDirs(const std::string& src) {
  std::vector<std::string> dirs;
  if (fs::exists(src + "/fighter.toml")) return {src};
  for (const auto& e : fs::directory_iterator(src))
    if (fs::exists(e.path() / "fighter.toml")) dirs.push_back(e.path().string());
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

// CompileSet throws on the first fault, and main reports it. Lines already printed for earlier
// sets stay printed.
int Stems(const std::string& src) {
  for (const std::string& d : SetDirs(src)) {
    CompiledSet set = CompileSet(d);
    for (const StemUse& use : set.stems) std::printf("%s %s\n", set.name.c_str(), use.stem.c_str());
  }
  return 0;
}

int Build(int argc, char** argv) {
  bool standIn = false;
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stand-in-pictures") == 0)
      standIn = true;
    else
      args.push_back(argv[i]);
  }
  if (args.size() != 2) return Usage();
  std::vector<std::string> dirs = SetDirs(args[0]);
  if (dirs.empty()) {
    std::fprintf(stderr, "%s: no fighter.toml here or in its folders\n", args[0].c_str());
    return 1;
  }
  // Every set is compiled before any is written, so a SourceError in the last set still leaves the
  // output untouched.
  std::vector<CompiledSet> sets;
  for (const std::string& d : dirs) sets.push_back(CompileSet(d));
  // Every set and every picture first, so a fault anywhere leaves every file as it was.
  if (!standIn)
    for (const CompiledSet& s : sets) CheckPictures(s, args[1]);
  for (const CompiledSet& s : sets) WriteSet(s, args[1], standIn);
  return 0;
}

// The file kind is told by size alone: exactly sizeof(MotionSet) bytes is read as a motion set,
// and exactly sizeof(AiData) bytes as a rule file. The bytes are copied into a heap object that
// the dump then reads as the struct.
int Dump(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFile(path);
  if (bytes.size() == kHa1Size) {
    auto set = std::make_unique<MotionSet>();
    std::memcpy(set.get(), bytes.data(), kHa1Size);
    std::cout << DumpHa1(*set);
  } else if (bytes.size() == kAiSize) {
    auto ai = std::make_unique<AiData>();
    std::memcpy(ai.get(), bytes.data(), kAiSize);
    std::cout << DumpAi(*ai);
  } else {
    std::fprintf(stderr, "%s: %zu bytes is neither a motion set (%zu) nor a rule file (%zu)\n", path.c_str(), bytes.size(),
                 kHa1Size, kAiSize);
    return 1;
  }
  return 0;
}

// --key takes the next argument as its key string. A --key with nothing after it falls through to
// the dash test and yields usage. Exactly one data root is accepted.
int Check(int argc, char** argv) {
  pac::ReadOptions layer;
  std::vector<std::string> roots;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc)
      layer.keyString = argv[++i];
    else if (std::strcmp(argv[i], "--no-key") == 0)
      layer.noKey = true;
    else if (argv[i][0] == '-')
      return Usage();
    else
      roots.push_back(argv[i]);
  }
  if (roots.size() != 1) return Usage();
  std::vector<std::string> problems = CheckDataRoot(roots[0], layer);
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  if (problems.empty()) std::printf("%s: fighter data is sound\n", roots[0].c_str());
  // Exits with 1 whenever at least one problem line was printed.
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  // Any exception from a subcommand, including SourceError with its file:line prefix, is printed
  // as a single line with exit status 1.
  try {
    if (cmd == "build") return Build(argc, argv);
    if (cmd == "dump" && argc == 3) return Dump(argv[2]);
    if (cmd == "compile" && argc == 4) {
      std::vector<uint8_t> bytes = CompileDump(argv[2]);
      WriteFileWhole(argv[3], bytes.data(), bytes.size());
      return 0;
    }
    if (cmd == "check") return Check(argc, argv);
    if (cmd == "stems" && argc == 3) return Stems(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // Reached by an unknown command, or by a known one given the wrong number of arguments.
  return Usage();
}
