// A test fixture that runs each case in a fresh empty folder with the scripted platform in place,
// so "./option.ini" is the case's own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scripted_platform.h"

class ScratchFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallScriptedPlatform();
    home_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane-shell-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  static void WriteIni(const std::string& text) {
    std::ofstream("option.ini", std::ios::binary) << text;
  }
  static std::string ReadIni() {
    std::ifstream in("option.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path home_, dir_;
};
