/*
 * Decodes PNG files into 8-bit RGBA pixels through libpng and Ogg Vorbis files into interleaved
 * float samples through vorbisfile. It also reads a whole file as text and builds the path of the
 * generated data directory. Each reader fills a struct the caller owns and returns false on
 * failure, releasing library state before it returns.
 */
#include "read_back.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <fstream>
#include <sstream>

bool ReadPicture(const std::string& path, Picture& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports read errors by jumping back here, so a corrupt or truncated file frees both
  // structs, closes the file and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.w = int(png_get_image_width(png, info));
  out.h = int(png_get_image_height(png, info));
  // rgba8 describes the file as stored, before any conversion, so a test can tell a file that is
  // natively 8-bit RGBA from one converted here.
  out.rgba8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA && png_get_bit_depth(png, info) == 8 &&
              png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  // Other formats are widened to 8-bit RGBA: palettes and low depths are expanded, grey becomes
  // RGB, 16-bit drops to 8, and opaque alpha 0xFF is appended.
  if (!out.rgba8) png_set_expand(png), png_set_gray_to_rgb(png), png_set_strip_16(png), png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // Rows are packed w*4 bytes apart; a 64x32 image takes 8192 bytes, and row y starts at byte
  // y*256.
  out.px.assign(size_t(out.w) * out.h * 4, 0);
  std::vector<png_bytep> rows(size_t(out.h));
  for (int y = 0; y < out.h; ++y) rows[size_t(y)] = out.px.data() + size_t(y) * out.w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool ReadAudio(const std::string& path, Audio& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  out.rate = int(vi->rate);
  out.channels = vi->channels;
  out.samples.clear();
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // n counts frames of up to 4096 per call; pcm is channel-major, so the inner loop interleaves
    // it, and negative n is a decode error while 0 ends the stream.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      return false;
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return true;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The result has no trailing slash, so callers add "/" before a relative path.
std::string DataRoot() { return std::string(KORVANE_BINARY_DIR) + "/data"; }
