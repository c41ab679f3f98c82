// The AVX2 and AVX-512BW pixel loops: the SSE2 arithmetic on 8 and 16 pixels at a time (the
// shaded row steps one pixel at a time and keeps its SSE2 form). Each
// function is compiled for its instruction set alone and is only chosen when the processor
// reports it, so the rest of the program stays portable.
#include "platform/pixel_loops.h"
#include "platform/pixel_loops_parts.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers start some values undefined on purpose and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define KOV_WIDE_LOOPS 1
#endif

#if KOV_WIDE_LOOPS

namespace {

#define KOV_AVX2 __attribute__((target("avx2")))
#define KOV_AVX512 __attribute__((target("avx512f,avx512bw")))

// Pixels as 16-bit lanes: blend towards s with per-pixel weights w (0-128).
KOV_AVX2 inline __m256i BlendHalf256(__m256i s16, __m256i d16, __m256i w16) {
  return _mm256_add_epi16(d16, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), w16), 7));
}

KOV_AVX2 void BlendRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i three = _mm256_set1_epi32(3);
  const __m256i factor = _mm256_set1_epi32(f);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i sa = _mm256_srli_epi32(s, 24);
    // Weight per pixel in 32-bit lanes, zero where the source alpha is below 4.
    __m256i w = _mm256_srli_epi32(_mm256_mullo_epi16(sa, factor), 8);
    w = _mm256_and_si256(w, _mm256_cmpgt_epi32(sa, three));
    if (_mm256_testz_si256(w, w)) continue;
    // Each pixel's weight in its four 16-bit lanes (unpacking works within 128-bit halves, as
    // the pixels' own unpacking does).
    const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wlo = _mm256_unpacklo_epi32(w16, w16);
    const __m256i whi = _mm256_unpackhi_epi32(w16, w16);
    s = _mm256_or_si256(s, alphaMask);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = BlendHalf256(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), wlo);
    const __m256i hi = BlendHalf256(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), whi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  BlendRowPlainTail(dst + i, src + i, n - i, f);
}

KOV_AVX2 void FillRowAvx2(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - d));
  const __m256i c = _mm256_set1_epi32(static_cast<int>(colour | 0xFF000000u));
  // The premultiplied colour s x d, at most 65280: exact in unsigned 16-bit lanes.
  const __m256i add = _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), _mm256_set1_epi16(static_cast<short>(d)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), keep), add), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), keep), add), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  FillRowPlainTail(dst + i, n - i, colour, d);
}

KOV_AVX2 void CrossFadeRowAvx2(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wn = _mm256_set1_epi16(static_cast<short>(f)), wo = _mm256_set1_epi16(static_cast<short>(128 - f));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(old + i));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(o, zero), wo),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), wn)), 7);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(o, zero), wo),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), wn)), 7);
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(mixed, c, alpha));
  }
  CrossFadeRowPlain(dst + i, old + i, n - i, f);
}

KOV_AVX512 inline __m512i BlendHalf512(__m512i s16, __m512i d16, __m512i w16) {
  return _mm512_add_epi16(d16, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(s16, d16), w16), 7));
}

KOV_AVX512 void BlendRowAvx512(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i three = _mm512_set1_epi32(3);
  const __m512i factor = _mm512_set1_epi32(f);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i s = _mm512_loadu_si512(src + i);
    const __m512i sa = _mm512_srli_epi32(s, 24);
    const __mmask16 visible = _mm512_cmpgt_epi32_mask(sa, three);
    const __m512i w = _mm512_maskz_mov_epi32(visible, _mm512_srli_epi32(_mm512_mullo_epi16(sa, factor), 8));
    if (_mm512_test_epi32_mask(w, w) == 0) continue;
    const __m512i w16 = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
    const __m512i wlo = _mm512_unpacklo_epi32(w16, w16);
    const __m512i whi = _mm512_unpackhi_epi32(w16, w16);
    s = _mm512_or_si512(s, alphaMask);
    const __m512i d = _mm512_loadu_si512(dst + i);
    const __m512i lo = BlendHalf512(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero), wlo);
    const __m512i hi = BlendHalf512(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero), whi);
    _mm512_storeu_si512(dst + i, _mm512_packus_epi16(lo, hi));
  }
  BlendRowAvx2(dst + i, src + i, n - i, f);
}

KOV_AVX512 void FillRowAvx512(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i keep = _mm512_set1_epi16(static_cast<short>(256 - d));
  const __m512i c = _mm512_set1_epi32(static_cast<int>(colour | 0xFF000000u));
  const __m512i add = _mm512_mullo_epi16(_mm512_unpacklo_epi8(c, zero), _mm512_set1_epi16(static_cast<short>(d)));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i p = _mm512_loadu_si512(dst + i);
    const __m512i lo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), keep), add), 8);
    const __m512i hi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), keep), add), 8);
    _mm512_storeu_si512(dst + i, _mm512_packus_epi16(lo, hi));
  }
  FillRowAvx2(dst + i, n - i, colour, d);
}

KOV_AVX512 void CrossFadeRowAvx512(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i wn = _mm512_set1_epi16(static_cast<short>(f)), wo = _mm512_set1_epi16(static_cast<short>(128 - f));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i o = _mm512_loadu_si512(old + i);
    const __m512i c = _mm512_loadu_si512(dst + i);
    const __m512i lo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(o, zero), wo),
                                                          _mm512_mullo_epi16(_mm512_unpacklo_epi8(c, zero), wn)), 7);
    const __m512i hi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(o, zero), wo),
                                                          _mm512_mullo_epi16(_mm512_unpackhi_epi8(c, zero), wn)), 7);
    // The alpha bytes (every fourth) stay the new picture's.
    const __m512i mixed = _mm512_packus_epi16(lo, hi);
    _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi8(0x8888888888888888ull, mixed, c));
  }
  CrossFadeRowAvx2(dst + i, old + i, n - i, f);
}

KOV_AVX2 void TintRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i t = _mm256_set1_epi64x(static_cast<long long>(
      static_cast<std::uint64_t>(128) << 48 | static_cast<std::uint64_t>(tint[2] & 0xFFFF) << 32 |
      static_cast<std::uint64_t>(tint[1] & 0xFFFF) << 16 | static_cast<std::uint64_t>(tint[0] & 0xFFFF)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), t), 7);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), t), 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  TintRowPlain(dst + i, src + i, n - i, tint);
}

KOV_AVX512 void TintRowAvx512(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i t = _mm512_set1_epi64(static_cast<long long>(
      static_cast<std::uint64_t>(128) << 48 | static_cast<std::uint64_t>(tint[2] & 0xFFFF) << 32 |
      static_cast<std::uint64_t>(tint[1] & 0xFFFF) << 16 | static_cast<std::uint64_t>(tint[0] & 0xFFFF)));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i s = _mm512_loadu_si512(src + i);
    const __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(s, zero), t), 7);
    const __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(s, zero), t), 7);
    _mm512_storeu_si512(dst + i, _mm512_packus_epi16(lo, hi));
  }
  TintRowAvx2(dst + i, src + i, n - i, tint);
}

constexpr PixelLoops kAvx2{BlendRowAvx2, FillRowAvx2, GouraudRowWide, CrossFadeRowAvx2, TintRowAvx2, "AVX2"};
constexpr PixelLoops kAvx512{BlendRowAvx512, FillRowAvx512, GouraudRowWide, CrossFadeRowAvx512, TintRowAvx512, "AVX-512BW"};

}  // namespace

const PixelLoops* Avx2PixelLoops() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }
const PixelLoops* Avx512PixelLoops() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
             ? &kAvx512
             : nullptr;
}

#else

const PixelLoops* Avx2PixelLoops() { return nullptr; }
const PixelLoops* Avx512PixelLoops() { return nullptr; }

#endif
