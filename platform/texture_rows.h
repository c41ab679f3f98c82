// The pixel loop of the textured triangles: one screen row sampled from a picture at texture
// coordinates stepped in 16.16 fixed point, tinted and blended in one pass. A plain form (the
// reference) and AVX2 and AVX-512BW forms that give the same pixels bit for bit, the set chosen
// with the display's pixel loops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_loops.h"

// One row of a textured triangle. The texel of pixel i is (u + i ustep, v + i vstep) in 16.16
// fixed point (32-bit wrapping sums, arithmetic shifts), nearest sampling; a texel outside the
// picture is skipped.
struct TexturedRow {
  const std::uint32_t* texels = nullptr;
  int width = 0, height = 0;  // of the picture, at most 2^25 pixels
  std::uint32_t u = 0, v = 0, ustep = 0, vstep = 0;
  int f = 0;                     // opacity factor, 0-129
  int tint[3] = {128, 128, 128};  // blue, green, red factors, 0-128
  bool tinted = false;           // false: the tint is left out (it is 128 in every channel)
  bool additive = false;         // false: alpha blending
};

// The rows of a list of textured triangles set up once: each triangle's texture planes and steps,
// and each row's covered columns (before the dirty spans narrow them) with its start coordinates.
// It depends on the vertices, the picture's scale and the screen size alone, so one plan serves
// every picture of that scale drawn over the same triangles (the layers of a distorted frame).
struct TexturedRowPlan {
  struct Triangle {
    double dudx, dudy, u0, dvdx, dvdy, v0;
    std::uint32_t ustep, vstep;
    // The texel coordinates (16.16) of pixel xs of the row whose centre is fy.
    std::uint32_t StartU(double fy, int xs) const {
      return static_cast<std::uint32_t>(ClampTrunc32((fy * dudy + (xs + 0.5) * dudx + u0) * 65536));
    }
    std::uint32_t StartV(double fy, int xs) const {
      return static_cast<std::uint32_t>(ClampTrunc32((fy * dvdy + (xs + 0.5) * dvdx + v0) * 65536));
    }
  };
  struct Row {
    int y, xs, xe;
    std::uint32_t u, v;  // at xs
    std::uint32_t triangle;
  };
  std::vector<Triangle> triangles;
  std::vector<Row> rows;
  // Puts the rows in screen order, top to bottom, keeping the order of the rows of one screen row.
  // Only rows of one screen row can share pixels, so the pixels drawn stay the same, while each
  // picture and the screen are then read in the order the caches fetch best.
  void SortRowsDown();
  float scale = 1.0f;  // of the pictures it serves
  int screenWidth = 0, screenHeight = 0;
  void Clear(float pictureScale, int width, int height) {
    triangles.clear();
    rows.clear();
    scale = pictureScale;
    screenWidth = width;
    screenHeight = height;
  }
};

// A screen point of a triangle.
struct PlanPoint {
  double x, y;
};
// Appends the covered rows of the triangle A, B, C (A the top vertex, clockwise) with the start
// coordinates of its planes t, as ScanTriangleRows walks them; rows that cover nothing are left out.
using TrianglePlanner = void (*)(const PlanPoint& A, const PlanPoint& B, const PlanPoint& C,
                                 const TexturedRowPlan::Triangle& t, TexturedRowPlan* plan);

// Draws one row whose texels all lie inside the picture.
using TexturedRowLoop = void (*)(std::uint32_t* dst, int n, const TexturedRow& row);

struct TextureLoops {
  TexturedRowLoop inside;
  // The loop 'inside' runs for rows with these steps, tint and blend: picked once for the rows of
  // a triangle.
  TexturedRowLoop (*pick)(const TexturedRow& row);
  // The rows of a planned triangle: one row at a time in the plain sets, four at once with
  // vectors of doubles in the wide ones (the same operations in the same order).
  TrianglePlanner planRows;
  const char* name;
};

const TextureLoops& PlainTextureLoops();
// Null where the processor (or the compiler) lacks the set. The plain and SSE2 sets gather the
// texels and blend them with the pixel loops of the same name; the wider ones do both at once.
const TextureLoops* Sse2TextureLoops();
const TextureLoops* Avx2TextureLoops();
const TextureLoops* Avx512TextureLoops();
// The set that goes with the display's pixel loops.
const TextureLoops& TextureLoopsFor(const PixelLoops& loops);

// Draws n pixels of dst from the row: only the part whose texels lie inside the picture is
// handed to the set's loop; a row whose coordinates wrap past 32 bits goes pixel by pixel.
void DrawTexturedRow(const TextureLoops& loops, std::uint32_t* dst, int n, const TexturedRow& row);
// The same with the loop picked for the row's kind: a row whose texels all lie inside the picture
// (the usual case) goes straight to it.
inline void DrawTexturedRowWith(const TextureLoops& loops, TexturedRowLoop inside, std::uint32_t* dst, int n,
                                const TexturedRow& row) {
  const std::int64_t u = static_cast<std::int32_t>(row.u), v = static_cast<std::int32_t>(row.v);
  const std::int64_t uLast = u + std::int64_t{static_cast<std::int32_t>(row.ustep)} * (n - 1);
  const std::int64_t vLast = v + std::int64_t{static_cast<std::int32_t>(row.vstep)} * (n - 1);
  const std::int64_t uLimit = std::min<std::int64_t>(std::int64_t{row.width} << 16, INT32_MAX);
  const std::int64_t vLimit = std::min<std::int64_t>(std::int64_t{row.height} << 16, INT32_MAX);
  if (n > 0 && (u | uLast | v | vLast) >= 0 && u < uLimit && uLast < uLimit && v < vLimit && vLast < vLimit)
    inside(dst, n, row);
  else
    DrawTexturedRow(loops, dst, n, row);
}
// Asks the caches for the texels of n pixels of a row starting at (u, v) with the row's steps
// (every 16th pixel's, those inside the picture), so that a row drawn a little later finds them.
inline void PrefetchTexturedRow(int n, const TexturedRow& row, std::uint32_t u, std::uint32_t v) {
  const std::uint32_t us = row.ustep * 16, vs = row.vstep * 16;
  for (int i = 0; i < n + 15; i += 16, u += us, v += vs) {
    const int tu = static_cast<std::int32_t>(u) >> 16, tv = static_cast<std::int32_t>(v) >> 16;
    if (tu >= 0 && tv >= 0 && tu < row.width && tv < row.height)
      __builtin_prefetch(row.texels + static_cast<std::size_t>(tv) * static_cast<std::size_t>(row.width) + tu);
  }
}
// The same pixel by pixel with a test of every texel: the reference the others equal.
void DrawTexturedRowReference(std::uint32_t* dst, int n, const TexturedRow& row);

