#include "platform/glyph_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/pixel_loops.h"

namespace {

// The cell drawn the way text was drawn before the fused loops: each row clipped to its span,
// tinted into a buffer, then blended with the plain pixel loops.
void DrawCellByTintThenBlend(std::vector<std::uint32_t>& screen, int width, const std::vector<std::uint32_t>& cell,
                             int side, const std::vector<DirtySpan>& spans, int cellX, int x0, int x1, int f,
                             const int tint[3]) {
  std::vector<std::uint32_t> row(static_cast<std::size_t>(side));
  for (int r = 0; r < static_cast<int>(spans.size()); ++r) {
    const int xs = std::max(x0, spans[r].min), xe = std::min(x1, spans[r].max);
    if (xs >= xe) continue;
    PlainPixelLoops().tintRow(row.data(), &cell[static_cast<std::size_t>(r) * side + (xs - cellX)], xe - xs, tint);
    PlainPixelLoops().blendRow(&screen[static_cast<std::size_t>(r) * width + xs], row.data(), xe - xs, f);
  }
}

// Every set this processor runs (the plain one too) against tint-then-blend of whole rows on
// random cells: widths that leave every tail length, cells hanging off both screen edges, spans
// empty, cut or whole, ink cut anywhere, alphas around the skip threshold, white and coloured
// tints, every opacity.
TEST(GlyphLoopsTest, EverySetEqualsTintThenBlendOnRandomCells) {
  std::vector<const GlyphLoops*> sets = {&PlainGlyphLoops()};
  for (const GlyphLoops* set : {Sse2GlyphLoops(), Avx2GlyphLoops(), Avx512GlyphLoops()})
    if (set) sets.push_back(set);
  constexpr int kWidth = 90;
  std::mt19937 rng(5);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    const int side = 1 + below(48), rows = 1 + below(side);
    const int cellX = below(kWidth + side - 1) - (side - 1);
    const int x0 = std::max(cellX, 0), x1 = std::min(cellX + side, kWidth);
    std::vector<std::uint32_t> cell(static_cast<std::size_t>(side) * side),
        screen(static_cast<std::size_t>(kWidth) * rows);
    // Each row's ink: pixels outside it are too faint to draw (alpha 0-3), those inside anything.
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(side) * 2);
    for (int r = 0; r < side; ++r) {
      const int begin = below(side + 1), end = begin + below(side - begin + 1);
      ink[2 * r] = static_cast<std::uint8_t>(begin);
      ink[2 * r + 1] = static_cast<std::uint8_t>(end);
      for (int c = 0; c < side; ++c) {
        const std::uint32_t alphas[] = {0, 3, 4, 5, 128, 254, 255, static_cast<std::uint32_t>(rng() & 0xFF)};
        const std::uint32_t alpha = c >= begin && c < end ? alphas[rng() % 8] : rng() % 4;
        cell[static_cast<std::size_t>(r) * side + c] = (rng() & 0xFFFFFFu) | alpha << 24;
      }
    }
    for (std::uint32_t& p : screen) p = rng();
    std::vector<DirtySpan> spans(static_cast<std::size_t>(rows));
    for (DirtySpan& s : spans) {
      switch (below(4)) {
        case 0:
          s = {kWidth, 0};
          break;
        case 1:
          s = {0, kWidth};
          break;
        default:
          s.min = below(kWidth);
          s.max = s.min + below(kWidth - s.min + 1);
      }
    }
    const int f = round % 7 == 0 ? 129 : below(130);
    const int tint[3] = {round % 5 == 0 ? 128 : below(129), round % 5 == 0 ? 128 : below(129), below(129)};
    std::vector<std::uint32_t> expected = screen;
    DrawCellByTintThenBlend(expected, kWidth, cell, side, spans, cellX, x0, x1, f, tint);
    for (const GlyphLoops* set : sets) {
      std::vector<std::uint32_t> got = screen;
      set->drawCell(got.data(), kWidth, cell.data(), side, spans.data(), ink.data(), rows, cellX, x0, x1, f, tint);
      ASSERT_EQ(got, expected) << set->name << " round " << round << " side " << side << " at " << cellX;
    }
  }
}

TEST(GlyphLoopsTest, EachPixelSetHasTheGlyphSetOfItsWidth) {
  EXPECT_EQ(&GlyphLoopsFor(PlainPixelLoops()), &PlainGlyphLoops());
  const std::pair<const PixelLoops*, const GlyphLoops*> pairs[] = {{Sse2PixelLoops(), Sse2GlyphLoops()},
                                                                   {Avx2PixelLoops(), Avx2GlyphLoops()},
                                                                   {Avx512PixelLoops(), Avx512GlyphLoops()}};
  for (const auto& [pixels, glyphs] : pairs) {
    EXPECT_EQ(pixels == nullptr, glyphs == nullptr);
    if (pixels) {
      EXPECT_EQ(&GlyphLoopsFor(*pixels), glyphs) << pixels->name;
    }
  }
}

}  // namespace
