// The pixel loop of the textured triangles: one screen row sampled from a picture at texture
// coordinates stepped in 16.16 fixed point, tinted and blended in one pass. A plain form (the
// reference) and AVX2 and AVX-512BW forms that give the same pixels bit for bit, the set chosen
// with the display's pixel loops.
#pragma once

#include <cstdint>

struct PixelLoops;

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

// Draws one row whose texels all lie inside the picture.
using TexturedRowLoop = void (*)(std::uint32_t* dst, int n, const TexturedRow& row);

struct TextureLoops {
  TexturedRowLoop inside;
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
// Asks the caches for the texels of a row (every 16th pixel's, those inside the picture), so that
// a row drawn a little later finds them there.
void PrefetchTexturedRow(int n, const TexturedRow& row);
// The same pixel by pixel with a test of every texel: the reference the others equal.
void DrawTexturedRowReference(std::uint32_t* dst, int n, const TexturedRow& row);
