// Hash-chain LZ77 with one step of lazy matching. The escape byte is the rarest byte of the
// input, so literals almost never cost two bytes.
#include "lz_encode.h"
#include <algorithm>
#include <cstring>
#include "archive/format.h"

namespace pac {
namespace {

// The hash table has 2^16 heads, and matches reach back at most one window of 1 MiB.
constexpr int kHashBits = 16;
constexpr size_t kWindow = size_t(1) << 20;
// Each search follows at most 48 chain links and stops early once a match reaches 256 bytes.
constexpr int kChainDepth = 48;
constexpr size_t kGoodEnough = 256;
constexpr uint32_t kNone = UINT32_MAX;  // inputs stay below 4 GiB, so no position takes this value

// The escape is the least frequent byte value; ties go to the lowest value, so empty input gives
// 0.
uint8_t RarestByte(const uint8_t* data, size_t size) {
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  return uint8_t(std::min_element(counts, counts + 256) - counts);
}

// Bytes a match of this distance costs, without the length extension.
size_t MatchCost(size_t distance) { return distance <= 0x100 ? 3 : distance <= 0x10000 ? 4 : 5; }

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

class Encoder {
 public:
  Encoder(const uint8_t* data, size_t size)
      : data_(data),
        size_(size),
        head_(size_t(1) << kHashBits, kNone),
        prev_(std::min(size, kWindow), kNone) {
    escape_ = RarestByte(data, size);
    out_.resize(archive::kStreamHeaderSize);
  }

  // Lazy matching: after finding a match at pos, it also looks at pos + 1, and if that match is
  // longer by at least two bytes, pos goes out as a literal and the longer match is taken on the
  // next pass.
  std::vector<uint8_t> Run() {
    size_t pos = 0;
    while (pos < size_) {
      Match here = Find(pos);
      if (here.length && pos + 1 < size_) {
        // Inserting pos first lets the search from pos + 1 match against pos itself.
        Insert(pos);
        Match next = Find(pos + 1);
        if (next.length > here.length + 1) {
          Literal(data_[pos++]);
          continue;
        }
        EmitMatch(here);
        // Positions covered by the match are hashed too, so later searches can reach them.
        for (size_t i = pos + 1; i < pos + here.length; ++i) Insert(i);
        pos += here.length;
      } else if (here.length) {
        EmitMatch(here);
        pos += here.length;
      } else {
        Insert(pos);
        Literal(data_[pos++]);
      }
    }
    StoreHeader();
    return std::move(out_);
  }

 private:
  uint32_t Hash(size_t pos) const {
    uint32_t v;
    memcpy(&v, data_ + pos, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  void Insert(size_t pos) {
    // next_insert_ stops a position from being linked twice, since the lazy step can insert pos
    // before the loop comes back to it.
    if (pos + archive::kMinMatch > size_ || pos < next_insert_) return;
    next_insert_ = pos + 1;
    uint32_t h = Hash(pos);
    prev_[pos % kWindow] = head_[h];
    head_[h] = uint32_t(pos);
  }

  Match Find(size_t pos) const {
    Match best;
    if (pos + archive::kMinMatch > size_) return best;
    size_t limit = std::min(archive::kMaxMatch, size_ - pos);
    uint32_t candidate = head_[Hash(pos)];
    // Right after Insert(pos) the head is pos itself, which is skipped.
    if (candidate == pos) candidate = prev_[pos % kWindow];
    for (int depth = 0; depth < kChainDepth && candidate != kNone; ++depth) {
      size_t distance = pos - candidate;
      if (distance > kWindow - 1) break;
      size_t length = 0;
      while (length < limit && data_[candidate + length] == data_[pos + length]) ++length;
      // A match must be longer than its cost to pay off: at distance 300 it costs four bytes, so
      // it needs at least five.
      if (length > best.length && length > MatchCost(distance)) {
        best = {length, distance};
        if (length >= kGoodEnough || length == limit) break;
      }
      uint32_t older = prev_[candidate % kWindow];
      // The chain is a ring of one window, so a link that does not point further back means the
      // slot now belongs to a newer position.
      if (older == kNone || older >= candidate) break;  // the slot was reused by a newer position
      candidate = older;
    }
    return best;
  }

  void Literal(uint8_t b) {
    out_.push_back(b);
    // A literal escape byte is written twice, which the decoder reads as that byte.
    if (b == escape_) out_.push_back(b);
  }

  void EmitMatch(const Match& m) {
    size_t extra = m.length - archive::kMinMatch;
    size_t field = m.distance - 1;
    size_t kind = field < 0x100 ? 0 : field < 0x10000 ? 1 : 2;
    // The code packs the low five bits of the extra length, a bit for a further length byte, and
    // the distance byte count minus one; its largest value is 254.
    uint8_t code = uint8_t((extra & 31) << 3 | (extra >= 32 ? 4 : 0) | kind);
    out_.push_back(escape_);
    // Codes at or above the escape are shifted up by one, so a code byte never equals the escape
    // and cannot be taken for a doubled literal; with escape 0x41, code 0x41 is sent as 0x42.
    out_.push_back(code >= escape_ ? uint8_t(code + 1) : code);
    if (extra >= 32) out_.push_back(uint8_t(extra >> 5));
    for (size_t b = 0; b <= kind; ++b) out_.push_back(uint8_t(field >> (8 * b)));
  }

  void StoreHeader() {
    // The header holds the input size and the whole stream size (header included), little-endian,
    // then the escape byte.
    const uint32_t words[2] = {uint32_t(size_), uint32_t(out_.size())};
    for (size_t w = 0; w < 2; ++w)
      for (size_t b = 0; b < 4; ++b) out_[w * 4 + b] = uint8_t(words[w] >> (8 * b));
    out_[8] = escape_;
  }

  const uint8_t* data_;
  size_t size_;
  uint8_t escape_;
  size_t next_insert_ = 0;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> prev_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> CompressStream(const uint8_t* data, size_t size) {
  // Returning an empty stream tells the caller that this input cannot be compressed.
  if (uint64_t(size) >= (uint64_t(1) << 32)) return {};
  return Encoder(data, size).Run();
}

}  // namespace pac
