// Pictures loaded by path through the file layer (loose files; no archive covers the folder).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "draw_fixture.h"
#include "kit/files.h"
#include "png_maker.h"

namespace kit_draw_test {
namespace {

class FileLoadTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Naming the folder after the process id keeps test processes that run at the same time from
    // sharing files.
    folder_ =
        std::filesystem::temp_directory_path() / ("kit_draw_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // remove_all also takes the FIFO and the oversized file made in AFailedLoadSaysWhy.
    std::filesystem::remove_all(folder_);
    DrawTest::TearDown();
  }

  // Creates or overwrites folder_/name and returns its path. An empty vector still creates the
  // file, which the empty-file case needs.
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder_ / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  std::filesystem::path folder_;
};

// Chunk type used to find the image-data chunk. The found iterator points at the type, so the
// chunk's data starts four bytes later.
const uint8_t kIdat[] = {'I', 'D', 'A', 'T'};

// Grey strip `tiles` blocks wide, each block 3x2 in grey x / 3 * 10. For example, Strip(4) is 12x2
// with greys 0, 10, 20 and 30, so cutting 3x2 tiles gives tile i a grey of i * 10.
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
  // A missing file, a null path and a truncated file all return -1.
  EXPECT_EQ(kit::LoadImageFile((folder_ / "missing.png").c_str(), 0), -1);
  EXPECT_EQ(kit::LoadImageFile(nullptr, 0), -1);
  const std::vector<uint8_t> whole = Strip(4);
  // Dropping the last five bytes ends the file partway through its final chunk.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 5);
  EXPECT_EQ(kit::LoadImageFile(Write("cut.png", cut).c_str(), 0), -1);
}

// What the loader says of a picture it cannot load: the data checker shows it to the modder.
TEST_F(FileLoadTest, AFailedLoadSaysWhy) {
  using kit::LoadFailure;
  const std::vector<uint8_t> whole = Strip(4);
  std::vector<uint8_t> flipped = whole;
  const auto idat = std::search(flipped.begin(), flipped.end(), kIdat, kIdat + 4);
  ASSERT_NE(idat, flipped.end());
  // The byte is flipped but the chunk's CRC is left as it was, so the file no longer checks out.
  idat[5] ^= 0x01;  // the second byte of the image data
  // One-row grey PNG of the given width. The EXPECT records a failure if the encoder cannot
  // produce it.
  const auto wide = [](int width) {
    PngSpec spec;
    spec.width = width;
    spec.colourType = PNG_COLOR_TYPE_GRAY;
    spec.rows.assign(size_t(width), 0x80);
    std::vector<uint8_t> png = EncodePng(spec);
    EXPECT_FALSE(png.empty()) << width;
    return png;
  };
  const std::string fifo = (folder_ / "fifo.png").string();
  // A named pipe gives a path that exists but is not a regular file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string beyondBound = Write("huge.png", whole);
  // truncate extends the file to one byte past kLargestWholeFile without writing that much data.
  // The tail reads as zeros.
  ASSERT_EQ(truncate(beyondBound.c_str(), off_t(kit::kLargestWholeFile) + 1), 0);
  const struct {
    const char* what;
    std::string path;
    LoadFailure failure;
  } cases[] = {
      {"a missing file", (folder_ / "missing.png").string(), LoadFailure::kMissing},
      {"an empty file", Write("empty.png", {}), LoadFailure::kNotPng},
      {"text", Write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'}), LoadFailure::kNotPng},
      {"cut to 22 bytes", Write("22.png", {whole.begin(), whole.begin() + 22}), LoadFailure::kDamaged},
      {"cut before its end chunk", Write("cut.png", {whole.begin(), whole.end() - 5}),
       LoadFailure::kDamaged},
      {"a byte of its image data flipped", Write("flipped.png", flipped), LoadFailure::kDamaged},
      {"wider than the layer draws", Write("wide.png", wide(8193)), LoadFailure::kTooLarge},
      {"wider than libpng's own limit", Write("wider.png", wide(1000001)), LoadFailure::kTooLarge},
      {"a FIFO where the file belongs", fifo, LoadFailure::kDamaged},
      {"larger than a whole-file read", beyondBound, LoadFailure::kTooLarge},
      {"a sound file", Write("sound.png", {'O', 'g', 'g', 'S', 0, 2}), LoadFailure::kNotPng},
  };
  // Each case must fail with -1, and LastLoadFailure must report the reason for that most recent
  // call.
  for (const auto& c : cases) {
    EXPECT_EQ(kit::LoadImageFile(c.path.c_str(), 0), -1) << c.what;
    EXPECT_EQ(kit::LastLoadFailure(), c.failure) << c.what;
  }
  // A null path reports kMissing, just like a missing file.
  EXPECT_EQ(kit::LoadImageFile(nullptr, 0), -1);
  EXPECT_EQ(kit::LastLoadFailure(), LoadFailure::kMissing);
  // A successful load resets the failure to kNone, so the code only ever describes the last call.
  EXPECT_GT(kit::LoadImageFile(Write("strip.png", whole).c_str(), 0), 0);
  EXPECT_EQ(kit::LastLoadFailure(), LoadFailure::kNone);
  // With a budget of zero, even the valid strip fails. LastLoadFailure is read after the budget is
  // restored, so the check relies on SetPictureBudget leaving the code untouched.
  kit::picture::SetPictureBudget(0);
  EXPECT_EQ(kit::LoadImageFile((folder_ / "strip.png").c_str(), 0), -1);
  kit::picture::SetPictureBudget(kit::picture::kPictureBudget);
  EXPECT_EQ(kit::LastLoadFailure(), LoadFailure::kTooLarge) << "over the pictures' budget";
}

TEST_F(FileLoadTest, TilesByPathAndTheirFailure) {
  const std::string path = Write("digits.png", Strip(10));
  kit::ImageHandle tiles[10];
  // Ten tiles, 10 across and 1 down, each 3x2, cut from the 30x2 strip. A return of 0 means every
  // slot got a live handle.
  ASSERT_EQ(kit::LoadImageTiles(path.c_str(), 10, 10, 1, 3, 2, tiles), 0);
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(kit::picture::Find(tiles[i]), nullptr);
    // Grey i * 10 is spread to all three channels with full alpha. For example, tile 3 gives
    // 0xFF1E1E1E.
    EXPECT_EQ(kit::picture::Find(tiles[i])->pixels[0], 0xFF000000u | uint32_t(i * 10) * 0x010101u);
  }
  kit::ImageHandle missing[10];
  EXPECT_EQ(kit::LoadImageTiles((folder_ / "nope.png").c_str(), 10, 10, 1, 3, 2, missing), -1);
  // A failed tile load writes -1 to every slot, so no slot is left holding stack garbage.
  for (kit::ImageHandle tile : missing) EXPECT_EQ(tile, -1);
}

TEST_F(FileLoadTest, FrameWrittenAsPngReadsBackOpaque) {
  std::vector<uint32_t> frame(7 * 3);
  // The frame's top bytes are zero. The values are masked to 24 bits and vary from pixel to pixel.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint32_t(i * 0x0B0D11) & 0xFFFFFF;
  const std::string path = (folder_ / "frame.png").string();
  ASSERT_TRUE(kit::surface::WritePng(path.c_str(), frame.data(), 7, 3));
  const kit::ImageHandle image = kit::LoadImageFile(path.c_str(), 0);
  ASSERT_GT(image, 0);
  const kit::picture::Picture* read = kit::picture::Find(image);
  ASSERT_EQ(read->pixels.size(), frame.size());
  // The file reads back with alpha 0xFF on every pixel, whatever the frame's top byte held.
  for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(read->pixels[i], frame[i] | 0xFF000000u);
  EXPECT_FALSE(
      kit::surface::WritePng((folder_ / "no/such/folder.png").c_str(), frame.data(), 7, 3));
  EXPECT_FALSE(kit::surface::WritePng(path.c_str(), frame.data(), 0, 3));
}

}  // namespace
}  // namespace kit_draw_test
