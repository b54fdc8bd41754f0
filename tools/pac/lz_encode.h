// Our encoder for the compressed stream of archive entries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pac {

// The whole stream (9-byte header and body) that archive::Decompress expands back to data.
// Inputs of 4 GiB and more cannot be described by the stream header and are not accepted.
std::vector<uint8_t> CompressStream(const uint8_t* data, size_t size);

}  // namespace pac
