// The textured rows and triangles of every loop set against the pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics_support.h"
#include "platform/image32.h"
#include "platform/pixel_loops.h"
#include "platform/texture_rows.h"

namespace {

using test::SmallScreen;

// The plain set is the baseline that needs no null check. A vector set whose getter returns null
// is left out, so the tests then compare fewer sets instead of failing.
std::vector<const TextureLoops*> TextureSets() {
  std::vector<const TextureLoops*> sets{&PlainTextureLoops()};
  for (const TextureLoops* s : {Sse2TextureLoops(), Avx2TextureLoops(), Avx512TextureLoops()})
    if (s) sets.push_back(s);
  return sets;
}

// A picture with clear, faint (alpha below 4), half and opaque texels mixed.
std::vector<std::uint32_t> Texels(std::mt19937& rng, int count) {
  std::vector<std::uint32_t> t(static_cast<std::size_t>(count));
  for (std::uint32_t& p : t) {
    const std::uint32_t rgb = rng() & 0xFFFFFFu;
    // Case 0 gives alpha 0 to 3, under the cutoff of 4. The default takes two draws of four and
    // spans all alphas, so it can also produce clear and opaque texels.
    switch (rng() % 4) {
      case 0: p = rgb | (rng() % 4) << 24; break;
      case 1: p = rgb | 0xFF000000u; break;
      default: p = rgb | (rng() & 0xFFu) << 24; break;
    }
  }
  return t;
}

TEST(TexturedRowTest, EverySetMatchesTheReferenceOnRandomRows) {
  std::mt19937 rng(17);
  const auto sets = TextureSets();
  // Start coordinates and steps of each kind: inside, leaving the picture either way, one texel
  // per pixel (read without a gather), near one, steady, drifting, backwards, and wrapping past
  // 32 bits.
  const auto coordinate = [&](int size) -> std::uint32_t {
    // Coordinates are 16.16 fixed point. For size 10, case 0 starts at texel -12 to 11, case 1
    // straddles the sign change between texels 32767 and -32768, and case 2 starts less than three
    // texels left of 0.
    switch (rng() % 5) {
      case 0: return static_cast<std::uint32_t>(static_cast<std::int32_t>(rng() % (size * 2 + 4) - size - 2) * 65536 + rng() % 65536);
      case 1: return 0x7FFF0000u + rng() % 0x20000;  // near the top of the 32-bit range
      case 2: return static_cast<std::uint32_t>(-static_cast<std::int32_t>(rng() % 0x30000));
      default: return static_cast<std::uint32_t>(rng() % (static_cast<std::uint32_t>(size) << 16));
    }
  };
  const auto step = [&]() -> std::uint32_t {
    // A step of 65536 is one texel per pixel. Case 3 moves at least 16384 texels at a time, so
    // four steps pass 2^32. Where a subtraction goes below zero, the unsigned wrap yields the
    // two's complement of a backward step.
    switch (rng() % 8) {
      case 0: return 0;
      case 1: return 65536;
      case 2: return static_cast<std::uint32_t>(-65536);
      case 3: return 0x40000000u + rng() % 65536;  // large enough to wrap within a row
      case 4: return 65536 + rng() % 400 - 200;      // near the picture's own size (shuffled, not gathered)
      case 5: return rng() % 4000 - 2000;            // a slow drift
      default: return static_cast<std::uint32_t>(static_cast<std::int32_t>(rng() % 200000) - 100000);
    }
  };
  for (int round = 0; round < 4000; ++round) {
    const int width = 1 + static_cast<int>(rng() % 40), height = 1 + static_cast<int>(rng() % 12);
    const std::vector<std::uint32_t> texels = Texels(rng, width * height);
    TexturedRow row;
    // The row holds a bare pointer, so texels must outlive every draw of this round.
    row.texels = texels.data();
    row.width = width;
    row.height = height;
    row.u = coordinate(width);
    row.v = coordinate(height);
    row.ustep = step();
    // A zero vstep keeps the whole row on one picture line, a case that step() alone would give
    // only one time in eight.
    row.vstep = rng() % 3 == 0 ? 0 : step();
    const int alpha = rng() % 4 == 0 ? 255 : static_cast<int>(rng() % 256);
    // The factor 129 lets full opacity reach weight 128: alpha 255 gives f = 129, and 255 * 129 >>
    // 8 = 128. Alpha 254 gives f = 128 and a weight of 127.
    row.f = alpha * 129 / 255;
    row.tinted = rng() % 2 == 0;
    for (int& t : row.tint) t = row.tinted ? static_cast<int>(rng() % 256) * 128 / 255 : 128;
    row.additive = rng() % 3 == 0;
    // Lengths of 1 to 53 cover rows shorter than a vector as well as rows that leave a remainder
    // after whole vectors.
    const int n = 1 + static_cast<int>(rng() % 53);
    std::vector<std::uint32_t> background(static_cast<std::size_t>(n));
    for (std::uint32_t& p : background) p = rng();
    std::vector<std::uint32_t> expected = background;
    DrawTexturedRowReference(expected.data(), n, row);
    for (const TextureLoops* set : sets) {
      // Blending reads the destination, so each set needs its own copy of the background the
      // reference started from.
      std::vector<std::uint32_t> got = background;
      DrawTexturedRow(*set, got.data(), n, row);
      ASSERT_EQ(got, expected) << set->name << " round " << round << " n " << n << " u " << row.u << "+" << row.ustep
                               << " v " << row.v << "+" << row.vstep << " size " << width << "x" << height;
    }
  }
}

// The random rows only show that the sets agree with the reference; these fixed results also catch
// a rule that is wrong in both.
TEST(TexturedRowTest, ReferenceFollowsTheBlendingRules) {
  // One opaque texel over grey 128: white at alpha 255 (w = 128) copies, alpha 254 (f = 128,
  // w = 127) blends, additive clamps, a tint of 0x80 halves; a faint texel leaves the pixel.
  const struct {
    std::uint32_t texel;
    int alpha;
    bool additive;
    int tint;
    // Worked from grey 128: alpha 254 gives 128 + ((255 - 128) * 127 >> 7) = 254, or 0xFE. Tint 64
    // gives 255 * 64 >> 7 = 127, or 0x7F, while the top byte is not tinted and becomes 0xFF.
    std::uint32_t expected;
  } cases[] = {
      {0xFFFFFFFFu, 255, false, 128, 0xFFFFFFFFu},
      {0xFFFFFFFFu, 254, false, 128, 0xFEFEFEFEu},
      {0xFFFFFFFFu, 255, true, 128, 0xFFFFFFFFu},
      {0xFF000000u, 255, true, 128, 0xFF808080u},
      {0xFFFFFFFFu, 255, false, 64, 0xFF7F7F7Fu},
      {0x03FFFFFFu, 255, false, 128, 0x80808080u},
  };
  for (const auto& c : cases) {
    TexturedRow row;
    row.texels = &c.texel;
    row.width = row.height = 1;
    row.f = c.alpha * 129 / 255;
    row.additive = c.additive;
    row.tinted = c.tint != 128;
    for (int& t : row.tint) t = c.tint;
    for (const TextureLoops* set : TextureSets()) {
      std::uint32_t pixel = 0x80808080u;
      DrawTexturedRow(*set, &pixel, 1, row);
      EXPECT_EQ(pixel, c.expected) << set->name << " texel " << std::hex << c.texel;
    }
  }
}

// The triangle as it was drawn pixel by pixel before the row loops: the oracle.
void ReferenceTriangle(CDisplay& d, const CImage32& image, TexVertex a, TexVertex b, TexVertex c, std::uint32_t argb,
                       int blend) {
  struct P {
    double x, y, u, v;
  };
  P p[3] = {{a.x, a.y, a.u, a.v}, {b.x, b.y, b.u, b.v}, {c.x, c.y, c.u, c.v}};
  // Texture points are scaled before they index the stored pixels: at scale 1.5 a u of 10 reads
  // texel 15.
  if (image.Scale() != 1.0f)
    for (P& q : p) q.u *= image.Scale(), q.v *= image.Scale();
  const int ia = TopVertex(p[0].y, p[1].y, p[2].y);
  // Going round from the top vertex keeps the cyclic order, and with it the sign of S. With ia = 2
  // the order is 2, 0, 1.
  const P &A = p[ia], &B = p[(ia + 1) % 3], &C = p[(ia + 2) % 3];
  // S is twice the signed area. Points (0,0), (10,0), (0,10) give 100 and are drawn; the opposite
  // winding gives -100. The test below also drops zero area and NaN, so the divisions by S are
  // never by zero.
  const double S = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
  if (!(S > 0)) return;
  // The gradients make u a plane over the screen, u0 + x * dudx + y * dudy. With the points above
  // and u of 0, 20 and 0, dudx is 20 * 10 / 100 = 2 and dudy is 0.
  const double dudx = ((B.u - A.u) * (C.y - A.y) - (C.u - A.u) * (B.y - A.y)) / S;
  const double dudy = ((C.u - A.u) * (B.x - A.x) - (B.u - A.u) * (C.x - A.x)) / S;
  const double u0 = A.u - dudy * A.y - dudx * A.x;
  const double dvdx = ((B.v - A.v) * (C.y - A.y) - (C.v - A.v) * (B.y - A.y)) / S;
  const double dvdy = ((C.v - A.v) * (B.x - A.x) - (B.v - A.v) * (C.x - A.x)) / S;
  const double v0 = A.v - dvdy * A.y - dvdx * A.x;
  // Steps are held unsigned so that adding them along a row wraps with defined results, negative
  // steps included.
  const std::uint32_t us = static_cast<std::uint32_t>(ClampTrunc32(dudx * 65536));
  const std::uint32_t vs = static_cast<std::uint32_t>(ClampTrunc32(dvdx * 65536));
  const int f = static_cast<int>((argb >> 24) * 129 / 255);
  // The order is blue, green, red, matching bytes k = 0 to 2 below. White scales to 128, which
  // leaves a channel unchanged.
  const int tint[3] = {static_cast<int>((argb & 0xFF) * 128 / 255), static_cast<int>((argb >> 8 & 0xFF) * 128 / 255),
                       static_cast<int>((argb >> 16 & 0xFF) * 128 / 255)};
  const bool tinted = (argb & 0xFFFFFFu) != 0xFFFFFFu;
  ScanTriangleRows(A, B, C, d.Width(), d.Height(), [&](int y, double fy, int xs, int xe) {
    // Clipping must come before the start coordinates are computed. Starting at the unclipped xs
    // and stepping forward would add up the fraction lost from each step and could pick other
    // texels.
    d.ClipToDirtySpan(y, &xs, &xe);
    std::uint32_t u = static_cast<std::uint32_t>(ClampTrunc32((fy * dudy + (xs + 0.5) * dudx + u0) * 65536));
    std::uint32_t v = static_cast<std::uint32_t>(ClampTrunc32((fy * dvdy + (xs + 0.5) * dvdx + v0) * 65536));
    for (int x = xs; x < xe; ++x, u += us, v += vs) {
      // The shift rounds down, so half a texel left of the picture becomes -1 and is rejected;
      // truncation would give texel 0.
      const int tu = static_cast<std::int32_t>(u) >> 16, tv = static_cast<std::int32_t>(v) >> 16;
      if (tu < 0 || tv < 0 || tu >= image.Width() || tv >= image.Height()) continue;
      const std::uint32_t s = image.Pixels()[static_cast<std::size_t>(tv) * image.Width() + tu];
      const int sa = static_cast<int>(s >> 24);
      // The cutoff is needed because alpha 3 at f = 129 would still have weight 1.
      if (sa < 4) continue;
      const int w = (sa * f) >> 8;
      std::uint32_t& dp = d.Pixels()[static_cast<std::size_t>(y) * d.Width() + x];
      std::uint32_t out = 0;
      for (int k = 0; k < 4; ++k) {
        // The top byte blends towards 255 whatever the texel's alpha, and is never tinted.
        int sv = k == 3 ? 255 : static_cast<int>(s >> (8 * k) & 0xFF);
        if (tinted && k < 3) sv = (sv * tint[k]) >> 7;
        const int dv = static_cast<int>(dp >> (8 * k) & 0xFF);
        // The shift rounds negative differences down: dv = 128, sv = 127, w = 1 gives 127, not
        // 128. The plain blend stays between dv and sv, so only the additive one needs the clamp.
        const int r = blend == 0 ? dv + (((sv - dv) * w) >> 7) : std::min(dv + ((sv * w) >> 7), 255);
        out |= static_cast<std::uint32_t>(r) << (8 * k);
      }
      dp = out;
    }
  });
}

TEST(TexturedTriangleTest, EveryLoopSetDrawsTheReferencePixelsOnRandomTriangles) {
  std::mt19937 rng(23);
  std::vector<const PixelLoops*> sets{&PlainPixelLoops()};
  for (const PixelLoops* s : {Sse2PixelLoops(), Avx2PixelLoops(), Avx512PixelLoops()})
    if (s) sets.push_back(s);
  // A full row of 97 pixels leaves one over after vectors of 4, 8 or 16.
  SmallScreen expected(97, 61), got(97, 61);
  const auto coordinate = [&](double lo, double hi) {
    return static_cast<float>(lo + (hi - lo) * (rng() % 100000) / 100000.0);
  };
  for (int round = 0; round < 600; ++round) {
    DecodedImage pic;
    pic.width = 1 + static_cast<int>(rng() % 70);
    pic.height = 1 + static_cast<int>(rng() % 50);
    pic.pixels = Texels(rng, pic.width * pic.height);
    const float scale = rng() % 5 == 0 ? 1.5f : 1.0f;
    CImage32 a(&expected.display(), pic, scale), b(&got.display(), pic, scale);
    // Screen points a little beyond the screen; texture points a little beyond the picture.
    TexVertex v[3];
    for (TexVertex& p : v)
      p = {coordinate(-20, 117), coordinate(-20, 81), coordinate(-8, pic.width + 8.0), coordinate(-8, pic.height + 8.0)};
    if (rng() % 4 == 0) v[1].y = v[0].y;  // a flat top or bottom
    // Full alpha and untinted white are forced often, since random bits would almost never give
    // white.
    const std::uint32_t argb = (rng() % 3 == 0 ? 0xFFu : rng() & 0xFFu) << 24 | (rng() % 2 ? 0xFFFFFFu : rng() & 0xFFFFFFu);
    const int blend = rng() % 4 == 0 ? 1 : 0;
    std::vector<std::uint32_t> background(97 * 61);
    for (std::uint32_t& p : background) p = rng();
    // Some rounds clip to dirty spans that cover only part of the screen.
    const bool partial = rng() % 3 == 0;
    // The span is at least one column wide: X0 = 90 with X1 = 12 becomes 90 to 91.
    const int dirtyX0 = static_cast<int>(rng() % 97), dirtyX1 = static_cast<int>(rng() % 98);
    for (SmallScreen* s : {&expected, &got}) {
      std::copy(background.begin(), background.end(), s->display().Pixels());
      s->display().ClearDirty();
      if (partial) s->display().MarkDirty({dirtyX0, 5, std::max(dirtyX0 + 1, dirtyX1), 50});
      else s->display().MarkAllDirty();
    }
    // In a culled round the reference draws nothing, so the sets must leave the background
    // untouched.
    if (rng() % 2) std::swap(v[1], v[2]);  // either winding (one of them is culled)
    ReferenceTriangle(expected.display(), a, v[0], v[1], v[2], argb, blend);
    for (const PixelLoops* set : sets) {
      got.display().SetLoops(*set);
      std::copy(background.begin(), background.end(), got.display().Pixels());
      b.DrawTexturedTriangle(v[0], v[1], v[2], argb, blend);
      // The whole screen is compared, so a pixel written outside the triangle or the dirty span
      // fails too.
      ASSERT_EQ(got.Copy(), expected.Copy()) << set->name << " round " << round;
    }
  }
}

}  // namespace
