// The single draw target: colour and depth of the 640x480 back buffer.
#include "surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "compositor.h"
#include "kit/types.h"

namespace kit::surface {
namespace {

constexpr int kPixels = kScreenWidth * kScreenHeight;

// One static instance holds both 640x480 planes: colour starts black and depth starts at 1.0, the
// same state Clear restores.
struct Target {
  uint32_t colour[kPixels] = {};
  float depth[kPixels];
  Target() { std::fill(depth, depth + kPixels, 1.0f); }
};

Target& TheTarget() {
  static Target target;
  return target;
}

void IgnoreWarning(png_structp, png_const_charp) {}
// libpng needs an error handler that does not return; this jumps back to the setjmp in WriteRows,
// which then returns false.
void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Keeps no C++ object of its own alive across the setjmp.
bool WriteRows(png_structp png, png_infop info, FILE* file, int width, int height,
               std::vector<png_bytep>& rows) {
  // setjmp returns nonzero only when StopOnError jumps back here after a libpng error.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

uint32_t* Colour() { return TheTarget().colour; }
float* Depth() { return TheTarget().depth; }

void Clear() {
  Target& target = TheTarget();
  std::fill(target.colour, target.colour + kPixels, 0u);
  std::fill(target.depth, target.depth + kPixels, 1.0f);
  compositor::DepthFilled(1.0f);
}

// The top byte of each pixel is dropped: 0x00FF8000 is written as the bytes FF 80 00.
bool WritePng(const char* path, const uint32_t* xrgb, int width, int height) {
  if (path == nullptr || xrgb == nullptr || width <= 0 || height <= 0) return false;
  // All rows are converted into one buffer first; `rows` points at each row of it for
  // png_write_image.
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    rgb[i * 3 + 0] = uint8_t(xrgb[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(xrgb[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(xrgb[i]);
  }
  for (int y = 0; y < height; ++y) rows[size_t(y)] = rgb.data() + size_t(y) * width * 3;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && WriteRows(png, info, file, width, height, rows);
  // Frees whichever of the two structs were created, including when one of them failed to be
  // created.
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  // A failed or unclosed write leaves no partial PNG behind.
  if (!(written && closed)) std::remove(path);
  return written && closed;
}

}  // namespace kit::surface
