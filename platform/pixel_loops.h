// The inner loops of the blending primitives, in a plain form (the reference) and SSE2, AVX2 and
// AVX-512BW forms that give the same pixels bit for bit. The display picks the widest set the
// processor has at start-up (the build itself stays portable).
#pragma once

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

struct PixelLoops {
  // Alpha blend of n source pixels over n destination pixels with the opacity factor f (0-129):
  // w = (source alpha x f) >> 8, pixels of alpha below 4 skipped, d + floor((s - d) w / 128) per
  // channel, the alpha byte blended towards 255.
  void (*blendRow)(std::uint32_t* dst, const std::uint32_t* src, int n, int f);
  // Flat colour with weight d (0-256): (old x (256 - d) + s x d) >> 8, the alpha byte towards 255.
  void (*fillRow)(std::uint32_t* dst, int n, std::uint32_t colour, int d);
  // Gouraud row: v holds blue, green, red, alpha with 7 fraction bits (signed 16-bit), step the
  // per-pixel increments; the weight is the alpha value over 32768. v is left after the row.
  void (*gouraudRow)(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]);
  // Cross-fade of the old picture into the new one in dst by f/128 (0-128), per colour channel
  // (old x (128 - f) + new x f) >> 7; the alpha byte is the new picture's.
  void (*crossFadeRow)(std::uint32_t* dst, const std::uint32_t* old, int n, int f);
  // Tint: each colour channel times its factor (0-128, blue, green, red) >> 7; alpha kept.
  void (*tintRow)(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]);
  const char* name;
  // Blend of a saved picture over dst through a mask: the entry of weights for the mask pixel's
  // alpha holds the colour weight a in its low 16 bits and the alpha byte's weight in its high 16
  // bits (each 0-256); per channel (saved x a + dst x (256 - a)) >> 8.
  void (*maskBlendRow)(std::uint32_t* dst, const std::uint32_t* saved, const std::uint32_t* mask, int n,
                       const std::uint32_t weights[256]);
  // Colour matrix in place: rows for new red, green, blue, each the factors of old red, green,
  // blue in 1/256 and an offset; clamp(((r R + g G + b B) >> 8) + offset, 0, 255); alpha kept.
  void (*colourMatrixRow)(std::uint32_t* p, int n, const std::int16_t matrix[12]);
};

// A pixel buffer whose rows of a width divisible by 16 start on 64-byte lines, so the wide loops
// store whole cache lines.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  CacheLineAllocator() = default;
  template <typename U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{64})); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
  template <typename U>
  bool operator==(const CacheLineAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const CacheLineAllocator<U>&) const { return false; }
};
using PixelBuffer = std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>>;

const PixelLoops& PlainPixelLoops();
// The widest set this processor runs (AVX-512BW, AVX2, SSE2), or the plain set.
const PixelLoops& SimdPixelLoops();
bool SimdPixelLoopsAvailable();
// Each wide set, null where the processor (or the compiler) lacks it.
const PixelLoops* Sse2PixelLoops();
const PixelLoops* Avx2PixelLoops();
const PixelLoops* Avx512PixelLoops();

// trunc(v) for values inside the int range; values beyond +-2^30 are held there first and NaN
// becomes 0, so no conversion overflows. In-range results are those of a plain conversion.
inline int ClampTrunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1073741824.0) return 1073741824;
  if (v < -1073741824.0) return -1073741824;
  return static_cast<int>(v);
}
// The same for values that may span the whole 32-bit range (16.16 fixed point).
inline std::int32_t ClampTrunc32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

// The vertex a triangle's scan starts from: the top one, keeping the winding.
inline int TopVertex(double y0, double y1, double y2) {
  if (y0 < y1) return y0 >= y2 ? 2 : 0;
  return y1 >= y2 ? 2 : 1;
}

// Walks the rows of the triangle A, B, C (A the top vertex, clockwise on screen) that lie on a
// screen of width x height, calling row(y, fy, xs, xe) with the row's pixel centre fy and its
// covered columns [xs, xe), which may be empty. Shared by the shaded and the textured triangles.
template <typename Vertex, typename Row>
void ScanTriangleRows(const Vertex& A, const Vertex& B, const Vertex& C, int width, int height, Row&& row) {
  const int yBegin = std::max(0, ClampTrunc(A.y + 0.5));
  const int yEnd = std::min(ClampTrunc(std::max(B.y, C.y) + 0.5), height);
  const double sw = static_cast<double>(width);
  for (int y = yBegin; y < yEnd; ++y) {
    const double fy = y + 0.5;
    double xl, xr;
    if (fy <= C.y && A.y < C.y) xl = ((fy - A.y) * C.x + (C.y - fy) * A.x) / (C.y - A.y);
    else xl = ((fy - B.y) * C.x + (C.y - fy) * B.x) / (C.y - B.y);
    if (fy <= B.y && A.y < B.y) xr = ((B.y - fy) * A.x + (fy - A.y) * B.x) / (B.y - A.y);
    else xr = ((fy - B.y) * C.x + (C.y - fy) * B.x) / (C.y - B.y);
    row(y, fy, ClampTrunc(std::max(xl + 0.5, 0.0)), ClampTrunc(std::min(xr + 0.5, sw)));
  }
}
