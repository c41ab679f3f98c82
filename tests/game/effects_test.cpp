// The screen effects of SCREEN on a small screen: each effect at a quarter, half and three
// quarters against golden pictures on a fixed scene, seed and clock; the particles at each level;
// the rules of StartTransition and SetEffect; the faults of damaged saves and tiny screens; and
// the dirty spans held against a full redraw while effects run. Then the date change screen.
#include <gtest/gtest.h>

#include <functional>

#include "game_fixture.h"
#include "small_screen.h"
#include "golden_image.h"
#include "host/random.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "screens/date_screen.h"

namespace {

constexpr int kW = 48, kH = 40;

std::string Picture(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  return test::WriteRgbaPng(w, h, px);
}

std::vector<std::uint8_t> PngBytes(const std::string& png) { return {png.begin(), png.end()}; }

// The particle pictures (a round flake and a sheet of petals, each cell a different shade) and
// the date change's.
std::vector<ArcEntry> SystemPictures() {
  return {{"particle\\snow.png", PngBytes(Picture(32, 32, [](int x, int y) {
             const int dx = x - 16, dy = y - 16;
             return dx * dx + dy * dy < 200 ? 0xE0FFFFFFu : 0u;
           }))},
          {"particle\\sakura.png", PngBytes(Picture(256, 256, [](int x, int y) {
             const int cx = x % 16 - 8, cy = y % 16 - 8;
             return cx * cx + cy * cy * 3 < 40 ? 0xFFF0A0B0u + static_cast<std::uint32_t>((x / 16 + y / 16) * 3) : 0u;
           }))},
          // The date change's pictures of 12, 25 and the two signs, each marked at its foot.
          {"date\\day12.png", PngBytes(Picture(128, 128, [](int x, int y) { return x < 30 && y > 100 ? 0xFFFF0000u : 0u; }))},
          {"date\\day25.png", PngBytes(Picture(128, 128, [](int x, int y) { return x < 30 && y > 100 ? 0xFF00FF00u : 0u; }))},
          {"date\\month.png", PngBytes(Picture(128, 128, [](int x, int y) { return x < 20 && y > 90 ? 0xFF0000FFu : 0u; }))},
          {"date\\day.png", PngBytes(Picture(128, 128, [](int x, int y) { return x < 20 && y > 90 ? 0xFFFFFFFFu : 0u; }))}};
}

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() : screen_(kW, kH, 3, "", SystemPictures()), f_(screen_.fixture()) {
    f_.folder.Write("bg.png", Picture(kW, kH, [](int x, int y) {
                      return 0xFF000000u | static_cast<std::uint32_t>(x * 5) << 16 | static_cast<std::uint32_t>(y * 6) << 8 |
                             static_cast<std::uint32_t>(((x / 6 + y / 5) % 2) * 160);
                    }));
    f_.folder.Write("sprite.png", Picture(16, 12, [](int x, int y) {
                      return (x + y) % 7 == 0 ? 0u : 0xFFE0C040u - static_cast<std::uint32_t>(x * 4) * 0x10000u;
                    }));
  }
  CGame& g() { return *f_.game; }
  // The fixed scene: the background, a sprite on layer 1, the clock and the seed.
  void Scene() {
    g().LoadLayerImage("bg.png", "", 0, 0, 0, 0, 0, 1.0f, 0, 0, false, "", 0);
    g().LoadLayerImage("sprite.png", "", 1, 0, 0, 14, 10, 1.0f, 0, 0, false, "", 0);
    g().SetMode(MODE_SCRIPT);
    f_.fake.clock.now = 123456;
    g().ResetFrameClock();
    host::SeedRandom(7);
  }
  // One update (which moves the particles and the wait) without a script.
  void Step(int frames) {
    g().Update(frames, 0, 0);
    g().UpdateWait(frames, 0, 0);
  }
  std::vector<std::uint32_t> Frame() { return screen_.Frame(); }
  void Paste(std::vector<std::uint32_t>& strip, const std::vector<std::uint32_t>& px, int column, int columns) {
    screen_.Paste(strip, px, column, columns);
  }

  test::SmallScreenGame screen_;
  test::GameFixture& f_;
};

// Each effect brought in over 9 frames, seen after 3, 5 and 7 of them, and once at full strength
// after the transition: a strip of four pictures per effect.
TEST_F(EffectsTest, EveryEffectMatchesItsGoldenPictures) {
  for (int effect = 1; effect < EFFECT_COUNT; ++effect) {
    Scene();
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kW) * 4 * kH);
    g().StartTransition(true, effect, 9, -1, 0x00FF8040u, 1);
    ASSERT_EQ(g().Mode(), MODE_TRANSITION_OUT) << effect;
    int elapsed = 0;
    for (int column = 0; column < 3; ++column) {
      const int target = 3 + 2 * column;
      Step(target - elapsed);
      elapsed = target;
      f_.fake.clock.now += 50;
      ASSERT_EQ(g().WaitElapsed(), target);
      Paste(strip, Frame(), column, 4);
    }
    Step(2);
    Step(1);
    ASSERT_EQ(g().Mode(), MODE_SCRIPT);
    Paste(strip, Frame(), 3, 4);
    test::ExpectGoldenPng("effects", "screen_effect_" + std::to_string(effect), strip, kW * 4, kH);
    g().SetEffect(0);
  }
}

// The SSE2 loops give every effect the plain loops' pixels (the distortions draw through them).
TEST_F(EffectsTest, SimdAndPlainLoopsDrawTheSamePictures) {
  for (int effect = 1; effect < EFFECT_COUNT; ++effect) {
    Scene();
    g().SetLayerAlpha(1, 150);
    g().StartTransition(true, effect, 9, -1, 0x00FF8040u, 2);
    Step(5);
    g().SetSimd(false);
    const auto plain = Frame();
    g().SetSimd(true);
    EXPECT_EQ(Frame(), plain) << "effect " << effect;
    g().SetMode(MODE_SCRIPT);
    g().SetEffect(0);
  }
}

// Rain, snow, petals and ripples at the three levels, after 30 frames of falling.
TEST_F(EffectsTest, ParticlesAtEachLevelMatchTheirGoldenPictures) {
  for (int effect : {EFFECT_RIPPLE, EFFECT_RAIN, EFFECT_SNOW, EFFECT_SAKURA}) {
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kW) * 3 * kH);
    for (int level = 0; level < 3; ++level) {
      Scene();
      g().StartTransition(true, effect, 0, -1, 0, level);
      for (int i = 0; i < 30; ++i) Step(1);
      Paste(strip, Frame(), level, 3);
      g().SetEffect(0);
    }
    test::ExpectGoldenPng("effects", "particles_" + std::to_string(effect), strip, kW * 3, kH);
  }
}

// The particles that move each frame: 6, 25, 100 of rain, snow and petals, 5, 10, 20 ripples.
TEST_F(EffectsTest, TheLevelSetsHowManyParticlesMove) {
  struct Case {
    int effect, level;
    std::size_t moving;
  };
  for (const Case& c : {Case{EFFECT_RAIN, 0, 6}, Case{EFFECT_RAIN, 1, 25}, Case{EFFECT_RAIN, 2, 100}, Case{EFFECT_SNOW, 0, 6},
                        Case{EFFECT_SAKURA, 2, 100}, Case{EFFECT_RIPPLE, 0, 5}, Case{EFFECT_RIPPLE, 1, 10},
                        Case{EFFECT_RIPPLE, 2, 20}}) {
    Scene();
    g().StartTransition(true, c.effect, 0, -1, 0, c.level);
    const std::vector<ParticleRecord> before = g().ScreenEffect().particles;
    g().StepScreenEffect(1);
    const std::vector<ParticleRecord>& after = g().ScreenEffect().particles;
    ASSERT_EQ(after.size(), before.size());
    std::size_t moved = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
      moved += after[i].y != before[i].y || after[i].z != before[i].z;
    EXPECT_EQ(moved, c.moving) << "effect " << c.effect << " level " << c.level;
    g().SetEffect(0);
  }
}

TEST_F(EffectsTest, StartTransitionByDirectionSettingsAndTime) {
  struct Case {
    bool out;
    int frames;
    bool effectsOff, skipping, demo;
    GameMode mode;
    int effect;
    int length;
  };
  const Case cases[] = {
      {true, 30, false, false, false, MODE_TRANSITION_OUT, EFFECT_FADE, 30},
      {false, 30, false, false, false, MODE_TRANSITION_IN, EFFECT_FADE, 30},
      {true, 0, false, false, false, MODE_SCRIPT, EFFECT_FADE, 0},   // at full strength at once
      {false, 0, false, false, false, MODE_SCRIPT, EFFECT_NONE, 0},  // gone at once
      {true, -5, false, false, false, MODE_SCRIPT, EFFECT_FADE, 0},  // negative: no mode
      {true, 30, true, false, false, MODE_SCRIPT, EFFECT_FADE, 0},   // effects off: covered at once
      {false, 30, true, false, false, MODE_SCRIPT, EFFECT_NONE, 0},
      {false, 30, false, true, false, MODE_SCRIPT, EFFECT_NONE, 0},  // skipping removes it
      {true, 30, false, false, true, MODE_TRANSITION_OUT, EFFECT_FADE, 15},  // a DEMO halves it at most
  };
  for (const Case& c : cases) {
    Scene();
    g().SetEffect(0);
    g().SetWaitLength(0);
    g().SetConfig(CFG_EFFECT, c.effectsOff ? 1 : 0);
    g().SetSkip(c.skipping);
    g().SetConfig(CFG_SKIP_MODE, 1);  // every page may be skipped
    g().StartDemo(c.demo, "");
    if (c.demo) g().ResetFrameClock(), f_.fake.clock.now += 1000, g().ResetFrameClock();
    if (!c.out) g().StartTransition(true, EFFECT_FADE, 0, -1, 0, 1);
    g().StartTransition(c.out, EFFECT_FADE, c.frames, -1, 0, 1);
    EXPECT_EQ(g().Mode(), c.mode) << c.out << " " << c.frames;
    EXPECT_EQ(g().ScreenEffect().effect, c.effect) << c.out << " " << c.frames;
    if (c.length) {
      EXPECT_EQ(g().WaitLength(), c.length);
    }
    g().SetSkip(false);
    g().StartDemo(false, "");
    g().SetConfig(CFG_EFFECT, 0);
    g().SetMode(MODE_SCRIPT);
  }
}

TEST_F(EffectsTest, ABlurOrWeatherSetAgainKeepsItsDataAndAnotherStartsAnew) {
  Scene();
  g().StartTransition(true, EFFECT_SNOW, 0, -1, 0, 2);
  for (int i = 0; i < 10; ++i) Step(1);
  const std::vector<ParticleRecord> falling = g().ScreenEffect().particles;
  g().StartTransition(true, EFFECT_SNOW, 0, -1, 0, 2);
  const std::vector<ParticleRecord>& again = g().ScreenEffect().particles;
  ASSERT_EQ(again.size(), falling.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].y, falling[i].y) << i;
  g().StartTransition(true, EFFECT_SAKURA, 0, -1, 0, 2);
  bool fresh = false;
  for (std::size_t i = 0; i < again.size(); ++i) fresh |= g().ScreenEffect().particles[i].y != falling[i].y;
  EXPECT_TRUE(fresh);
  ASSERT_NE(g().ScreenEffect().particleImage, nullptr);
  EXPECT_FALSE(g().ScreenEffect().particleImage->Empty());
}

// Damaged values from a save and edge lengths.
TEST_F(EffectsTest, OutOfRangeEffectsLevelsAndLengthsAreHeld) {
  Scene();
  for (int effect : {-1, 34, 1000}) {
    g().RestoreScreenEffect(effect, 0xFF102030u, -1, 1);
    EXPECT_EQ(g().ScreenEffect().effect, EFFECT_NONE) << effect;
  }
  g().RestoreScreenEffect(EFFECT_RAIN, 0xFF102030u, -1, 9);
  EXPECT_EQ(g().ScreenEffect().level, 2);
  g().StartTransition(true, EFFECT_RAIN, 0, -1, 0, -4);
  EXPECT_EQ(g().ScreenEffect().level, 0);
  Frame();  // draws with the held level
  // A wait of no length is at its end in both directions.
  g().SetWaitLength(0);
  g().SetMode(MODE_TRANSITION_OUT);
  EXPECT_EQ(g().EffectStrength(false), 1.0);
  EXPECT_EQ(g().EffectStrength(true), 1.0);
  g().SetMode(MODE_TRANSITION_IN);
  g().SetWaitLength(0);
  EXPECT_EQ(g().EffectStrength(false), 0.0);
  EXPECT_EQ(g().EffectStrength(true), 0.0);
  g().SetMode(MODE_SCRIPT);
}

// A repaint or a thumbnail between two updates blurs the same capture: only an update deepens it.
TEST_F(EffectsTest, OnlyAnUpdateDeepensTheBlur) {
  for (int effect : {EFFECT_BLUR, EFFECT_BLUR_ZOOM, EFFECT_BLUR_HORZ}) {
    Scene();
    g().StartTransition(true, effect, 0, -1, 0, 0);
    Step(1);
    const auto first = Frame();
    EXPECT_EQ(Frame(), first) << "a repaint deepened effect " << effect;
    g().RenderThumbnail(12, 10);
    EXPECT_EQ(Frame(), first) << "a thumbnail deepened effect " << effect;
    Step(1);
    EXPECT_NE(Frame(), first) << "an update did not deepen effect " << effect;
    g().SetEffect(0);
  }
}

// PLACE names the one layer the distortions move; the scale wipes take every layer.
TEST_F(EffectsTest, PlaceLimitsTheDistortionsToItsLayer) {
  Scene();
  const auto plain = Frame();
  for (int effect = EFFECT_RASTER; effect <= EFFECT_WARP_RIGHT; ++effect) {
    g().StartTransition(true, effect, 0, 2, 0, 2);  // layer 2 holds nothing
    f_.fake.clock.now += 37;
    g().ResetFrameClock();
    Step(1);
    EXPECT_EQ(Frame(), plain) << "effect " << effect << " moved another layer";
    g().StartTransition(true, effect, 0, 1, 0, 2);
    Step(1);
    EXPECT_NE(Frame(), plain) << "effect " << effect << " left its layer";
    g().SetEffect(0);
  }
  g().StartTransition(true, EFFECT_WIPE_SCALE_LEFT, 0, 2, 0, 1);
  EXPECT_NE(Frame(), plain);
}

// After every update the dirty spans alone rebuild what a full redraw shows, each effect in turn.
TEST_F(EffectsTest, TheDirtySpansRebuildTheFullPictureWhileEffectsRun) {
  Scene();
  g().MarkAllDirty();
  g().Render(0, 0);
  g().Present();
  int stale = 0;
  for (int effect = 1; effect < EFFECT_COUNT; ++effect) {
    g().StartTransition(effect % 2 == 0, effect, 6, -1, 0x0000FF, 1);
    for (int i = 0; i < 8; ++i) {
      Step(1);
      f_.fake.clock.now += 17;
      g().Render(0, 0);
      const std::vector<std::uint32_t> partial(g().Pixels(), g().Pixels() + kW * kH);
      if (Frame() != partial && stale++ == 0) ADD_FAILURE() << "effect " << effect << " frame " << i;
      g().Present();
    }
  }
  EXPECT_EQ(stale, 0);
}

// A screen too small for the arithmetic (one row, one column) draws no effect and does not fail.
TEST(EffectsOnTinyScreens, NoDivisionByTheScreensSides) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{8, 1}, std::pair{1, 8}}) {
    test::SmallScreenGame screen(w, h, 2, "", SystemPictures());
    for (int effect = 1; effect < EFFECT_COUNT; ++effect) {
      screen.g().StartTransition(true, effect, 4, -1, 0, 2);
      screen.g().Update(2, 0, 0);
      screen.Frame();
      screen.g().SetMode(MODE_SCRIPT);
    }
  }
}

// The date change: its phases by the update and the wipe's numbers.
TEST(DateWipe, ValuesOfTheWipe) {
  struct Case {
    int b;
    double d;
    int e;
  };
  for (const Case& c : {Case{30, 399.99997913837433, 199}, Case{1, 786.66666, 586}, Case{59, 13.33328, 0}, Case{0, 800, 600}}) {
    const DateWipe w = DateWipeAt(c.b, 800);
    EXPECT_NEAR(w.d, c.d, c.b == 30 ? 0.0 : 1e-4) << c.b;
    EXPECT_EQ(w.e, c.e) << c.b;
  }
  EXPECT_EQ(DateWipeAt(30, 800).d, 399.99997913837433);
  EXPECT_LE(DateWipeAt(60, 800).d, 0.0);
}

class DateScreenTest : public EffectsTest {};

TEST_F(DateScreenTest, PhasesTakeTheirUpdatesAndNoInputShortensThem) {
  struct Case {
    int frames;
    std::vector<int> updates;  // updates spent in phases 0, 1, 2 before the screen ends
  };
  for (const Case& c : {Case{1, {61, 120, 61}}, Case{60, {2, 2, 2}}, Case{7, {10, 18, 10}}}) {
    g().SetGameDate({2007, 12, 25, 6, 0});
    CScreenTask* task = g().ShowDateScreen("bg.png");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(g().Mode(), MODE_DATE);
    auto* date = static_cast<CDateScreen*>(task);
    std::vector<int> spent(3, 0);
    for (int i = 0; i < 1000; ++i) {
      const int phase = date->Phase();
      g().OnLButtonDown(0, 10, 10);
      g().OnKeyDown(0x0D, 0, 0);
      g().OnRButtonDown(0, 10, 10);
      ASSERT_EQ(g().Task(), task);
      ++spent[static_cast<std::size_t>(phase)];
      if (task->Update(c.frames, 0, 0) == 0) break;
    }
    EXPECT_EQ(spent, c.updates) << c.frames << " frames per update";
    g().SetMode(MODE_SCRIPT);
  }
}

// Month 12, day 25: the number 12, the month sign, the number 25, the day sign, and the wipe at
// the first update, half way, once open and half way closing.
TEST_F(DateScreenTest, TheScreenMatchesItsGoldenPictures) {
  g().SetGameDate({2007, 12, 25, 6, 0});
  auto* date = static_cast<CDateScreen*>(g().ShowDateScreen("bg.png"));
  EXPECT_FALSE(date->DateImage(0).Empty());
  EXPECT_FALSE(date->DateImage(3).Empty());
  std::vector<std::uint32_t> strip(static_cast<std::size_t>(kW) * 4 * kH);
  Paste(strip, Frame(), 0, 4);
  const auto allBlack = Frame();
  for (std::uint32_t p : allBlack) ASSERT_EQ(p & 0xFFFFFFu, 0u) << "b = 60 is all black";
  date->Update(30, 0, 0);
  Paste(strip, Frame(), 1, 4);
  date->Update(30, 0, 0);
  date->Update(1, 0, 0);
  ASSERT_EQ(date->Phase(), 1);
  Paste(strip, Frame(), 2, 4);
  date->Update(120, 0, 0);
  date->Update(30, 0, 0);
  ASSERT_EQ(date->Phase(), 2);
  Paste(strip, Frame(), 3, 4);
  test::ExpectGoldenPng("effects", "date_screen", strip, kW * 4, kH);
}

}  // namespace
