/*
 * Writes each data file under a ".part" name and renames it into place, and turns pictures and
 * sample buffers into PNG and Ogg Vorbis bytes held in memory. Png and Ogg encode first and hand
 * the bytes to Bytes, which alone touches the disk and bumps the atomic file count. EncodePng
 * drives libpng through an in-memory write callback. EncodeOgg feeds an OggEncoder in fixed chunks
 * and collects its pages.
 */
#include "output.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace datagen {
namespace fs = std::filesystem;

void Output::Dir(const std::string& rel) const { fs::create_directories(fs::path(root_) / rel); }

void Output::Bytes(const std::string& rel, const std::vector<uint8_t>& data) {
  fs::path path = fs::path(root_) / rel;
  // Creating the parent here lets callers pass nested paths without calling Dir first.
  fs::create_directories(path.parent_path());
  fs::path temp = path;
  temp += ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + temp.string());
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose is checked as well because buffered data may only fail to reach the disk when the
  // stream is closed; ok keeps a failed fwrite even if the close succeeds.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    // The half-written temporary is removed so a failed run leaves neither it nor a truncated
    // final file.
    fs::remove(temp);
    throw std::runtime_error("cannot write " + temp.string());
  }
  // rename replaces any file already at the final path, and the count only grows once the file is
  // in place.
  fs::rename(temp, path);
  ++written_;
}

void Output::Text(const std::string& rel, const std::string& text) {
  Bytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

void Output::Png(const std::string& rel, const Image& img) { Bytes(rel, EncodePng(img)); }

void Output::Ogg(const std::string& rel, const std::vector<float>& samples, int channels) {
  // The stream serial is a hash of the relative path, so every run gives each file the same serial
  // and different files get different ones, which keeps the output byte-identical between runs.
  uint32_t serial = 0x4B52u;
  for (char c : rel) serial = serial * 31u + uint8_t(c);
  Bytes(rel, EncodeOgg(samples, channels, serial));
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  // png_set_write_fn stores the output vector as the io pointer, and each chunk libpng produces is
  // appended to it.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// There is nothing to flush when writing to memory.
void PngFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> EncodePng(const Image& img) {
  std::vector<uint8_t> rgba = ToRgba8(img);
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng: out of memory");
  }
  // libpng reports errors by longjmp back to this point, so the structs are destroyed here before
  // the error is turned into a C++ exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  // The drawn art is mostly flat runs that compress as well unfiltered, and unfiltered rows load
  // fastest: with the default filter choice, undoing the filters took a sixth of fighter loading.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // Each row is w * 4 bytes of straight RGBA from ToRgba8.
  for (int y = 0; y < img.h; ++y) png_write_row(png, rgba.data() + size_t(y) * img.w * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// libvorbisenc's state for one file, written page by page into a byte vector.
class OggEncoder {
 public:
  // Uses VBR quality 0.4 for mono and 0.5 for stereo at 44100 Hz, matching the rate the
  // Output::Ogg contract names.
  OggEncoder(int channels, uint32_t serial) : channels_(channels) {
    vorbis_info_init(&vi_);
    if (vorbis_encode_init_vbr(&vi_, channels, 44100, channels == 1 ? 0.4f : 0.5f) != 0) {
      vorbis_info_clear(&vi_);
      throw std::runtime_error("vorbisenc: cannot set up the encoder");
    }
    vorbis_comment_init(&vc_);
    vorbis_comment_add_tag(&vc_, "ENCODER", "korvane-datagen");
    vorbis_analysis_init(&vd_, &vi_);
    vorbis_block_init(&vd_, &vb_);
    // ogg_stream_init takes an int, so the serial is masked to 31 bits to stay non-negative.
    ogg_stream_init(&os_, int(serial & 0x7FFFFFFF));
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd_, &vc_, &header, &comments, &codebooks);
    ogg_stream_packetin(&os_, &header);
    ogg_stream_packetin(&os_, &comments);
    ogg_stream_packetin(&os_, &codebooks);
    // The three header packets are flushed onto pages of their own before any audio packet enters
    // the stream.
    Flush();
  }
  // Clears each libvorbis and libogg struct set up by the constructor, stream first and info last.
  ~OggEncoder() {
    ogg_stream_clear(&os_);
    vorbis_block_clear(&vb_);
    vorbis_dsp_clear(&vd_);
    vorbis_comment_clear(&vc_);
    vorbis_info_clear(&vi_);
  }
  // Copies are deleted because the library structs own internal allocations that two copies would
  // free twice.
  OggEncoder(const OggEncoder&) = delete;
  OggEncoder& operator=(const OggEncoder&) = delete;

  // frames == 0 marks the end of the stream.
  void Write(const float* interleaved, size_t frames) {
    if (frames > 0) {
      // libvorbis wants one buffer per channel, so the interleaved frames are split out here.
      float** buf = vorbis_analysis_buffer(&vd_, int(frames));
      for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels_; ++c) buf[c][i] = interleaved[i * size_t(channels_) + size_t(c)];
    }
    vorbis_analysis_wrote(&vd_, int(frames));
    // Drains every block libvorbis can produce so far, turning it into packets and each completed
    // page into output bytes.
    while (vorbis_analysis_blockout(&vd_, &vb_) == 1) {
      vorbis_analysis(&vb_, nullptr);
      vorbis_bitrate_addblock(&vb_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd_, &packet)) {
        ogg_stream_packetin(&os_, &packet);
        while (ogg_stream_pageout(&os_, &page_)) Append();
      }
    }
  }
  std::vector<uint8_t> Finish() {
    // Writing zero frames tells libvorbis the stream has ended; the final Flush emits the last,
    // partly filled page.
    Write(nullptr, 0);
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    while (ogg_stream_flush(&os_, &page_)) Append();
  }
  void Append() {
    out_.insert(out_.end(), page_.header, page_.header + page_.header_len);
    out_.insert(out_.end(), page_.body, page_.body + page_.body_len);
  }

  int channels_;
  vorbis_info vi_;
  vorbis_comment vc_;
  vorbis_dsp_state vd_;
  vorbis_block vb_;
  ogg_stream_state os_;
  ogg_page page_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, uint32_t serial) {
  OggEncoder enc(channels, serial);
  // Frames are whole groups of channel samples; a trailing sample that does not fill a frame is
  // not encoded.
  size_t frames = samples.size() / size_t(channels);
  const size_t chunk = 4096;
  for (size_t at = 0; at < frames; at += chunk) enc.Write(samples.data() + at * size_t(channels), std::min(chunk, frames - at));
  return enc.Finish();
}

}  // namespace datagen
