// Runs a test in a fresh empty folder (its own "./option.ini", "./data", ...): the folder is made
// and entered on construction, left and removed on destruction.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  // The folder is named after the tag, the process and the running case, so parallel test
  // programs and cases never share one.
  explicit ScratchFolder(const std::string& tag)
      : home_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             ("korvane-" + tag + "-" + std::to_string(::getpid()) + "-" + CaseName())) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  // A parameterised case is named "Name/3": one folder level, so removing it leaves nothing behind.
  static std::string CaseName() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }

  std::filesystem::path home_, dir_;
};
