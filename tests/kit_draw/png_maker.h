// Builds small PNG files in memory for the decoder tests.
#pragma once
#include <png.h>

#include <cstdint>
#include <vector>

namespace kit_draw_test {

// Describes one image to encode; the defaults give a 1x1 8-bit RGBA picture. rows must hold height
// rows of equal stride, because EncodePng finds each row's start by dividing rows.size() by
// height.
struct PngSpec {
  int width = 1, height = 1;
  int colourType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;  // packed exactly as the colour type and depth store them
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS for palettes
  bool greyKey = false;               // tRNS for grey or RGB
  png_color_16 key{};
};

// Used as libpng's write callback: each chunk of encoded output is appended to the vector that
// png_set_write_fn registered as the io pointer.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes straight into memory, so there is nothing to flush.
inline void NoFlush(png_structp) {}

inline std::vector<uint8_t> EncodePng(const PngSpec& spec) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this point; the structs are freed and an empty vector
  // is returned, so a failed encode yields zero bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // wider than libpng allows too
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  }
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  }
  // A grey or RGB transparency key is written only when greyKey is set; key alone has no effect.
  if (spec.greyKey) png_set_tRNS(png, info, nullptr, 0, &spec.key);
  png_write_info(png, info);
  const size_t stride = spec.rows.size() / size_t(spec.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y) {
    rows.push_back(const_cast<png_bytep>(spec.rows.data() + size_t(y) * stride));
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace kit_draw_test
