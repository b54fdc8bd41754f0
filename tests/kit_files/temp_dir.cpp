/*
 * Gives each test a fresh folder from mkdtemp, makes it the current directory and installs the
 * disk file table, so relative paths in tests land inside it. TearDown closes files still open
 * through the disk table, returns to the previous directory and removes the folder. EndsByItself
 * runs a call on its own thread and, if it is still running after the long wait, unblocks it
 * through a FIFO.
 */
#include "temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "files_disk_table.h"
#include "kit/files.h"

void TempDirTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kit_files_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  std::filesystem::current_path(root_);
  kit::InstallFileAccessTable(kit::DiskFileAccessTable());
}

void TempDirTest::TearDown() {
  // Files are closed before the folder is removed, so no handle outlives the folder.
  kit::CloseDiskTableFiles();
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(root_);
}

std::string TempDirTest::Write(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path full = root_ / relative;
  std::filesystem::create_directories(full.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, before the path is
  // returned.
  std::ofstream(full, std::ios::binary) << bytes;
  return full.string();
}

void TempDirTest::MakeDir(const std::string& relative) {
  std::filesystem::create_directories(root_ / relative);
}

bool EndsByItself(const std::filesystem::path& fifo, const std::function<void()>& call) {
  std::future<void> done = std::async(std::launch::async, call);
  // 120 seconds is a guard against hanging, not a timing check.
  if (done.wait_for(std::chrono::seconds(120)) == std::future_status::ready) return true;
  // Kept open and drained, so what the call writes into the FIFO finds a reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  do {
    // Opening and closing a writer lets a call blocked opening the FIFO for reading proceed and
    // then see end of file. With the reader held open, the non-blocking writer open does not fail
    // for lack of a reader.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
    char drained[4096];
    // Draining keeps the FIFO from filling, so a call writing into it never blocks.
    while (reader >= 0 && read(reader, drained, sizeof drained) > 0) {
    }
  } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
  if (reader >= 0) close(reader);
  return false;
}
