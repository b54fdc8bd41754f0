// Feeds arbitrary bytes to the PNG decoder. Each run also decodes the input with its first
// chunk's CRC repaired, so mutations get past the checksum into the header and image data.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "picture.h"

namespace {

void Decode(const uint8_t* data, size_t size) {
  kit::picture::Picture picture;
  if (kit::picture::DecodePng(data, size, kit::picture::kPictureBudget, picture)) {
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) __builtin_trap();
  }
}

// The IHDR chunk sits at byte 8: length (4), type (4), 13 data bytes, CRC (4).
void DecodeWithHeaderCrcRepaired(const uint8_t* data, size_t size) {
  if (size < 33) return;
  std::vector<uint8_t> copy(data, data + size);
  const uLong crc = crc32(0, copy.data() + 12, 17);
  copy[29] = uint8_t(crc >> 24);
  copy[30] = uint8_t(crc >> 16);
  copy[31] = uint8_t(crc >> 8);
  copy[32] = uint8_t(crc);
  Decode(copy.data(), copy.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(data, size);
  DecodeWithHeaderCrcRepaired(data, size);
  return 0;
}
