/*
 * Draws one row of a picture over destination pixels, moving a 16.16 texture coordinate by a fixed
 * step per pixel and blending each texel by alpha or additively, with an optional tint.
 * DrawTexturedRow cuts the row down to the pixels whose texels lie inside the picture and passes
 * that run to an inside loop, which relies on this and checks no bounds. The inside loops come in
 * plain, SSE2, AVX2 and AVX-512 sets, and TextureLoopsFor picks the set that goes with a given
 * PixelLoops. BlendTexel holds the arithmetic that the wide loops repeat lane by lane. Rows whose
 * coordinates would wrap go to DrawTexturedRowReference, which tests each texel.
 */
#include "platform/texture_rows.h"

#include <algorithm>
#include <cstdint>

#include "platform/pixel_loops.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers start some values undefined on purpose and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
// Undefined on other processors, where the #if tests below read it as 0 and the AVX getters return
// null.
#define KOV_WIDE_TEXTURE_LOOPS 1
#endif

namespace {

// One texel (alpha at least 4) over one destination pixel by the blending rules: weight
// w = (alpha x f) >> 8; alpha blending d + floor((s - d) w / 128), additive min(d + s w / 128,
// 255), the alpha byte treated as a source of 255; the tint applied to the texel first.
inline std::uint32_t BlendTexel(std::uint32_t s, std::uint32_t d, const TexturedRow& r) {
  // With f = 128 an alpha of 255 gives w = 127, slightly under full weight: a source of 255 over 0
  // comes out as 253.
  const int w = (static_cast<int>(s >> 24) * r.f) >> 8;
  std::uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    int sv = k == 3 ? 255 : static_cast<int>((s >> (8 * k)) & 0xFF);
    if (r.tinted && k < 3) sv = (sv * r.tint[k]) >> 7;
    const int dv = static_cast<int>((d >> (8 * k)) & 0xFF);
    // The shift of a negative product rounds down, not toward zero: s = 0 over d = 255 with w =
    // 127 is -32385 >> 7 = -254, leaving 1. A division by 128 would give a different result.
    const int v = r.additive ? std::min(dv + ((sv * w) >> 7), 255) : dv + (((sv - dv) * w) >> 7);
    out |= static_cast<std::uint32_t>(v) << (8 * k);
  }
  return out;
}

void InsideAdditive(std::uint32_t* dst, int n, const TexturedRow& r) {
  // The coordinates are stepped as unsigned, where overflow is defined, and cast to signed before
  // the shift that takes the whole texel.
  std::uint32_t u = r.u, v = r.v;
  const std::uint32_t us = r.ustep, vs = r.vstep;
  const std::size_t width = static_cast<std::size_t>(r.width);
  for (int i = 0; i < n; ++i, u += us, v += vs) {
    const std::uint32_t s = r.texels[static_cast<std::size_t>(static_cast<std::int32_t>(v) >> 16) * width +
                                     static_cast<std::size_t>(static_cast<std::int32_t>(u) >> 16)];
    if ((s >> 24) >= 4) dst[i] = BlendTexel(s, dst[i], r);
  }
}

// The texels gathered a piece at a time, then tinted and blended by a set of row loops.
void InsideGathered(std::uint32_t* dst, int n, const TexturedRow& r, const PixelLoops& loops) {
  // Additive rows take the scalar loop whichever set of pixel loops was passed.
  if (r.additive) {
    InsideAdditive(dst, n, r);
    return;
  }
  // Texels pass through a small stack buffer: a row of 150 goes as 64, 64 and 22, with u and v
  // carried from piece to piece. Tinting in place changes this copy and not the picture.
  constexpr int kPiece = 64;
  std::uint32_t texels[kPiece];
  std::uint32_t u = r.u, v = r.v;
  const std::uint32_t us = r.ustep, vs = r.vstep;
  const std::size_t width = static_cast<std::size_t>(r.width);
  for (int i = 0; i < n; i += kPiece) {
    const int m = std::min(kPiece, n - i);
    for (int k = 0; k < m; ++k, u += us, v += vs)
      texels[k] = r.texels[static_cast<std::size_t>(static_cast<std::int32_t>(v) >> 16) * width +
                           static_cast<std::size_t>(static_cast<std::int32_t>(u) >> 16)];
    if (r.tinted) loops.tintRow(texels, texels, m, r.tint);
    loops.blendRow(dst + i, texels, m, r.f);
  }
}

void InsidePlain(std::uint32_t* dst, int n, const TexturedRow& r) { InsideGathered(dst, n, r, PlainPixelLoops()); }
// Dereferences the SSE2 pixel loops, so kSse2 may be handed out only where Sse2PixelLoops is not
// null.
void InsideSse2(std::uint32_t* dst, int n, const TexturedRow& r) { InsideGathered(dst, n, r, *Sse2PixelLoops()); }

constexpr TextureLoops kPlain{InsidePlain, "plain"};
constexpr TextureLoops kSse2{InsideSse2, "SSE2"};

// Division in C++ truncates toward zero, so a negative quotient may need one less: -7 / 2 gives
// -3, and as -6 > -7 the result is -4.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t d) {  // d > 0
  const std::int64_t q = a / d;
  return q * d > a ? q - 1 : q;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t d) { return -FloorDiv(-a, d); }

// The pixels i of [0, n) whose coordinate a + i s (16.16, no wrapping) lies in [0, size): one run.
void InsideRun(std::int64_t a, std::int64_t s, std::int64_t size, int n, int* first, int* end) {
  const std::int64_t limit = size << 16;
  std::int64_t lo = 0, hi = n;
  if (s == 0) {
    // A steady coordinate is inside for the whole row or for none of it.
    if (a < 0 || a >= limit) hi = 0;
  } else if (s > 0) {
    // lo is the first pixel at or above 0, hi the first at or above the limit. With a = -65536, s
    // = 32768 and size 4 that is 2 and 10, so pixels 2 to 9 are inside.
    lo = CeilDiv(-a, s);
    hi = CeilDiv(limit - a, s);
  } else {
    // Falling coordinates enter from the top: lo is the first pixel below the limit, hi the first
    // below 0. With a = 327680 (5.0), s = -65536 and size 4 that is 2 and 6, texels 3 down to 0.
    lo = FloorDiv(a - limit, -s) + 1;
    hi = FloorDiv(a, -s) + 1;
  }
  *first = static_cast<int>(std::clamp<std::int64_t>(lo, 0, n));
  *end = static_cast<int>(std::clamp<std::int64_t>(hi, *first, n));
}

// The coordinate moves in one direction and starts within 32 bits, so testing the last pixel is
// enough. From 0 with a step of 65536, 40000 pixels reach 39999 x 65536, beyond INT32_MAX. Needs n
// of at least 1.
bool Wraps(std::int64_t a, std::int64_t s, int n) {
  const std::int64_t last = a + s * (n - 1);
  return last < INT32_MIN || last > INT32_MAX;
}

#if KOV_WIDE_TEXTURE_LOOPS

// Enables the instructions for single functions, leaving the rest of the file at the build's base
// level. Such a function may run only after the getters below have checked the processor.
#define KOV_AVX2 __attribute__((target("avx2")))
#define KOV_AVX512 __attribute__((target("avx512f,avx512bw")))

// The tint as four 16-bit lanes: blue, green, red and 128 for the alpha byte (unchanged).
inline long long TintLanes(const TexturedRow& r) {
  // Each tint value is cut to 16 bits so that it cannot spill into the next lane.
  return static_cast<long long>(std::uint64_t{128} << 48 | static_cast<std::uint64_t>(r.tint[2] & 0xFFFF) << 32 |
                                static_cast<std::uint64_t>(r.tint[1] & 0xFFFF) << 16 |
                                static_cast<std::uint64_t>(r.tint[0] & 0xFFFF));
}

// Two pixels per 128-bit lane as 16-bit lanes: s (alpha 255) tinted, then blended over d with w.
template <bool Tinted, bool Additive>
KOV_AVX2 inline __m256i Mix256(__m256i s16, __m256i d16, __m256i w16, __m256i tint) {
  // Only the low 16 bits of the product survive, so this agrees with BlendTexel while tint x 255
  // fits in 16 bits, that is for a tint of up to 257.
  if (Tinted) s16 = _mm256_srli_epi16(_mm256_mullo_epi16(s16, tint), 7);
  if (Additive) return _mm256_add_epi16(d16, _mm256_srli_epi16(_mm256_mullo_epi16(s16, w16), 7));
  // With s up to 255 and w up to 128 the product stays within 32640 of zero and fits a signed
  // lane. The arithmetic shift rounds down as the scalar code does.
  return _mm256_add_epi16(d16, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), w16), 7));
}

// Eight pixels at a time; the row's last pixels under a lane mask. Contiguous: the texels are
// one run of a picture row (v steady, u one texel per pixel), read without a gather.
template <bool Contiguous, bool Tinted, bool Additive>
KOV_AVX2 void InsideAvx2(std::uint32_t* dst, int n, const TexturedRow& r) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i three = _mm256_set1_epi32(3);
  const __m256i factor = _mm256_set1_epi32(r.f);
  const __m256i tint = _mm256_set1_epi64x(TintLanes(r));
  const __m256i width = _mm256_set1_epi32(r.width);
  const __m256i seven = _mm256_set1_epi32(7);
  const int total = r.width * r.height;
  const __m256i ustep8 = _mm256_set1_epi32(static_cast<int>(r.ustep * 8)), vstep8 = _mm256_set1_epi32(static_cast<int>(r.vstep * 8));
  // Lane k starts at u + k x ustep; each pass then adds eight steps to all lanes.
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.u)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(r.ustep))));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.v)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(r.vstep))));
  const std::uint32_t* run = r.texels;
  if (Contiguous)
    run += static_cast<std::size_t>(static_cast<std::int32_t>(r.v) >> 16) * static_cast<std::size_t>(r.width) +
           static_cast<std::size_t>(static_cast<std::int32_t>(r.u) >> 16);
  for (int i = 0; i < n; i += 8) {
    const bool whole = n - i >= 8;
    // The lanes that hold real pixels. For n = 11 the second pass has 3 left, so lanes 0 to 2 are
    // live and the others must neither be read from memory nor stored.
    const __m256i live = whole ? _mm256_set1_epi32(-1) : _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
    __m256i s;
    if (Contiguous) {
      s = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + i))
                : _mm256_maskload_epi32(reinterpret_cast<const int*>(run + i), live);
    } else {
      const __m256i tu = _mm256_srai_epi32(u, 16), tv = _mm256_srai_epi32(v, 16);
      const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(tv, width), tu);
      // Texels of one picture row within eight of the first (a picture drawn near its own size):
      // one load and a shuffle in place of the gather.
      const __m256i first = _mm256_permutevar8x32_epi32(index, zero);
      const __m256i offset = _mm256_sub_epi32(index, first);
      // The unsigned minimum also rejects texels before the first: a negative offset turns into a
      // huge number. Rows drawn mirrored therefore use the gather, while a half-texel step gives
      // offsets such as 0 0 1 1 2 2 3 3 and passes.
      const __m256i near = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_permutevar8x32_epi32(tv, zero), tv),
                                            _mm256_cmpeq_epi32(_mm256_min_epu32(offset, seven), offset));
      const int start = _mm256_cvtsi256_si32(index);
      // testc asks that near covers the live lanes; the dead ones may hold anything. The load
      // takes eight texels whatever the offsets are, so the start must leave eight before the end
      // of the picture.
      if (_mm256_testc_si256(near, live) && start <= total - 8) {
        s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.texels + start)), offset);
        // Zeroed lanes have alpha 0 and so get weight 0.
        if (!whole) s = _mm256_and_si256(s, live);
      } else {
        const int* base = reinterpret_cast<const int*>(r.texels);
        // Dead lanes may index texels outside the picture, so the tail needs the masked gather,
        // which does not read them.
        s = whole ? _mm256_i32gather_epi32(base, index, 4) : _mm256_mask_i32gather_epi32(zero, base, index, live, 4);
      }
      u = _mm256_add_epi32(u, ustep8);
      v = _mm256_add_epi32(v, vstep8);
    }
    const __m256i sa = _mm256_srli_epi32(s, 24);
    __m256i w = _mm256_srli_epi32(_mm256_mullo_epi16(sa, factor), 8);
    // Alpha above 3 is the scalar rule of at least 4; the other pixels get weight 0 and keep their
    // destination.
    w = _mm256_and_si256(w, _mm256_cmpgt_epi32(sa, three));
    if (_mm256_testz_si256(w, w)) continue;  // a transparent run: nothing to blend
    // Copies each weight into four 16-bit lanes, one per channel. The 32-bit unpacks pair pixels
    // as the byte unpacks below do, 0 1 4 5 in the low half and 2 3 6 7 in the high half, so
    // weights and colours stay matched.
    const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wlo = _mm256_unpacklo_epi32(w16, w16), whi = _mm256_unpackhi_epi32(w16, w16);
    // Has to follow the weight, which is taken from the texel's own alpha; from here on the alpha
    // byte is a source of 255.
    s = _mm256_or_si256(s, alphaMask);
    const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i))
                            : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), live);
    const __m256i lo = Mix256<Tinted, Additive>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), wlo, tint);
    const __m256i hi = Mix256<Tinted, Additive>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), whi, tint);
    // Packing restores the pixel order and saturates to 0..255, which supplies the additive limit
    // of 255 that Mix256 leaves out.
    const __m256i out = _mm256_packus_epi16(lo, hi);
    if (whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    else _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), live, out);
  }
}

template <bool Tinted, bool Additive>
KOV_AVX512 inline __m512i Mix512(__m512i s16, __m512i d16, __m512i w16, __m512i tint) {
  if (Tinted) s16 = _mm512_srli_epi16(_mm512_mullo_epi16(s16, tint), 7);
  if (Additive) return _mm512_add_epi16(d16, _mm512_srli_epi16(_mm512_mullo_epi16(s16, w16), 7));
  return _mm512_add_epi16(d16, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(s16, d16), w16), 7));
}

// Follows InsideAvx2 with sixteen pixels per pass. Mask registers cover the row's tail, so full
// and partial passes share the same loads and stores.
template <bool Contiguous, bool Tinted, bool Additive>
KOV_AVX512 void InsideAvx512(std::uint32_t* dst, int n, const TexturedRow& r) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i three = _mm512_set1_epi32(3);
  const __m512i factor = _mm512_set1_epi32(r.f);
  const __m512i tint = _mm512_set1_epi64(TintLanes(r));
  const __m512i width = _mm512_set1_epi32(r.width);
  const __m512i fifteen = _mm512_set1_epi32(15);
  const int total = r.width * r.height;
  const __m512i ustep16 = _mm512_set1_epi32(static_cast<int>(r.ustep * 16)), vstep16 = _mm512_set1_epi32(static_cast<int>(r.vstep * 16));
  __m512i u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(r.u)), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(r.ustep))));
  __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(r.v)), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(r.vstep))));
  const std::uint32_t* run = r.texels;
  if (Contiguous)
    run += static_cast<std::size_t>(static_cast<std::int32_t>(r.v) >> 16) * static_cast<std::size_t>(r.width) +
           static_cast<std::size_t>(static_cast<std::int32_t>(r.u) >> 16);
  for (int i = 0; i < n; i += 16) {
    // Five pixels left give (1 << 5) - 1, the low five bits. Testing for 16 or more first keeps
    // the shift count below the width of the integer.
    const __mmask16 live = n - i >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << (n - i)) - 1);
    __m512i s;
    if (Contiguous) {
      s = _mm512_maskz_loadu_epi32(live, run + i);
    } else {
      const __m512i tu = _mm512_srai_epi32(u, 16), tv = _mm512_srai_epi32(v, 16);
      const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(tv, width), tu);
      // Texels of one picture row within sixteen of the first: one load and a shuffle in place of
      // the gather.
      const __m512i first = _mm512_permutexvar_epi32(zero, index);
      const __m512i offset = _mm512_sub_epi32(index, first);
      const __mmask16 near = _mm512_cmpeq_epi32_mask(_mm512_permutexvar_epi32(zero, tv), tv) &
                             _mm512_cmple_epu32_mask(offset, fifteen);
      const int start = _mm_cvtsi128_si32(_mm512_castsi512_si128(index));
      // As in the AVX2 loop, the load reads a full vector, so sixteen texels must remain from
      // start to the end of the picture.
      if ((near & live) == live && start <= total - 16)
        s = _mm512_maskz_permutexvar_epi32(live, offset, _mm512_loadu_si512(r.texels + start));
      else
        s = _mm512_mask_i32gather_epi32(zero, live, index, r.texels, 4);
      u = _mm512_add_epi32(u, ustep16);
      v = _mm512_add_epi32(v, vstep16);
    }
    const __m512i sa = _mm512_srli_epi32(s, 24);
    const __mmask16 visible = _mm512_cmpgt_epi32_mask(sa, three);
    const __m512i w = _mm512_maskz_mov_epi32(visible, _mm512_srli_epi32(_mm512_mullo_epi16(sa, factor), 8));
    const __mmask16 blended = _mm512_test_epi32_mask(w, w);
    if (blended == 0) continue;  // a transparent run: nothing to blend
    const __m512i w16 = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
    const __m512i wlo = _mm512_unpacklo_epi32(w16, w16), whi = _mm512_unpackhi_epi32(w16, w16);
    s = _mm512_or_si512(s, alphaMask);
    const __m512i d = _mm512_maskz_loadu_epi32(live, dst + i);
    const __m512i lo = Mix512<Tinted, Additive>(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero), wlo, tint);
    const __m512i hi = Mix512<Tinted, Additive>(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero), whi, tint);
    // Stores only the pixels with a nonzero weight. Dead lanes were loaded as zero, so their
    // weight is 0 and memory past the row is not touched.
    _mm512_mask_storeu_epi32(dst + i, blended, _mm512_packus_epi16(lo, hi));
  }
}

// The loop for the row's kind: contiguous or gathered, tinted or not, alpha or additive.
template <template <bool, bool, bool> class Pick>
void InsideBy(std::uint32_t* dst, int n, const TexturedRow& r) {
  // 65536 is one texel in 16.16. With that step the fraction of u never changes, so pixel i reads
  // the texel i places after the first.
  const bool contiguous = r.vstep == 0 && r.ustep == 65536;
  // One bit per property, so a tinted additive row that is not contiguous is 2 + 1 = 3. Choosing
  // once per row keeps these tests out of the pixel loops.
  const int kind = (contiguous ? 4 : 0) | (r.tinted ? 2 : 0) | (r.additive ? 1 : 0);
  switch (kind) {
    case 0: Pick<false, false, false>::Run(dst, n, r); break;
    case 1: Pick<false, false, true>::Run(dst, n, r); break;
    case 2: Pick<false, true, false>::Run(dst, n, r); break;
    case 3: Pick<false, true, true>::Run(dst, n, r); break;
    case 4: Pick<true, false, false>::Run(dst, n, r); break;
    case 5: Pick<true, false, true>::Run(dst, n, r); break;
    case 6: Pick<true, true, false>::Run(dst, n, r); break;
    default: Pick<true, true, true>::Run(dst, n, r); break;
  }
}

// A function template cannot be a template template argument, so a struct carries the loop to
// InsideBy.
template <bool C, bool T, bool A>
struct Avx2Pick {
  static void Run(std::uint32_t* dst, int n, const TexturedRow& r) { InsideAvx2<C, T, A>(dst, n, r); }
};
template <bool C, bool T, bool A>
struct Avx512Pick {
  static void Run(std::uint32_t* dst, int n, const TexturedRow& r) { InsideAvx512<C, T, A>(dst, n, r); }
};

constexpr TextureLoops kAvx2{InsideBy<Avx2Pick>, "AVX2"};
constexpr TextureLoops kAvx512{InsideBy<Avx512Pick>, "AVX-512BW"};

#endif

}  // namespace

const TextureLoops& PlainTextureLoops() { return kPlain; }
const TextureLoops* Sse2TextureLoops() { return Sse2PixelLoops() ? &kSse2 : nullptr; }

#if KOV_WIDE_TEXTURE_LOOPS
const TextureLoops* Avx2TextureLoops() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }
const TextureLoops* Avx512TextureLoops() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
             ? &kAvx512
             : nullptr;
}
#else
const TextureLoops* Avx2TextureLoops() { return nullptr; }
const TextureLoops* Avx512TextureLoops() { return nullptr; }
#endif

// Matches by address, not by content: a table that is none of the known ones gets the plain loops.
// The static locals make the processor checks run once, on the first call.
const TextureLoops& TextureLoopsFor(const PixelLoops& loops) {
  static const PixelLoops* const avx512Pixels = Avx512PixelLoops();
  static const PixelLoops* const avx2Pixels = Avx2PixelLoops();
  static const TextureLoops* const avx512 = Avx512TextureLoops();
  static const TextureLoops* const avx2 = Avx2TextureLoops();
  if (avx512 && &loops == avx512Pixels) return *avx512;
  if (avx2 && &loops == avx2Pixels) return *avx2;
  if (&loops == Sse2PixelLoops()) return kSse2;
  return kPlain;
}

// Checks each texel against the picture, so it needs no clipping beforehand and handles
// coordinates that wrap out of the picture and come back in.
void DrawTexturedRowReference(std::uint32_t* dst, int n, const TexturedRow& r) {
  std::uint32_t u = r.u, v = r.v;
  for (int i = 0; i < n; ++i, u += r.ustep, v += r.vstep) {
    const int tu = static_cast<std::int32_t>(u) >> 16, tv = static_cast<std::int32_t>(v) >> 16;
    if (tu < 0 || tv < 0 || tu >= r.width || tv >= r.height) continue;
    const std::uint32_t s = r.texels[static_cast<std::size_t>(tv) * static_cast<std::size_t>(r.width) + tu];
    if ((s >> 24) < 4) continue;
    dst[i] = BlendTexel(s, dst[i], r);
  }
}

// Touches every sixteenth pixel's texel: at one texel per pixel that is 64 bytes apart. Changes no
// pixels.
void PrefetchTexturedRow(int n, const TexturedRow& row) {
  std::uint32_t u = row.u, v = row.v;
  const std::uint32_t us = row.ustep * 16, vs = row.vstep * 16;
  // The bound of n + 15 carries the samples to the last pixel or beyond: for n = 18 they are 0, 16
  // and 32. Those outside the picture are skipped.
  for (int i = 0; i < n + 15; i += 16, u += us, v += vs) {
    const int tu = static_cast<std::int32_t>(u) >> 16, tv = static_cast<std::int32_t>(v) >> 16;
    if (tu >= 0 && tv >= 0 && tu < row.width && tv < row.height)
      __builtin_prefetch(row.texels + static_cast<std::size_t>(tv) * static_cast<std::size_t>(row.width) + tu);
  }
}

void DrawTexturedRow(const TextureLoops& loops, std::uint32_t* dst, int n, const TexturedRow& row) {
  if (n <= 0 || row.width <= 0 || row.height <= 0) return;
  // Sign-extended to 64 bits so that the step times the pixel count below cannot overflow.
  const std::int64_t u = static_cast<std::int32_t>(row.u), v = static_cast<std::int32_t>(row.v);
  const std::int64_t us = static_cast<std::int32_t>(row.ustep), vs = static_cast<std::int32_t>(row.vstep);
  // A wrapping coordinate can enter the picture more than once, which a single run cannot
  // describe.
  if (Wraps(u, us, n) || Wraps(v, vs, n)) {
    DrawTexturedRowReference(dst, n, row);
    return;
  }
  // Without wrapping each coordinate moves steadily, so the texels inside the picture are one
  // run: the whole row when both ends are inside (the usual case, found without dividing).
  const std::int64_t uLast = u + us * (n - 1), vLast = v + vs * (n - 1);
  const std::int64_t uLimit = std::int64_t{row.width} << 16, vLimit = std::int64_t{row.height} << 16;
  if (u >= 0 && u < uLimit && uLast >= 0 && uLast < uLimit && v >= 0 && v < vLimit && vLast >= 0 && vLast < vLimit) {
    loops.inside(dst, n, row);
    return;
  }
  int u0, u1, v0, v1;
  InsideRun(u, us, row.width, n, &u0, &u1);
  InsideRun(v, vs, row.height, n, &v0, &v1);
  // A pixel is drawn where both coordinates are inside: a u run of 2 to 10 and a v run of 0 to 6
  // leave 2 to 6, end excluded.
  const int first = std::max(u0, v0), end = std::min(u1, v1);
  if (first >= end) return;
  // The copy starts at the first inside pixel and dst moves by the same count, so each pixel keeps
  // its texel. With u = -65536, a step of 32768 and first = 2, the new u is 0.
  TexturedRow inside = row;
  inside.u = static_cast<std::uint32_t>(u + us * first);
  inside.v = static_cast<std::uint32_t>(v + vs * first);
  loops.inside(dst + first, end - first, inside);
}
