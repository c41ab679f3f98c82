// The AVX2 and AVX-512BW pixel loops: 8 and 16 pixels a step. Each function is compiled for its
// instruction set alone and is only chosen when the processor reports it, so the rest of the
// program stays portable.
//
// The blends work on a pixel as two pairs of 16-bit lanes, blue-red (the pixel masked with
// 0x00FF00FF) and green-alpha (the pixel shifted right by 8 in each 16-bit lane), so no unpacking
// or packing is needed: every result lies between its two inputs and fits its byte. The stores
// are aligned after a masked first step, and the row's end is a masked step too, so no row falls
// back to the plain loops.
#include "platform/pixel_loops.h"
#include "platform/pixel_loops_parts.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers start some values undefined on purpose and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
// Left undefined on other processors, where #if reads the name as 0 and the null versions at the
// end are built.
#define KOV_WIDE_LOOPS 1
#endif

#if KOV_WIDE_LOOPS

namespace {

// The attribute allows AVX2 instructions in one function without turning them on for the whole
// build. Helpers carry it as well, since they use the same instructions and must be inlinable into
// the row loops.
#define KOV_AVX2 __attribute__((target("avx2")))
// AVX2 is included because these functions also use 256-bit operations and pass row ends to AVX2
// loops. The VL part is needed for masked loads on 256-bit registers.
#define KOV_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// Pixels from p to the next boundary of `bytes`, at most n.
inline int HeadPixels(const void* p, int n, int bytes) {
  // With bytes = 32 and an address 8 past a boundary, (32 - 8) & 31 = 24 bytes, or 6 pixels; on a
  // boundary the outer mask turns 32 into 0. bytes must be a power of two, and the boundary is
  // reached only if p is aligned to a whole pixel.
  const int head = static_cast<int>((bytes - (reinterpret_cast<std::uintptr_t>(p) & (bytes - 1))) & (bytes - 1)) / 4;
  return head < n ? head : n;
}

// ---------------------------------------------------------------------------------------------
// AVX2

// The first `count` 32-bit lanes set (count 0-8).
KOV_AVX2 inline __m256i Lanes8(int count) {
  // Compares the count with each lane's index: a count of 3 sets lanes 0, 1 and 2 to all ones and
  // leaves the rest zero.
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

KOV_AVX2 inline __m256i Load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
// The address must be a multiple of 32 or the processor faults, so this and the aligned store are
// used only after the head step.
KOV_AVX2 inline __m256i LoadAligned8(const std::uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
KOV_AVX2 inline void StoreAligned8(std::uint32_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
// Lanes outside the mask read as zero and their memory is not touched, so the vector may reach
// past the end of the row.
KOV_AVX2 inline __m256i LoadMasked8(const std::uint32_t* p, __m256i m) {
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m);
}
// Pixels outside the mask keep their value in memory, which protects what lies before or after the
// row's part.
KOV_AVX2 inline void StoreMasked8(std::uint32_t* p, __m256i m, __m256i v) {
  _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, v);
}

// d + floor((s - d) w / 128) in each 16-bit lane (s, d 0-255, w 0-128).
KOV_AVX2 inline __m256i Towards(__m256i s, __m256i d, __m256i w) {
  // The difference is within -255 to 255, so its product with 128 is at most 32640 in size and
  // fits a signed lane. The arithmetic shift rounds down, as the plain loop does.
  return _mm256_add_epi16(d, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s, d), w), 7));
}

// The alpha blend of eight pixels; f8 is the opacity factor times 256 in every 16-bit lane.
KOV_AVX2 inline __m256i Blend8(__m256i s, __m256i d, __m256i f8) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  // Each pixel's alpha in both of its 16-bit lanes.
  const __m256i alphaTwice = _mm256_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128,
                                              3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128);
  // A control byte of -128 writes zero, so each 16-bit lane holds the alpha as a number from 0 to
  // 255.
  const __m256i a = _mm256_shuffle_epi8(s, alphaTwice);
  // w = (alpha x f) >> 8, and 0 (no change) where the alpha is below 4.
  const __m256i w = _mm256_and_si256(_mm256_mulhi_epu16(a, f8), _mm256_cmpgt_epi16(a, _mm256_set1_epi16(3)));
  const __m256i rb = Towards(_mm256_and_si256(s, low), _mm256_and_si256(d, low), w);
  // The alpha target becomes 255 only here, after the weight was taken from the real alpha. The
  // shift then brings green and alpha down to the low byte of their lanes.
  const __m256i sga = _mm256_srli_epi16(_mm256_or_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u))), 8);
  const __m256i ga = Towards(sga, _mm256_srli_epi16(d, 8), w);
  // Both halves hold values of at most 255 per lane, so moving green and alpha up by 8 leaves no
  // overlap with red and blue.
  return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

KOV_AVX2 void BlendRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  if (n <= 0) return;
  // The high word of alpha x (f x 256) equals (alpha x f) >> 8. For f = 129 the value 33024 is
  // negative as a short, but the bits are kept and the multiply reads them as unsigned.
  const __m256i f8 = _mm256_set1_epi16(static_cast<short>(f << 8));
  // If the row ends before the boundary, i becomes n here and the masked head step does the whole
  // row; the later loops then do nothing.
  int i = HeadPixels(dst, n, 32);
  if (i > 0) {
    const __m256i m = Lanes8(i);
    StoreMasked8(dst, m, Blend8(LoadMasked8(src, m), LoadMasked8(dst, m), f8));
  }
  // Two vectors a pass. The destination is aligned from here on, while the source may start
  // anywhere, so it is loaded unaligned.
  for (; i + 16 <= n; i += 16) {
    const __m256i r0 = Blend8(Load8(src + i), LoadAligned8(dst + i), f8);
    const __m256i r1 = Blend8(Load8(src + i + 8), LoadAligned8(dst + i + 8), f8);
    StoreAligned8(dst + i, r0);
    StoreAligned8(dst + i + 8, r1);
  }
  for (; i + 8 <= n; i += 8) StoreAligned8(dst + i, Blend8(Load8(src + i), LoadAligned8(dst + i), f8));
  // The last one to seven pixels, with the mask keeping loads and stores inside the row.
  if (i < n) {
    const __m256i m = Lanes8(n - i);
    StoreMasked8(dst + i, m, Blend8(LoadMasked8(src + i, m), LoadMasked8(dst + i, m), f8));
  }
}

KOV_AVX2 void FillRowAvx2(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const __m256i zero = _mm256_setzero_si256();
  // The weights keep and d add up to 256, so no sum exceeds 255 x 256 = 65280 and no lane
  // overflows.
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - d));
  const __m256i c = _mm256_set1_epi32(static_cast<int>(colour | 0xFF000000u));
  // The premultiplied colour s x d, at most 65280: exact in unsigned 16-bit lanes.
  const __m256i add = _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), _mm256_set1_epi16(static_cast<short>(d)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    // Unpacking and packing both work within 128-bit halves, so the pixels come out in their old
    // order without a permute. The shift is logical because the sum may have its top bit set.
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), keep), add), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), keep), add), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  // At most seven pixels remain; the plain loop rounds the same way, so the join does not show.
  FillRowPlainTail(dst + i, n - i, colour, d);
}

// (old x (128 - f) + new x f) >> 7 is new + floor((old - new)(128 - f) / 128): a blend towards the
// old picture with the weight 128 - f in the colour lanes and 0 (the new alpha kept) in the alpha
// lane.
KOV_AVX2 inline __m256i Fade8(__m256i o, __m256i c, __m256i wrb, __m256i wga) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  // For f = 32 the weight is 96: old 200 and new 100 give 100 + (100 x 96 >> 7) = 175, the same as
  // (200 x 96 + 100 x 32) >> 7.
  const __m256i rb = Towards(_mm256_and_si256(o, low), _mm256_and_si256(c, low), wrb);
  const __m256i ga = Towards(_mm256_srli_epi16(o, 8), _mm256_srli_epi16(c, 8), wga);
  return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

KOV_AVX2 void CrossFadeRowAvx2(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  if (n <= 0) return;
  const __m256i wrb = _mm256_set1_epi16(static_cast<short>(128 - f));
  // Set as a 32-bit value, so the weight lands in the low lane of each pixel, green, and the high
  // lane, alpha, gets 0.
  const __m256i wga = _mm256_set1_epi32(128 - f);
  // Alignment follows dst, which is both read and written; old is read with unaligned loads.
  int i = HeadPixels(dst, n, 32);
  if (i > 0) {
    const __m256i m = Lanes8(i);
    StoreMasked8(dst, m, Fade8(LoadMasked8(old, m), LoadMasked8(dst, m), wrb, wga));
  }
  for (; i + 16 <= n; i += 16) {
    const __m256i r0 = Fade8(Load8(old + i), LoadAligned8(dst + i), wrb, wga);
    const __m256i r1 = Fade8(Load8(old + i + 8), LoadAligned8(dst + i + 8), wrb, wga);
    StoreAligned8(dst + i, r0);
    StoreAligned8(dst + i + 8, r1);
  }
  for (; i + 8 <= n; i += 8) StoreAligned8(dst + i, Fade8(Load8(old + i), LoadAligned8(dst + i), wrb, wga));
  if (i < n) {
    const __m256i m = Lanes8(n - i);
    StoreMasked8(dst + i, m, Fade8(LoadMasked8(old + i, m), LoadMasked8(dst + i, m), wrb, wga));
  }
}

KOV_AVX2 void TintRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]) {
  const __m256i zero = _mm256_setzero_si256();
  // One 64-bit pattern per pixel, blue in the lowest lane. The alpha factor 128 cancels the shift
  // by 7, so alpha passes through unchanged.
  const __m256i t = _mm256_set1_epi64x(static_cast<long long>(
      static_cast<std::uint64_t>(128) << 48 | static_cast<std::uint64_t>(tint[2] & 0xFFFF) << 32 |
      static_cast<std::uint64_t>(tint[1] & 0xFFFF) << 16 | static_cast<std::uint64_t>(tint[0] & 0xFFFF)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    // With factors up to 128 a product is at most 32640, so the low 16 bits hold all of it.
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), t), 7);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), t), 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  TintRowPlain(dst + i, src + i, n - i, tint);
}

// Four shaded pixels: v holds each pixel's blue, green, red and alpha values (7 fraction bits),
// d the destination as 16-bit lanes. floor((s - d) w / 32768) is the high word of 2 (s - d) w.
KOV_AVX2 inline __m256i Shade4(__m256i v, __m256i d) {
  const __m256i alphaEverywhere = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                                   6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  // Bytes 6-7 and 14-15 are the alpha values of the two pixels in each 128-bit half; the shuffle
  // copies them into all four lanes of their pixel as the weight.
  const __m256i w = _mm256_shuffle_epi8(v, alphaEverywhere);
  // The alpha byte is blended towards 255.
  const __m256i s = _mm256_blend_epi16(_mm256_srai_epi16(v, 7), _mm256_set1_epi64x(0x00FF000000000000ll), 0x88);
  // The result may lie outside 0-255 when a stepped value went negative. It stays a signed 16-bit
  // lane, and the caller's pack saturates it.
  return _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 1), w));
}

// The values of pixels 0 to lanes - 1 of a row, four 16-bit lanes a pixel, wrapping as the
// per-pixel steps do.
void StartValues(std::int16_t* out, int lanes, const std::int16_t v[4], const std::int16_t step[4]) {
  // Unsigned arithmetic makes the wrap well defined: v = 32700 with a step of 40 gives 32780 at
  // pixel 2, stored as -32756, as two single 16-bit additions would.
  for (int j = 0; j < lanes; ++j)
    for (int k = 0; k < 4; ++k)
      out[4 * j + k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v[k]) + static_cast<std::uint32_t>(j) * static_cast<std::uint16_t>(step[k]));
}

void AdvanceValues(std::int16_t v[4], const std::int16_t step[4], int n) {
  // One multiplication replaces n additions. Both agree modulo 65536, so the values come out the
  // same even when they wrapped on the way.
  for (int k = 0; k < 4; ++k)
    v[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v[k]) + static_cast<std::uint32_t>(n) * static_cast<std::uint16_t>(step[k]));
}

KOV_AVX2 void GouraudRowAvx2(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]) {
  int i = 0;
  // A shorter row skips the set-up and goes whole to the call at the end.
  if (n >= 8) {
    alignas(32) std::int16_t lanes[36];
    StartValues(lanes, 9, v, step);  // pixels 0-7, and pixel 8 for the step of eight
    // Entries 32 to 35 belong to pixel 8, so taking the start values away leaves eight steps,
    // wrapped to 16 bits. The casts stop a negative difference from spreading into the
    // neighbouring lanes.
    const __m256i inc8 = _mm256_set1_epi64x(static_cast<long long>(
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[35] - v[3])) << 48 |
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[34] - v[2])) << 32 |
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[33] - v[1])) << 16 |
        static_cast<std::uint16_t>(lanes[32] - v[0])));
    __m256i v0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    // Sixteen entries are four pixels or 32 bytes, so this load is aligned as well; v0 holds
    // pixels 0-3 and v1 pixels 4-7.
    __m256i v1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes + 16));
    for (; i + 8 <= n; i += 8) {
      const __m256i d0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)));
      const __m256i d1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i + 4)));
      // Packing works within 128-bit halves: pixels 0 1 4 5 2 3 6 7, put back in order.
      const __m256i r = _mm256_permute4x64_epi64(_mm256_packus_epi16(Shade4(v0, d0), Shade4(v1, d1)), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
      // Both registers move on by eight pixels, since each already holds a different group of
      // four.
      v0 = _mm256_add_epi16(v0, inc8);
      v1 = _mm256_add_epi16(v1, inc8);
    }
    // The loop steps only its registers, so v has to catch up by the i pixels drawn before the
    // rest of the row starts from it.
    AdvanceValues(v, step, i);
  }
  // Draws the up to seven remaining pixels and leaves v after the whole row. With none left it
  // only stores v back.
  GouraudRowWide(dst + i, n - i, v, step);
}

// Eight pixels through the mask: the weights of eight mask alphas gathered from the table.
KOV_AVX2 inline __m256i MaskBlend8(__m256i s, __m256i d, __m256i wga) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  const __m256i colourTwice = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5, 8,
                                               9, 8, 9, 12, 13, 12, 13);
  const __m256i full = _mm256_set1_epi16(256);
  // A table entry has the colour weight in its low lane and the alpha weight in its high lane,
  // which already fits the green-alpha pair. Blue and red both need the colour weight, so it is
  // copied into both lanes.
  const __m256i wrb = _mm256_shuffle_epi8(wga, colourTwice);
  // Products of at most 255 x 256 and their sums are exact in unsigned 16-bit lanes.
  const __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low), wrb),
                                                        _mm256_mullo_epi16(_mm256_and_si256(d, low), _mm256_sub_epi16(full, wrb))),
                                       8);
  const __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), wga),
                                      _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), _mm256_sub_epi16(full, wga)));
  // The green-alpha sums are not shifted: their upper byte is the result and already sits in the
  // right place, so masking off the lower byte is enough.
  return _mm256_or_si256(rb, _mm256_and_si256(ga, _mm256_set1_epi16(static_cast<short>(0xFF00))));
}

KOV_AVX2 void MaskBlendRowAvx2(std::uint32_t* dst, const std::uint32_t* saved, const std::uint32_t* mask, int n,
                               const std::uint32_t weights[256]) {
  const int* table = reinterpret_cast<const int*>(weights);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // The logical shift leaves an index from 0 to 255, which stays inside the table; the scale of
    // 4 is the size of an entry in bytes.
    const __m256i w = _mm256_i32gather_epi32(table, _mm256_srli_epi32(Load8(mask + i), 24), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), MaskBlend8(Load8(saved + i), Load8(dst + i), w));
  }
  if (i < n) {
    // Masked loads give zero for pixels past the end, and the masked store throws their results
    // away.
    const __m256i m = Lanes8(n - i);
    const __m256i idx = _mm256_srli_epi32(LoadMasked8(mask + i, m), 24);
    const __m256i w = _mm256_i32gather_epi32(table, idx, 4);  // index 0 in the lanes left out
    StoreMasked8(dst + i, m, MaskBlend8(LoadMasked8(saved + i, m), LoadMasked8(dst + i, m), w));
  }
}

// One new channel of eight pixels from the blue-red and green-alpha lanes: the two products of
// each lane pair summed in 32 bits.
KOV_AVX2 inline __m256i MatrixChannel8(__m256i br, __m256i ga, const std::int16_t* row) {
  // The multiply-add joins the two lanes of a pixel: blue in the low lane meets row[2], red in the
  // high lane meets row[0].
  const __m256i kbr = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint16_t>(row[2]) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(row[0])) << 16));
  // The high lane must be 0 so that alpha adds nothing. Without the cast, a negative row[1] would
  // be sign-extended into that lane and subtract the alpha.
  const __m256i kg = _mm256_set1_epi32(static_cast<std::uint16_t>(row[1]));
  const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(br, kbr), _mm256_madd_epi16(ga, kg));
  // The shift comes before the offset and rounds down, the order the plain loop uses; swapping
  // them would change the meaning of the offset.
  const __m256i v = _mm256_add_epi32(_mm256_srai_epi32(sum, 8), _mm256_set1_epi32(row[3]));
  // Clamping in 32-bit lanes leaves each channel in its low byte, so the caller can shift and join
  // them without spilling into other channels.
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

KOV_AVX2 inline __m256i Matrix8(__m256i p, const std::int16_t m[12]) {
  const __m256i br = _mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF));
  const __m256i ga = _mm256_srli_epi16(p, 8);
  // The rows for red, green and blue lie four entries apart. All three read the same old pixels,
  // which makes the in-place update work.
  const __m256i r = MatrixChannel8(br, ga, m), g = MatrixChannel8(br, ga, m + 4), b = MatrixChannel8(br, ga, m + 8);
  const __m256i alpha = _mm256_and_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  return _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(r, 16)), _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
}

KOV_AVX2 void ColourMatrixRowAvx2(std::uint32_t* p, int n, const std::int16_t m[12]) {
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), Matrix8(Load8(p + i), m));
  // The one to seven pixels left over use the same arithmetic under a mask, so this loop needs no
  // plain tail.
  if (i < n) {
    const __m256i k = Lanes8(n - i);
    StoreMasked8(p + i, k, Matrix8(LoadMasked8(p + i, k), m));
  }
}

// ---------------------------------------------------------------------------------------------
// AVX-512BW: the same arithmetic on 16 pixels, with mask registers for the row's ends.

KOV_AVX512 inline __mmask16 Lanes16(int count) { return static_cast<__mmask16>((1u << count) - 1); }

// Overloads the 256-bit form by vector type, with the same limits: s and d 0-255, w 0-128.
KOV_AVX512 inline __m512i Towards(__m512i s, __m512i d, __m512i w) {
  return _mm512_add_epi16(d, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(s, d), w), 7));
}

KOV_AVX512 inline __m512i Blend16(__m512i s, __m512i d, __m512i f8) {
  const __m512i low = _mm512_set1_epi32(0x00FF00FF);
  const __m512i alphaTwice = _mm512_broadcast_i32x4(
      _mm_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128));
  const __m512i a = _mm512_shuffle_epi8(s, alphaTwice);
  // The comparison yields a mask register, and the zeroing multiply sets the weight to 0 wherever
  // the alpha is below 4, so those pixels keep their value.
  const __m512i w = _mm512_maskz_mulhi_epu16(_mm512_cmpgt_epu16_mask(a, _mm512_set1_epi16(3)), a, f8);
  const __m512i rb = Towards(_mm512_and_si512(s, low), _mm512_and_si512(d, low), w);
  // Green from the pixel, 255 in the alpha lanes: one shift that keeps the other lanes' value.
  const __m512i sga = _mm512_mask_srli_epi16(_mm512_set1_epi32(0x00FF0000), 0x55555555u, s, 8);
  const __m512i ga = Towards(sga, _mm512_srli_epi16(d, 8), w);
  return _mm512_or_si512(rb, _mm512_slli_epi16(ga, 8));
}

KOV_AVX512 void BlendRowAvx512(std::uint32_t* dst, const std::uint32_t* src, int n, int f) {
  if (n <= 0) return;
  const __m512i f8 = _mm512_set1_epi16(static_cast<short>(f << 8));
  // Up to 15 pixels lead to a 64-byte boundary. The aligned loads and stores below fault on other
  // addresses, so this step must come first.
  int i = HeadPixels(dst, n, 64);
  if (i > 0) {
    const __mmask16 m = Lanes16(i);
    _mm512_mask_storeu_epi32(dst, m, Blend16(_mm512_maskz_loadu_epi32(m, src), _mm512_maskz_loadu_epi32(m, dst), f8));
  }
  for (; i + 32 <= n; i += 32) {
    const __m512i r0 = Blend16(_mm512_loadu_si512(src + i), _mm512_load_si512(dst + i), f8);
    const __m512i r1 = Blend16(_mm512_loadu_si512(src + i + 16), _mm512_load_si512(dst + i + 16), f8);
    _mm512_store_si512(dst + i, r0);
    _mm512_store_si512(dst + i + 16, r1);
  }
  for (; i + 16 <= n; i += 16) _mm512_store_si512(dst + i, Blend16(_mm512_loadu_si512(src + i), _mm512_load_si512(dst + i), f8));
  // Up to 15 pixels are left, done in one masked step instead of going through the narrower loops.
  if (i < n) {
    const __mmask16 m = Lanes16(n - i);
    _mm512_mask_storeu_epi32(dst + i, m,
                             Blend16(_mm512_maskz_loadu_epi32(m, src + i), _mm512_maskz_loadu_epi32(m, dst + i), f8));
  }
}

KOV_AVX512 void FillRowAvx512(std::uint32_t* dst, int n, std::uint32_t colour, int d) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i keep = _mm512_set1_epi16(static_cast<short>(256 - d));
  const __m512i c = _mm512_set1_epi32(static_cast<int>(colour | 0xFF000000u));
  // The colour is the same in each pixel, so one unpacked half serves for both the low and the
  // high pixels of a vector.
  const __m512i add = _mm512_mullo_epi16(_mm512_unpacklo_epi8(c, zero), _mm512_set1_epi16(static_cast<short>(d)));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i p = _mm512_loadu_si512(dst + i);
    const __m512i lo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), keep), add), 8);
    const __m512i hi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), keep), add), 8);
    _mm512_storeu_si512(dst + i, _mm512_packus_epi16(lo, hi));
  }
  // The AVX2 loop takes up to 15 pixels: eight at once if there are enough, then the plain loop
  // for the rest.
  FillRowAvx2(dst + i, n - i, colour, d);
}

KOV_AVX512 inline __m512i Fade16(__m512i o, __m512i c, __m512i wrb, __m512i wga) {
  const __m512i low = _mm512_set1_epi32(0x00FF00FF);
  const __m512i rb = Towards(_mm512_and_si512(o, low), _mm512_and_si512(c, low), wrb);
  const __m512i ga = Towards(_mm512_srli_epi16(o, 8), _mm512_srli_epi16(c, 8), wga);
  return _mm512_or_si512(rb, _mm512_slli_epi16(ga, 8));
}

KOV_AVX512 void CrossFadeRowAvx512(std::uint32_t* dst, const std::uint32_t* old, int n, int f) {
  if (n <= 0) return;
  const __m512i wrb = _mm512_set1_epi16(static_cast<short>(128 - f));
  // The weight fills only the green lane of each pixel; the zero above it keeps the alpha of the
  // new picture.
  const __m512i wga = _mm512_set1_epi32(128 - f);
  // As in the blend, a row that ends before the boundary is finished entirely by this masked step.
  int i = HeadPixels(dst, n, 64);
  if (i > 0) {
    const __mmask16 m = Lanes16(i);
    _mm512_mask_storeu_epi32(dst, m, Fade16(_mm512_maskz_loadu_epi32(m, old), _mm512_maskz_loadu_epi32(m, dst), wrb, wga));
  }
  for (; i + 32 <= n; i += 32) {
    const __m512i r0 = Fade16(_mm512_loadu_si512(old + i), _mm512_load_si512(dst + i), wrb, wga);
    const __m512i r1 = Fade16(_mm512_loadu_si512(old + i + 16), _mm512_load_si512(dst + i + 16), wrb, wga);
    _mm512_store_si512(dst + i, r0);
    _mm512_store_si512(dst + i + 16, r1);
  }
  for (; i + 16 <= n; i += 16)
    _mm512_store_si512(dst + i, Fade16(_mm512_loadu_si512(old + i), _mm512_load_si512(dst + i), wrb, wga));
  if (i < n) {
    const __mmask16 m = Lanes16(n - i);
    _mm512_mask_storeu_epi32(dst + i, m,
                             Fade16(_mm512_maskz_loadu_epi32(m, old + i), _mm512_maskz_loadu_epi32(m, dst + i), wrb, wga));
  }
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
  // The remaining pixels need the same tint array, as the AVX2 loop builds its own factors from
  // it.
  TintRowAvx2(dst + i, src + i, n - i, tint);
}

// Eight shaded pixels a step; the row's end is a masked step of bytes.
KOV_AVX512 void GouraudRowAvx512(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]) {
  if (n <= 0) return;
  alignas(64) std::int16_t lanes[36];
  // Nine pixels are computed: the first eight fill the 512-bit register, and the ninth only serves
  // to find the step of eight.
  StartValues(lanes, 9, v, step);
  const __m512i inc8 = _mm512_set1_epi64(static_cast<long long>(
      static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[35] - v[3])) << 48 |
      static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[34] - v[2])) << 32 |
      static_cast<std::uint64_t>(static_cast<std::uint16_t>(lanes[33] - v[1])) << 16 |
      static_cast<std::uint16_t>(lanes[32] - v[0])));
  const __m512i alphaEverywhere =
      _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
  const __m512i full = _mm512_set1_epi64(0x00FF000000000000ll);
  const __m512i zero = _mm512_setzero_si512();
  __m512i val = _mm512_load_si512(lanes);
  for (int i = 0; i < n; i += 8) {
    // Four mask bits a pixel, one for each byte: three pixels left give 12 set bits. A full step
    // is handled apart, because shifting a 32-bit value by 32 is undefined.
    const __mmask32 bytes = n - i >= 8 ? ~__mmask32{0} : static_cast<__mmask32>((1u << (4 * (n - i))) - 1);
    const __m512i d = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(bytes, dst + i));
    const __m512i w = _mm512_shuffle_epi8(val, alphaEverywhere);
    // The mask has every fourth bit set, so 255 replaces the shifted value in the alpha lanes
    // only.
    const __m512i s = _mm512_mask_blend_epi16(0x88888888u, _mm512_srai_epi16(val, 7), full);
    const __m512i r = _mm512_add_epi16(d, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(s, d), 1), w));
    // Negative results become 0 before the unsigned saturation to bytes.
    _mm512_mask_cvtusepi16_storeu_epi8(dst + i, bytes, _mm512_max_epi16(r, zero));
    val = _mm512_add_epi16(val, inc8);
  }
  // Advances by n and not by the number of passes, since the last pass may have stepped the
  // register beyond the row's end.
  AdvanceValues(v, step, n);
}

KOV_AVX512 inline __m512i MaskBlend16(__m512i s, __m512i d, __m512i wga) {
  const __m512i low = _mm512_set1_epi32(0x00FF00FF);
  const __m512i colourTwice =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
  const __m512i full = _mm512_set1_epi16(256);
  // Copies the colour weight into the blue and red lanes; the table entry itself already has the
  // right layout for green and alpha.
  const __m512i wrb = _mm512_shuffle_epi8(wga, colourTwice);
  const __m512i rb = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(s, low), wrb),
                                                        _mm512_mullo_epi16(_mm512_and_si512(d, low), _mm512_sub_epi16(full, wrb))),
                                       8);
  const __m512i ga = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), wga),
                                      _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), _mm512_sub_epi16(full, wga)));
  // rb | (ga & 0xFF00 in each 16-bit lane)
  return _mm512_ternarylogic_epi32(ga, _mm512_set1_epi16(static_cast<short>(0xFF00)), rb, 0xEA);
}

KOV_AVX512 void MaskBlendRowAvx512(std::uint32_t* dst, const std::uint32_t* saved, const std::uint32_t* mask, int n,
                                   const std::uint32_t weights[256]) {
  for (int i = 0; i < n; i += 16) {
    // Each pass runs under a mask, full until the last one, so the end of the row needs no
    // separate code. The loads and stores are the unaligned kind.
    const __mmask16 m = n - i >= 16 ? __mmask16{0xFFFF} : Lanes16(n - i);
    const __m512i idx = _mm512_srli_epi32(_mm512_maskz_loadu_epi32(m, mask + i), 24);
    // Lanes outside the mask have index 0, a valid entry, so the gather stays inside the table;
    // their results are not stored.
    const __m512i w = _mm512_i32gather_epi32(idx, weights, 4);
    _mm512_mask_storeu_epi32(dst + i, m,
                             MaskBlend16(_mm512_maskz_loadu_epi32(m, saved + i), _mm512_maskz_loadu_epi32(m, dst + i), w));
  }
}

KOV_AVX512 inline __m512i MatrixChannel16(__m512i br, __m512i ga, const std::int16_t* row) {
  // The same pairing as in the AVX2 form: blue with row[2] below, red with row[0] above. The
  // unsigned casts keep a negative blue factor out of the red half.
  const __m512i kbr = _mm512_set1_epi32(static_cast<int>(static_cast<std::uint16_t>(row[2]) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(row[0])) << 16));
  const __m512i kg = _mm512_set1_epi32(static_cast<std::uint16_t>(row[1]));
  const __m512i sum = _mm512_add_epi32(_mm512_madd_epi16(br, kbr), _mm512_madd_epi16(ga, kg));
  const __m512i v = _mm512_add_epi32(_mm512_srai_epi32(sum, 8), _mm512_set1_epi32(row[3]));
  return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

KOV_AVX512 void ColourMatrixRowAvx512(std::uint32_t* p, int n, const std::int16_t m[12]) {
  for (int i = 0; i < n; i += 16) {
    // An empty row never enters the loop, so the count given to Lanes16 is from 1 to 15.
    const __mmask16 k = n - i >= 16 ? __mmask16{0xFFFF} : Lanes16(n - i);
    const __m512i px = _mm512_maskz_loadu_epi32(k, p + i);
    const __m512i br = _mm512_and_si512(px, _mm512_set1_epi32(0x00FF00FF));
    const __m512i ga = _mm512_srli_epi16(px, 8);
    const __m512i r = MatrixChannel16(br, ga, m), g = MatrixChannel16(br, ga, m + 4), b = MatrixChannel16(br, ga, m + 8);
    // alpha | r << 16, then | g << 8 | b
    const __m512i ar = _mm512_ternarylogic_epi32(px, _mm512_set1_epi32(static_cast<int>(0xFF000000u)), _mm512_slli_epi32(r, 16), 0xEA);
    // The clamped channels occupy separate bytes, so joining them needs only or. The mask leaves
    // pixels beyond the row untouched.
    _mm512_mask_storeu_epi32(p + i, k, _mm512_or_si512(ar, _mm512_or_si512(_mm512_slli_epi32(g, 8), b)));
  }
}

constexpr PixelLoops kAvx2{BlendRowAvx2, FillRowAvx2,      GouraudRowAvx2,   CrossFadeRowAvx2,
                           TintRowAvx2,  "AVX2",           MaskBlendRowAvx2, ColourMatrixRowAvx2};
constexpr PixelLoops kAvx512{BlendRowAvx512, FillRowAvx512,      GouraudRowAvx512,   CrossFadeRowAvx512,
                             TintRowAvx512,  "AVX-512BW",        MaskBlendRowAvx512, ColourMatrixRowAvx512};

}  // namespace

// The processor is asked at run time, because the build alone does not tell whether these
// instructions can run; calling the loops without that support would stop the program.
const PixelLoops* Avx2PixelLoops() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }
const PixelLoops* Avx512PixelLoops() {
  // Tests the same features that KOV_AVX512 enables. A processor may have the AVX-512 base without
  // the byte and word or the 256-bit forms, so one test would not do.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vl")
             ? &kAvx512
             : nullptr;
}

#else

// Without x86 the wide sets do not exist; null makes SimdPixelLoops go on to the next set.
const PixelLoops* Avx2PixelLoops() { return nullptr; }
const PixelLoops* Avx512PixelLoops() { return nullptr; }

#endif
