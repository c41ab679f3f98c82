/*
 * Drives CAnimation from small scripts and pictures written to a temporary folder, with a fake
 * host and a 64 x 48 back buffer. The tests follow an animation from parsing through frame choice,
 * tweening and saved state to drawing, dirty marks and hit testing. Drawing is judged by reading
 * back-buffer pixels, and hit testing by the calls the display receives. Screen size and blink
 * pattern are globals, so they are put back after use.
 */
#include <gtest/gtest.h>

#include "graphics_support.h"
#include "platform/animation.h"
#include "platform/inverted_fields.h"
#include "test_support.h"

namespace {

// Keeps every reported colour and animation id in call order, so a test can also tell that no
// report was made.
class HitDisplay : public CDisplay {
 public:
  using CDisplay::CDisplay;
  void OnPixelHit(std::uint32_t colour, int id) override { hits.push_back({colour, id}); }
  std::vector<std::pair<std::uint32_t, int>> hits;
};

struct AnimFixture : ::testing::Test {
  // The display is built from fake.host, so fake must stay declared before display.
  AnimFixture() : display(fake.host) {
    ScreenWidth = 64;
    ScreenHeight = 48;
    display.CreateBackBuffer(64, 48);
  }
  // Later tests in the same process share these globals and would otherwise inherit the tiny
  // screen.
  ~AnimFixture() override {
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  test::TempGameFolder folder;
  host::FakeHost fake;
  HitDisplay display;
};

TEST_F(AnimFixture, AnmGrammarDefaultsAndClipping) {
  // 8 x 4 picture with opaque pixels only in columns 2-5, rows 1-2.
  std::vector<std::uint32_t> px(32, 0);
  for (int y = 1; y < 3; ++y)
    for (int x = 2; x < 6; ++x) px[y * 8 + x] = 0xFF00FF00;
  folder.Write("chara/p.png", test::WriteRgbaPng(8, 4, px));
  folder.Write("chara/a.anm",
               "FRAME\nTIME 10\nSPRITE\nFILE p.png\nDEST 1\nDEST 10 20\nALPHA 50\nTYPE eye\nSIZE 8 4\nSPRITE END\n"
               "SPRITE\nFILE p.png\nTYPE EYE\nALPHA 33\nSRC 0 0\nSIZE 3 3\nSPRITE END\nFRAME END\n"
               "FRAME\nTIME 20\nFRAME END\nFRAME\nLOOP\nTIME 30\nSPRITE\nFILE missing.png\nSPRITE END\n");
  // The script has no SIZE line of its own outside the sprites, so the animation takes the
  // screen's size. The last frame counts although its FRAME END is missing: 10 + 20 + 30 = 60,
  // with the loop starting at 10 + 20 = 30.
  CAnimation a(&display, 1, "chara\\a.anm", "", 0);
  EXPECT_EQ(a.Width(), 64);
  EXPECT_EQ(a.Height(), 48);
  EXPECT_EQ(a.TotalDuration(), 60);
  EXPECT_EQ(a.LoopStart(), 30);
  ASSERT_EQ(a.Frames().size(), 3u);
  const CAnimSprite& s = a.Frames()[0].sprites[0];
  EXPECT_EQ(s.type, SPRITE_NORMAL);  // lower-case word ignored
  // ALPHA is a percentage scaled to 255 and rounded: 50 gives 127.5, hence 128, and 33 gives
  // 84.15, hence 84.
  EXPECT_EQ(s.alpha, 128);
  // Clipped to the opaque box: dest (10, 20) + box {2, 1, 6, 3}.
  EXPECT_EQ(s.destX, 12);
  EXPECT_EQ(s.destY, 21);
  EXPECT_EQ(s.srcX, 2);
  EXPECT_EQ(s.srcY, 1);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  const CAnimSprite& e = a.Frames()[0].sprites[1];
  EXPECT_EQ(e.type, SPRITE_EYE);
  EXPECT_EQ(e.alpha, 84);
  EXPECT_EQ(e.width, 3);  // eyes are not clipped
  EXPECT_EQ(s.image, e.image);  // one cached image
  EXPECT_TRUE(a.Frames()[2].sprites[0].image->Empty());

  CAnimation still(&display, 2, "chara\\p.png", "", 0);
  EXPECT_EQ(still.Width(), 8);
  EXPECT_EQ(still.TotalDuration(), 0);
  CAnimation none(&display, 3, "nothing.anm", "", 0);
  EXPECT_EQ(none.Width(), 0);
  none.Draw(0, 0, 0xFFFFFFFF, 0, 0, 0, false);
  // Tiling in steps of a zero or negative size would never get across the screen.
  folder.Write("zero.anm", "SIZE 0 -5\nFRAME\nTIME 4\nSPRITE\nFILE chara\\p.png\nSIZE 8 4\nSPRITE END\nFRAME END\n");
  CAnimation zero(&display, 4, "zero.anm", "", 0);
  zero.SetPlacement(0, 0, 1.0f, ANIM_TILE);
  zero.Update(1);
  zero.Draw(0, 0, 0xFFFFFFFF, 0, 0, 0, false);  // must return, not loop
}

TEST_F(AnimFixture, FrameTimesWithLoop) {
  folder.Write("f.anm", "FRAME\nTIME 10\nFRAME END\nFRAME\nLOOP\nTIME 20\nFRAME END\nFRAME\nTIME 30\nFRAME END\n");
  CAnimation a(&display, 0, "f.anm", "", 0);
  ASSERT_EQ(a.LoopStart(), 10);
  const auto& f = a.Frames();
  struct Case {
    unsigned t;
    int frame;
  };
  // Each frame begins exactly at its start time, so 10 already belongs to the second. The last
  // frame stays up to 69, ten units beyond the total of 60, and 70 is back at the loop frame.
  for (Case c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{29, 1}, Case{30, 2}, Case{59, 2}, Case{60, 2}, Case{69, 2},
                 Case{70, 1}})
    EXPECT_EQ(a.FrameAt(c.t), &f[static_cast<std::size_t>(c.frame)]) << c.t;
}

TEST_F(AnimFixture, PlacementTweensAndState) {
  folder.Write("p.png", test::WriteRgbaPng(100, 50, std::vector<std::uint32_t>(5000, 0xFFFFFFFF)));
  CAnimation a(&display, 7, "p.png", "", 5);
  a.SetPlacement(10, 20, 2.0f, 0);
  // Scaling grows from the top-left corner: 10 + 100 * 2 / 2 = 110 and 20 + 50 * 2 / 2 = 70.
  EXPECT_EQ(a.CentreX(), 110);
  EXPECT_EQ(a.CentreY(), 70);
  a.SetPlacement(0, 0, 1.0f, 0);
  a.StartTween(100, 0, 0, 0, 0, 10, false);
  // A new tween already counts 2 units as elapsed, so a length of 10 needs seven updates to reach
  // 9.
  EXPECT_EQ(a.TweenElapsed(), 2);
  int updates = 0;
  while (a.TweenRunning()) {
    a.Update(1);
    ++updates;
  }
  EXPECT_EQ(updates, 7);  // ends when elapsed becomes 9
  EXPECT_EQ(a.CentreX(), 150);
  a.StartTween(100, 0, 0, 0, 0, 100, false);
  a.Update(10);
  // The unfinished move started at centre 150 and was heading for 250; adding 5 to that end gives
  // 255.
  a.StartTween(5, 0, 0, 0, 0, 0, false);  // jumps to the move's end, then applies the delta
  EXPECT_EQ(a.CentreX(), 255);
  EXPECT_FALSE(a.TweenRunning());

  a.StartTween(3, 4, 0.5f, 0.5f, 0, 20, true);
  std::vector<std::uint8_t> rec;
  a.SaveState(rec);
  CByteReader in(rec.data(), rec.size());
  CAnimation b(&display, 7, "", "", 0);
  ASSERT_TRUE(b.LoadState(in));
  EXPECT_EQ(b.Path(), "p.png");
  EXPECT_EQ(b.CentreX(), a.CentreX());
  EXPECT_EQ(b.Extra(), 5);
  EXPECT_TRUE(b.TweenRunning());
  EXPECT_EQ(in.Remaining(), 12u);  // the reserved bytes are left to the container
  for (std::size_t i = rec.size() - 12; i < rec.size(); ++i) ASSERT_EQ(rec[i], 0xFF);

  // Non-finite scales from a damaged record become 1.0; long paths are cut on a character.
  std::vector<std::uint8_t> bad;
  // The path is 256 bytes long. Cutting at 255 would split the final two-byte character, so 254
  // bytes remain, and the length byte holds that count inverted.
  WriteInvertedString(bad, std::string(254, 'a') + "\x82\xA0");
  WriteInvertedString(bad, "");
  WriteInvertedInt(bad, 1);
  WriteInvertedInt(bad, 2);
  WriteInvertedFloat(bad, std::numeric_limits<float>::quiet_NaN());
  WriteInvertedFloat(bad, std::numeric_limits<float>::infinity());
  for (int v : {0, 0, 0, 0}) WriteInvertedInt(bad, v);
  EXPECT_EQ(bad[0], static_cast<std::uint8_t>(~254));
  CByteReader bin(bad.data(), bad.size());
  CAnimation c(&display, 0, "", "", 0);
  EXPECT_TRUE(c.LoadState(bin));
  EXPECT_EQ(c.ScaleX(), 1.0f);
  EXPECT_EQ(c.ScaleY(), 1.0f);
  // Twenty bytes end inside the path, so loading must report failure.
  CByteReader cut(bad.data(), 20);
  CAnimation d(&display, 0, "", "", 0);
  EXPECT_FALSE(d.LoadState(cut));
}

TEST_F(AnimFixture, BlinkingDrawAndDirtyMarks) {
  // Eye cells side by side: open (red), half (green), shut (blue).
  std::vector<std::uint32_t> px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  folder.Write("eyes.png", test::WriteRgbaPng(3, 1, px));
  folder.Write("e.anm", "SIZE 4 4\nFRAME\nTIME 100\nSPRITE\nFILE eyes.png\nTYPE EYE\nID 2\nDEST 1 1\nSIZE 1 1\nOFFSET 1 0\n"
                        "SPRITE END\nFRAME END\n");
  CAnimation a(&display, 0, "e.anm", "", 0);
  a.SetPlacement(10, 10, 1.0f, 0);
  // Each call clears the buffer and marks everything dirty, so the result owes nothing to the
  // previous draw. The sampled pixel is placement 10 plus DEST 1 on both axes.
  auto drawnAt = [&](int countdown, std::uint32_t argb) {
    a.SetBlinkCountdown(2, countdown);
    std::fill(display.Pixels(), display.Pixels() + 64 * 48, 0u);
    display.MarkAllDirty();
    a.Draw(0, 0, argb, 0, 0, 0, false);
    return display.Pixels()[11 * 64 + 11];
  };
  EXPECT_EQ(drawnAt(50, 0xFFFFFFFF), 0xFFFF0000u);
  EXPECT_EQ(drawnAt(3, 0xFFFFFFFF), 0xFF00FF00u);
  EXPECT_EQ(drawnAt(7, 0xFFFFFFFF), 0xFF0000FFu);
  EXPECT_EQ(drawnAt(7, 0x80FFFFFF) & 0xFFFFFF, 0x7D0000u);  // half opacity: eyes stay open
  // The translucent draw also reset the countdown, which had been set to 7.
  EXPECT_EQ(a.BlinkCountdown(2), 0);
  BlinkPattern = 1;
  EXPECT_EQ(drawnAt(12, 0xFFFFFFFF), 0xFFFF0000u);
  BlinkPattern = 0;

  display.ClearDirty();
  a.Update(1);  // eye sprites are marked at every update
  // Spans are half-open, so {11, 12} is one pixel. An untouched row holds {64, 0}, its left edge
  // beyond its right.
  EXPECT_EQ(display.Span(11), (DirtySpan{11, 12}));
  EXPECT_EQ(display.Span(10), (DirtySpan{64, 0}));
  EXPECT_EQ(a.GetBounds(), (Rect{11, 11, 12, 12}));
}

TEST_F(AnimFixture, HitTestReadsTheMapUnderThePoint) {
  std::vector<std::uint32_t> px(200 * 100, 0xFFFFFFFF);
  folder.Write("p.png", test::WriteRgbaPng(200, 100, px));
  std::string rows;
  // Each pixel encodes its place: the second byte is the row, and only column 100 has 0x30 in the
  // first, so reading a neighbouring pixel would show. A row takes 600 bytes, already a multiple
  // of four, so it needs no padding. The negative height stores the top row first.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) rows += std::string{static_cast<char>(x == 100 ? 0x30 : 0), static_cast<char>(y), 0x10};
  folder.Write("hit.bmp", test::WriteBmp(200, -100, 24, rows));
  CAnimation a(&display, 9, "p.png", "hit.bmp", 0);
  a.SetPlacement(0, 0, 1.0f, 0);
  a.HitTest(100, 50);
  ASSERT_EQ(display.hits.size(), 1u);
  // BMP bytes run blue, green, red: 0x30, row 50 as 0x32, then 0x10.
  EXPECT_EQ(display.hits[0], std::make_pair(std::uint32_t{0x00303210u}, 9));  // 0x00BBGGRR
  // A point outside the picture is still reported, with the invalid colour.
  a.HitTest(300, 50);
  EXPECT_EQ(display.hits.back().first, kInvalidColour);
  // At scale zero no map pixel can be worked out, so nothing is reported and the count stays at
  // two.
  a.SetPlacement(0, 0, 0.0f, 0);
  a.HitTest(0, 0);
  EXPECT_EQ(display.hits.size(), 2u);
  // A missing hit map shows one message box, and the animation is still constructed without a map.
  CAnimation missing(&display, 1, "p.png", "gone.bmp", 0);
  ASSERT_EQ(fake.messageBox.shown.size(), 1u);
  EXPECT_FALSE(missing.HasHitMap());
}

}  // namespace
