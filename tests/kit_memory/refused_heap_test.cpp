// Loading while the heap refuses: no std::bad_alloc leaves a loader, the file fails to load like
// a damaged one, and the same file loads once memory can be had again. The sanitizers' own heap
// ends the program instead of throwing, so this binary brings a heap of its own that throws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "file_read.h"
#include "kit/draw.h"
#include "kit/sound.h"
#include "ogg_maker.h"
#include "png_maker.h"

namespace {

size_t gRefuseFrom = 0;  // requests of this many bytes or more fail; 0: none do

}  // namespace

void* operator new(size_t size) {
  if (gRefuseFrom != 0 && size >= gRefuseFrom) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return gRefuseFrom != 0 && size >= gRefuseFrom ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class RefusedHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_heap_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    gRefuseFrom = 0;
    kit::DeleteAllImages();
    std::filesystem::remove_all(root_);
  }
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path root_;
};

// A 256 x 256 picture (256 KiB of pixels), a second of sound (172 KiB of samples, gathered in a
// buffer that grows to 256 KiB) and a plain 256 KiB file, under a heap that refuses every request
// from 64 KiB on, then only the largest ones: each load fails and throws nothing.
TEST_F(RefusedHeap, LoadsFailWithoutThrowing) {
  kit_draw_test::PngSpec spec;
  spec.width = spec.height = 256;
  spec.rows.assign(256 * 256 * 4, 0x80);
  const std::string picture = Write("big.png", kit_draw_test::EncodePng(spec));
  const std::string sound = Write("tone.ogg", MakeOggTone(2, 44100, 44100, 0.5));
  const std::string plain = Write("plain.bin", std::vector<uint8_t>(256 << 10, 7));
  for (size_t refuseFrom : {size_t{64} << 10, size_t{256} << 10}) {
    SCOPED_TRACE(refuseFrom);
    gRefuseFrom = refuseFrom;
    std::vector<uint8_t> bytes;
    kit::ImageHandle tiles[4] = {5, 5, 5, 5};
    EXPECT_EQ(kit::LoadImageFile(picture.c_str(), 0), -1);
    EXPECT_EQ(kit::LoadImageTiles(picture.c_str(), 4, 2, 2, 128, 128, tiles), -1);
    for (kit::ImageHandle tile : tiles) EXPECT_EQ(tile, -1);
    EXPECT_FALSE(kit::ReadWholeFile(plain.c_str(), bytes));
    EXPECT_EQ(kit::LoadSoundFile(sound.c_str(), 3, -1), -1);
    gRefuseFrom = 0;
  }
  EXPECT_GT(kit::LoadImageFile(picture.c_str(), 0), 0);
  kit::ImageHandle tiles[4];
  EXPECT_EQ(kit::LoadImageTiles(picture.c_str(), 4, 2, 2, 128, 128, tiles), 0);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(kit::ReadWholeFile(plain.c_str(), bytes));
  EXPECT_GE(kit::LoadSoundFile(sound.c_str(), 3, -1), 1);
}

}  // namespace
