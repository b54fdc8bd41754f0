// Per-pixel colour math of the blend modes, in 8-bit integers on 0x00RRGGBB words.
// Red and blue travel together in one word, green alone, so each blend costs few multiplies.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIT_BLEND_VECTOR 1
#endif

namespace kit::blend {

// Mode slots in dispatch order: none, alpha, add, inverse multiply, complement, multiply.
constexpr int kNone = 0, kAlpha = 1, kAdd = 2, kInvMul = 3, kComplement = 4, kMultiply = 5;
constexpr int kSlotCount = 6;

[[gnu::always_inline]] inline uint32_t Div255(uint32_t x) {  // round(x / 255) for x <= 65025
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// round((d * (255 - a) + s * a) / 255) per channel, towards one colour s by one amount a: the
// products of s are taken once for a whole run.
struct LerpTowards {
  uint32_t ia, rbPart, gPart;
  LerpTowards(uint32_t s, uint32_t a)
      : ia(255 - a), rbPart((s & 0xFF00FF) * a + 0x800080), gPart((s & 0x00FF00) * a + 0x008000) {}
  [[gnu::always_inline]] uint32_t operator()(uint32_t d) const {
    uint32_t rb = (d & 0xFF00FF) * ia + rbPart;
    uint32_t g = (d & 0x00FF00) * ia + gPart;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb | g;
  }
};

[[gnu::always_inline]] inline uint32_t Lerp(uint32_t d, uint32_t s, uint32_t a) {
  return LerpTowards(s, a)(d);
}

// round(x * a / 255) per channel.
[[gnu::always_inline]] inline uint32_t Scale(uint32_t x, uint32_t a) { return Lerp(0, x, a); }

// round(x * y / 255) per channel, each channel with its own factor.
[[gnu::always_inline]] inline uint32_t Mul(uint32_t x, uint32_t y) {
  return Div255((x >> 16 & 0xFF) * (y >> 16 & 0xFF)) << 16 |
         Div255((x >> 8 & 0xFF) * (y >> 8 & 0xFF)) << 8 | Div255((x & 0xFF) * (y & 0xFF));
}

// min(255, x + y) per channel.
[[gnu::always_inline]] inline uint32_t AddSaturated(uint32_t x, uint32_t y) {
  uint32_t rb = (x & 0xFF00FF) + (y & 0xFF00FF);
  uint32_t g = (x & 0x00FF00) + (y & 0x00FF00);
  rb |= ((rb & 0x1000100) >> 8) * 0xFF;
  g |= ((g & 0x10000) >> 8) * 0xFF;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// d = screen, s = source colour (brightness applied), a = effective opacity 0..255.
template <int Slot>
[[gnu::always_inline]] inline uint32_t Apply(uint32_t d, uint32_t s, uint32_t a) {
  if constexpr (Slot == kNone || Slot == kAlpha) return Lerp(d, s, a);
  if constexpr (Slot == kAdd) return AddSaturated(d, Scale(s, a));
  if constexpr (Slot == kInvMul) return Lerp(d, Mul(s, ~d & 0xFFFFFF), a);
  if constexpr (Slot == kComplement) return Lerp(d, ~s & 0xFFFFFF, a);
  if constexpr (Slot == kMultiply) return Mul(d, Lerp(0xFFFFFF, s, a));
  return d;
}

#ifdef KIT_BLEND_VECTOR

// The same math on 16-bit lanes: one pixel is four lanes (blue, green, red, spare), so every
// product stays below 65536 and the results match the word versions above bit for bit.
namespace vec {

using V = __m128i;

[[gnu::always_inline]] inline V Splat(int value) { return _mm_set1_epi16(short(value)); }

// (y + (y >> 8)) >> 8 equals (y * 257) >> 16 for every whole y, and y stays below 65536.
[[gnu::always_inline]] inline V Div255(V x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, Splat(128)), Splat(257));
}

[[gnu::always_inline]] inline V Mul(V x, V y) { return Div255(_mm_mullo_epi16(x, y)); }

// d (255 - a) + s a as 255 d + (s - d) a: the lanes wrap on the way, but the sum lies in
// 0..65025, so it comes out whole.
[[gnu::always_inline]] inline V Lerp(V d, V s, V a) {
  const V d255 = _mm_sub_epi16(_mm_slli_epi16(d, 8), d);
  return Div255(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(s, d), a)));
}

template <int Slot>
[[gnu::always_inline]] inline V Apply(V d, V s, V a) {
  const V full = Splat(255);
  if constexpr (Slot == kNone || Slot == kAlpha) return Lerp(d, s, a);
  if constexpr (Slot == kAdd) return _mm_min_epi16(_mm_add_epi16(d, Mul(s, a)), full);
  if constexpr (Slot == kInvMul) return Lerp(d, Mul(s, _mm_sub_epi16(full, d)), a);
  if constexpr (Slot == kComplement) return Lerp(d, _mm_sub_epi16(full, s), a);
  if constexpr (Slot == kMultiply) return Mul(d, Lerp(full, s, a));
  return d;
}

// Pixels 0-1 and 2-3 of four 0x00RRGGBB words widened to lanes, and back.
[[gnu::always_inline]] inline V Low(V x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }
[[gnu::always_inline]] inline V High(V x) { return _mm_unpackhi_epi8(x, _mm_setzero_si128()); }
[[gnu::always_inline]] inline V Narrow(V low, V high) {
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0xFFFFFF));
}

// Each pixel's spare lane (its alpha, in a widened texel) copied to its other three lanes.
[[gnu::always_inline]] inline V SpreadAlpha(V x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Where mask is set, from `a`; elsewhere from `b`.
[[gnu::always_inline]] inline V Select(V mask, V a, V b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace vec
#endif

}  // namespace kit::blend
