#include "scripted.h"

void InstallSelectPlatform() {
  InstallScriptedPlatform();
  UseSamplePadConfig();
}

void ScriptReads(std::vector<Hold> holds) {
  Scripted.script = [holds](int read, ScriptedInput& in) {
    for (const Hold& h : holds) {
      if (read >= h.from && read <= h.to) in.keys[h.key] = 1;
    }
  };
}

void ScriptSelectFrames(std::vector<Hold> holds) {
  for (Hold& h : holds) {
    h.from = 2 * h.from;
    h.to = 2 * h.to + 1;
  }
  ScriptReads(holds);
}

#include <gtest/gtest.h>
#include <unistd.h>

ScratchFolder::ScratchFolder(const char* tag) {
  home_ = std::filesystem::current_path();
  dir_ = std::filesystem::temp_directory_path() /
         ("korvane-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
          testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

ScratchFolder::~ScratchFolder() {
  std::filesystem::current_path(home_);
  std::filesystem::remove_all(dir_);
}
