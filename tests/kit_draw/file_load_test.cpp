// Pictures loaded by path through the file layer (loose files; no archive covers the folder).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "draw_fixture.h"
#include "png_maker.h"

namespace kit_draw_test {
namespace {

class FileLoadTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    folder_ =
        std::filesystem::temp_directory_path() / ("kit_draw_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    DrawTest::TearDown();
  }

  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder_ / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  std::filesystem::path folder_;
};

std::vector<uint8_t> Strip(int tiles) {
  PngSpec spec;
  spec.width = tiles * 3;
  spec.height = 2;
  spec.colourType = PNG_COLOR_TYPE_GRAY;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < tiles * 3; ++x) spec.rows.push_back(uint8_t(x / 3 * 10));
  }
  return EncodePng(spec);
}

TEST_F(FileLoadTest, LoadsAPictureByPath) {
  const std::string path = Write("strip.png", Strip(4));
  const kit::ImageHandle image = kit::LoadImageFile(path.c_str(), 0);
  ASSERT_GT(image, 0);
  int w, h;
  kit::GetImageSize(image, &w, &h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(kit::LoadImageFile((folder_ / "missing.png").c_str(), 0), -1);
  EXPECT_EQ(kit::LoadImageFile(nullptr, 0), -1);
  const std::vector<uint8_t> whole = Strip(4);
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 5);
  EXPECT_EQ(kit::LoadImageFile(Write("cut.png", cut).c_str(), 0), -1);
}

TEST_F(FileLoadTest, TilesByPathAndTheirFailure) {
  const std::string path = Write("digits.png", Strip(10));
  kit::ImageHandle tiles[10];
  ASSERT_EQ(kit::LoadImageTiles(path.c_str(), 10, 10, 1, 3, 2, tiles), 0);
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(kit::picture::Find(tiles[i]), nullptr);
    EXPECT_EQ(kit::picture::Find(tiles[i])->pixels[0], 0xFF000000u | uint32_t(i * 10) * 0x010101u);
  }
  kit::ImageHandle missing[10];
  EXPECT_EQ(kit::LoadImageTiles((folder_ / "nope.png").c_str(), 10, 10, 1, 3, 2, missing), -1);
  for (kit::ImageHandle tile : missing) EXPECT_EQ(tile, -1);
}

TEST_F(FileLoadTest, FrameWrittenAsPngReadsBackOpaque) {
  std::vector<uint32_t> frame(7 * 3);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint32_t(i * 0x0B0D11) & 0xFFFFFF;
  const std::string path = (folder_ / "frame.png").string();
  ASSERT_TRUE(kit::surface::WritePng(path.c_str(), frame.data(), 7, 3));
  const kit::ImageHandle image = kit::LoadImageFile(path.c_str(), 0);
  ASSERT_GT(image, 0);
  const kit::picture::Picture* read = kit::picture::Find(image);
  ASSERT_EQ(read->pixels.size(), frame.size());
  for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(read->pixels[i], frame[i] | 0xFF000000u);
  EXPECT_FALSE(
      kit::surface::WritePng((folder_ / "no/such/folder.png").c_str(), frame.data(), 7, 3));
  EXPECT_FALSE(kit::surface::WritePng(path.c_str(), frame.data(), 0, 3));
}

}  // namespace
}  // namespace kit_draw_test
