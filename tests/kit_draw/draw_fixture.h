// Shared set-up for the compositor tests: a cleared target, default draw state, no pictures.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/draw.h"
#include "picture.h"
#include "surface.h"

namespace kit_draw_test {

constexpr int kW = kit::kScreenWidth;
constexpr int kH = kit::kScreenHeight;

// Returns a reference into the row-major colour buffer at index y * kW + x, with no bounds check,
// so callers keep x in 0..kW-1 and y in 0..kH-1.
inline uint32_t& Pixel(int x, int y) { return kit::surface::Colour()[y * kW + x]; }
inline float& DepthAt(int x, int y) { return kit::surface::Depth()[y * kW + x]; }

// Copies the whole colour buffer, so a later clear or draw leaves the snapshot as it was and two
// snapshots compare with ==.
inline std::vector<uint32_t> Screen() {
  return std::vector<uint32_t>(kit::surface::Colour(), kit::surface::Colour() + kW * kH);
}

// Restores the default draw state and deletes every picture: no blending, full brightness, depth
// test and depth write off, depth value 1.0. Tests that check untouched depth expect 1.0f.
inline void ResetDrawState() {
  kit::surface::Clear();
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetBrightness(255, 255, 255);
  kit::SetDepthTest(0);
  kit::SetDepthWrite(0);
  kit::SetDepthValue(1.0f);
  kit::DeleteAllImages();
}

// A picture straight from 0xAARRGGBB pixels.
inline kit::ImageHandle MakePicture(int width, int height, std::vector<uint32_t> pixels) {
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.opaque = true;
  // A picture is opaque only if every pixel's top byte is 0xFF, so one translucent pixel clears
  // the flag. An empty pixel list stays opaque.
  for (uint32_t p : pixels) picture.opaque = picture.opaque && (p >> 24) == 0xFF;
  picture.pixels = std::move(pixels);
  return kit::picture::Add(std::move(picture));
}

// Opaque pixels in distinct colours, so any misplaced pixel shows.
inline kit::ImageHandle MakeNumberedPicture(int width, int height) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < width * height; ++i) {
    // OR-ing 0x010101 sets the low bit of each channel, so no pixel is ever black and CountLit
    // sees every pixel that lands.
    pixels.push_back(0xFF000000u | uint32_t((i * 2654435761u) >> 8 & 0xFFFFFF) | 0x010101);
  }
  return MakePicture(width, height, pixels);
}

class DrawTest : public ::testing::Test {
 protected:
  // Resetting in both SetUp and TearDown means a test never inherits blend, depth or pictures from
  // the one before, even if that test failed midway.
  void SetUp() override { ResetDrawState(); }
  void TearDown() override { ResetDrawState(); }
};

}  // namespace kit_draw_test
