// The settings file, the replay folder, and the generator's own guarantees: identical output
// on every run and no partial file when it fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "read_back.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("korvane-datagen-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

int RunGenerator(const fs::path& content, const fs::path& out) {
  std::string cmd = std::string("\"") + DATAGEN_EXE + "\" \"" + content.string() + "\" \"" + out.string() + "\" >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One fresh run of the generator into a temporary root, shared by the cases below. (The build's
// own root may have been played with: the option screen rewrites its option.ini.)
class DatagenRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = FreshDir("run");
    status_ = RunGenerator(std::string(KORVANE_SOURCE_DIR) + "/content/shared", root_);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }
  static fs::path root_;
  static int status_;
};
fs::path DatagenRun::root_;
int DatagenRun::status_ = -1;

TEST_F(DatagenRun, OptionIniMapsEveryButtonWithWindowsLineEnds) {
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(ReadFileText((root_ / "option.ini").string()),
            "[Option]\r\nBGMvolume=3\r\nSEvolume=3\r\nWindowSizeRate=0\r\nWinCount=1\r\n"
            "[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\n"
            "Pad_A=4\r\nPad_B=5\r\nPad_C=6\r\nPad_Start=13\r\n");
}

TEST_F(DatagenRun, ReplayFolderIsThereAndEmpty) {
  ASSERT_EQ(status_, 0);
  ASSERT_TRUE(fs::is_directory(root_ / "replay"));
  EXPECT_TRUE(fs::is_empty(root_ / "replay"));
  EXPECT_TRUE(fs::is_directory(DataRoot() + "/replay"));
}

TEST_F(DatagenRun, EveryRunWritesIdenticalPicturesAndSounds) {
  ASSERT_EQ(status_, 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), root_);
    if (rel == "option.ini") continue;
    SCOPED_TRACE(rel.string());
    ++files;
    EXPECT_EQ(ReadFileText(e.path().string()), ReadFileText(DataRoot() + "/" + rel.string()));
  }
  EXPECT_EQ(files, 59);
}

TEST(DatagenFiles, BrokenSourcesFailWithoutLeavingFiles) {
  fs::path content = FreshDir("content"), out = FreshDir("broken");
  fs::copy(std::string(KORVANE_SOURCE_DIR) + "/content/shared", content);
  std::ofstream(content / "music.toml", std::ios::app) << "\n[battle]\nbpm = 1\n";  // duplicate table
  EXPECT_EQ(RunGenerator(content, out), 1);
  EXPECT_EQ(RunGenerator(content / "missing", out), 1);
  for (const auto& e : fs::recursive_directory_iterator(out)) EXPECT_NE(e.path().extension(), ".part") << e.path();
  fs::remove_all(content);
  fs::remove_all(out);
}

}  // namespace
