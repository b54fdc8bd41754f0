/*
 * Tests archive::Decompress and DecompressedSize on hand-built streams and on streams from the
 * test encoder pac::CompressStream. Stream builds the nine-byte header, which holds the unpacked
 * size and the total stream size as four little-endian bytes each and then the escape byte, ahead
 * of a body. Decode first fills the destination with 0xCD, so bytes the decoder never wrote stay
 * visible. The cases cover each item form, damaged streams that must return -1, destinations of
 * exact and larger size, round trips of varied data, and a check that the encoder shrinks
 * redundant input.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "archive/format.h"
#include "lz_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Stream(uint8_t escape, const Bytes& body, uint32_t unpacked = 0) {
  Bytes s(9);
  // The size field counts the header as well, so a 3-byte body gives 12.
  uint32_t size = uint32_t(body.size() + 9);
  for (int b = 0; b < 4; ++b) {
    s[size_t(b)] = uint8_t(unpacked >> (8 * b));
    s[size_t(4 + b)] = uint8_t(size >> (8 * b));
  }
  s[8] = escape;
  for (uint8_t b : body) s.push_back(b);  // insert() trips a false GCC 12 bounds warning here
  return s;
}

Bytes Literals(size_t count, uint8_t seed = 1) {
  Bytes v(count);
  // Values stay in 0x20..0x6F, so none equals the 0x10 escape the cases use and no literal needs
  // escaping.
  for (size_t i = 0; i < count; ++i) v[i] = uint8_t(0x20 + (i * seed + i / 251) % 0x50);
  return v;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Decodes into a buffer of exactly the expected size (or capacity when given).
int64_t Decode(const Bytes& stream, Bytes* out, size_t capacity) {
  out->assign(capacity, 0xCD);
  return archive::Decompress(stream.data(), stream.size(), out->data(), out->size());
}

struct ItemCase {
  const char* what;
  uint8_t escape;
  Bytes body;
  Bytes expected;
};

// Each expected buffer is the body's literals followed by the match the case name describes; where
// the distance is shorter than the length, as in the distance-1 and distance-2 cases, the copy
// reads bytes it has just written.
std::vector<ItemCase> ItemCases() {
  // Literal runs of 300 and 70000 bytes put the match source far enough back to need the two- and
  // three-byte distance forms.
  const Bytes l300 = Literals(300), l70000 = Literals(70000, 3);
  // The 8196 bytes are one literal followed by an 8195-byte match.
  Bytes repeated8196(8196, 'z');
  return {
      {"escape twice is the escape byte", 0x10, {0x10, 0x10}, {0x10}},
      {"code above the escape is one less: length 6, one-byte distance", 0x10,
       {'A', 'B', 'C', 'D', 0x10, 0x11, 0x03}, {'A', 'B', 'C', 'D', 'A', 'B', 'C', 'D', 'A', 'B'}},
      {"distance 1 length 4 repeats the last byte", 0x10, {'q', 0x10, 0x00, 0x00},
       {'q', 'q', 'q', 'q', 'q'}},
      {"distance 1 length 6", 0x10, {'r', 0x10, 0x11, 0x00}, Bytes(7, 'r')},
      {"distance 2 length 9 repeats a pair", 0x10, {'a', 'b', 0x10, 0x11 + 0x18, 0x01},
       {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
      {"longest match: upper bits 31 and extension 0xFF", 0x10, {'z', 0x10, 0xFD, 0xFF, 0x00},
       repeated8196},
      {"escape 0: every code is stored one higher", 0x00, {'q', 0x00, 0x01, 0x00}, Bytes(5, 'q')},
      {"escape 0xFF: no code is above it", 0xFF, {'q', 0xFF, 0x00, 0x00, 0xFF, 0xFF},
       {'q', 'q', 'q', 'q', 'q', 0xFF}},
      {"two-byte distance", 0x10, Join(l300, {0x10, 0x01, 0x2B, 0x01}),
       Join(l300, Bytes(l300.begin(), l300.begin() + 4))},
      {"three-byte distance", 0x10, Join(l70000, {0x10, 0x02, 0x6F, 0x11, 0x01}),
       Join(l70000, Bytes(l70000.begin(), l70000.begin() + 4))},
      {"empty body", 0x10, {}, {}},
  };
}

TEST(Decompress, EveryKindOfItem) {
  for (const ItemCase& c : ItemCases()) {
    SCOPED_TRACE(c.what);
    // The header's unpacked size is set to the expected length, and the destination is sized to it
    // exactly.
    Bytes stream = Stream(c.escape, c.body, uint32_t(c.expected.size())), out;
    EXPECT_EQ(Decode(stream, &out, c.expected.size()), int64_t(c.expected.size()));
    EXPECT_EQ(out, c.expected);
    // DecompressedSize must agree with the full decode in every case.
    EXPECT_EQ(archive::DecompressedSize(stream.data(), stream.size(), c.expected.size()),
              int64_t(c.expected.size()));
  }
}

TEST(Decompress, DamagedStreamsStopSafely) {
  struct Damaged {
    const char* what;
    Bytes stream;
    size_t capacity;
  };
  // Each stream is cut short or altered so that decoding would read past the body, copy from
  // before the output's start, or write past the capacity; both calls must return -1 rather than
  // partial output.
  const Damaged cases[] = {
      {"body ends right after the escape", Stream(0x10, {'a', 0x10}), 16},
      {"body ends inside the distance field", Stream(0x10, {'a', 'b', 0x10, 0x01, 0x00}), 16},
      {"body ends before the length extension", Stream(0x10, {'a', 0x10, 0x04}), 16},
      {"a match as the first item", Stream(0x10, {0x10, 0x00, 0x00}), 16},
      {"distance reaching before the start", Stream(0x10, {'a', 'b', 0x10, 0x00, 0x02}), 16},
      {"distance code 3", Stream(0x10, {'a', 0x10, 0x03, 0x00, 0x00, 0x00}), 16},
      {"literals beyond the destination", Stream(0x10, {'a', 'b', 'c'}), 2},
      {"escaped literal beyond the destination", Stream(0x10, {'a', 0x10, 0x10}), 1},
      {"match beyond the destination", Stream(0x10, {'a', 0x10, 0x00, 0x00}), 4},
      {"stream size above the bytes held", Bytes{0, 0, 0, 0, 200, 0, 0, 0, 0x10, 'a'}, 16},
      {"stream size below its header", Bytes{0, 0, 0, 0, 8, 0, 0, 0, 0x10, 'a'}, 16},
      {"shorter than a header", Bytes{1, 0, 0}, 16},
  };
  for (const Damaged& c : cases) {
    Bytes out;
    EXPECT_EQ(Decode(c.stream, &out, c.capacity), -1) << c.what;
    EXPECT_EQ(archive::DecompressedSize(c.stream.data(), c.stream.size(), c.capacity), -1) << c.what;
  }
}

TEST(Decompress, FewerItemsLeaveTheRestOfTheDestinationUnwritten) {
  Bytes out;
  // The header claims 10 bytes but the body yields 3, and the return is the count actually
  // written, not the header's size.
  EXPECT_EQ(Decode(Stream(0x10, {'a', 'b', 'c'}, 10), &out, 10), 3);
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c', 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD}));
}

// A destination larger than the output keeps every byte after it: the fast block copies never run
// past the last item, whatever room the destination has.
TEST(Decompress, WritesNothingPastTheLastItemOfALargerDestination) {
  struct Case {
    const char* what;
    Bytes stream;
    Bytes expected;
  };
  const Bytes abc = {'a', 'b', 'c'}, l20 = Literals(20), l40 = Literals(40);
  std::string text;
  // Repetitive lines give the encoder something to work on in the last case.
  for (int i = 0; i < 300; ++i) text += "hit " + std::to_string(i * 7 % 113) + " guard\r\n";
  const Bytes textBytes(text.begin(), text.end());
  const Case cases[] = {
      {"a short literal run, then escaped literals", Stream(0x10, Join(abc, Bytes(14, 0x10))),
       Join(abc, Bytes(7, 0x10))},
      {"the last item is a 5-byte match from 16 back", Stream(0x10, Join(l20, {0x10, 0x08, 0x0F})),
       Join(l20, Bytes(l20.begin() + 4, l20.begin() + 9))},
      {"the last item is a 20-byte match from 32 back", Stream(0x10, Join(l40, {0x10, 0x81, 0x1F})),
       Join(l40, Bytes(l40.begin() + 8, l40.begin() + 28))},
      {"a short literal run ends the stream after a match",
       Stream(0x10, Join(Join(l20, {0x10, 0x08, 0x0F}), abc)),
       Join(Join(l20, Bytes(l20.begin() + 4, l20.begin() + 9)), abc)},
      {"our encoder's stream of text", pac::CompressStream(textBytes.data(), textBytes.size()),
       textBytes},
  };
  // The 64 guard bytes past the output must still hold 0xCD after decoding.
  constexpr size_t kSlack = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t size = c.expected.size();
    Bytes out;
    // The decoder returns the output length, not the destination's capacity.
    EXPECT_EQ(Decode(c.stream, &out, size + kSlack), int64_t(size));
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + long(size)) == c.expected);
    EXPECT_EQ(Bytes(out.begin() + long(size), out.end()), Bytes(kSlack, 0xCD));
  }
}

TEST(Decompress, EmptyDestinationMayBeNull) {
  Bytes empty = Stream(0x10, {}), escapes = Stream(0x10, {0x10, 0x10}), item = Stream(0x10, {0x10});
  // With a null destination of size zero only an empty body succeeds; an escaped literal fails for
  // lack of room, and a lone escape fails as an incomplete item.
  EXPECT_EQ(archive::Decompress(empty.data(), empty.size(), nullptr, 0), 0);
  EXPECT_EQ(archive::Decompress(escapes.data(), escapes.size(), nullptr, 0), -1);
  EXPECT_EQ(archive::Decompress(item.data(), item.size(), nullptr, 0), -1);
}

TEST(Decompress, ReadsOnlyStreamSizeBytesOfALargerBuffer) {
  // The header's stream size covers only the literal; if the extra escape byte were read, the
  // decode would fail as a body ending right after the escape.
  Bytes stream = Join(Stream(0x10, {'x'}), {0x10});  // a trailing escape past the stream's end
  Bytes out;
  EXPECT_EQ(Decode(stream, &out, 1), 1);
}

Bytes RandomBytes(size_t size, uint32_t seed) {
  // Fixed seeds keep the inputs identical on every run.
  std::mt19937 rng(seed);
  Bytes v(size);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

std::vector<std::pair<std::string, Bytes>> RoundTripInputs() {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i)
    text += "frame " + std::to_string(i % 977) + " hits for " + std::to_string(i * 31 % 2500) + "\r\n";
  Bytes block = RandomBytes(5000, 7), far;
  // The same 5000-byte block follows random gaps of 70000, 1070000 and 2070000 bytes, so its
  // second copy starts 75000 bytes after the first and its third 1075000 bytes after the second.
  for (int i = 0; i < 3; ++i) {
    far = Join(far, block);
    far = Join(far, RandomBytes(size_t(70000 + i * 1000000), uint32_t(i)));
  }
  Bytes allValues;
  // Alternating rising and falling runs put each of the 256 byte values into the data 400 times.
  for (int r = 0; r < 400; ++r)
    for (int v = 0; v < 256; ++v) allValues.push_back(uint8_t(r % 2 ? v : 255 - v));
  return {{"empty", {}},
          {"one byte", {42}},
          {"zeros", Bytes(300000, 0)},
          {"random", RandomBytes(100000, 1)},
          {"text", Bytes(text.begin(), text.end())},
          {"repeats at long distances", far},
          {"every byte value equally often", allValues},
          {"long runs of the escape byte", Join(Bytes(20000, 0xFF), Bytes(9000, 0x00))}};
}

TEST(Decompress, ReadsBackWhatOurEncoderWrites) {
  for (const auto& [what, data] : RoundTripInputs()) {
    SCOPED_TRACE(what);
    Bytes stream = pac::CompressStream(data.data(), data.size()), out;
    // The encoder writes the same header layout, with the unpacked size first and the total stream
    // size second.
    ASSERT_GE(stream.size(), archive::kStreamHeaderSize);
    EXPECT_EQ(archive::LoadU32(stream.data()), data.size());
    EXPECT_EQ(archive::LoadU32(stream.data() + 4), stream.size());
    EXPECT_EQ(Decode(stream, &out, data.size()), int64_t(data.size()));
    EXPECT_TRUE(out == data);
  }
}

TEST(Decompress, EncoderCompressesRedundantData) {
  Bytes zeros(300000, 0);
  // 300000 zero bytes must shrink below 300, a ratio of over 1000 to 1.
  EXPECT_LT(pac::CompressStream(zeros.data(), zeros.size()).size(), 300u);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Nerevi Velka Qoru System ";
  // The repeated 25-byte phrase makes 50000 bytes, which must compress to less than a twentieth of
  // that.
  EXPECT_LT(pac::CompressStream(reinterpret_cast<const uint8_t*>(text.data()), text.size()).size(),
            text.size() / 20);
}

}  // namespace
