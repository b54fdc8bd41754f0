// A fresh folder per test that is also the current directory while the test runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` to `relative` (folders are created) and returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes);
  void MakeDir(const std::string& relative);

  std::filesystem::path root_;

 private:
  std::filesystem::path previous_;
};
