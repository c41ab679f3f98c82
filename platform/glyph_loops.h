// The inner loop of text drawing: a glyph cell tinted and alpha-blended onto the screen in one
// pass, inside each row's dirty span. A plain form (the reference) and SSE2, AVX2 and AVX-512BW
// forms that give the same pixels bit for bit; the wide forms have no branch per pixel (a pixel
// too faint to draw blends with weight 0) and finish a row with masked loads and stores. Each row
// is cut to its dirty span and to the columns of the glyph's ink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/display.h"

struct PixelLoops;

struct GlyphLoops {
  // rows rows of a cell. Row r: dst + r x dstStride is the screen row, src + r x srcStride the
  // cell's row, spans[r] its dirty span, and the cell's columns [ink[2r], ink[2r + 1]) hold
  // every pixel of the row that can change the screen (alpha 4 or more). Screen column c (x0 <=
  // c < x1, inside the span and the ink) takes the cell's column c - cellX: the source pixel is
  // tinted (each colour channel times its factor tint[k] (0-128, blue, green, red) >> 7, alpha
  // kept) and blended with the opacity f (0-129) as PixelLoops::blendRow blends.
  void (*drawCell)(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                   const DirtySpan* spans, const std::uint8_t* ink, int rows, int cellX, int x0, int x1, int f,
                   const int tint[3]);
  const char* name;
};

const GlyphLoops& PlainGlyphLoops();
// The glyph loops as wide as a set of pixel loops (the plain ones for the plain set).
const GlyphLoops& GlyphLoopsFor(const PixelLoops& loops);
// Each wide set, null where the processor (or the compiler) lacks it.
const GlyphLoops* Sse2GlyphLoops();
const GlyphLoops* Avx2GlyphLoops();
const GlyphLoops* Avx512GlyphLoops();
