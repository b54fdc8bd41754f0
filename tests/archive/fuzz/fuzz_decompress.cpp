// Decompress on any bytes must stay inside both buffers and leave the destination past its output
// untouched, and the measuring pass must agree with it; our encoder's streams must read back.
#include <cstdint>
#include <cstring>
#include <vector>
#include "archive/format.h"
#include "lz_encode.h"

namespace {

constexpr size_t kMaxCapacity = 1 << 20;
constexpr uint8_t kUnwritten = 0xA5;

void DecodeRaw(const uint8_t* data, size_t size) {
  size_t capacity = size >= 4 ? archive::LoadU32(data) : 0;
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  // Exactly sized heap buffers, so any access past either end is caught.
  std::vector<uint8_t> stream(data, data + size);
  std::vector<uint8_t> out(capacity, kUnwritten);
  int64_t written = archive::Decompress(stream.data(), stream.size(), out.data(), out.size());
  if (written > int64_t(capacity)) __builtin_trap();
  if (archive::DecompressedSize(stream.data(), stream.size(), capacity) != written) __builtin_trap();
  if (written < 0) return;
  for (size_t i = size_t(written); i < capacity; ++i)
    if (out[i] != kUnwritten) __builtin_trap();
}

void RoundTrip(const uint8_t* data, size_t size) {
  std::vector<uint8_t> packed = pac::CompressStream(data, size);
  std::vector<uint8_t> out(size);
  int64_t written = archive::Decompress(packed.data(), packed.size(), out.data(), out.size());
  if (written != int64_t(size) || (size && memcmp(out.data(), data, size) != 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeRaw(data, size);
  RoundTrip(data, size);
  return 0;
}
