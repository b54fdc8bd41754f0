#include "temp_dir.h"

#include <unistd.h>

#include <fstream>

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
  kit::CloseDiskTableFiles();
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(root_);
}

std::string TempDirTest::Write(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path full = root_ / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
  return full.string();
}

void TempDirTest::MakeDir(const std::string& relative) {
  std::filesystem::create_directories(root_ / relative);
}
