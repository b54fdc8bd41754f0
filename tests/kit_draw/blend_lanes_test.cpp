// The 16-bit lane math of the vector spans against the word math, over every input it takes.
#include <gtest/gtest.h>

#include <cstdint>

#include "blend.h"

#ifdef KIT_BLEND_VECTOR
namespace kit_draw_test {
namespace {

using namespace kit::blend;

// _mm_store_si128 needs a 16-byte aligned destination, hence alignas. The array then gives plain
// access to lane i.
uint16_t Lane(__m128i x, int i) {
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return lanes[i];
}

TEST(BlendLanesTest, DivisionRoundsLikeTheWordMathOverItsWholeRange) {
  // 255 * 255 is the largest product of two channel values, so every input Div255 can get is
  // checked. For example, x = 127 gives (254 + 255) / 510 = 0 and x = 128 gives 1.
  for (uint32_t x = 0; x <= 255 * 255; ++x) {
    const uint32_t lane = Lane(vec::Div255(vec::Splat(int(x))), 0);
    ASSERT_EQ(lane, Div255(x)) << x;
    ASSERT_EQ(lane, (2 * x + 255) / 510) << x;  // round(x / 255), halves up
  }
}

// Every (screen, source, amount) channel triple, eight sources at a time, through each mode.
TEST(BlendLanesTest, EveryModeMatchesTheWordMathOnEveryChannelValue) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t d = 0; d < 256; ++d) {
      // Eight consecutive source values fill the eight lanes, so 32 steps cover 0..255 for each
      // screen and amount pair.
      for (uint32_t s0 = 0; s0 < 256; s0 += 8) {
        const __m128i s =
            _mm_setr_epi16(short(s0), short(s0 + 1), short(s0 + 2), short(s0 + 3), short(s0 + 4),
                           short(s0 + 5), short(s0 + 6), short(s0 + 7));
        const __m128i wideD = vec::Splat(int(d)), wideA = vec::Splat(int(a));
        const __m128i got[] = {
            vec::Apply<kAlpha>(wideD, s, wideA), vec::Apply<kAdd>(wideD, s, wideA),
            vec::Apply<kInvMul>(wideD, s, wideA), vec::Apply<kComplement>(wideD, s, wideA),
            vec::Apply<kMultiply>(wideD, s, wideA)};
        for (int i = 0; i < 8; ++i) {
          const uint32_t sc = s0 + uint32_t(i);
          const uint32_t want[] = {Apply<kAlpha>(d, sc, a), Apply<kAdd>(d, sc, a),
                                   Apply<kInvMul>(d, sc, a), Apply<kComplement>(d, sc, a),
                                   Apply<kMultiply>(d, sc, a)};
          for (int m = 0; m < 5; ++m) {
            // Only the low byte of the word result is compared, since a lane must hold a channel
            // value.
            ASSERT_EQ(Lane(got[m], i), want[m] & 0xFF)
                << "mode slot " << m + 1 << " d " << d << " s " << sc << " a " << a;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kit_draw_test
#endif
