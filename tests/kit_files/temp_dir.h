// A fresh folder per test that is also the current directory while the test runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// Runs `call` on its own thread and tells whether it ended by itself. After a wait far longer
// than any machine needs (a hang guard, not a timing check) the FIFO `fifo` gets a reader, held
// open until the call ends, and writers, so a call waiting to open it, or to read from it, goes
// on and the test fails instead of hanging.
bool EndsByItself(const std::filesystem::path& fifo, const std::function<void()>& call);
