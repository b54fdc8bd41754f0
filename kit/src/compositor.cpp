// The software compositor: every picture draw maps destination pixel centres back into the
// picture through one affine transform (nearest sampling), so a picture and its depth mask cover
// exactly the same pixels whatever the scale, angle or mirror.
#include "compositor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "blend.h"
#include "kit/draw.h"
#include "surface.h"

namespace kit {
namespace {

using picture::Picture;

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;
constexpr int64_t kOne = int64_t{1} << 32;  // fixed point: 32 fraction bits
// Added to every mapped position so a pixel centre that lands exactly on a texel boundary picks
// the texel after it, as exact arithmetic would, despite rounding in the steps (far below this).
constexpr int64_t kNudge = kOne >> 20;

struct Box {
  int x0, y0, x1, y1;  // right and bottom exclusive
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

constexpr Box kScreen{0, 0, kW, kH};
constexpr Box kNothing{0, 0, 0, 0};

Box Intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box Union(Box a, Box b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Covers(Box outer, Box inner) {
  return inner.Empty() || (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
                           outer.y1 >= inner.y1);
}

enum DepthUse { kNoTest, kTestOnly, kTestAndWrite, kDepthUseCount };

struct State {
  int slot = blend::kNone;
  uint32_t param = 255;
  uint32_t brightness = 0xFFFFFF;
  bool depthTest = false;
  bool depthWrite = false;
  float depthValue = 1.0f;
  // Outside this box the depth buffer holds exactly 0.0. A depth-tested draw at a positive value
  // skips it and a zero box need not rewrite it: a full-screen flash costs its sprite's size.
  Box nonZero = kScreen;
} g_state;

DepthUse CurrentDepthUse() {
  if (!g_state.depthTest) return kNoTest;
  return g_state.depthWrite ? kTestAndWrite : kTestOnly;
}

// Restricts a draw to where it can change anything and notes the depth it writes.
Box PrepareDepth(Box box) {
  if (g_state.depthTest && g_state.depthValue > 0.0f) box = Intersect(box, g_state.nonZero);
  if (g_state.depthTest && g_state.depthWrite && g_state.depthValue != 0.0f && !box.Empty()) {
    g_state.nonZero = Union(g_state.nonZero, box);
  }
  return box;
}

// Notes a depth-only write of `value` over (part of) `box`; returns the part that still needs
// writing: a zero box over every non-zero depth only has to clear what was non-zero.
Box NoteDepthWritten(Box box, float value) {
  if (value != 0.0f) {
    g_state.nonZero = Union(g_state.nonZero, box);
    return box;
  }
  if (!Covers(box, g_state.nonZero)) return box;
  const Box stale = g_state.nonZero;
  g_state.nonZero = kNothing;
  return stale;
}

// ---- spans: one destination row run each ------------------------------------------------------

// Off only in tests, which hold the vector spans to the plain per-pixel ones.
bool g_vectorSpans = true;

struct Pen {
  uint32_t brightness;
  uint32_t param;
  float depthValue;
};

struct PictureRun {
  uint32_t* colour;
  float* depth;
  int count;
  const uint32_t* pixels;
  int width;
  int64_t u, v, du, dv;  // picture position of the first pixel centre and its step, fixed point
};

// The texels a run reads, pixel by pixel and four at a time: unscaled, unrotated runs (plain and
// mirrored draws, text, glyphs) read one picture row in order or in reverse.
struct Forward {
  const uint32_t* row;
  uint32_t At(int i) const { return row[i]; }
#ifdef KIT_BLEND_VECTOR
  __m128i Four(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)); }
#endif
};

struct Backward {
  const uint32_t* row;
  uint32_t At(int i) const { return row[-i]; }
#ifdef KIT_BLEND_VECTOR
  __m128i Four(int i) const {
    const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row - i - 3));
    return _mm_shuffle_epi32(ahead, 0x1B);
  }
#endif
};

struct Mapped {
  const uint32_t* pixels;
  int64_t width, u, v, du, dv;
  uint32_t At(int i) const { return pixels[((v + i * dv) >> 32) * width + ((u + i * du) >> 32)]; }
#ifdef KIT_BLEND_VECTOR
  __m128i Four(int i) const {
    return _mm_setr_epi32(int(At(i)), int(At(i + 1)), int(At(i + 2)), int(At(i + 3)));
  }
#endif
};

// How many steps from (u, v), at least one, read texels of one picture row one after another
// in the direction of du: the column drifts against whole steps by du -+ one, the row by dv, and
// the run reads in order until either drift crosses a texel boundary.
int64_t StepsInOrder(int64_t u, int64_t v, int64_t du, int64_t dv, int64_t count) {
  int64_t steps = count;
  auto within = [&](int64_t fraction, int64_t drift) {
    if (drift > 0) steps = std::min(steps, (kOne - 1 - fraction) / drift + 1);
    if (drift < 0) steps = std::min(steps, fraction / -drift + 1);
  };
  within(u & (kOne - 1), du - (du > 0 ? kOne : -kOne));
  within(v & (kOne - 1), dv);
  return steps;
}

// Unscaled, barely turned draws (the loading screen's flickering light) read long stretches of
// a row in order; anything further from a whole step reads texel by texel.
bool NearlyWhole(int64_t du, int64_t dv) {
  constexpr int64_t kDrift = kOne / 16;
  return std::abs(std::abs(du) - kOne) <= kDrift && std::abs(dv) <= kDrift;
}

// Calls visit(piece, texels) over the run: one piece for unscaled, unrotated runs (plain and
// mirrored draws, text, glyphs) and for runs mapped texel by texel, several for runs that are
// nearly whole steps. The per-pixel reference spans take no pieces.
template <class Visit>
void WithTexels(const PictureRun& run, Visit&& visit) {
  auto inOrder = [&](const PictureRun& piece) {
    const uint32_t* row = piece.pixels + (piece.v >> 32) * piece.width + (piece.u >> 32);
    if (piece.du > 0) {
      visit(piece, Forward{row});
    } else {
      visit(piece, Backward{row});
    }
  };
  if (run.dv == 0 && (run.du == kOne || run.du == -kOne)) return inOrder(run);
  if (!g_vectorSpans || !NearlyWhole(run.du, run.dv)) {
    return visit(run, Mapped{run.pixels, run.width, run.u, run.v, run.du, run.dv});
  }
  PictureRun piece = run;
  for (int done = 0; done < run.count; done += piece.count) {
    piece.colour = run.colour != nullptr ? run.colour + done : nullptr;
    piece.depth = run.depth + done;
    piece.u = run.u + done * run.du;
    piece.v = run.v + done * run.dv;
    piece.count = int(StepsInOrder(piece.u, piece.v, run.du, run.dv, run.count - done));
    inOrder(piece);
  }
}

template <int Slot, int Depth, bool Bright, bool Alpha>
[[gnu::always_inline]] inline void Shade(uint32_t& colour, float& depth, uint32_t texel,
                                         const Pen& pen) {
  const uint32_t alpha = Alpha ? texel >> 24 : 255;
  if (Alpha && alpha == 0) return;
  if (Depth != kNoTest && !(pen.depthValue <= depth)) return;
  uint32_t source = texel & 0xFFFFFF;
  if (Bright) source = blend::Mul(source, pen.brightness);
  const uint32_t a = Slot == blend::kNone ? alpha : blend::Div255(alpha * pen.param);
  if (Slot <= blend::kAlpha && a == 255) {
    colour = source;
  } else {
    colour = blend::Apply<Slot>(colour, source, a);
  }
  if (Depth == kTestAndWrite) depth = pen.depthValue;
}

#ifdef KIT_BLEND_VECTOR

struct VectorPen {
  __m128i brightness, param;
  __m128 depthValue;
  explicit VectorPen(const Pen& pen)
      : brightness(blend::vec::Low(_mm_set1_epi32(int(pen.brightness)))),
        param(blend::vec::Splat(int(pen.param))),
        depthValue(_mm_set1_ps(pen.depthValue)) {}
};

// Lanes of the pixels that stay as they are: a failed depth test (a NaN fails too).
template <int Depth>
[[gnu::always_inline]] inline __m128i DepthFails(__m128 depths, __m128 value) {
  if (Depth == kNoTest) return _mm_setzero_si128();
  return _mm_castps_si128(_mm_cmpnle_ps(value, depths));
}

template <int Depth>
[[gnu::always_inline]] inline void WriteDepth(float* depth, __m128i keep, __m128 depths,
                                              __m128 value) {
  if (Depth != kTestAndWrite) return;
  const __m128 mask = _mm_castsi128_ps(keep);
  _mm_storeu_ps(depth, _mm_or_ps(_mm_and_ps(mask, depths), _mm_andnot_ps(mask, value)));
}

// Two widened pixels of the screen and the picture blended.
template <int Slot, bool Bright, bool Alpha>
[[gnu::always_inline]] inline __m128i ShadeTwo(__m128i d, __m128i texel, const VectorPen& pen) {
  using namespace blend::vec;
  const __m128i source = Bright ? Mul(texel, pen.brightness) : texel;
  if constexpr (Slot == blend::kNone && !Alpha) return source;
  __m128i a = Slot == blend::kNone ? Splat(255) : pen.param;
  if constexpr (Alpha) {
    const __m128i alpha = SpreadAlpha(texel);
    a = Slot == blend::kNone ? alpha : Div255(_mm_mullo_epi16(alpha, pen.param));
  }
  return Apply<Slot>(d, source, a);
}

[[gnu::always_inline]] inline bool AllSolid(__m128i texel) {
  const __m128i solid = _mm_cmpeq_epi32(_mm_srli_epi32(texel, 24), _mm_set1_epi32(255));
  return _mm_movemask_epi8(solid) == 0xFFFF;
}

template <int Slot, bool Bright, bool Alpha>
[[gnu::always_inline]] inline __m128i BlendFour(__m128i d, __m128i texel, const VectorPen& pen) {
  using namespace blend::vec;
  if constexpr (Slot == blend::kNone && !Bright && !Alpha) {
    return _mm_and_si128(texel, _mm_set1_epi32(0xFFFFFF));
  }
  return Narrow(ShadeTwo<Slot, Bright, Alpha>(Low(d), Low(texel), pen),
                ShadeTwo<Slot, Bright, Alpha>(High(d), High(texel), pen));
}

template <int Slot, int Depth, bool Bright, bool Alpha>
[[gnu::always_inline]] inline void ShadeFour(uint32_t* colour, float* depth, __m128i texel,
                                             const VectorPen& pen) {
  using namespace blend::vec;
  const __m128 depths = Depth == kNoTest ? _mm_setzero_ps() : _mm_loadu_ps(depth);
  __m128i keep = DepthFails<Depth>(depths, pen.depthValue);
  if (Alpha) keep = _mm_or_si128(keep, _mm_cmpeq_epi32(_mm_srli_epi32(texel, 24), V{}));
  if ((Alpha || Depth != kNoTest) && _mm_movemask_epi8(keep) == 0xFFFF) return;
  __m128i* const at = reinterpret_cast<__m128i*>(colour);
  const __m128i d = _mm_loadu_si128(at);
  // A sprite's body blends as an opaque picture does.
  const __m128i out = Alpha && AllSolid(texel) ? BlendFour<Slot, Bright, false>(d, texel, pen)
                                               : BlendFour<Slot, Bright, Alpha>(d, texel, pen);
  _mm_storeu_si128(at, Select(keep, d, out));
  WriteDepth<Depth>(depth, keep, depths, pen.depthValue);
}

#endif

template <int Slot, int Depth, bool Bright, bool Alpha, class Texels>
[[gnu::always_inline]] inline void ShadeRun(const PictureRun& run, const Texels& texels,
                                            const Pen& pen) {
  uint32_t* const colour = run.colour;
  float* const depth = run.depth;
  const int count = run.count;
  int i = 0;
#ifdef KIT_BLEND_VECTOR
  if (g_vectorSpans) {
    const VectorPen wide(pen);
    for (; i + 4 <= count; i += 4) {
      ShadeFour<Slot, Depth, Bright, Alpha>(colour + i, depth + i, texels.Four(i), wide);
    }
  }
#endif
  for (; i < count; ++i) Shade<Slot, Depth, Bright, Alpha>(colour[i], depth[i], texels.At(i), pen);
}

template <int Slot, int Depth, bool Bright, bool Alpha>
void PictureSpan(const PictureRun& run, const Pen& pen) {
  const Pen local = pen;
  WithTexels(run, [&](const PictureRun& piece, const auto& texels) {
    ShadeRun<Slot, Depth, Bright, Alpha>(piece, texels, local);
  });
}

struct FillRun {
  uint32_t* colour;
  float* depth;
  int count;
};

template <int Depth, class Op>
[[gnu::always_inline]] inline void FillWith(const FillRun& run, int from, float depthValue, Op op) {
  uint32_t* const colour = run.colour;
  float* const depth = run.depth;
  const int count = run.count;
  for (int i = from; i < count; ++i) {
    if (Depth != kNoTest && !(depthValue <= depth[i])) continue;
    colour[i] = op(colour[i]);
    if (Depth == kTestAndWrite) depth[i] = depthValue;
  }
}

// The pixels a fill's vector loop covered: a multiple of four from the start.
template <int Slot, int Depth>
int FillFours(const FillRun& run, uint32_t source, uint32_t a, float depthValue) {
#ifdef KIT_BLEND_VECTOR
  using namespace blend::vec;
  if (!g_vectorSpans) return 0;
  const V wideSource = Low(_mm_set1_epi32(int(source)));
  const V wideA = Splat(int(a));
  const V added = _mm_set1_epi32(int(blend::Scale(source, a)));
  const __m128 value = _mm_set1_ps(depthValue);
  int i = 0;
  for (; i + 4 <= run.count; i += 4) {
    const __m128 depths = Depth == kNoTest ? _mm_setzero_ps() : _mm_loadu_ps(run.depth + i);
    const V keep = DepthFails<Depth>(depths, value);
    if (Depth != kNoTest && _mm_movemask_epi8(keep) == 0xFFFF) continue;
    V* const at = reinterpret_cast<V*>(run.colour + i);
    const V d = _mm_loadu_si128(at);
    V out;
    if constexpr (Slot == blend::kAdd) {  // a saturating byte add is the whole blend
      out = _mm_and_si128(_mm_adds_epu8(d, added), _mm_set1_epi32(0xFFFFFF));
    } else {
      out = Narrow(Apply<Slot>(Low(d), wideSource, wideA), Apply<Slot>(High(d), wideSource, wideA));
    }
    _mm_storeu_si128(at, Select(keep, d, out));
    WriteDepth<Depth>(run.depth + i, keep, depths, value);
  }
  return i;
#else
  (void)run, (void)source, (void)a, (void)depthValue;
  return 0;
#endif
}

// A uniform colour: whatever depends on the colour alone is worked out once per run.
template <int Slot, int Depth>
void FillSpan(const FillRun& run, uint32_t source, uint32_t a, float depthValue) {
  using namespace blend;
  if constexpr (Slot == kNone || Slot == kAlpha || Slot == kComplement) {
    const uint32_t target = Slot == kComplement ? ~source & 0xFFFFFF : source;
    if (Depth == kNoTest && a == 255) {
      std::fill(run.colour, run.colour + run.count, target);
      return;
    }
  }
  const int from = FillFours<Slot, Depth>(run, source, a, depthValue);
  if constexpr (Slot == kNone || Slot == kAlpha || Slot == kComplement) {
    const LerpTowards towards(Slot == kComplement ? ~source & 0xFFFFFF : source, a);
    FillWith<Depth>(run, from, depthValue, [=](uint32_t d) { return towards(d); });
  } else if constexpr (Slot == kAdd) {
    const uint32_t added = Scale(source, a);
    FillWith<Depth>(run, from, depthValue, [=](uint32_t d) { return AddSaturated(d, added); });
  } else if constexpr (Slot == kMultiply) {
    const uint32_t factor = Lerp(0xFFFFFF, source, a);
    if (factor == (factor & 0xFF) * 0x010101) {  // a grey factor: fades and darkening
      FillWith<Depth>(run, from, depthValue, [=](uint32_t d) { return Scale(d, factor & 0xFF); });
    } else {
      FillWith<Depth>(run, from, depthValue, [=](uint32_t d) { return Mul(d, factor); });
    }
  } else {
    FillWith<Depth>(run, from, depthValue, [=](uint32_t d) { return Apply<Slot>(d, source, a); });
  }
}

template <class Texels>
[[gnu::always_inline]] inline void MaskRun(const PictureRun& run, const Texels& texels,
                                           float value) {
  float* const depth = run.depth;
  const int count = run.count;
  int i = 0;
#ifdef KIT_BLEND_VECTOR
  if (g_vectorSpans) {
    const __m128 wide = _mm_set1_ps(value);
    for (; i + 4 <= count; i += 4) {
      const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(texels.Four(i), 24), __m128i{});
      const __m128 keep = _mm_castsi128_ps(clear);
      const __m128 old = _mm_loadu_ps(depth + i);
      _mm_storeu_ps(depth + i, _mm_or_ps(_mm_and_ps(keep, old), _mm_andnot_ps(keep, wide)));
    }
  }
#endif
  for (; i < count; ++i) {
    if (texels.At(i) >> 24) depth[i] = value;
  }
}

void MaskSpan(const PictureRun& run, const Pen& pen) {
  WithTexels(run, [&](const PictureRun& piece, const auto& texels) {
    MaskRun(piece, texels, pen.depthValue);
  });
}
using PictureSpanFn = void (*)(const PictureRun&, const Pen&);
using FillSpanFn = void (*)(const FillRun&, uint32_t, uint32_t, float);

template <size_t I>
constexpr PictureSpanFn PictureSpanAt() {
  return &PictureSpan<int(I / 12), int(I / 4 % 3), I / 2 % 2 == 1, I % 2 == 1>;
}
template <size_t... I>
constexpr auto MakePictureSpans(std::index_sequence<I...>) {
  return std::array<PictureSpanFn, sizeof...(I)>{PictureSpanAt<I>()...};
}
constexpr auto kPictureSpans =
    MakePictureSpans(std::make_index_sequence<blend::kSlotCount * kDepthUseCount * 4>());

template <size_t... I>
constexpr auto MakeFillSpans(std::index_sequence<I...>) {
  return std::array<FillSpanFn, sizeof...(I)>{&FillSpan<int(I / 3), int(I % 3)>...};
}
constexpr auto kFillSpans =
    MakeFillSpans(std::make_index_sequence<blend::kSlotCount * kDepthUseCount>());

// ---- the one picture transform -------------------------------------------------------------

// Picture coordinates of a screen point (px, py): u = u0 + ux px + uy py, v = v0 + vx px + vy py.
struct Mapping {
  double u0, ux, uy, v0, vx, vy;
};

struct Placement {
  Mapping map;
  Box box;  // destination pixels that may be covered, already clipped to the screen
};

int64_t FloorDiv(int64_t a, int64_t b) {
  if (b == kOne) return a >> 32;  // unscaled draws: a shift instead of a slow division
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows [first, last] to the steps k with lo <= a + k d <= hi.
void Constrain(int64_t a, int64_t d, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  if (d == 0) {
    if (a < lo || a > hi) last = first - 1;
  } else if (d > 0) {
    first = std::max(first, CeilDiv(lo - a, d));
    last = std::min(last, FloorDiv(hi - a, d));
  } else {
    first = std::max(first, CeilDiv(a - hi, -d));
    last = std::min(last, FloorDiv(a - lo, -d));
  }
}

bool ToFixed(double value, int64_t& out) {
  if (!(std::fabs(value) < double(int64_t{1} << 29))) return false;
  const double scaled = value * double(kOne);
  out = int64_t(scaled + (scaled < 0 ? -0.5 : 0.5));
  return true;
}

bool PositionToFixed(double value, int64_t& out) {
  if (!ToFixed(value, out)) return false;
  out += kNudge;
  return true;
}

// The screen pixels around four corner points, clamped first so that far-off points never
// overflow an int.
Box BoxAround(const double xs[4], const double ys[4]) {
  const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [top, bottom] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  auto clampX = [](double x) { return std::clamp(x, -2.0, kW + 2.0); };
  auto clampY = [](double y) { return std::clamp(y, -2.0, kH + 2.0); };
  const Box around{int(std::floor(clampX(left))) - 1, int(std::floor(clampY(top))) - 1,
                   int(std::ceil(clampX(right))) + 1, int(std::ceil(clampY(bottom))) + 1};
  return Intersect(around, kScreen);
}

// The picture's point (pivotX, pivotY) of the (optionally left-right flipped) picture lands on
// (x, y); angle turns clockwise on the screen.
bool PlacePicture(const Picture& pic, double x, double y, double pivotX, double pivotY,
                  double scale, double angle, bool mirror, Placement& out) {
  if (!std::isfinite(scale) || !std::isfinite(angle) || std::fabs(scale) < 1.0 / 65536) {
    return false;
  }
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double xs[4], ys[4];
  for (int corner = 0; corner < 4; ++corner) {
    const double dx = (corner & 1 ? pic.width : 0) - pivotX;
    const double dy = (corner & 2 ? pic.height : 0) - pivotY;
    xs[corner] = x + scale * (c * dx - s * dy);
    ys[corner] = y + scale * (s * dx + c * dy);
  }
  out.box = BoxAround(xs, ys);
  Mapping& m = out.map;
  m.ux = c / scale;
  m.uy = s / scale;
  m.u0 = pivotX - (c * x + s * y) / scale;
  m.vx = -s / scale;
  m.vy = c / scale;
  m.v0 = pivotY + (s * x - c * y) / scale;
  if (mirror) {
    m.u0 = pic.width - m.u0;
    m.ux = -m.ux;
    m.uy = -m.uy;
  }
  return true;
}

// Every row of the box is whole unless a limit narrows it (a triangle's edges).
struct WholeRows {
  void operator()(int, int64_t&, int64_t&) const {}
};

// Walks the pixels of `box` whose centres map inside `area` of the picture (texel columns and
// rows), one row run at a time.
template <class Limit, class Emit>
void WalkPicture(Box area, const Mapping& m, Box box, const Limit& limit, Emit&& emit) {
  int64_t du, dv;
  if (box.Empty() || area.Empty() || !ToFixed(m.ux, du) || !ToFixed(m.vx, dv)) return;
  const int64_t uFirst = int64_t{area.x0} * kOne, uLast = int64_t{area.x1} * kOne - 1;
  const int64_t vFirst = int64_t{area.y0} * kOne, vLast = int64_t{area.y1} * kOne - 1;
  for (int y = box.y0; y < box.y1; ++y) {
    int64_t left = box.x0, right = box.x1 - 1;
    limit(y, left, right);
    const double cx = double(left) + 0.5, cy = y + 0.5;
    int64_t u, v;
    if (left > right || !PositionToFixed(m.u0 + m.ux * cx + m.uy * cy, u) ||
        !PositionToFixed(m.v0 + m.vx * cx + m.vy * cy, v)) {
      continue;
    }
    int64_t first = 0, last = right - left;
    Constrain(u, du, uFirst, uLast, first, last);
    Constrain(v, dv, vFirst, vLast, first, last);
    if (first > last) continue;
    emit(y, int(left + first), int(last - first + 1), u + first * du, v + first * dv, du, dv);
  }
}

// The part [first, first + count) of an unscaled, unrotated run that reads inked texels.
void TrimToInk(const Picture& pic, int64_t u, int64_t v, int64_t du, int64_t dv, int& first,
               int& count) {
  first = 0;
  if (pic.inkLeft.empty() || dv != 0 || (du != kOne && du != -kOne)) return;
  const int64_t row = v >> 32, column = u >> 32;
  const int64_t left = pic.inkLeft[size_t(row)], right = pic.inkRight[size_t(row)];
  // the run reads column + i forwards, column - i backwards
  const int64_t lo = std::max<int64_t>(0, du == kOne ? left - column : column - right + 1);
  const int64_t hi = std::min<int64_t>(count, du == kOne ? right - column : column - left + 1);
  first = int(lo);
  count = int(std::max<int64_t>(0, hi - lo));
}

Box WholeArea(const Picture& pic) { return {0, 0, pic.width, pic.height}; }

Box KeptArea(const Picture& pic) {
  return {pic.cutLeft, pic.cutTop, pic.width - pic.cutRight, pic.height - pic.cutBottom};
}

bool IsCut(const Picture& pic) {
  return (pic.cutLeft | pic.cutTop | pic.cutRight | pic.cutBottom) != 0;
}

// The steps [first, last] of a run that read kept texels; every other step reads 0x00000000.
void KeptSteps(const Picture& pic, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
               int64_t& first, int64_t& last) {
  const Box kept = KeptArea(pic);
  first = 0;
  last = count - 1;
  Constrain(u, du, int64_t{kept.x0} * kOne, int64_t{kept.x1} * kOne - 1, first, last);
  Constrain(v, dv, int64_t{kept.y0} * kOne, int64_t{kept.y1} * kOne - 1, first, last);
}

// A run over the kept texels: picture positions move from the whole picture to the kept part,
// then the clear ends of its row are skipped where the draw lets clear texels vanish.
struct KeptRun {
  int first, count;
  int64_t u, v;
};

KeptRun Kept(const Picture& pic, int64_t u, int64_t v, int64_t du, int64_t dv, int64_t first,
             int64_t last, bool trim) {
  KeptRun run{int(first), int(last - first + 1), u + first * du - int64_t{pic.cutLeft} * kOne,
              v + first * dv - int64_t{pic.cutTop} * kOne};
  int skipped = 0;
  if (trim) TrimToInk(pic, run.u, run.v, du, dv, skipped, run.count);
  run.first += skipped;
  run.u += skipped * du;
  run.v += skipped * dv;
  return run;
}

constexpr uint32_t kClearTexel = 0;

template <class Limit = WholeRows>
void DrawPlaced(const Picture& pic, const Placement& place, bool transparent,
                const Limit& limit = {}) {
  const Box box = PrepareDepth(place.box);
  const bool bright = g_state.brightness != 0xFFFFFF;
  const bool alpha = transparent && !pic.opaque;
  const PictureSpanFn span =
      kPictureSpans[size_t(g_state.slot * 12 + CurrentDepthUse() * 4 + bright * 2 + alpha)];
  const Pen pen{g_state.brightness, g_state.param, g_state.depthValue};
  uint32_t* colour = surface::Colour();
  float* depth = surface::Depth();
  // A transparent draw skips clear texels, so it walks the kept area alone; any other draw
  // paints the cut borders too, as it painted the clear texels they held.
  const bool paintsCut = !alpha && IsCut(pic);
  WalkPicture(alpha ? KeptArea(pic) : WholeArea(pic), place.map, box, limit,
              [&](int y, int x, int count, int64_t u, int64_t v, int64_t du, int64_t dv) {
                const int at = y * kW + x;
                auto clear = [&](int64_t from, int64_t to) {
                  if (from >= to) return;
                  span({colour + at + from, depth + at + from, int(to - from), &kClearTexel, 1, 0,
                        0, 0, 0},
                       pen);
                };
                int64_t first = 0, last = count - 1;
                if (paintsCut) {
                  KeptSteps(pic, u, v, du, dv, count, first, last);
                  if (first > last) return clear(0, count);
                  clear(0, first);
                  clear(last + 1, count);
                }
                const KeptRun run = Kept(pic, u, v, du, dv, first, last, alpha);
                if (run.count == 0) return;
                span({colour + at + run.first, depth + at + run.first, run.count,
                      pic.pixels.data(), pic.StoredWidth(), run.u, run.v, du, dv},
                     pen);
              });
}

void MaskPlaced(const Picture& pic, const Placement& place, float value) {
  if (value != 0.0f) NoteDepthWritten(place.box, value);  // a shape never clears its whole box
  const Pen pen{0, 0, value};
  float* depth = surface::Depth();
  WalkPicture(KeptArea(pic), place.map, place.box, WholeRows{},
              [&](int y, int x, int count, int64_t u, int64_t v, int64_t du, int64_t dv) {
                const KeptRun run = Kept(pic, u, v, du, dv, 0, count - 1, true);
                if (run.count == 0) return;
                const int at = y * kW + x + run.first;
                MaskSpan({nullptr, depth + at, run.count, pic.pixels.data(), pic.StoredWidth(),
                          run.u, run.v, du, dv},
                         pen);
              });
}

int DrawPivoted(int x, int y, double pivotX, double pivotY, double scale, double angle,
                ImageHandle image, int transparent, int mirror) {
  const Picture* pic = picture::Find(image);
  if (pic == nullptr) return -1;
  Placement place;
  if (PlacePicture(*pic, x, y, pivotX, pivotY, scale, angle, mirror != 0, place)) {
    DrawPlaced(*pic, place, transparent != 0);
  }
  return 0;
}

// ---- four-corner draws ----------------------------------------------------------------------

struct Point {
  int64_t x, y;
};

constexpr int64_t kMaxCorner = int64_t{1} << 24;
constexpr int64_t kEdgeHigh = INT64_MAX / 4;

// The affine map taking screen points back to the picture for the triangle p[0..2] whose
// picture corners are t[0..2]; false for a triangle without area.
bool TriangleMapping(const Point p[3], const Point t[3], Mapping& m) {
  const double a = double(p[1].x - p[0].x), b = double(p[2].x - p[0].x);
  const double c = double(p[1].y - p[0].y), d = double(p[2].y - p[0].y);
  const double det = a * d - b * c;
  if (det == 0) return false;
  // (s, t) = inverse * (screen - p0); picture = t0 + s (t1 - t0) + t (t2 - t0)
  const double sx = d / det, sy = -b / det, tx = -c / det, ty = a / det;
  const double eu1 = double(t[1].x - t[0].x), eu2 = double(t[2].x - t[0].x);
  const double ev1 = double(t[1].y - t[0].y), ev2 = double(t[2].y - t[0].y);
  m.ux = eu1 * sx + eu2 * tx;
  m.uy = eu1 * sy + eu2 * ty;
  m.vx = ev1 * sx + ev2 * tx;
  m.vy = ev1 * sy + ev2 * ty;
  m.u0 = double(t[0].x) - m.ux * double(p[0].x) - m.uy * double(p[0].y);
  m.v0 = double(t[0].y) - m.vx * double(p[0].x) - m.vy * double(p[0].y);
  return true;
}

Box BoxOfPoints(const Point* p, int n) {
  double xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = double(p[std::min(i, n - 1)].x);
    ys[i] = double(p[std::min(i, n - 1)].y);
  }
  return BoxAround(xs, ys);
}

// Pixel centres inside the triangle, in doubled coordinates so every edge test is exact; a
// centre on an edge belongs to one triangle only (the edge's normal decides), so the two halves
// of a quad never blend their shared diagonal twice.
struct EdgeRow {
  int64_t at0, step, lowest;
};

void TriangleEdges(const Point p[3], int y, EdgeRow edges[3]) {
  const int64_t area =
      (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  const int64_t sign = area > 0 ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const Point& from = p[i];
    const Point& to = p[(i + 1) % 3];
    const int64_t ex = to.x - from.x, ey = to.y - from.y;
    const int64_t alpha = -2 * ey * sign, beta = 2 * ex * sign;
    const bool inclusive = alpha > 0 || (alpha == 0 && beta > 0);
    edges[i] = {sign * (ex * (2 * y + 1 - 2 * from.y) - ey * (1 - 2 * from.x)), alpha,
                inclusive ? 0 : 1};
  }
}

void DrawTriangle(const Picture& pic, const Point p[3], const Point t[3], bool transparent) {
  Placement place;
  if (!TriangleMapping(p, t, place.map)) return;
  place.box = BoxOfPoints(p, 3);
  DrawPlaced(pic, place, transparent, [p](int y, int64_t& left, int64_t& right) {
    EdgeRow edges[3];
    TriangleEdges(p, y, edges);
    for (const EdgeRow& e : edges) Constrain(e.at0, e.step, e.lowest, kEdgeHigh, left, right);
  });
}

// ---- uniform fills --------------------------------------------------------------------------

void FillBox(Box box, Color colour) {
  box = PrepareDepth(Intersect(box, kScreen));
  if (box.Empty()) return;
  const uint32_t source = blend::Mul(colour & 0xFFFFFF, g_state.brightness);
  const uint32_t a = g_state.slot == blend::kNone ? 255 : g_state.param;
  const FillSpanFn span = kFillSpans[size_t(g_state.slot * 3 + CurrentDepthUse())];
  for (int y = box.y0; y < box.y1; ++y) {
    const int at = y * kW + box.x0;
    span({surface::Colour() + at, surface::Depth() + at, box.x1 - box.x0}, source, a,
         g_state.depthValue);
  }
}

void FillDepth(Box box, float value) {
  box = Intersect(box, kScreen);
  if (box.Empty()) return;
  for (int y = box.y0; y < box.y1; ++y) {
    float* row = surface::Depth() + y * kW;
    std::fill(row + box.x0, row + box.x1, value);
  }
}

// The four one-pixel sides of a box, each pixel once.
template <class Fill>
void Outline(Box box, Fill&& fill) {
  if (box.Empty()) return;
  fill(Box{box.x0, box.y0, box.x1, box.y0 + 1});
  if (box.y1 - box.y0 > 1) fill(Box{box.x0, box.y1 - 1, box.x1, box.y1});
  if (box.y1 - box.y0 <= 2) return;
  fill(Box{box.x0, box.y0 + 1, box.x0 + 1, box.y1 - 1});
  if (box.x1 - box.x0 > 1) fill(Box{box.x1 - 1, box.y0 + 1, box.x1, box.y1 - 1});
}

// Far enough off the screen that clamping a corner to it changes no visible pixel, near enough
// that box arithmetic never overflows.
constexpr int kFar = 1 << 24;

Box Ordered(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, -kFar, kFar);
  x2 = std::clamp(x2, -kFar, kFar);
  y1 = std::clamp(y1, -kFar, kFar);
  y2 = std::clamp(y2, -kFar, kFar);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

constexpr int64_t kMaxLineSteps = int64_t{1} << 16;

int Clamp255(int value) { return std::clamp(value, 0, 255); }

int SlotOf(int mode) {
  switch (mode) {
    case kBlendNone:
      return blend::kNone;
    case kBlendAlpha:
      return blend::kAlpha;
    case kBlendAdd:
      return blend::kAdd;
    case kBlendInvMul:
      return blend::kInvMul;
    case kBlendInvAlpha:
      return blend::kComplement;
    case kBlendMul:
      return blend::kMultiply;
    default:
      return -1;
  }
}

}  // namespace

namespace compositor {

void DepthFilled(float value) { g_state.nonZero = value != 0.0f ? kScreen : kNothing; }

void UseVectorSpans(bool on) { g_vectorSpans = on; }

void DrawPictureAt(const Picture& pic, int x, int y, bool transparent) {
  Placement place;
  if (PlacePicture(pic, x, y, 0, 0, 1.0, 0.0, false, place)) DrawPlaced(pic, place, transparent);
}

}  // namespace compositor

int DrawImage(int x, int y, ImageHandle image, int transparent) {
  return DrawPivoted(x, y, 0, 0, 1.0, 0.0, image, transparent, 0);
}

int DrawImageMirrored(int x, int y, ImageHandle image, int transparent) {
  return DrawPivoted(x, y, 0, 0, 1.0, 0.0, image, transparent, 1);
}

int DrawImageRotated(int x, int y, double scale, double angle, ImageHandle image, int transparent,
                     int mirror) {
  int width, height;
  if (GetImageSize(image, &width, &height) != 0) return -1;
  return DrawPivoted(x, y, width / 2, height / 2, scale, angle, image, transparent, mirror);
}

int DrawImageRotatedPivot(int x, int y, int pivotX, int pivotY, double scale, double angle,
                          ImageHandle image, int transparent, int mirror) {
  return DrawPivoted(x, y, pivotX, pivotY, scale, angle, image, transparent, mirror);
}

int DrawImageRotatedToDepth(int x, int y, double scale, double angle, ImageHandle image,
                            int depthFlag, int mirror) {
  const Picture* pic = picture::Find(image);
  if (pic == nullptr) return -1;
  Placement place;
  if (PlacePicture(*pic, x, y, pic->width / 2, pic->height / 2, scale, angle, mirror != 0, place)) {
    MaskPlaced(*pic, place, depthFlag ? 1.0f : 0.0f);
  }
  return 0;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ImageHandle image,
                  int transparent) {
  const Picture* pic = picture::Find(image);
  if (pic == nullptr) return -1;
  const Point corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  for (const Point& c : corners) {
    if (c.x < -kMaxCorner || c.x > kMaxCorner || c.y < -kMaxCorner || c.y > kMaxCorner) return 0;
  }
  const Point tex[4] = {{0, 0}, {pic->width, 0}, {pic->width, pic->height}, {0, pic->height}};
  const bool parallelogram = corners[0].x + corners[2].x == corners[1].x + corners[3].x &&
                             corners[0].y + corners[2].y == corners[1].y + corners[3].y;
  if (parallelogram) {
    Placement place;
    const Point tri[3] = {corners[0], corners[1], corners[3]};
    const Point texTri[3] = {tex[0], tex[1], tex[3]};
    if (TriangleMapping(tri, texTri, place.map)) {
      place.box = BoxOfPoints(corners, 4);
      DrawPlaced(*pic, place, transparent != 0);
    }
    return 0;
  }
  const Point first[3] = {corners[0], corners[1], corners[3]};
  const Point firstTex[3] = {tex[0], tex[1], tex[3]};
  const Point second[3] = {corners[1], corners[2], corners[3]};
  const Point secondTex[3] = {tex[1], tex[2], tex[3]};
  DrawTriangle(*pic, first, firstTex, transparent != 0);
  DrawTriangle(*pic, second, secondTex, transparent != 0);
  return 0;
}

int DrawBoxToDepth(int x1, int y1, int x2, int y2, int filled, int depthFlag) {
  const float value = depthFlag ? 1.0f : 0.0f;
  const Box box = Intersect(Ordered(x1, y1, x2, y2), kScreen);
  if (filled) {
    FillDepth(NoteDepthWritten(box, value), value);
  } else {
    if (value != 0.0f) NoteDepthWritten(box, value);
    Outline(Ordered(x1, y1, x2, y2), [&](Box side) { FillDepth(side, value); });
  }
  return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, Color colour, int filled) {
  const Box box = Ordered(x1, y1, x2, y2);
  if (filled) {
    FillBox(box, colour);
  } else {
    Outline(box, [&](Box side) { FillBox(side, colour); });
  }
  return 0;
}

// Bresenham from the first point up to, not including, the second; a thicker line repeats the
// run across the minor axis so no pixel is blended twice. Steep or long lines are walked at most
// kMaxLineSteps pixels.
int DrawLineSegment(int x1, int y1, int x2, int y2, Color colour, int thickness) {
  for (int c : {x1, y1, x2, y2}) {
    if (c < -kFar || c > kFar) return 0;
  }
  const int width = std::clamp(thickness, 1, kW + kH);
  const int lowSide = -(width - 1) / 2, highSide = width / 2 + 1;
  if (y1 == y2) {
    FillBox(Ordered(x1, y1 + lowSide, x2, y1 + highSide), colour);
    return 0;
  }
  if (x1 == x2) {
    FillBox(Ordered(x1 + lowSide, y1, x1 + highSide, y2), colour);
    return 0;
  }
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = std::min(xMajor ? dx : dy, kMaxLineSteps);
  int64_t x = x1, y = y1, error = (xMajor ? dx : dy) / 2;
  for (int64_t i = 0; i < steps; ++i) {
    const Box across = xMajor ? Box{int(x), int(y) + lowSide, int(x) + 1, int(y) + highSide}
                              : Box{int(x) + lowSide, int(y), int(x) + highSide, int(y) + 1};
    FillBox(across, colour);
    if (xMajor) {
      x += sx;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    } else {
      y += sy;
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
    }
  }
  return 0;
}

Color MakeColor(int r, int g, int b) {
  return Color(Clamp255(r)) << 16 | Color(Clamp255(g)) << 8 | Color(Clamp255(b));
}

int SetBlendMode(int mode, int param) {
  const int slot = SlotOf(mode);
  g_state.slot = slot < 0 ? blend::kNone : slot;
  g_state.param = uint32_t(Clamp255(param));
  return slot < 0 ? -1 : 0;
}

int SetBrightness(int r, int g, int b) {
  g_state.brightness = MakeColor(r, g, b);
  return 0;
}

int SetDepthTest(int on) {
  g_state.depthTest = on != 0;
  return 0;
}

int SetDepthWrite(int on) {
  g_state.depthWrite = on != 0;
  return 0;
}

int SetDepthValue(float value) {
  g_state.depthValue = value;
  return 0;
}

}  // namespace kit
