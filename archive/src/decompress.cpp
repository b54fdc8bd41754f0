// The LZ decoder of compressed archive entries.
// Literal runs are found with memchr and copied whole; short runs and matches are copied in
// 16-byte steps where later items are sure to overwrite the excess, and exactly near the end.
#include <cstring>
#include "archive/format.h"

namespace archive {
namespace {

constexpr size_t kWildSlack = 16;

// Every item writes at least one byte for every two bytes it occupies (an escaped escape byte is
// the worst case), so this much input still to come guarantees that the following items cover
// whatever a block copy writes past the current item: the decoder writes only what items produce.
bool CoveredLater(size_t inputAfterItem) { return inputAfterItem >= 2 * kWildSlack; }

struct Match {
  size_t length;
  size_t distance;
};

// Reads the code byte's fields. Returns the bytes used after the escape, or 0 when damaged.
size_t ReadMatch(const uint8_t* in, size_t available, uint8_t escape, Match* m) {
  if (available < 2) return 0;
  uint8_t code = in[0];
  if (code > escape) --code;
  size_t used = 1;
  size_t length = code >> 3;
  if (code & 4) {
    length |= size_t(in[used++]) << 5;
  }
  size_t kind = code & 3;
  if (kind == 3 || used + kind + 1 > available) return 0;
  size_t distance = in[used];
  if (kind >= 1) distance |= size_t(in[used + 1]) << 8;
  if (kind == 2) distance |= size_t(in[used + 2]) << 16;
  m->length = length + kMinMatch;
  m->distance = distance + 1;
  return used + kind + 1;
}

// Overlapping copy with period distance: once the first distance bytes are in place, the output
// since the match's start repeats with that period, so each step can copy all of it again.
void CopyRepeating(uint8_t* out, size_t distance, size_t length) {
  if (distance == 1) {
    memset(out, out[-1], length);
    return;
  }
  memcpy(out, out - distance, distance);
  for (size_t done = distance; done < length;) {
    size_t block = done < length - done ? done : length - done;
    memcpy(out + done, out, block);
    done += block;
  }
}

void CopyMatch(uint8_t* out, size_t distance, size_t length, size_t room, size_t inputAfter) {
  if (distance >= kWildSlack && length + kWildSlack <= room && CoveredLater(inputAfter)) {
    const uint8_t* from = out - distance;
    for (size_t i = 0; i < length; i += kWildSlack) memcpy(out + i, from + i, kWildSlack);
  } else if (length <= distance) {
    memcpy(out, out - distance, length);
  } else {
    CopyRepeating(out, distance, length);
  }
}

// Literal runs between matches are mostly short: look at a few bytes before calling memchr.
const uint8_t* FindEscape(const uint8_t* in, const uint8_t* end, uint8_t escape) {
  const uint8_t* quick = end - in > 8 ? in + 8 : end;
  for (; in < quick; ++in)
    if (*in == escape) return in;
  return in < end ? static_cast<const uint8_t*>(memchr(in, escape, size_t(end - in))) : nullptr;
}

void CopyLiterals(uint8_t* out, const uint8_t* in, size_t run, size_t room, size_t available) {
  if (run == 0) return;  // the destination may be null when it holds nothing
  if (run <= kWildSlack && room >= kWildSlack && CoveredLater(available - run))
    memcpy(out, in, kWildSlack);
  else
    memcpy(out, in, run);
}

// One walk over the items for both entry points: with kWrite false nothing is written, only the
// output's length is counted and the stream checked.
template <bool kWrite>
int64_t Expand(const uint8_t* stream, size_t streamBytes, uint8_t* destination, size_t capacity) {
  if (streamBytes < kStreamHeaderSize) return -1;
  size_t streamSize = LoadU32(stream + 4);
  if (streamSize < kStreamHeaderSize || streamSize > streamBytes) return -1;
  const uint8_t escape = stream[8];
  const uint8_t* in = stream + kStreamHeaderSize;
  const uint8_t* end = stream + streamSize;
  size_t out = 0;
  while (in < end) {
    const uint8_t* stop = FindEscape(in, end, escape);
    size_t run = size_t((stop ? stop : end) - in);
    if (run > capacity - out) return -1;
    if (kWrite) CopyLiterals(destination + out, in, run, capacity - out, size_t(end - in));
    out += run;
    in += run;
    if (!stop) break;
    if (end - in < 2) return -1;
    if (in[1] == escape) {
      if (out == capacity) return -1;
      if (kWrite) destination[out] = escape;
      ++out;
      in += 2;
      continue;
    }
    Match m;
    size_t used = ReadMatch(in + 1, size_t(end - in - 1), escape, &m);
    if (used == 0 || m.distance > out || m.length > capacity - out) return -1;
    in += 1 + used;
    if (kWrite)
      CopyMatch(destination + out, m.distance, m.length, capacity - out, size_t(end - in));
    out += m.length;
  }
  return int64_t(out);
}

}  // namespace

int64_t Decompress(const uint8_t* stream, size_t streamBytes, uint8_t* destination, size_t capacity) {
  return Expand<true>(stream, streamBytes, destination, capacity);
}

int64_t DecompressedSize(const uint8_t* stream, size_t streamBytes, size_t limit) {
  return Expand<false>(stream, streamBytes, nullptr, limit);
}

}  // namespace archive
