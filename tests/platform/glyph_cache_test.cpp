#include "platform/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "graphics_support.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/sdl/freetype_faces.h"
#include "platform/engine_globals.h"

namespace {

using test::SmallScreen;

// Sets FontEffect for a scope.
class EffectScope {
 public:
  explicit EffectScope(int v) : saved_(FontEffect) { FontEffect = v; }
  ~EffectScope() { FontEffect = saved_; }

 private:
  int saved_;
};

std::uint32_t AtlasAt(const CGlyphCache& cache, int cell, int j, int i) {
  const int s = cache.CellSize();
  const int x = (cell % cache.CellsPerRow()) * s + j, y = (cell / cache.CellsPerRow()) * s + i;
  return cache.Atlas().Pixels()[y * CGlyphCache::kAtlasSide + x];
}

unsigned Code(const char* sj) {
  const auto* b = reinterpret_cast<const unsigned char*>(sj);
  return b[1] ? b[0] | (b[1] << 8) : b[0];
}

TEST(GlyphCacheTest, CellSizesCellCountsAndFaceName) {
  SmallScreen screen(64, 64);
  struct Case {
    int asked, cell, cells;
  } cases[] = {{12, 12, 441}, {18, 18, 196}, {24, 24, 100}, {36, 36, 49}, {48, 48, 25},
               // Held to 2..128: the half-size cache of a tiny font has cells too.
               {0, 2, 16384}, {1, 2, 16384}, {-7, 2, 16384}, {500, 128, 4}};
  for (const Case& c : cases) {
    CGlyphCache cache(&screen.display(), "ＭＳ ゴシック"_sj, c.asked);
    EXPECT_EQ(cache.CellSize(), c.cell) << c.asked;
    EXPECT_EQ(cache.CellCount(), c.cells) << c.asked;
    EXPECT_EQ(cache.LruHead(), 0);
    EXPECT_EQ(cache.LruTail(), c.cells - 1);
  }
  // Face opened at four times the cell.
  screen.fake_.fonts.opened.clear();
  CGlyphCache cache(&screen.display(), "A", 24);
  EXPECT_EQ(cache.FamilyName(), "Fake Gothic");
  // 31 bytes at most, cut before a double-byte character that would straddle the limit.
  std::string longName = "x";
  for (int i = 0; i < 20; ++i) longName += "ゴ"_sj;
  CGlyphCache cut(&screen.display(), longName, 24);
  EXPECT_EQ(cut.FaceName(), longName.substr(0, 31));
  std::string odd = "xx";
  for (int i = 0; i < 20; ++i) odd += "ゴ"_sj;
  CGlyphCache cutOdd(&screen.display(), odd, 24);
  EXPECT_EQ(cutOdd.FaceName(), odd.substr(0, 30));
  EXPECT_EQ(screen.fake_.fonts.opened.back(), odd.substr(0, 30));
}

TEST(GlyphCacheTest, MeasureStringIsAdvanceSums) {
  SmallScreen screen(8, 8);
  CGlyphCache even(&screen.display(), "f", 24), odd(&screen.display(), "f", 25);
  struct Case {
    std::string text;
    int w24, w25;
  } cases[] = {
      {"AB", 24, 24},
      {"あい"_sj, 48, 50},
      {"Aあ"_sj, 36, 37},
      {"", 0, 0},
      {"a\nb", 36, 36},                           // '\n' is a character like any other
      {std::string("A\x82"), 24, 24},             // a lone lead byte at the end is one byte
      {std::string("\x82\0\x82\xA0", 4), 12, 12},  // the text ends at a NUL
      {"ｱｲ"_sj, 24, 24},                          // half-width kana are single bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(even.MeasureString(c.text), (Size{c.w24, 24})) << c.text;
    EXPECT_EQ(odd.MeasureString(c.text), (Size{c.w25, 25})) << c.text;
  }
}

TEST(GlyphCacheTest, GlyphIsTheBoxFilteredFourTimesRendering) {
  SmallScreen screen(8, 8);
  auto& fonts = screen.fake_.fonts;
  CGlyphCache cache(&screen.display(), "f", 6);
  const unsigned code = Code("あ"_sj);
  const int cell = cache.GetCell(code);
  ASSERT_EQ(fonts.rendered.size(), 1u);
  EXPECT_EQ(fonts.rendered[0], U'あ');
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      unsigned sum = 0;
      for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) sum += host::FakeFontFaces::Coverage(U'あ', 24, 4 * j + k, 4 * i + m);
      EXPECT_EQ(AtlasAt(cache, cell, j, i), 0x00FFFFFFu | ((sum >> 4) << 24)) << j << "," << i;
    }
  // The fake's margin is 3 of 24: the first column of the cell sees one covered column of four.
  bool quarter = false;
  for (int i = 0; i < 6; ++i) quarter |= AtlasAt(cache, cell, 0, i) >> 24 == 63;
  EXPECT_TRUE(quarter);
  // Control characters stay blank; the cache asks the face for nothing.
  const int nl = cache.GetCell('\n');
  EXPECT_EQ(fonts.rendered.size(), 1u);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(AtlasAt(cache, nl, j, i) >> 24, 0u);
}

TEST(GlyphCacheTest, LeastRecentlyUsedCellsAreReused) {
  SmallScreen screen(8, 8);
  auto& fonts = screen.fake_.fonts;
  CGlyphCache cache(&screen.display(), "f", 48);
  ASSERT_EQ(cache.CellCount(), 25);
  // The tail is taken first: A lands in the last cell, B in the one before.
  cache.GetCell('A');
  EXPECT_EQ(cache.FindCell('A'), 24);
  EXPECT_EQ(cache.LruHead(), 24);
  EXPECT_EQ(cache.LruTail(), 23);
  // 26 distinct characters: the 26th takes the cell of the first.
  for (int i = 1; i < 26; ++i) cache.GetCell('A' + i);
  EXPECT_EQ(fonts.rendered.size(), 26u);
  EXPECT_EQ(cache.FindCell('A'), -1);
  EXPECT_EQ(cache.FindCell('Z'), 24);
  EXPECT_EQ(cache.LruHead(), 24);
  // A cached character is not drawn again and moves to the head; the first is rendered again.
  EXPECT_EQ(cache.GetCell('M'), 12);
  EXPECT_EQ(cache.LruHead(), 12);
  EXPECT_EQ(fonts.rendered.size(), 26u);
  cache.GetCell('A');
  EXPECT_EQ(fonts.rendered.size(), 27u);
  EXPECT_EQ(fonts.rendered.back(), U'A');
  EXPECT_EQ(cache.FindCell('B'), -1);  // B was the least recently used

  // A character drawn every frame among a stream of new ones is rendered once.
  cache.Reset();
  EXPECT_EQ(cache.FindCell('A'), -1);
  fonts.rendered.clear();
  for (int frame = 0; frame < 200; ++frame) {
    std::string text = "X";
    text += "\x88";
    text += static_cast<char>(0x40 + frame % 0xBC + (frame % 0xBC >= 0x3F ? 1 : 0));  // skip 0x7F
    cache.DrawString(0, 0, text, 0xFFFFFFFF);
  }
  EXPECT_EQ(std::count(fonts.rendered.begin(), fonts.rendered.end(), U'X'), 1);
  EXPECT_EQ(fonts.rendered.size(), 201u);

  // The links always run through every cell once.
  std::set<int> seen;
  for (unsigned c = 0; c < 0x10000; ++c)
    if (cache.FindCell(c) >= 0) {
      EXPECT_TRUE(seen.insert(cache.FindCell(c)).second);
    }
  EXPECT_EQ(seen.size(), 25u);
}

// Offsets of the copies each style draws in each pass, as (dx, dy).
struct PassCase {
  int effect;
  std::vector<std::pair<int, int>> shadow, face;
};

TEST(GlyphCacheTest, DrawStringPassesByStyle) {
  const std::vector<std::pair<int, int>> none;
  const std::vector<std::pair<int, int>> shadow{{1, 0}, {0, 1}, {1, 1}}, outline{{2, 2}, {0, 2}, {2, 0}, {0, 0}};
  const PassCase cases[] = {
      {TEXT_PLAIN, none, {{0, 0}}},
      {3, none, {{0, 0}}},
      {TEXT_SHADOW, shadow, {{0, 0}}},
      {TEXT_OUTLINE, outline, {{1, 1}}},
      {TEXT_OUTLINE | TEXT_NO_FACE_PASS, outline, none},
      {TEXT_OUTLINE | TEXT_NO_SHADOW_PASS, none, {{1, 1}}},
      {TEXT_SHADOW | TEXT_NO_SHADOW_PASS | TEXT_NO_FACE_PASS, none, none},
  };
  constexpr int s = 8, x0 = 5, y0 = 4;
  for (const PassCase& c : cases) {
    SmallScreen screen(32, 20);
    // Shadow red (its alpha ignored), face green: each pass shows in its own channel.
    CGlyphCache cache(&screen.display(), "f", s, 0x12FF0000u);
    const std::string text = "Aあ"_sj;
    {
      EffectScope effect(c.effect);
      cache.DrawString(x0, y0, text, 0xFF00FF00u);
    }
    // The glyph masks as the atlas holds them, at their pen positions.
    auto mask = [&](int x, int y) -> int {
      const int pens[2] = {x0, x0 + s / 2};
      const unsigned codes[2] = {'A', Code("あ"_sj)};
      int best = 0;
      for (int g = 0; g < 2; ++g) {
        const int j = x - pens[g], i = y - y0;
        if (j < 0 || j >= s || i < 0 || i >= s) continue;
        best = std::max(best, static_cast<int>(AtlasAt(cache, cache.FindCell(codes[g]), j, i) >> 24));
      }
      return best;
    };
    int counts[2] = {0, 0};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 32; ++x) {
        bool inShadow = false, inFace = false;
        for (auto [dx, dy] : c.shadow) inShadow |= mask(x - dx, y - dy) == 255;
        for (auto [dx, dy] : c.face) inFace |= mask(x - dx, y - dy) == 255;
        bool anyShadow = false, anyFace = false;
        for (auto [dx, dy] : c.shadow) anyShadow |= mask(x - dx, y - dy) > 0;
        for (auto [dx, dy] : c.face) anyFace |= mask(x - dx, y - dy) > 0;
        const std::uint32_t p = screen.At(x, y);
        const unsigned red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
        EXPECT_EQ(blue, 0u);
        if (inFace) {
          EXPECT_EQ(p & 0x00FFFFFFu, 0x0000FF00u) << c.effect << " " << x << "," << y;
        } else if (inShadow) {
          EXPECT_EQ(p & 0x00FFFFFFu, 0x00FF0000u) << c.effect << " " << x << "," << y;
        }
        if (!anyFace) {
          EXPECT_EQ(green, 0u) << c.effect << " " << x << "," << y;
        }
        if (!anyShadow) {
          EXPECT_EQ(red, 0u) << c.effect << " " << x << "," << y;
        }
        counts[0] += inShadow;
        counts[1] += inFace;
      }
    // The cases are not vacuous: each pass that should draw covers pixels.
    EXPECT_EQ(counts[0] > 0, !c.shadow.empty()) << c.effect;
    EXPECT_EQ(counts[1] > 0, !c.face.empty()) << c.effect;
  }
}

TEST(GlyphCacheTest, GlyphBlitterEqualsImageDraw) {
  // Positions across the screen's edges, colours tinted and white, opaque and faded, every
  // style, a background of noise and dirty spans that cut rows.
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    SmallScreen fast(40, 30), exact(40, 30);
    CGlyphCache a(&fast.display(), "f", 6 + round % 11, 0xFF3366u), b(&exact.display(), "f", 6 + round % 11, 0xFF3366u);
    b.SetExactDraw(true);
    for (int i = 0; i < 40 * 30; ++i) fast.display().Pixels()[i] = exact.display().Pixels()[i] = rng();
    for (CDisplay* d : {&fast.display(), &exact.display()}) {
      d->ClearDirty();
      d->MarkDirty({3, 0, 37, 30});
      d->MarkDirty({0, 10, 25, 12});
    }
    const int x = static_cast<int>(rng() % 60) - 15, y = static_cast<int>(rng() % 50) - 15;
    const std::uint32_t colours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF20C040u, 0x40102030u, 0x03FFFFFFu, 0x00FFFFFFu};
    const std::uint32_t colour = colours[round % 6];
    EffectScope effect(round % 3);
    a.DrawString(x, y, "Wあ漢g"_sj, colour);
    b.DrawString(x, y, "Wあ漢g"_sj, colour);
    ASSERT_EQ(fast.Copy(), exact.Copy()) << round << " at " << x << "," << y;
  }
}

TEST(GlyphCacheTest, DrawStringClipsToDirtySpansAndTheScreen) {
  SmallScreen screen(16, 16);
  CGlyphCache cache(&screen.display(), "f", 8);
  screen.display().ClearDirty();
  screen.display().MarkDirty({0, 0, 16, 4});
  cache.DrawString(-3, -2, "ああああ"_sj, 0xFFFFFFFF);
  cache.DrawString(12, 12, "ああ"_sj, 0xFFFFFFFF);
  bool drawn = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (y >= 4) EXPECT_EQ(screen.At(x, y), 0u) << x << "," << y;
      else drawn |= screen.At(x, y) != 0;
    }
  EXPECT_TRUE(drawn);
}

TEST(GlyphCacheTest, UserCharactersAreCutFromTheStrip) {
  SmallScreen screen(8, 8);
  auto& fonts = screen.fake_.fonts;
  // A strip of three 8 x 8 squares; every pixel distinct.
  DecodedImage strip;
  strip.width = 24;
  strip.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) strip.pixels.push_back(0x80000000u | (static_cast<std::uint32_t>(x) << 16) | (y << 8) | (x + y));
  CImage32 picture(&screen.display(), strip);

  CGlyphCache same(&screen.display(), "f", 8, 0, &picture);
  const int c = same.GetCell(0xF0 | (0x41 << 8));  // the second square, colours included
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(AtlasAt(same, c, j, i), strip.pixels[i * 24 + 8 + j]) << j << "," << i;
  EXPECT_TRUE(fonts.rendered.empty());
  same.GetCell(0xF0 | (0x3F << 8));  // below 0x40: the face draws it
  EXPECT_EQ(fonts.rendered.size(), 1u);
  // Past the strip's end the columns stay on its last one.
  const int far = same.GetCell(0xF0 | (0xFC << 8));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AtlasAt(same, far, 3, i), strip.pixels[i * 24 + 23]);

  // Half size: each cell pixel averages a 2 x 2 block, every channel.
  CGlyphCache half(&screen.display(), "f", 4, 0, &picture);
  const int h = half.GetCell(0xF0 | (0x42 << 8));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      std::uint32_t expect = 0;
      for (int ch = 0; ch < 4; ++ch) {
        unsigned sum = 0;
        for (int m = 0; m < 4; ++m)
          for (int k = 0; k < 4; ++k) sum += (strip.pixels[(2 * i + m / 2) * 24 + 16 + 2 * j + k / 2] >> (8 * ch)) & 0xFF;
        expect |= (sum >> 4) << (8 * ch);
      }
      EXPECT_EQ(AtlasAt(half, h, j, i), expect);
    }

  // Without the strip the code goes to the face; a new strip forgets what was cached.
  CGlyphCache none(&screen.display(), "f", 8);
  fonts.rendered.clear();
  none.GetCell(0xF0 | (0x41 << 8));
  EXPECT_EQ(fonts.rendered.size(), 1u);
  none.SetUserGlyphImage(&picture);
  EXPECT_EQ(none.FindCell(0xF0 | (0x41 << 8)), -1);
  const int again = none.GetCell(0xF0 | (0x41 << 8));
  EXPECT_EQ(AtlasAt(none, again, 0, 0), strip.pixels[8]);
}

TEST(GlyphCacheTest, NoFontsGiveBlankGlyphsNotACrash) {
  SmallScreen screen(16, 16);
  screen.fake_.fonts.failOpen = true;
  CGlyphCache cache(&screen.display(), "f", 8);
  EXPECT_EQ(cache.FamilyName(), "");
  cache.DrawString(0, 0, "Aあ"_sj, 0xFFFFFFFF);
  for (int i = 0; i < 16 * 16; ++i) EXPECT_EQ(screen.display().Pixels()[i], 0u);
  EXPECT_EQ(cache.MeasureString("Aあ"_sj), (Size{12, 8}));
}

// The real face: fontconfig finds a Japanese face for the default name, and FreeType draws.
class RealFontTest : public ::testing::Test {
 protected:
  RealFontTest() : screen(64, 64) { screen.fake_.host.fonts = &faces; }
  host::FreeTypeFaces faces;
  SmallScreen screen;
};

// The ink's bounding box of one cell: {left, top, right, bottom}, empty when blank.
Rect InkBox(const CGlyphCache& cache, int cell) {
  Rect box{cache.CellSize(), cache.CellSize(), 0, 0};
  for (int i = 0; i < cache.CellSize(); ++i)
    for (int j = 0; j < cache.CellSize(); ++j)
      if (AtlasAt(cache, cell, j, i) >> 24) {
        box.left = std::min(box.left, j), box.top = std::min(box.top, i);
        box.right = std::max(box.right, j + 1), box.bottom = std::max(box.bottom, i + 1);
      }
  return box;
}

TEST_F(RealFontTest, DefaultFaceIsJapaneseAndGlyphsSitInsideTheirCells) {
  CGlyphCache cache(&screen.display(), "ＭＳ ゴシック"_sj, 24);
  ASSERT_FALSE(cache.FamilyName().empty());
  EXPECT_NE(cache.FamilyName().find("IPA"), std::string::npos) << cache.FamilyName();
  // Full-width characters: ink well inside the cell on every side, roughly centred.
  for (const char* ch : {"あ"_sj, "漢"_sj, "ゴ"_sj, "Ｗ"_sj, "」"_sj, "「"_sj}) {
    const Rect box = InkBox(cache, cache.GetCell(Code(ch)));
    ASSERT_FALSE(box.Empty()) << cp932::ToUtf8(ch);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0) << cp932::ToUtf8(ch);
    EXPECT_LE(box.right, 24);
    EXPECT_LE(box.bottom, 24) << cp932::ToUtf8(ch);
  }
  const Rect a = InkBox(cache, cache.GetCell(Code("あ"_sj)));
  EXPECT_GE(a.top, 1);
  EXPECT_LE(a.bottom, 23);
  EXPECT_GE(a.left, 1);
  EXPECT_LE(a.right, 23);
  // Half-width letters stay in the left half; descenders and ascenders are not cut off.
  for (const char* ch : {"g", "j", "y", "A", "H", "("}) {
    const Rect box = InkBox(cache, cache.GetCell(Code(ch)));
    ASSERT_FALSE(box.Empty()) << ch;
    EXPECT_LE(box.right, 13) << ch;
    EXPECT_GE(box.top, 1) << ch;
    EXPECT_LE(box.bottom, 24) << ch;
  }
  // The baseline: "H" and "g" share the bottom of "H"; "g" goes below it.
  const Rect h = InkBox(cache, cache.GetCell('H')), g = InkBox(cache, cache.GetCell('g'));
  EXPECT_GT(g.bottom, h.bottom);
  EXPECT_LT(h.bottom, 24);
  // Distinct characters have distinct shapes (the face has the Japanese glyphs).
  const int c1 = cache.GetCell(Code("あ"_sj)), c2 = cache.GetCell(Code("い"_sj));
  int differ = 0;
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) differ += AtlasAt(cache, c1, j, i) != AtlasAt(cache, c2, j, i);
  EXPECT_GT(differ, 20);
}

TEST_F(RealFontTest, PairsDrawWithoutKerning) {
  CGlyphCache cache(&screen.display(), "ＭＳ ゴシック"_sj, 16);
  for (const char* pair : {"AV", "To", "Wa", "あい"_sj, "ｱｲ"_sj}) {
    const std::string text = pair;
    std::size_t n = cp932::CharLength(text, 0);
    const int advance = n == 2 ? 16 : 8;
    EXPECT_EQ(cache.MeasureString(text).cx, 2 * advance) << text;
    // Drawing the pair equals drawing each character at its pen position.
    SmallScreen a(64, 32), b(64, 32);
    a.fake_.host.fonts = &faces;
    b.fake_.host.fonts = &faces;
    CGlyphCache ca(&a.display(), "ＭＳ ゴシック"_sj, 16), cb(&b.display(), "ＭＳ ゴシック"_sj, 16);
    ca.DrawString(3, 5, text, 0xFFFFFFFF);
    cb.DrawString(3, 5, text.substr(0, n), 0xFFFFFFFF);
    cb.DrawString(3 + advance, 5, text.substr(n), 0xFFFFFFFF);
    const std::vector<std::uint32_t> pair = a.Copy(), apart = b.Copy();
    EXPECT_EQ(pair, apart) << text;
    EXPECT_TRUE(std::any_of(pair.begin(), pair.end(), [](std::uint32_t p) { return p != 0; })) << text;
  }
}

TEST_F(RealFontTest, EveryCacheSizeOpensAndDraws) {
  for (int size : {12, 18, 24, 36, 48}) {
    CGlyphCache cache(&screen.display(), "ＭＳ ゴシック"_sj, size);
    const Rect box = InkBox(cache, cache.GetCell(Code("字"_sj)));
    EXPECT_FALSE(box.Empty()) << size;
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, size);
  }
}

}  // namespace
