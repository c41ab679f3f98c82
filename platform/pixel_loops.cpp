/*
 * Blends, fills, shades, fades, tints and recolours rows of 32-bit pixels, in a scalar form and,
 * where the build has SSE2, four pixels a step. Blue is the lowest byte and alpha the highest. The
 * tables of function pointers let a caller switch the whole set at once, and SimdPixelLoops tries
 * the sets from widest to plain. The SSE2 blend, fill, fade and tint loops pass the last pixels of
 * a row to the plain loops, so both forms must round alike or a seam would show there.
 */
#include "platform/pixel_loops.h"

#include "platform/pixel_loops_parts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline std::uint32_t Channel(std::uint32_t p, int k) { return (p >> (8 * k)) & 0xFF; }

void BlendRowPlain(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    const int sa = static_cast<int>(s >> 24);
    // A skipped pixel keeps its old alpha byte too; it is not moved towards 255.
    if (sa < 4) continue;
    // Full opacity needs f = 129: 255 x 129 = 32895, >> 8 gives 128, which replaces the pixel,
    // while f = 128 gives only 127.
    const int w = (sa * f) >> 8;
    const std::uint32_t d = dst[i];
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      const int sc = k == 3 ? 255 : static_cast<int>(Channel(s, k));
      const int dc = static_cast<int>(Channel(d, k));
      // Arithmetic shift: floor division of a possibly negative product.
      const int r = dc + (((sc - dc) * w) >> 7);
      // No clamp is needed: with w from 0 to 128 the result lies between dc and sc. For dc 10, sc
      // 5 and w 64, -320 >> 7 is -3, giving 7.
      out |= static_cast<std::uint32_t>(r) << (8 * k);
    }
    dst[i] = out;
  }
}

void FillRowPlain(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const int s[4] = {static_cast<int>(Channel(colour, 0)), static_cast<int>(Channel(colour, 1)),
                    static_cast<int>(Channel(colour, 2)), 255};
  for (int i = 0; i < n; ++i) {
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      // The two weights add up to 256, so d = 0 leaves the pixel as it is, apart from nothing
      // being rounded, and d = 256 gives the colour exactly.
      const int r = (static_cast<int>(Channel(dst[i], k)) * (256 - d) + s[k] * d) >> 8;
      out |= static_cast<std::uint32_t>(r) << (8 * k);
    }
    dst[i] = out;
  }
}

// A channel value of 255 is held as 255 x 128 = 32640. As a weight that is just under 1: white
// over black at this alpha gives 255 x 32640 >> 15 = 254.
void GouraudRowPlain(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]) {
  for (int i = 0; i < n; ++i) {
    const std::int32_t w = v[3];
    const std::uint32_t d = dst[i];
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      const std::int32_t s = k == 3 ? 255 : (v[k] >> 7);
      const std::int32_t dc = static_cast<std::int32_t>(Channel(d, k));
      std::int32_t r = dc + (((s - dc) * w) >> 15);
      // Stepping can carry a value below zero, which makes a colour or the weight negative and the
      // result leave the byte range. The clamp matches the saturating pack of the vector forms.
      r = r < 0 ? 0 : (r > 255 ? 255 : r);
      out |= static_cast<std::uint32_t>(r) << (8 * k);
    }
    dst[i] = out;
    // The sum is cut to 16 bits, so it wraps just as the 16-bit vector additions do.
    for (int k = 0; k < 4; ++k) v[k] = static_cast<std::int16_t>(v[k] + step[k]);
  }
}

}  // namespace

void CrossFadeRowPlain(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  // f must stay within 0 to 128; beyond that the unsigned 128 - g would wrap to a huge weight.
  const std::uint32_t g = static_cast<std::uint32_t>(f);
  for (int x = 0; x < n; ++x) {
    const std::uint32_t o = old[x], c = dst[x];
    // Red and blue side by side: neither product reaches the other's bits.
    const std::uint32_t rb = (((o & 0xFF00FFu) * (128 - g) + (c & 0xFF00FFu) * g) >> 7) & 0xFF00FFu;
    const std::uint32_t gr = (((o & 0xFF00u) * (128 - g) + (c & 0xFF00u) * g) >> 7) & 0xFF00u;
    // The shift moves fraction bits of one channel into its neighbour's place; the masks above
    // removed them, so the parts can be joined with a plain or.
    dst[x] = (c & 0xFF000000u) | rb | gr;
  }
}

void TintRowPlain(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]) {
  const std::uint32_t t0 = static_cast<std::uint32_t>(tint[0]), t1 = static_cast<std::uint32_t>(tint[1]),
                      t2 = static_cast<std::uint32_t>(tint[2]);
  for (int k = 0; k < n; ++k) {
    const std::uint32_t sp = src[k];
    // A factor of 128 keeps a channel and 64 halves it: 200 x 64 >> 7 = 100. With factors up to
    // 128 no product spills into the next byte.
    dst[k] = (sp & 0xFF000000u) | (((sp & 0xFF) * t0) >> 7) | ((((sp >> 8) & 0xFF) * t1) >> 7) << 8 |
             ((((sp >> 16) & 0xFF) * t2) >> 7) << 16;
  }
}

void MaskBlendRowPlain(std::uint32_t* dst, const std::uint32_t* saved, const std::uint32_t* mask, int n,
                       const std::uint32_t weights[256]) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t w = weights[mask[x] >> 24];
    const std::uint32_t a = w & 0xFFFF, aa = w >> 16;
    // Only a shortcut: with both weights zero the formula gives (d x 256) >> 8 = d, so forms
    // without this test produce the same pixel.
    if (a == 0 && aa == 0) continue;
    const std::uint32_t o = saved[x], d = dst[x];
    // Red and blue side by side: neither product reaches the other's bits.
    const std::uint32_t rb = (((o & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((o & 0xFF00u) * a + (d & 0xFF00u) * (256 - a)) >> 8) & 0xFF00u;
    // The alpha byte has a weight of its own, so a mask entry can change colour and alpha by
    // different amounts.
    const std::uint32_t al = ((o >> 24) * aa + (d >> 24) * (256 - aa)) >> 8;
    dst[x] = al << 24 | rb | g;
  }
}

void ColourMatrixRowPlain(std::uint32_t* p, int n, const std::int16_t m[12]) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t c = p[x];
    // All three old channels are taken out before the pixel is written, since each new channel
    // depends on all of them.
    const int R = static_cast<int>((c >> 16) & 0xFF), G = static_cast<int>((c >> 8) & 0xFF), B = static_cast<int>(c & 0xFF);
    auto channel = [&](const std::int16_t* row) {
      // The offset is added after the shift, so it counts in whole channel steps. The row 256, 0,
      // 0, 10 turns a red of 100 into 110.
      const int v = ((row[0] * R + row[1] * G + row[2] * B) >> 8) + row[3];
      return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
    };
    p[x] = (c & 0xFF000000u) | channel(m) << 16 | channel(m + 4) << 8 | channel(m + 8);
  }
}

// The plain loops for blending and filling are local to this file; these wrappers give them names
// that can be linked from outside.
void BlendRowPlainTail(std::uint32_t* dst, const std::uint32_t* src, int n, int f) { BlendRowPlain(dst, src, n, f); }
void FillRowPlainTail(std::uint32_t* dst, int n, std::uint32_t colour, int d) { FillRowPlain(dst, n, colour, d); }

namespace {

// The entries follow the field order of PixelLoops, where the name stands between the tint and
// mask loops.
constexpr PixelLoops kPlain{BlendRowPlain,    FillRowPlain,      GouraudRowPlain,     CrossFadeRowPlain,
                            TintRowPlain,     "plain",           MaskBlendRowPlain,   ColourMatrixRowPlain};

#if defined(__SSE2__)

// Two pixels as eight 16-bit lanes: blend towards s with per-pixel weights w (0-128).
inline __m128i BlendHalf(__m128i s16, __m128i d16, __m128i w16) {
  __m128i diff = _mm_sub_epi16(s16, d16);                        // -255..255
  __m128i prod = _mm_srai_epi16(_mm_mullo_epi16(diff, w16), 7);  // |product| <= 32640
  return _mm_add_epi16(d16, prod);
}

void BlendRowSse2(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i three = _mm_set1_epi32(3);
  const __m128i factor = _mm_set1_epi32(f);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Each alpha sits alone in a 32-bit lane, so the 16-bit multiply below yields the whole
    // product, at most 255 x 129 = 32895.
    __m128i sa = _mm_srli_epi32(s, 24);
    // Weight per pixel in 32-bit lanes, zero where the source alpha is below 4.
    __m128i w = _mm_srli_epi32(_mm_mullo_epi16(sa, factor), 8);
    w = _mm_and_si128(w, _mm_cmpgt_epi32(sa, three));
    // When all four weights are zero, the destination is neither read nor written.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, zero)) == 0xFFFF) continue;
    // Replicate each pixel's weight into its four 16-bit lanes.
    __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    // Doubling each 32-bit weight pair gives pixels 0 and 1 their four lanes in wlo, and pixels 2
    // and 3 theirs in whi.
    __m128i wlo = _mm_unpacklo_epi32(w16, w16);
    __m128i whi = _mm_unpackhi_epi32(w16, w16);
    // Setting the alpha to 255 has to come after the weights were taken from the real source
    // alpha.
    s = _mm_or_si128(s, alphaMask);
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = BlendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), wlo);
    __m128i hi = BlendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), whi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  BlendRowPlain(dst + i, src + i, n - i, f);
}

void FillRowSse2(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - d));
  const __m128i c = _mm_set1_epi32(static_cast<int>(colour | 0xFF000000u));
  // The premultiplied colour s x d, at most 65280: exact in unsigned 16-bit lanes.
  const __m128i add = _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), _mm_set1_epi16(static_cast<short>(d)));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // The sum can reach 65280, which has the top bit set, so the shift must be the logical one.
    __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keep), add), 8);
    __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keep), add), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  FillRowPlain(dst + i, n - i, colour, d);
}

// Works one pixel a step and has no tail, since each step needs the values left by the previous
// one.
void GouraudRowSse2(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]) {
  const __m128i zero = _mm_setzero_si128();
  // Lanes 0-3: blue, green, red, alpha; lane 3 of the source is 255 for the alpha byte.
  __m128i val = _mm_set_epi16(0, 0, 0, 0, v[3], v[2], v[1], v[0]);
  const __m128i inc = _mm_set_epi16(0, 0, 0, 0, step[3], step[2], step[1], step[0]);
  const __m128i alphaLane = _mm_set_epi16(0, 0, 0, 0, -1, 0, 0, 0);
  const __m128i full = _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    __m128i w = _mm_shufflelo_epi16(val, 0xFF);  // the alpha value in all four lanes
    __m128i s = _mm_srai_epi16(val, 7);
    s = _mm_or_si128(_mm_andnot_si128(alphaLane, s), full);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst[i])), zero);
    // floor((s - d) w / 32768): the high word of 2 (s - d) w.
    __m128i diff2 = _mm_slli_epi16(_mm_sub_epi16(s, d), 1);
    __m128i r = _mm_add_epi16(d, _mm_mulhi_epi16(diff2, w));
    // The pack saturates signed lanes to 0-255, which does the work of the clamp in the plain
    // form.
    dst[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, zero)));
    val = _mm_add_epi16(val, inc);
  }
  alignas(16) std::int16_t out[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(out), val);
  // The stepped values go back to the caller, as in the plain form, so another call can continue
  // the row.
  for (int k = 0; k < 4; ++k) v[k] = out[k];
}

void CrossFadeRowSse2(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wn = _mm_set1_epi16(static_cast<short>(f)), wo = _mm_set1_epi16(static_cast<short>(128 - f));
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(old + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // At most 255 x 128 per lane: exact in 16 bits.
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), wo), _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), wn)), 7);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), wo), _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), wn)), 7);
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    // Takes the colours from the mix and the alpha from the pixel that was in dst.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_andnot_si128(alpha, mixed), _mm_and_si128(alpha, c)));
  }
  CrossFadeRowPlain(dst + i, old + i, n - i, f);
}

void TintRowSse2(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]) {
  const __m128i zero = _mm_setzero_si128();
  // The alpha lane times 128, >> 7: kept as it is. At most 255 x 128 per lane.
  const __m128i t = _mm_set_epi16(128, static_cast<short>(tint[2]), static_cast<short>(tint[1]),
                                  static_cast<short>(tint[0]), 128, static_cast<short>(tint[2]),
                                  static_cast<short>(tint[1]), static_cast<short>(tint[0]));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), t), 7);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), t), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  TintRowPlain(dst + i, src + i, n - i, tint);
}

// The mask blend and the colour matrix have no SSE2 form here, so this set uses the plain ones.
constexpr PixelLoops kSse2{BlendRowSse2, FillRowSse2,       GouraudRowSse2,      CrossFadeRowSse2,
                           TintRowSse2,  "SSE2",            MaskBlendRowPlain,   ColourMatrixRowPlain};
#endif

}  // namespace

const PixelLoops& PlainPixelLoops() { return kPlain; }

const PixelLoops* Sse2PixelLoops() {
#if defined(__SSE2__)
  return &kSse2;
#else
  return nullptr;
#endif
}

#if defined(__SSE2__)
// Makes the SSE2 Gouraud loop linkable from outside this file, so a wider loop can finish its row
// with it, from the values v holds at that point.
void GouraudRowWide(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]) {
  GouraudRowSse2(dst, n, v, step);
}
#endif

const PixelLoops& SimdPixelLoops() {
  // The order matters: a processor with the wider set also has the narrower ones, so the first set
  // found must be the widest.
  if (const PixelLoops* p = Avx512PixelLoops()) return *p;
  if (const PixelLoops* p = Avx2PixelLoops()) return *p;
  if (const PixelLoops* p = Sse2PixelLoops()) return *p;
  return kPlain;
}

bool SimdPixelLoopsAvailable() { return Sse2PixelLoops() != nullptr; }
