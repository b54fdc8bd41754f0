/*
 * Starts the game headless in a work folder of its own and moves the process between that folder
 * and the one it started in. StartReplayHarness records the starting folder before building the
 * work folder, and InWorkFolder's destructor returns there. WriteRoundFile's path is relative, so
 * its file lands in the work folder only inside an InWorkFolder scope.
 */
#include "replay_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/startup.h"
#include "kit/kit.h"

namespace {

namespace fs = std::filesystem;

fs::path HomeFolder;
fs::path WorkFolder;

void RemoveWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkFolder, ignored);
}

// A folder of its own under KORVANE_FUZZ_WORK (else the system's temporary folder), removed at
// exit; its "data" is the fighters' data, its "replay" starts empty.
void MakeWorkFolder() {
  const char* work = std::getenv("KORVANE_FUZZ_WORK");
  const fs::path base = work ? fs::path(work) : fs::temp_directory_path();
  WorkFolder = fs::absolute(base / ("korvane-replay-" + std::to_string(getpid())));
  // Clears whatever an earlier process with the same id left, so "replay" starts empty.
  fs::remove_all(WorkFolder);
  fs::create_directories(WorkFolder / "replay");
  fs::create_directory_symlink(KORVANE_REPLAY_FUZZ_DATA, WorkFolder / "data");
  std::atexit(RemoveWorkFolder);
}

}  // namespace

InWorkFolder::InWorkFolder() { fs::current_path(WorkFolder); }
InWorkFolder::~InWorkFolder() { fs::current_path(HomeFolder); }

void StartReplayHarness() {
  HomeFolder = fs::current_path();
  MakeWorkFolder();
  InWorkFolder inWork;
  if (kit::KitInit() == -1 || kit::SetDrawTarget(kit::kBackBuffer) != 0) {
    std::fprintf(stderr, "the platform does not start (KORVANE_VIDEO=headless?)\n");
    std::exit(1);
  }
  StartGame();
}

void WriteRoundFile(int round, const uint8_t* data, size_t size) {
  char path[64];
  std::snprintf(path, sizeof path, "replay/fuzz_%02d.rep", round);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) std::abort();
  // Zero bytes leave an empty file; a failed write or close aborts the process.
  if (size > 0 && std::fwrite(data, size, 1, file) != 1) std::abort();
  if (std::fclose(file) != 0) std::abort();
}
