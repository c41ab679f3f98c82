/*
 * Checks the screen layer and its drawing on a fake window and small screens whose pixels can be
 * read back. The display keeps one dirty span per row: MarkDirty widens it, the drawing calls are
 * clipped to it, EraseDirty clears the pixels in it, and Present uploads it and then empties it.
 * Work on the screen therefore has to be marked before it is drawn. The last part runs the wide
 * pixel loops beside the plain ones on random rows and demands the same bits.
 */
#include <gtest/gtest.h>

#include "graphics_support.h"
#include "host/cp932_literal.h"
#include "platform/log.h"
#include "platform/pixel_loops.h"
#include "test_support.h"

namespace {

using test::SmallScreen;

TEST(DisplayTest, InitMarksAllDirtyAndPresentClearsAndUploadsRuns) {
  test::TempGameFolder folder;
  host::FakeHost fake;
  fake.window.Create(800, 600);
  CDisplay display(fake.host);
  // The log has to be open before Init, which writes the processor, system and driver lines
  // checked at the end.
  OpenLog("system.log");
  ASSERT_TRUE(display.Init(true));
  CloseLog();
  for (int y : {0, 599}) EXPECT_EQ(display.Span(y), (DirtySpan{0, 800}));
  display.Present();
  ASSERT_EQ(fake.window.uploads.size(), 1u);
  EXPECT_EQ(fake.window.uploads[0].w, 800);
  EXPECT_EQ(fake.window.uploads[0].h, 600);
  // {800, 0} is the empty span: its left edge is the width and its right edge 0, so the minimum
  // and maximum with a new rectangle give just that rectangle.
  for (int y : {0, 300, 599}) EXPECT_EQ(display.Span(y), (DirtySpan{800, 0}));

  // Rows 0-9 equal: one upload; row 5 wider: three.
  fake.window.uploads.clear();
  display.MarkDirty({0, 0, 100, 10});
  display.Present();
  ASSERT_EQ(fake.window.uploads.size(), 1u);
  EXPECT_EQ(fake.window.uploads[0].w, 100);
  EXPECT_EQ(fake.window.uploads[0].h, 10);
  fake.window.uploads.clear();
  display.MarkDirty({0, 0, 100, 10});
  // Row 5 now spans 0 to 120, which splits the rows into the runs 0-4, 5 and 6-9. Rows join one
  // upload only while their spans are equal.
  display.MarkDirty({0, 5, 120, 6});
  // Column 110 is outside the first rectangle, so it reaches the window only if row 5 is uploaded
  // at its full width.
  display.Pixels()[5 * 800 + 110] = 0xFF123456;
  display.Present();
  EXPECT_EQ(fake.window.uploads.size(), 3u);
  EXPECT_EQ(fake.window.picture[5 * 800 + 110], 0xFF123456u);

  // Nothing dirty: no upload and no flip.
  const int flips = fake.window.flips;
  display.Present();
  EXPECT_EQ(fake.window.flips, flips);

  // A lost picture keeps everything dirty for the next present.
  display.MarkDirty({0, 0, 1, 1});
  fake.window.lost = true;
  display.Present();
  // One pixel was marked, yet the last row is dirty over its full width: after a loss the whole
  // picture has to be sent again.
  EXPECT_EQ(display.Span(599), (DirtySpan{0, 800}));

  const std::string log = folder.Read("system.log");
  EXPECT_NE(log.find("\nCPU\nCPUID           0x"), std::string::npos);
  EXPECT_NE(log.find("MMX             "), std::string::npos);
  EXPECT_NE(log.find("ベンダーID      "_sj), std::string::npos);
  EXPECT_NE(log.find("\nOS\ndwMajorVersion  "), std::string::npos);
  EXPECT_NE(log.find("szCSDVersion    Linux"), std::string::npos);
  EXPECT_NE(log.find("ドライバの名前  fake\n"_sj), std::string::npos);
  EXPECT_NE(log.find("ドライバの記述  fake\n"_sj), std::string::npos);
  display.Shutdown();
  EXPECT_FALSE(display.IsDisplayReady());
  display.MarkDirty({0, 0, 10, 10});  // harmless after shutdown
}

TEST(DisplayTest, InitFailsWithoutWindowAndFullScreenFallsBack) {
  host::FakeHost fake;
  CDisplay display(fake.host);
  EXPECT_FALSE(display.Init(true));
  fake.window.Create(640, 480);
  fake.window.failFullScreen = true;
  // Asks for full screen, which the window refuses; Init still succeeds and stays windowed. The
  // toggle below meets the same refusal and must leave the state as it was.
  ASSERT_TRUE(display.Init(false));
  EXPECT_TRUE(display.IsWindowed());
  display.ToggleFullScreen();
  EXPECT_TRUE(display.IsWindowed());
  EXPECT_FALSE(fake.window.fullScreen);
  fake.window.failFullScreen = false;
  display.ToggleFullScreen();
  EXPECT_FALSE(display.IsWindowed());
  EXPECT_TRUE(fake.window.fullScreen);
  display.ToggleFullScreen();
  EXPECT_TRUE(display.IsWindowed());
}

TEST(DisplayTest, MarkDirtyClipsAndTakesTheHull) {
  SmallScreen s(800, 600);
  CDisplay& d = s.display();
  d.ClearDirty();
  d.MarkDirty({-50, -50, 10, 10});
  // The right and bottom edges are exclusive: the rectangle ending at 10 covers row 9 and leaves
  // row 10 empty.
  EXPECT_EQ(d.Span(0), (DirtySpan{0, 10}));
  EXPECT_EQ(d.Span(9), (DirtySpan{0, 10}));
  EXPECT_EQ(d.Span(10), (DirtySpan{800, 0}));
  d.ClearDirty();
  // One rectangle lies wholly off the right edge and one has no width. Neither may alter a span,
  // not even to {800, 800}.
  d.MarkDirty({900, 0, 1000, 10});
  d.MarkDirty({10, 5, 10, 8});
  for (int y = 0; y < 600; ++y) ASSERT_EQ(d.Span(y), (DirtySpan{800, 0}));
  d.MarkDirty({0, 0, 100, 10});
  // Rows 5 to 9 lie in both rectangles and keep one span from 0 to 400. The gap between 100 and
  // 300 becomes dirty too, though no one marked it.
  d.MarkDirty({300, 5, 400, 20});
  EXPECT_EQ(d.Span(4), (DirtySpan{0, 100}));
  EXPECT_EQ(d.Span(5), (DirtySpan{0, 400}));
  EXPECT_EQ(d.Span(9), (DirtySpan{0, 400}));
  EXPECT_EQ(d.Span(10), (DirtySpan{300, 400}));
  EXPECT_EQ(d.Span(19), (DirtySpan{300, 400}));
  int x0 = -5, x1 = 1000;
  // Row 12 is dirty from 300 to 400, so both ends of the range are pulled in to that.
  d.ClipToDirtySpan(12, &x0, &x1);
  EXPECT_EQ(x0, 300);
  EXPECT_EQ(x1, 400);
  s.Fill(0xFFFFFFFF);
  d.EraseDirty();
  EXPECT_EQ(s.At(350, 15), 0u);
  // Row 15 was marked from column 300 on, so column 200 keeps its white.
  EXPECT_EQ(s.At(200, 15), 0xFFFFFFFFu);
  EXPECT_EQ(s.At(50, 2), 0u);
}

// Every primitive is drawn twice, with the plain and the SIMD loops.
class PrimitiveTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { screen.display().SetSimd(GetParam()); }
  // The fixture is built anew for each test. Tests that draw without marking anything rely on the
  // new screen being dirty all over.
  SmallScreen screen{64, 48};
};

TEST_P(PrimitiveTest, TriangleWeightsAndCulling) {
  CDisplay& d = screen.display();
  d.DrawTriangle(10, 10, 30, 10, 30, 30, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);
  // Alpha 255 is not quite opaque in a triangle: 255 x 32640 / 32768 is 254, or 0xFE. FillRect
  // with the same alpha stores the colour exactly.
  EXPECT_EQ(screen.At(28, 12), 0xFE0000FEu);  // weight 32640 / 32768
  EXPECT_EQ(screen.At(12, 28), 0u);          // outside
  screen.Fill(0);
  // The same three corners in the other order; the winding alone makes the triangle vanish.
  d.DrawTriangle(10, 10, 30, 30, 30, 10, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);  // counter-clockwise
  for (std::uint32_t p : screen.Copy()) ASSERT_EQ(p, 0u);
  d.DrawTriangle(10, 10, 30, 10, 30, 30, 0x800000FF, 0x800000FF, 0x800000FF);
  EXPECT_EQ(screen.At(28, 12), 0x7F00007Fu);
  d.DrawTriangle(5, 5, 5, 5, 5, 5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);  // degenerate
  EXPECT_EQ(screen.At(5, 5), 0u);
}

TEST_P(PrimitiveTest, FillRectExactAndClipped) {
  CDisplay& d = screen.display();
  screen.Fill(0x12345678);
  d.FillRect(0, 0, 4, 4, 0xFFFF0000);
  EXPECT_EQ(screen.At(3, 3), 0xFFFF0000u);
  screen.Fill(0);
  d.FillRect(0, 0, 8, 1, 0x80FF0000);
  EXPECT_EQ(screen.At(7, 0), 0x7F7F0000u);
  screen.Fill(0);
  d.FillRect(5, 5, 6, 6, 0x00FFFFFF);
  EXPECT_EQ(screen.At(5, 5), 0u);
  d.ClearDirty();
  // The spans leave columns 2 and 3 open, and the rectangle ends at 5 both ways, so just those two
  // columns of rows 0 to 4 may turn white.
  d.MarkDirty({2, 0, 4, 64});
  d.FillRect(-10, -10, 5, 5, 0xFFFFFFFF);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(screen.At(x, y), (x >= 2 && x < 4 && y < 5) ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

TEST_P(PrimitiveTest, GradientQuadAndMeshCoverEachPixelOnce) {
  CDisplay& d = screen.display();
  // Additive-free check: a colour of alpha 128 drawn twice over a pixel would show 191, not 127.
  d.DrawGradientQuad(10, 10, 20, 20, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF);
  int covered = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t p = screen.At(x, y);
      const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
      ASSERT_EQ(p, inside ? 0x7F7F7F7Fu : 0u) << x << "," << y;
      covered += inside;
    }
  EXPECT_EQ(covered, 100);
  screen.Fill(0);
  // Left and right are swapped, so the quad has a negative width and draws nothing.
  d.DrawGradientQuad(20, 10, 10, 20, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  for (std::uint32_t p : screen.Copy()) ASSERT_EQ(p, 0u);

  // A 3 x 3 grid over irregular points: no pixel twice, none left out inside the hull.
  const MeshVertex grid[9] = {{0.3f, 0.2f, 0x80FFFFFF},  {20.7f, 1.1f, 0x80FFFFFF},  {40.2f, 0.4f, 0x80FFFFFF},
                              {1.4f, 20.5f, 0x80FFFFFF}, {22.9f, 18.3f, 0x80FFFFFF}, {39.1f, 21.7f, 0x80FFFFFF},
                              {0.1f, 40.6f, 0x80FFFFFF}, {19.5f, 41.2f, 0x80FFFFFF}, {40.8f, 39.9f, 0x80FFFFFF}};
  d.DrawMesh(grid, 3, 3);
  // The checked window stays inside the uneven outline, whose left points reach in to 1.4 and
  // whose top points reach down to 1.1. A pixel on a shared edge drawn by two triangles would come
  // out brighter than 0x7F.
  for (int y = 2; y < 39; ++y)
    for (int x = 2; x < 38; ++x) ASSERT_EQ(screen.At(x, y), 0x7F7F7F7Fu) << x << "," << y;
  screen.Fill(0);
  // One point in a direction makes no cell, so there is nothing to draw.
  d.DrawMesh(grid, 1, 3);
  for (std::uint32_t p : screen.Copy()) ASSERT_EQ(p, 0u);
}

TEST_P(PrimitiveTest, NothingChangesOutsideTheDirtySpans) {
  CDisplay& d = screen.display();
  std::mt19937 rng(7);
  for (auto& p : std::vector<int>(64 * 48)) p = 0;
  // A random background makes a stray write show up, whatever colour it has.
  for (int i = 0; i < 64 * 48; ++i) d.Pixels()[i] = rng();
  d.ClearDirty();
  d.MarkDirty({10, 10, 30, 20});
  // The two rectangles share no row, so no hull joins them and the dirty area is exactly the two
  // boxes tested below.
  d.MarkDirty({40, 30, 50, 40});
  const auto before = screen.Copy();
  d.DrawTriangle(-10, -5, 80, 0, 30, 60, 0xFF102030, 0x80FFFFFF, 0xC0008000);
  d.DrawGradientQuad(-5, -5, 70, 60, 0xFF0000FF, 0x8000FF00, 0x40FF0000, 0xFFFFFFFF);
  d.FillRect(-100, -100, 100, 100, 0x80123456);
  const auto after = screen.Copy();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool dirty = (x >= 10 && x < 30 && y >= 10 && y < 20) || (x >= 40 && x < 50 && y >= 30 && y < 40);
      if (!dirty) {
        ASSERT_EQ(after[y * 64 + x], before[y * 64 + x]) << x << "," << y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, PrimitiveTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simd" : "Plain"; });

// One wide set against the plain loops on random rows, long enough for the widest loop and its
// tail.
void ExpectSetMatchesPlain(const PixelLoops& simd) {
  const PixelLoops& plain = PlainPixelLoops();
  std::mt19937 rng(12345);
  for (int round = 0; round < 600; ++round) {
    // Rows of up to 150 pixels starting anywhere in a cache line: the aligned wide steps, the
    // masked first and last steps, and rows shorter than one step.
    const int n = static_cast<int>(rng() % (round % 3 ? 71 : 151));
    const int at = static_cast<int>(rng() % 16);
    // The buffer has 16 words more than the row, and the row starts at 0 to 15, so at least one
    // guard word always follows it.
    std::vector<std::uint32_t> src(n), a(n), around(n + 16, 0x5A5A5A5Au);
    for (auto& p : src) {
      p = rng();
      if (rng() % 4 == 0) p = (p & 0x00FFFFFF) | (rng() % 8) << 24;  // alphas below 4 are skipped
      if (rng() % 4 == 0) p |= 0xFF000000;
    }
    for (auto& p : a) p = rng();
    // The wide set's row lies at `at` in a buffer of its own, whose other words must not change.
    std::uint32_t* b = around.data() + at;
    std::copy(a.begin(), a.end(), b);
    // Compares the wide row with the plain one and also checks that the guard words around it
    // still hold their fill value.
    auto same = [&] {
      for (int i = 0; i < n + 16; ++i)
        if (around[i] != (i >= at && i < at + n ? a[i - at] : 0x5A5A5A5Au)) return false;
      return true;
    };
    const int f = static_cast<int>(rng() % 130);
    plain.blendRow(a.data(), src.data(), n, f);
    simd.blendRow(b, src.data(), n, f);
    ASSERT_TRUE(same()) << "blend round " << round;

    const std::uint32_t colour = rng();
    const int d = static_cast<int>(rng() % 257);
    plain.fillRow(a.data(), n, colour, d);
    simd.fillRow(b, n, colour, d);
    ASSERT_TRUE(same()) << "fill round " << round;

    std::int16_t va[4], vb[4], step[4];
    for (int k = 0; k < 4; ++k) {
      // Start values cover the whole 16-bit range and steps reach 1000 either way, so long rows
      // can run past 16 bits. The wide loop has to overflow exactly as the plain one does.
      va[k] = vb[k] = static_cast<std::int16_t>(rng());
      step[k] = static_cast<std::int16_t>(static_cast<int>(rng() % 2001) - 1000);
    }
    plain.gouraudRow(a.data(), n, va, step);
    simd.gouraudRow(b, n, vb, step);
    ASSERT_TRUE(same()) << "gouraud round " << round;
    ASSERT_EQ(std::vector<std::int16_t>(va, va + 4), std::vector<std::int16_t>(vb, vb + 4));

    const int g = static_cast<int>(rng() % 129);
    plain.crossFadeRow(a.data(), src.data(), n, g);
    simd.crossFadeRow(b, src.data(), n, g);
    ASSERT_TRUE(same()) << "cross-fade round " << round << " at " << g;

    const int tint[3] = {static_cast<int>(rng() % 129), static_cast<int>(rng() % 129), static_cast<int>(rng() % 129)};
    plain.tintRow(a.data(), src.data(), n, tint);
    simd.tintRow(b, src.data(), n, tint);
    ASSERT_TRUE(same()) << "tint round " << round;

    std::vector<std::uint32_t> mask(n);
    for (auto& p : mask) p = rng();
    std::uint32_t weights[256];
    // Two weights share a word, one in each 16-bit half, both from 0 to 256 inclusive.
    for (auto& w : weights) w = (rng() % 257) << 16 | (rng() % 257);
    if (round % 2) {  // the weights of a real mask transition: copy, blend or keep
      // Entries from 253 up hold 256 in both halves, those from 4 to 252 hold their own index in
      // the low half, and those below 4 hold 0.
      for (int i = 0; i < 256; ++i) weights[i] = i >= 253 ? 256u << 16 | 256u : i >= 4 ? static_cast<std::uint32_t>(i) : 0u;
    }
    plain.maskBlendRow(a.data(), src.data(), mask.data(), n, weights);
    simd.maskBlendRow(b, src.data(), mask.data(), n, weights);
    ASSERT_TRUE(same()) << "mask round " << round;

    std::int16_t matrix[12];
    for (int k = 0; k < 12; ++k)
      matrix[k] = static_cast<std::int16_t>(k % 4 == 3 ? static_cast<int>(rng() % 511) - 255 : static_cast<int>(rng() % 513) - 256);
    plain.colourMatrixRow(a.data(), n, matrix);
    simd.colourMatrixRow(b, n, matrix);
    ASSERT_TRUE(same()) << "colour matrix round " << round;
  }
}

// Every wide set this processor runs; the others are left out.
TEST(PixelLoopsTest, EverySimdSetMatchesPlainOnRandomInput) {
  std::vector<const PixelLoops*> sets;
  // A set the processor cannot run comes back as null and is skipped. The order from narrow to
  // wide matters: the check on sets.back() takes the last one as the widest.
  for (const PixelLoops* set : {Sse2PixelLoops(), Avx2PixelLoops(), Avx512PixelLoops()})
    if (set) sets.push_back(set);
  ASSERT_FALSE(sets.empty()) << "no SIMD set on this processor";
  EXPECT_EQ(&SimdPixelLoops(), sets.back()) << "the widest set is the one chosen";
  for (const PixelLoops* set : sets) {
    SCOPED_TRACE(set->name);
    ExpectSetMatchesPlain(*set);
  }
}

TEST(PixelLoopsTest, ClampTruncKeepsInRangeValuesAndHoldsTheRest) {
  EXPECT_EQ(ClampTrunc(12.9), 12);
  EXPECT_EQ(ClampTrunc(-12.9), -12);
  // Values are held at 2 to the 30th either way, and a NaN becomes 0. Converting such doubles
  // straight to int would be undefined.
  EXPECT_EQ(ClampTrunc(1e300), 1073741824);
  EXPECT_EQ(ClampTrunc(-1e300), -1073741824);
  EXPECT_EQ(ClampTrunc(std::nan("")), 0);
  SmallScreen s(16, 16);
  s.display().DrawTriangle(-1e30f, -1e30f, 1e30f, -1e30f, 0, 1e30f, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  // The width of this rectangle does not fit in an int, so it has to be clipped before any size is
  // computed. The huge triangle before it has just to return; its pixels are not checked, as this
  // opaque fill covers them.
  s.display().FillRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0xFF00FF00);
  EXPECT_EQ(s.At(8, 8), 0xFF00FF00u);
}

}  // namespace
