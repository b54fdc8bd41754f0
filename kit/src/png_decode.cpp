// PNG decoding from memory with libpng: every colour type and depth ends up as 8-bit BGRA,
// which read as little-endian words is the layer's 0xAARRGGBB.
#include <png.h>

#include <bit>
#include <cstring>
#include <new>

#include "file_read.h"
#include "picture.h"

static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes");

namespace kit::picture {
namespace {

constexpr png_uint_32 kMaxSide = 8192;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->position) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}
void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void AskForBgra(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Keeps no C++ object of its own alive across the setjmp, so a longjmp out of libpng leaks nothing.
// Every failure but a picture too large to hold (`tooLarge` set) is damage.
bool DecodeInto(png_structp png, png_infop info, size_t byteLimit, Picture& out,
                std::vector<png_bytep>& rows, bool& tooLarge) {
  if (setjmp(png_jmpbuf(png))) return false;
  // libpng's own limit (a million a side) would call a wider picture damaged: the layer's smaller
  // one below says it is too large instead.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  tooLarge = width > kMaxSide || height > kMaxSide || size_t{width} * height * 4 > byteLimit;
  if (tooLarge) return false;
  AskForBgra(png, info);
  if (width == 0 || height == 0 || png_get_rowbytes(png, info) != size_t{width} * 4) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(size_t{width} * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + size_t{y} * width);
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);  // a file cut anywhere, even after the pixels, is damaged
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, size_t byteLimit, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    return NoteLoadFailure(LoadFailure::kNotPng);
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  if (png == nullptr) return NoteLoadFailure(LoadFailure::kTooLarge);
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return NoteLoadFailure(LoadFailure::kTooLarge);
  }
  MemoryReader reader{data, size, 0};
  png_set_read_fn(png, &reader, ReadFromMemory);
#ifdef PNG_IGNORE_ADLER32
  // Every chunk's CRC already guards the image data; the second checksum only costs time.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  std::vector<png_bytep> rows;
  bool ok = false;
  bool tooLarge = false;
  try {
    ok = DecodeInto(png, info, byteLimit, out, rows, tooLarge);
  } catch (const std::bad_alloc&) {
    tooLarge = true;  // the picture's memory cannot be had
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out = Picture{};
    return NoteLoadFailure(tooLarge ? LoadFailure::kTooLarge : LoadFailure::kDamaged);
  }
  out.opaque = true;
  for (uint32_t pixel : out.pixels) {
    if ((pixel >> 24) != 0xFF) {
      out.opaque = false;
      break;
    }
  }
  return true;
}

}  // namespace kit::picture
