/*
 * Fuzz target that hands raw bytes to DecodeOgg and ignores both the result and the decoded
 * samples.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lifecycle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> pcm;
  kit::platform::DecodeOgg(data, size, pcm);
  return 0;
}
