// Ogg Vorbis from memory to 16-bit stereo PCM at the mixer's rate.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "file_read.h"
#include "lifecycle.h"

namespace kit::platform {
namespace {

// Longer streams are refused rather than eating the memory of a crafted file.
constexpr int64_t kMaxSeconds = 60 * 10;

struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t position;
};

size_t ReadMemory(void* buffer, size_t elementSize, size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (elementSize == 0) return 0;
  size_t elements = std::min(count, (stream->size - stream->position) / elementSize);
  std::memcpy(buffer, stream->data + stream->position, elements * elementSize);
  stream->position += elements * elementSize;
  return elements;
}

int SeekMemory(void* source, ogg_int64_t offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(source);
  int64_t base = origin == SEEK_SET   ? 0
                 : origin == SEEK_CUR ? int64_t(stream->position)
                                      : int64_t(stream->size);
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
  int64_t target = base + offset;
  if (target < 0 || target > int64_t(stream->size)) return -1;
  stream->position = size_t(target);
  return 0;
}

long TellMemory(void* source) { return long(static_cast<MemoryStream*>(source)->position); }

// libvorbisfile calls a Vorbis stream cut inside its headers "not Vorbis" too. One whose first
// Ogg page starts a Vorbis identification packet is a damaged sound, not some other format.
bool StartsAsVorbis(const uint8_t* data, size_t size) {
  static const uint8_t kIdentification[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  constexpr size_t kFirstPacketBefore = 27 + 255;  // page header and the largest segment table
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return false;
  const uint8_t* end = data + std::min(size, kFirstPacketBefore + sizeof kIdentification);
  return std::search(data, end, std::begin(kIdentification), std::end(kIdentification)) != end;
}

// Picks the front left and right of Vorbis channel orders (L C R for 3 and 5+ channels).
void TakeStereo(const int16_t* frame, int channels, int16_t& left, int16_t& right) {
  left = frame[0];
  right = channels == 1 ? frame[0] : frame[(channels == 3 || channels >= 5) ? 2 : 1];
}

LoadFailure DecodeAll(OggVorbis_File& file, int channels, int64_t maxFrames,
                      std::vector<int16_t>& stereo) {
  std::vector<int16_t> block(4096 * 8);
  int section = 0;
  for (;;) {
    long bytes = ov_read(&file, reinterpret_cast<char*>(block.data()),
                         int(block.size() * sizeof(int16_t)), 0, 2, 1, &section);
    if (bytes == OV_HOLE) continue;
    if (bytes < 0) return LoadFailure::kDamaged;
    if (bytes == 0) return LoadFailure::kNone;
    // A chained stream may change its layout; the first section's layout is the one we mix.
    if (ov_info(&file, section)->channels != channels) return LoadFailure::kDamaged;
    long frames = bytes / long(sizeof(int16_t)) / channels;
    if (int64_t(stereo.size() / 2) + frames > maxFrames) return LoadFailure::kTooLarge;
    for (long i = 0; i < frames; ++i) {
      int16_t left, right;
      TakeStereo(&block[size_t(i * channels)], channels, left, right);
      stereo.push_back(left);
      stereo.push_back(right);
    }
  }
}

// Linear interpolation is plenty for effects recorded at another rate.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, long rate) {
  size_t inFrames = in.size() / 2;
  size_t outFrames = size_t(int64_t(inFrames) * kSampleRate / rate);
  std::vector<int16_t> out(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    int64_t position = int64_t(i) * rate * 256 / kSampleRate;  // in 1/256 input frames
    size_t a = size_t(position >> 8);
    size_t b = std::min(a + 1, inFrames - 1);
    int weight = int(position & 255);
    for (int c = 0; c < 2; ++c) {
      out[i * 2 + c] = int16_t((in[a * 2 + c] * (256 - weight) + in[b * 2 + c] * weight) / 256);
    }
  }
  return out;
}

}  // namespace

bool DecodeOgg(const uint8_t* data, size_t size, std::vector<int16_t>& stereo) {
  stereo.clear();
  MemoryStream stream{data, size, 0};
  ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File file;
  const int opened =
      data ? ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) : OV_ENOTVORBIS;
  if (opened != 0) {
    const bool otherFormat = opened == OV_ENOTVORBIS && !StartsAsVorbis(data, size);
    return NoteLoadFailure(otherFormat ? LoadFailure::kNotOggVorbis : LoadFailure::kDamaged);
  }
  vorbis_info* info = ov_info(&file, -1);
  LoadFailure failure = LoadFailure::kDamaged;
  try {
    if (info && info->channels >= 1 && info->rate >= 1000 && info->rate <= 384000) {
      failure = DecodeAll(file, info->channels, info->rate * kMaxSeconds, stereo);
    }
  } catch (const std::bad_alloc&) {
    // no memory for the samples: the decoder is still freed and the sound fails to load
    failure = LoadFailure::kTooLarge;
  }
  const bool ok = failure == LoadFailure::kNone;
  long rate = ok ? info->rate : kSampleRate;
  ov_clear(&file);
  if (!ok) {
    stereo.clear();
    return NoteLoadFailure(failure);
  }
  if (rate != kSampleRate && !stereo.empty()) stereo = Resample(stereo, rate);
  return true;
}

}  // namespace kit::platform
