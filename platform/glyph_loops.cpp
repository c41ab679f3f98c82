/*
 * Blends one glyph cell onto the screen row by row, with the same arithmetic at four widths: one,
 * four, eight or sixteen pixels at a time. Each row function first narrows the row to the columns
 * where the clip, the dirty span and the ink overlap, then tints and blends what is left. The
 * lookups at the end hand out a wide form only where the build and, for the AVX forms, the
 * processor support it, and match the choice to the pixel loops in use. A change to the rounding
 * or the alpha threshold in one form has to be made in all of them, or the output will depend on
 * the machine.
 */
#include "platform/glyph_loops.h"

#include <algorithm>

#include "platform/pixel_loops.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
// GCC 12's AVX-512 headers start some values undefined on purpose and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
// The macro is left undefined on other targets, where #if reads it as 0 and the wide forms drop
// out.
#define KOV_GLYPH_WIDE 1
#endif

namespace {

// One row, one pixel at a time: the tint of the cell's pixel, then the blend of the images
// (pixels of alpha below 4 are left alone).
void TintBlendRowPlain(std::uint32_t* dst, const std::uint32_t* src, int n, int f, const int tint[3]) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    const int sa = static_cast<int>(s >> 24);
    // The test cannot be left to the weight: alpha 3 at f = 129 would still weigh 387 >> 8 = 1 and
    // could alter the screen.
    if (sa < 4) continue;
    // At most (255 * 129) >> 8 = 128, which keeps each blended channel between its screen value
    // and its source value.
    const int w = (sa * f) >> 8;
    const std::uint32_t d = dst[i];
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      // Alpha is blended towards 255 instead of the glyph's own alpha, so drawing moves the
      // screen's alpha towards opaque. The colour channels are tinted first: 255 with a factor of
      // 64 gives 127.
      const int sc = k == 3 ? 255 : static_cast<int>((((s >> (8 * k)) & 0xFF) * static_cast<unsigned>(tint[k])) >> 7);
      const int dc = static_cast<int>((d >> (8 * k)) & 0xFF);
      // Arithmetic shift: floor division of a possibly negative product.
      out |= static_cast<std::uint32_t>(dc + (((sc - dc) * w) >> 7)) << (8 * k);
    }
    dst[i] = out;
  }
}

void DrawCellPlain(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                   const DirtySpan* spans, const std::uint8_t* ink, int rows, int cellX, int x0, int x1, int f,
                   const int tint[3]) {
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, ink += 2) {
    // Screen columns that pass all the limits. With cellX = 10, ink 3 to 20, x0 = 10, x1 = 34 and
    // a span of 0 to 640, columns 13 to 29 are drawn. A skipped row still steps the pointers,
    // since that happens in the loop header.
    const int xs = std::max({x0, spans[r].min, cellX + ink[0]}), xe = std::min({x1, spans[r].max, cellX + ink[1]});
    if (xs >= xe) continue;
    std::uint32_t* const d = dst + xs;
    // dst is indexed by screen column but src by cell column, hence the shift by cellX. It cannot
    // go negative while the caller keeps x0 at or right of cellX.
    const std::uint32_t* const sp = src + (xs - cellX);
    const int n = xe - xs;
    TintBlendRowPlain(d, sp, n, f, tint);
  }
}

constexpr GlyphLoops kPlain{DrawCellPlain, "plain"};

#if KOV_GLYPH_WIDE

// The attribute lets a single function use the wider instructions while the rest of the file is
// built for the baseline processor. Such a function may run only after a processor check.
#define KOV_GLYPH_AVX2 __attribute__((target("avx2")))
#define KOV_GLYPH_AVX512 __attribute__((target("avx512f,avx512bw")))

// The tint factors of one pixel in 16-bit lanes: blue, green, red, and 0 for alpha (the alpha
// lane becomes 255 for the blend anyway).
inline long long TintLanes(const int tint[3]) {
  // White, with factors of 128, gives 0x0000008000800080: one pixel's worth of lanes, which the
  // callers repeat across the vector.
  return static_cast<long long>(static_cast<std::uint64_t>(tint[2] & 0xFFFF) << 32 |
                                static_cast<std::uint64_t>(tint[1] & 0xFFFF) << 16 |
                                static_cast<std::uint64_t>(tint[0] & 0xFFFF));
}
// TintLanes leaves the alpha lane 0, so the tinted alpha is 0 and OR-ing this in makes it exactly
// 255.
constexpr long long kAlphaLane = static_cast<long long>(0x00FF000000000000ull);

// SSE2: four pixels. w is each pixel's weight (0-128) in its 32-bit lane, 0 for a pixel of
// alpha below 4, so that pixel keeps the screen's value.
inline __m128i TintBlend4(__m128i s, __m128i d, __m128i factor, __m128i t, __m128i alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sa = _mm_srli_epi32(s, 24);
  // The 16-bit multiply is enough: the largest product is 255 * 129 = 32895, which fits unsigned,
  // and the upper half of each 32-bit lane is 0 in both operands. The shift has to be a logical
  // one because that product sets bit 15.
  __m128i w = _mm_srli_epi32(_mm_mullo_epi16(sa, factor), 8);
  w = _mm_and_si128(w, _mm_cmpgt_epi32(sa, _mm_set1_epi32(3)));
  // The weight is copied to both halves of its lane, then each lane is doubled, so that all four
  // 16-bit channels of a pixel carry the same weight.
  const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  const __m128i wlo = _mm_unpacklo_epi32(w16, w16), whi = _mm_unpackhi_epi32(w16, w16);
  // At most 255 x 128 per lane before the shift: exact in 16 bits.
  const __m128i slo = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), t), 7), alpha);
  const __m128i shi = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), t), 7), alpha);
  const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  // The difference lies within -255 to 255 and the weight is at most 128, so the product stays
  // within 32640 either way and fits a signed 16-bit lane. The arithmetic shift rounds down as the
  // plain form does.
  const __m128i lo = _mm_add_epi16(dlo, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(slo, dlo), wlo), 7));
  const __m128i hi = _mm_add_epi16(dhi, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(shi, dhi), whi), 7));
  // The lanes already hold 0 to 255, so the saturation changes nothing and this only narrows them
  // back to bytes.
  return _mm_packus_epi16(lo, hi);
}

void DrawCellSse2(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                  const DirtySpan* spans, const std::uint8_t* ink, int rows, int cellX, int x0, int x1, int f,
                  const int tint[3]) {
  // Set as 32-bit lanes so that the upper 16 bits are 0, as the weight multiply in the blend
  // needs.
  const __m128i factor = _mm_set1_epi32(f);
  const __m128i t = _mm_set1_epi64x(TintLanes(tint));
  const __m128i alpha = _mm_set1_epi64x(kAlphaLane);
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, ink += 2) {
    const int xs = std::max({x0, spans[r].min, cellX + ink[0]}), xe = std::min({x1, spans[r].max, cellX + ink[1]});
    if (xs >= xe) continue;
    std::uint32_t* const d = dst + xs;
    const std::uint32_t* const sp = src + (xs - cellX);
    const int n = xe - xs;
    int i = 0;
    // Whole groups of four only. A run of 17 pixels takes four groups and leaves one for the plain
    // row, so nothing past xe is read or written.
    for (; i + 4 <= n; i += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), TintBlend4(sv, dv, factor, t, alpha));
    }
    TintBlendRowPlain(d + i, sp + i, n - i, f, tint);
  }
}

constexpr GlyphLoops kSse2{DrawCellSse2, "SSE2"};

// AVX2: eight pixels, the same arithmetic (unpacking works within 128-bit halves on both the
// pixels and their weights).
KOV_GLYPH_AVX2 inline __m256i TintBlend8(__m256i s, __m256i d, __m256i factor, __m256i t, __m256i alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sa = _mm256_srli_epi32(s, 24);
  __m256i w = _mm256_srli_epi32(_mm256_mullo_epi16(sa, factor), 8);
  w = _mm256_and_si256(w, _mm256_cmpgt_epi32(sa, _mm256_set1_epi32(3)));
  const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  // The low half holds pixels 0, 1, 4 and 5 and the high half 2, 3, 6 and 7. The final pack also
  // works within 128-bit halves, which puts them back in order.
  const __m256i wlo = _mm256_unpacklo_epi32(w16, w16), whi = _mm256_unpackhi_epi32(w16, w16);
  const __m256i slo =
      _mm256_or_si256(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), t), 7), alpha);
  const __m256i shi =
      _mm256_or_si256(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), t), 7), alpha);
  const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
  const __m256i lo = _mm256_add_epi16(dlo, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(slo, dlo), wlo), 7));
  const __m256i hi = _mm256_add_epi16(dhi, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(shi, dhi), whi), 7));
  return _mm256_packus_epi16(lo, hi);
}

KOV_GLYPH_AVX2 void DrawCellAvx2(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src,
                                 std::ptrdiff_t srcStride, const DirtySpan* spans, const std::uint8_t* ink, int rows,
                                 int cellX, int x0, int x1, int f, const int tint[3]) {
  const __m256i factor = _mm256_set1_epi32(f);
  const __m256i t = _mm256_set1_epi64x(TintLanes(tint));
  const __m256i alpha = _mm256_set1_epi64x(kAlphaLane);
  // Compared with the number of pixels left to build the tail mask: with 3 left, lanes 0, 1 and 2
  // are selected.
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, ink += 2) {
    const int xs = std::max({x0, spans[r].min, cellX + ink[0]}), xe = std::min({x1, spans[r].max, cellX + ink[1]});
    if (xs >= xe) continue;
    std::uint32_t* const d = dst + xs;
    const std::uint32_t* const sp = src + (xs - cellX);
    const int n = xe - xs;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + i));
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), TintBlend8(sv, dv, factor, t, alpha));
    }
    if (i < n) {
      // The row's last pixels through masks: lanes past the row neither load nor store.
      const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
      const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(sp + i), mask);
      const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
      // The store needs the mask as much as the loads do, since the unselected lanes lie outside
      // the allowed columns and may belong to the next row or to no row at all.
      _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, TintBlend8(sv, dv, factor, t, alpha));
    }
  }
}

constexpr GlyphLoops kAvx2{DrawCellAvx2, "AVX2"};

// AVX-512BW: sixteen pixels, the weight test as a mask.
KOV_GLYPH_AVX512 inline __m512i TintBlend16(__m512i s, __m512i d, __m512i factor, __m512i t, __m512i alpha) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i sa = _mm512_srli_epi32(s, 24);
  const __mmask16 visible = _mm512_cmpgt_epi32_mask(sa, _mm512_set1_epi32(3));
  // Lanes that fail the test get weight 0, so the blend returns the screen's pixel unchanged.
  const __m512i w = _mm512_maskz_mov_epi32(visible, _mm512_srli_epi32(_mm512_mullo_epi16(sa, factor), 8));
  const __m512i w16 = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
  const __m512i wlo = _mm512_unpacklo_epi32(w16, w16), whi = _mm512_unpackhi_epi32(w16, w16);
  const __m512i slo =
      _mm512_or_si512(_mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(s, zero), t), 7), alpha);
  const __m512i shi =
      _mm512_or_si512(_mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(s, zero), t), 7), alpha);
  const __m512i dlo = _mm512_unpacklo_epi8(d, zero), dhi = _mm512_unpackhi_epi8(d, zero);
  const __m512i lo = _mm512_add_epi16(dlo, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(slo, dlo), wlo), 7));
  const __m512i hi = _mm512_add_epi16(dhi, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(shi, dhi), whi), 7));
  return _mm512_packus_epi16(lo, hi);
}

KOV_GLYPH_AVX512 void DrawCellAvx512(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src,
                                     std::ptrdiff_t srcStride, const DirtySpan* spans, const std::uint8_t* ink,
                                     int rows, int cellX, int x0, int x1, int f, const int tint[3]) {
  const __m512i factor = _mm512_set1_epi32(f);
  const __m512i t = _mm512_set1_epi64(TintLanes(tint));
  const __m512i alpha = _mm512_set1_epi64(kAlphaLane);
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, ink += 2) {
    const int xs = std::max({x0, spans[r].min, cellX + ink[0]}), xe = std::min({x1, spans[r].max, cellX + ink[1]});
    if (xs >= xe) continue;
    std::uint32_t* const d = dst + xs;
    const std::uint32_t* const sp = src + (xs - cellX);
    const int n = xe - xs;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m512i sv = _mm512_loadu_si512(sp + i);
      const __m512i dv = _mm512_loadu_si512(d + i);
      _mm512_storeu_si512(d + i, TintBlend16(sv, dv, factor, t, alpha));
    }
    if (i < n) {
      // The loop above leaves 1 to 15 pixels, so the mask fits its 16 bits; 5 left gives 0x1F.
      const __mmask16 mask = static_cast<__mmask16>((1u << (n - i)) - 1);
      const __m512i sv = _mm512_maskz_loadu_epi32(mask, sp + i);
      const __m512i dv = _mm512_maskz_loadu_epi32(mask, d + i);
      _mm512_mask_storeu_epi32(d + i, mask, TintBlend16(sv, dv, factor, t, alpha));
    }
  }
}

constexpr GlyphLoops kAvx512{DrawCellAvx512, "AVX-512BW"};

#endif

}  // namespace

const GlyphLoops& PlainGlyphLoops() { return kPlain; }

#if KOV_GLYPH_WIDE
// No processor check is needed, because this branch is compiled only where SSE2 is part of the
// target.
const GlyphLoops* Sse2GlyphLoops() { return &kSse2; }
const GlyphLoops* Avx2GlyphLoops() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }
const GlyphLoops* Avx512GlyphLoops() {
  // Every instruction set named in the function's target attribute is tested, as one unsupported
  // instruction would stop the program.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
             ? &kAvx512
             : nullptr;
}
#else
const GlyphLoops* Sse2GlyphLoops() { return nullptr; }
const GlyphLoops* Avx2GlyphLoops() { return nullptr; }
const GlyphLoops* Avx512GlyphLoops() { return nullptr; }
#endif

const GlyphLoops& GlyphLoopsFor(const PixelLoops& loops) {
  const GlyphLoops* wide = nullptr;
  // Sets are recognised by address, not by name or width. A lookup that returns null for a missing
  // set cannot match, since a reference has a real address.
  if (&loops == Avx512PixelLoops())
    wide = Avx512GlyphLoops();
  else if (&loops == Avx2PixelLoops())
    wide = Avx2GlyphLoops();
  else if (&loops == Sse2PixelLoops())
    wide = Sse2GlyphLoops();
  // When the matching glyph set is missing the plain one is used; narrower wide sets are not
  // tried.
  return wide ? *wide : kPlain;
}
