/*
 * Builds an Ogg Vorbis stream in memory for tests: a 441 Hz sine at the given amplitude, the same
 * on every channel, encoded by libvorbis in VBR mode at quality 0.5. MakeOggTone writes the three
 * header packets and flushes them to pages, then hands in all samples and signals end of stream.
 * After each of those two steps, Drain turns finished blocks into packets and full pages.
 */
#include "ogg_maker.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>

namespace {

// An Ogg page is its header bytes followed by its body bytes.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
           std::vector<uint8_t>& out) {
  // blockout returns 1 while a block is ready. Each block is analysed and passed through bitrate
  // management, whose packets go into the stream. pageout yields only full pages, leaving the rest
  // for a later flush.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      ogg_page page;
      while (ogg_stream_pageout(&stream, &page)) Append(out, page);
    }
  }
}

}  // namespace

std::vector<uint8_t> MakeOggTone(int channels, long rate, int frames, double amplitude) {
  vorbis_info info;
  vorbis_info_init(&info);
  // The tests cannot go on if the encoder refuses these channels or this rate.
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) std::abort();
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // Serial number 1 for the only logical stream.
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  std::vector<uint8_t> out;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  // One call buffers all frames as a float array per channel.
  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int i = 0; i < frames; ++i) {
    // At 44100 Hz a 441 Hz period is exactly 100 samples.
    float value = float(amplitude * std::sin(2 * M_PI * 441.0 * i / double(rate)));
    for (int c = 0; c < channels; ++c) buffer[c][i] = value;
  }
  vorbis_analysis_wrote(&dsp, frames);
  Drain(dsp, block, stream, out);
  // Writing 0 frames marks the end of the stream, so the encoder emits its last blocks. The second
  // Drain collects them, and the final flush writes the last partly filled page.
  vorbis_analysis_wrote(&dsp, 0);
  Drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  // Torn down in the reverse of the order it was set up.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
