// Key derivation, scrambling and the stored name form.
#include <cstring>
#include "archive/format.h"

namespace archive {
namespace {

// The base byte used for every key position when no key string is given.
constexpr uint8_t kNoKeyFill = 0xAA;
constexpr uint8_t kFallbackFill = 0x00;

// Rol3 rotates left by three bits, so 0x81 becomes 0x0C. Swap exchanges the nibbles, so 0x12
// becomes 0x21.
uint8_t Rol3(uint8_t v) { return uint8_t(v << 3 | v >> 5); }
uint8_t Swap(uint8_t v) { return uint8_t(v << 4 | v >> 4); }
uint8_t Not(uint8_t v) { return uint8_t(~v); }

// Each key position has its own fixed mix; the packing tool uses the same table.
uint8_t TransformKeyByte(size_t position, uint8_t v) {
  // Positions run from 0 to 11, and the default case covers 11.
  switch (position) {
    case 0: return Not(v);
    case 1: return Rol3(v);
    case 2: return v ^ 0x5B;
    case 3: return Swap(v);
    case 4: return Not(v) ^ 0xC3;
    case 5: return Not(Rol3(v));
    case 6: return Rol3(Swap(v));
    case 7: return v ^ 0x2E;
    case 8: return Swap(Not(v));
    case 9: return Rol3(v) ^ 0x91;
    case 10: return Swap(v);
    default: return v ^ 0x6D;
  }
}

}  // namespace

ArchiveKey MakeArchiveKey(const char* keyString) {
  ArchiveKey key;
  // strnlen means only the first 12 characters count. An empty string falls back to the fill byte
  // just as null does.
  size_t length = keyString ? strnlen(keyString, kMaxKeyLength) : 0;
  for (size_t i = 0; i < kKeySize; ++i) {
    // A shorter string repeats cyclically. For example, "AB" feeds A, B, A, B, ... into the twelve
    // transforms.
    uint8_t base = length ? uint8_t(keyString[i % length]) : kNoKeyFill;
    key.bytes[i] = TransformKeyByte(i, base);
  }
  return key;
}

ArchiveKey FallbackArchiveKey() {
  ArchiveKey key;
  memset(key.bytes, kFallbackFill, sizeof key.bytes);
  return key;
}

// The key repeats every 12 bytes and 96 is a multiple of both 12 and 16, so a 96-byte pattern
// lined up with the buffer's first byte turns the whole job into plain word XORs that the
// compiler vectorises.
void XorWithKey(uint8_t* buffer, size_t length, uint64_t position, const ArchiveKey& key) {
  constexpr size_t kBlock = 96;
  constexpr size_t kWords = kBlock / 8;
  // Phasing the key by absolute offset lets any slice of the file be descrambled on its own. For
  // example, position 30 gives start 6, so buffer byte 0 uses key byte 6.
  size_t start = size_t(position % kKeySize);
  if (length < kBlock) {
    for (size_t i = 0; i < length; ++i) buffer[i] ^= key.bytes[(start + i) % kKeySize];
    return;
  }
  uint8_t patternBytes[kBlock];
  for (size_t i = 0; i < kBlock; ++i) patternBytes[i] = key.bytes[(start + i) % kKeySize];
  uint64_t pattern[kWords];
  // memcpy into words avoids unaligned and aliasing loads from the byte buffer.
  memcpy(pattern, patternBytes, kBlock);
  size_t done = 0;
  for (; done + kBlock <= length; done += kBlock) {
    uint64_t words[kWords];
    memcpy(words, buffer + done, kBlock);
    for (size_t w = 0; w < kWords; ++w) words[w] ^= pattern[w];
    memcpy(buffer + done, words, kBlock);
  }
  // done is a multiple of 96, which is itself a multiple of 12, so the tail keeps the same key
  // phase as the pattern's start.
  for (size_t i = done; i < length; ++i) buffer[i] ^= patternBytes[i - done];
}

size_t MakeSearchName(const char* text, SearchName* out) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  constexpr size_t kMaxLength = sizeof out->searchForm - 1;
  size_t length = 0;
  uint16_t sum = 0;
  bool tooLong = false;
  auto copy = [&](uint8_t c) {
    if (length >= kMaxLength) tooLong = true;
    else out->searchForm[length] = c;
    ++length;
    sum = uint16_t(sum + c);
  };
  // ASCII lower case is raised to upper case, while Shift-JIS pairs are copied unchanged, so their
  // second byte is never folded. The returned length counts every byte consumed, even when the
  // component is too long, so a caller can still step past it.
  while (p[length] != 0 && p[length] != '\\' && p[length] != '/') {
    uint8_t c = p[length];
    if (IsSjisLead(c) && p[length + 1] != 0) {
      copy(c);
      copy(p[length]);
    } else {
      copy(c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c);
    }
  }
  if (tooLong) {
    memset(out->searchForm, 0, 4);
    out->byteSum = 0;
    out->wordCount = 0;
    return length;
  }
  // The form is padded to whole 4-byte words with at least one zero byte. Length 5 gives 2 words
  // with 3 zero bytes, and length 8 gives 3 words with 4 zero bytes.
  out->wordCount = uint16_t((length + 4) / 4);
  memset(out->searchForm + length, 0, out->wordCount * 4u - length);
  out->byteSum = sum;
  return length;
}

bool SearchNamesEqual(const SearchName& a, const SearchName& b) {
  // The word count and byte sum are compared first as cheap filters. A name with wordCount 0 never
  // matches, not even itself.
  return a.wordCount == b.wordCount && a.byteSum == b.byteSum && a.wordCount != 0 &&
         memcmp(a.searchForm, b.searchForm, a.wordCount * 4u) == 0;
}

ArchiveHeader DecodeHeader(const uint8_t bytes[kArchiveHeaderSize]) {
  ArchiveHeader h;
  // The header is little-endian: two 16-bit fields, then five 32-bit fields at offsets 4 to 20.
  h.magic = LoadU16(bytes);
  h.version = LoadU16(bytes + 2);
  h.headerBlockSize = LoadU32(bytes + 4);
  h.dataAreaOffset = LoadU32(bytes + 8);
  h.headerBlockOffset = LoadU32(bytes + 12);
  h.fileTableOffset = LoadU32(bytes + 16);
  h.directoryTableOffset = LoadU32(bytes + 20);
  return h;
}

void EncodeHeader(const ArchiveHeader& h, uint8_t bytes[kArchiveHeaderSize]) {
  const uint32_t words[] = {h.headerBlockSize, h.dataAreaOffset, h.headerBlockOffset,
                            h.fileTableOffset, h.directoryTableOffset};
  // Mirrors DecodeHeader byte for byte, so decoding what this writes returns the same header.
  bytes[0] = uint8_t(h.magic);
  bytes[1] = uint8_t(h.magic >> 8);
  bytes[2] = uint8_t(h.version);
  bytes[3] = uint8_t(h.version >> 8);
  for (size_t w = 0; w < 5; ++w)
    for (size_t b = 0; b < 4; ++b) bytes[4 + w * 4 + b] = uint8_t(words[w] >> (8 * b));
}

}  // namespace archive
