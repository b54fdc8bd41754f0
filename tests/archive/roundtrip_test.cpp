#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "layer_fixture.h"

namespace fs = std::filesystem;

namespace archive_test {
namespace {

// A tree like the sample data's, for builds that have not made the sample data.
std::string MakeGeneratedTree(const std::string& root) {
  for (const char* top : {"grp", "data", "sound"}) {
    for (int i = 0; i < 12; ++i) {
      std::string folder = root + "/" + top + "/set" + std::to_string(i % 3) + "/" + std::to_string(i % 2);
      WriteHostFile(folder + "/frame" + std::to_string(i) + ".png", TestBytes(size_t(1000 + i * 7919), uint32_t(i)));
    }
    WriteHostFile(root + "/" + top + "/Mixed_Case.TXT", std::string("command list\r\n"));
    WriteHostFile(root + "/" + top + "/empty.bin", Bytes());
  }
  return root;
}

std::string SampleDataRoot(const std::string& fallbackRoot) {
  std::string sample = std::string(KORVANE_BINARY_DIR) + "/data";
  if (fs::is_directory(sample + "/grp")) return sample;
  return MakeGeneratedTree(fallbackRoot);
}

class RoundTripTest : public LayerTest, public testing::WithParamInterface<int> {};

// Packs grp, data and sound (the sample data when the build has it) and reads every file back
// through the layer, byte for byte, at the same relative path.
TEST_P(RoundTripTest, EveryFileReadsBackThroughTheLayer) {
  const std::string source = SampleDataRoot(root_ + "/source");
  pac::PackOptions o;
  o.keyString = "korvanefighter";
  o.version = GetParam();
  size_t files = 0;
  int archives = 0;
  for (const char* top : {"grp", "data", "sound"}) {
    if (!fs::is_directory(source + "/" + top)) continue;
    PackFolder(source + "/" + top, o, root_ + "/" + top + ".pac");
    ++archives;
    for (const auto& e : fs::recursive_directory_iterator(source + "/" + top)) {
      if (!e.is_regular_file()) continue;
      std::string relative = (fs::path(top) / fs::relative(e.path(), source + "/" + top)).string();
      Bytes got;
      ASSERT_TRUE(ReadThroughLayer(relative, &got)) << relative;
      ASSERT_TRUE(got == ReadHostFile(e.path().string())) << relative;
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
  EXPECT_EQ(archive::CurrentArchiveState().archiveCount, archives);
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTripTest, testing::Values(0, 3));

}  // namespace
}  // namespace archive_test
