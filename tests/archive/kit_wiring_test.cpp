/*
 * Starts the platform's file layer the way the platform's own start does. It checks that the
 * extension and key settings reach the archive state. It also checks that kit's whole-file read,
 * size query and search serve a file from a packed folder whose loose copy was deleted. A second
 * test reads every loose sample file through kit from inside the packed sample data and compares
 * the bytes.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "file_read.h"
#include "kit/files.h"
#include "layer_fixture.h"

namespace fs = std::filesystem;

namespace archive_test {
namespace {

// The platform's file layer, started as the platform's start does, serves packed folders.
class KitWiringTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    kit::FileLayerStart();
    // The settings are made after FileLayerStart, and the test below expects them to appear in
    // CurrentArchiveState.
    kit::SetArchiveExtension("pac");
    kit::SetArchiveKey("korvanefighter");
  }
  void TearDown() override {
    kit::FileLayerStop();
    LayerTest::TearDown();
  }
};

TEST_F(KitWiringTest, StartInstallsTheArchiveOperationsAndSettingsReachTheLayer) {
  EXPECT_STREQ(archive::CurrentArchiveState().extension, "pac");
  // Only the first 12 characters of the key string are kept.
  EXPECT_STREQ(archive::CurrentArchiveState().keyString, "korvanefight");
  WriteHostFile("grp/battle/guage.png", TestBytes(4000, 1));
  PackFolder("grp");
  // With the loose folder gone, a successful read can only come from grp.pac.
  fs::remove_all("grp");
  std::vector<uint8_t> got;
  ASSERT_TRUE(kit::ReadWholeFile("./grp/battle/guage.png", got));
  EXPECT_TRUE(got == TestBytes(4000, 1));
  EXPECT_EQ(kit::FileQuerySize("./grp/battle/guage.png"), 4000);
  kit::FileFindInfo info;
  kit::SearchHandle s = kit::FileFindFirst("./grp/battle/*.png", &info);
  ASSERT_NE(s, -1);
  EXPECT_STREQ(info.name, "guage.png");
  kit::FileFindClose(s);
}

// The build's packed sample data holds every file of the loose sample data.
TEST_F(KitWiringTest, PackedSampleDataMatchesTheLooseFiles) {
  const std::string loose = std::string(KORVANE_BINARY_DIR) + "/data";
  const std::string packed = std::string(KORVANE_BINARY_DIR) + "/data-pac";
  if (!fs::is_directory(packed)) GTEST_SKIP() << "the build has no packed sample data";
  // Paths resolve against the packed layout from here; the fixture root is restored once every
  // file has matched.
  fs::current_path(packed);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(loose)) {
    if (!e.is_regular_file()) continue;
    std::string relative = "./" + fs::relative(e.path(), loose).string();
    std::vector<uint8_t> got;
    ASSERT_TRUE(kit::ReadWholeFile(relative.c_str(), got)) << relative;
    ASSERT_TRUE(got == ReadHostFile(e.path().string())) << relative;
    ++files;
  }
  EXPECT_GT(files, 0u);
  fs::current_path(root_);
}

}  // namespace
}  // namespace archive_test
