// A test fixture that runs each case in a fresh empty folder with the scripted platform in place,
// so "./option.ini" is the case's own.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "scratch_folder.h"
#include "scripted_platform.h"

class ScratchFolderTest : public testing::Test {
 protected:
  void SetUp() override { InstallScriptedPlatform(); }
  static void WriteIni(const std::string& text) {
    std::ofstream("option.ini", std::ios::binary) << text;
  }
  static std::string ReadIni() {
    std::ifstream in("option.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ScratchFolder folder_{"shell"};
};
