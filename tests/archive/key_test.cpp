/*
 * Checks the archive key in three ways. MakeArchiveKey's 12 bytes are compared with fixed tables
 * for several key strings. The fallback key is checked for all zeros. XorWithKey, which xors each
 * byte with the key byte at its absolute position modulo 12, is compared with a byte-by-byte loop
 * at many start positions and lengths, and with the same buffer processed in pieces.
 */
#include <gtest/gtest.h>
#include <array>
#include <vector>
#include "archive/format.h"

namespace {

using Bytes = std::array<uint8_t, 12>;

struct KeyCase {
  const char* keyString;
  Bytes expected;
};

// Worked out by hand from the per-position transform table, independently of the code.
const KeyCase kKeyCases[] = {
    {nullptr, {0x55, 0x55, 0xF1, 0xAA, 0x96, 0xAA, 0x55, 0x84, 0x55, 0xC4, 0xAA, 0xC7}},
    {"", {0x55, 0x55, 0xF1, 0xAA, 0x96, 0xAA, 0x55, 0x84, 0x55, 0xC4, 0xAA, 0xC7}},
    {"a", {0x9E, 0x0B, 0x3A, 0x16, 0x5D, 0xF4, 0xB0, 0x4F, 0xE9, 0x9A, 0x16, 0x0C}},
    {"abcde", {0x9E, 0x13, 0x38, 0x46, 0x59, 0xF4, 0x31, 0x4D, 0xB9, 0xBA, 0x16, 0x0F}},
    {"ABCDEFGHIJKL", {0xBE, 0x12, 0x18, 0x44, 0x79, 0xCD, 0xA3, 0x66, 0x6B, 0xC3, 0xB4, 0x21}},
    {"korvanefight", {0x94, 0x7B, 0x29, 0x67, 0x5D, 0x8C, 0xB2, 0x48, 0x69, 0xAA, 0x86, 0x19}},
    // Only the first 12 characters count.
    {"korvanefighter", {0x94, 0x7B, 0x29, 0x67, 0x5D, 0x8C, 0xB2, 0x48, 0x69, 0xAA, 0x86, 0x19}},
};

// A null string and an empty string give one key, and a string longer than 12 characters gives the
// key of its first 12.
TEST(ArchiveKey, DerivedFromTheKeyString) {
  for (const KeyCase& c : kKeyCases) {
    archive::ArchiveKey key = archive::MakeArchiveKey(c.keyString);
    Bytes got;
    std::copy(key.bytes, key.bytes + 12, got.begin());
    EXPECT_EQ(got, c.expected) << (c.keyString ? c.keyString : "(none)");
  }
}

TEST(ArchiveKey, FallbackIsAllZeroAndLeavesBytesAlone) {
  archive::ArchiveKey key = archive::FallbackArchiveKey();
  for (uint8_t b : key.bytes) EXPECT_EQ(b, 0);
  std::vector<uint8_t> bytes = {1, 2, 3, 250};
  archive::XorWithKey(bytes.data(), bytes.size(), 7, key);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 250}));
}

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> v(size);
  // The i >> 7 term shifts the bytes every 128 positions, so bytes 256 apart differ even though i
  // * 37 repeats modulo 256.
  for (size_t i = 0; i < size; ++i) v[i] = uint8_t(i * 37 + (i >> 7));
  return v;
}

// Every start position against every length around the block sizes must give the byte-wise result.
TEST(XorWithKey, MatchesTheByteWiseRuleAtEveryPositionAndLength) {
  archive::ArchiveKey key = archive::MakeArchiveKey("korvanefighter");
  // The lengths sit on both sides of 12, 96 and 192, plus zero and two longer buffers.
  const size_t lengths[] = {0, 1, 11, 12, 13, 95, 96, 97, 191, 192, 300, 1000};
  // A position above 2^32 checks that the full 64-bit value picks the key byte. 0x100000007 mod 12
  // is 11, while its low 32 bits give 7.
  for (uint64_t position : {0ull, 1ull, 5ull, 11ull, 12ull, 13ull, 4095ull, 0x100000007ull}) {
    for (size_t length : lengths) {
      std::vector<uint8_t> data = Pattern(length);
      std::vector<uint8_t> expected = data;
      for (size_t i = 0; i < length; ++i) expected[i] ^= key.bytes[(position + i) % 12];
      archive::XorWithKey(data.data(), length, position, key);
      ASSERT_EQ(data, expected) << "position " << position << " length " << length;
      // Xor is its own inverse, so a second pass restores the original pattern.
      archive::XorWithKey(data.data(), length, position, key);
      ASSERT_EQ(data, Pattern(length)) << "applying twice restores";
    }
  }
}

TEST(XorWithKey, AnySplitOfTheBufferGivesTheSameBytes) {
  archive::ArchiveKey key = archive::MakeArchiveKey("abcde");
  std::vector<uint8_t> whole = Pattern(5000);
  archive::XorWithKey(whole.data(), whole.size(), 1234, key);
  for (size_t step : {1u, 7u, 12u, 95u, 200u, 4999u}) {
    std::vector<uint8_t> pieces = Pattern(5000);
    for (size_t at = 0; at < pieces.size(); at += step)
      archive::XorWithKey(pieces.data() + at, std::min(step, pieces.size() - at), 1234 + at, key);
    EXPECT_EQ(pieces, whole) << "step " << step;
  }
}

}  // namespace
