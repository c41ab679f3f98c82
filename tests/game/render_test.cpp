// The render pass and the picture layers on a small screen: the layer transitions against golden
// pictures and by their arithmetic, the planes, thumbnail-only pictures, and the dirty spans held
// against a full redraw after every frame of a scene that changes its pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game_fixture.h"
#include "golden_image.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "script/display_tags.h"
#include "start_screens.h"

#include <functional>

namespace {

constexpr int kW = 48, kH = 40;

// Red rises by 5 a column and green by 6 a row, reaching 235 and 234 at the far corner, so no
// channel spills into its neighbour and no two pixels of the screen share a colour.
std::uint32_t OldPixel(int x, int y) { return 0xFF000040u | static_cast<std::uint32_t>(x * 5) << 16 | static_cast<std::uint32_t>(y * 6) << 8; }
// Green falls along x and blue along y, from 235 to 0 and from 200 to 44, so the subtractions stay
// non-negative as long as x and y lie on the 48 by 40 screen.
std::uint32_t NewPixel(int x, int y) {
  return 0xFF200000u | static_cast<std::uint32_t>((47 - x) * 5) << 8 | static_cast<std::uint32_t>(200 - y * 4);
}

// Calls pixel once per position, row by row, and returns the encoded PNG as a string ready for the
// fixture's folder. The size is widened to size_t before multiplying.
std::string Picture(int w, int h, std::uint32_t (*pixel)(int, int)) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  return test::WriteRgbaPng(w, h, px);
}

std::string Solid(int w, int h, std::uint32_t argb) {
  return test::WriteRgbaPng(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

// Each test gets its own game on a 48 by 40 screen with three layers, numbered 0 to 2, and a set
// of small pictures in its folder. The screen size and layer count are globals of the process, so
// they are put back afterwards.
class RenderTest : public ::testing::Test {
 protected:
  // The order matters: the settings give the resolution and layer count, the window must exist for
  // Initialize, and the start screens are passed so that tests begin in script mode. A constructor
  // cannot use ASSERT, which returns, hence EXPECT.
  RenderTest()
      : savedW_(ScreenWidth), savedH_(ScreenHeight), savedLayers_(LayerCount),
        f_("画面解像度,48,40\r\nレイヤー数,3\r\nキーワード,主人公の名前,霧島\r\n") {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(kW, kH));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
    f_.folder.Write("old.png", Picture(kW, kH, OldPixel));
    f_.folder.Write("new.png", Picture(kW, kH, NewPixel));
    // A grey ramp from black at the left to white at the right.
    f_.folder.Write("mask.png", Picture(kW, kH, [](int x, int) {
                      // The division truncates: column 0 gives 0, column 23 gives 124 and column
                      // 47 gives 255.
                      const std::uint32_t g = static_cast<std::uint32_t>(x * 255 / 47);
                      return 0xFF000000u | g << 16 | g << 8 | g;
                    }));
    // Diagonal holes of full transparency in a picture of alpha 0xC0: whatever lies below shows
    // through, so a stale background is visible in the drawn result. Blue runs from 0x20 to 0x2B
    // over the 12 columns.
    f_.folder.Write("sprite.png", Picture(12, 10, [](int x, int y) {
                      return (x + y) % 5 == 0 ? 0x00000000u : 0xC0E0A020u + static_cast<std::uint32_t>(x);
                    }));
    f_.folder.Write("red.png", Solid(10, 10, 0xFFFF0000u));
    f_.folder.Write("blue.png", Solid(10, 10, 0xFF0000FFu));
  }
  // The game goes first, while the globals still hold its own values. Left to the member
  // destructors, it would be destroyed after they had been restored.
  ~RenderTest() override {
    f_.game.reset();
    ScreenWidth = savedW_;
    ScreenHeight = savedH_;
    LayerCount = savedLayers_;
  }
  CGame& g() { return *f_.game; }
  // Shortens LoadLayerImage for the tests: zoom is fixed at 1, and the defaults give a picture at
  // the origin on plane 0 with no effect, which blocks nothing.
  void Img(const std::string& src, int layer, int effect = 0, int time = 0, int x = 0, int y = 0, int flags = 0,
           int plane = 0, bool async = false, const std::string& mask = "", int gradation = 0) {
    g().LoadLayerImage(src, "", layer, effect, time, x, y, 1.0f, flags, plane, async, mask, gradation);
  }
  // Marks the whole screen dirty, so the result does not depend on the dirty spans. Returns a copy
  // because the next Render writes into the same buffer.
  std::vector<std::uint32_t> Frame() {
    g().MarkAllDirty();
    g().Render(0, 0);
    return std::vector<std::uint32_t>(g().Pixels(), g().Pixels() + kW * kH);
  }
  // Reads what the last Render left in the buffer, so a change shows here after Frame and not
  // before. Alpha is masked off, which makes 0 mean black.
  std::uint32_t At(int x, int y) const { return f_.game->Pixels()[y * kW + x] & 0xFFFFFFu; }

  // Declared before f_, and so initialised before it: the globals are read before the game of this
  // test exists and can change them.
  int savedW_, savedH_, savedLayers_;
  test::GameFixture f_;
};

// Every effect from the old picture to the new one at a quarter, half and three quarters of a
// 9-frame transition (the drawing counts progress as (elapsed - 1) / (duration - 1)), side by side.
TEST_F(RenderTest, LayerTransitionsMatchTheirGoldenPictures) {
  // Starts at 1 because effect 0 stands for no transition.
  for (int effect = 1; effect < LAYER_EFFECT_COUNT; ++effect) {
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kW) * 3 * kH);
    for (int step = 0; step < 3; ++step) {
      // Loaded afresh for each step, so every transition begins at elapsed 0 with the same old
      // picture instead of carrying on from the last one.
      Img("old.png", 0);
      // The mask and its gradation are passed to all the effects, so that the loop needs no
      // special case for those that use them.
      Img("new.png", 0, effect, 9, 0, 0, 0, 0, false, "mask.png", 20);
      ASSERT_EQ(g().LayerEffectOf(0), effect);
      // Elapsed 3, 5 and 7 of 9 give 2/8, 4/8 and 6/8, the quarter, half and three quarters.
      g().StepLayerTransitions(3 + 2 * step);
      const auto px = Frame();
      // Puts each row into its third of the strip: row 2 of the second picture starts at (2 * 3 +
      // 1) * 48 = 336.
      for (int y = 0; y < kH; ++y)
        std::copy_n(px.begin() + y * kW, kW, strip.begin() + (static_cast<std::size_t>(y) * 3 + step) * kW);
    }
    test::ExpectGoldenPng("render", "layer_effect_" + std::to_string(effect), strip, kW * 3, kH);
  }
}

TEST_F(RenderTest, ACrossFadeBlendsInStepsOf128th) {
  Img("old.png", 0);
  Img("new.png", 0, LAYER_FADE, 9);
  for (int elapsed : {3, 5, 7}) {
    // Steps by the difference, since one transition runs through all three rounds: 3 frames first,
    // then 2 and 2.
    g().StepLayerTransitions(elapsed - g().LayerElapsed(0));
    // The weight of the new picture out of 128: 32, 64 and 96 for the three rounds.
    const std::uint32_t f = static_cast<std::uint32_t>((elapsed - 1) * 128 / 8);
    Frame();
    for (int y = 0; y < kH; y += 7)
      for (int x = 0; x < kW; x += 5) {
        const std::uint32_t o = OldPixel(x, y), n = NewPixel(x, y);
        std::uint32_t want = 0;
        // Blends each colour channel by itself and truncates. Blue at (0, 0) half way: old 64, new
        // 200, so (64 * 64 + 200 * 64) >> 7 = 132.
        for (int shift : {0, 8, 16})
          want |= ((((o >> shift) & 0xFF) * (128 - f) + ((n >> shift) & 0xFF) * f) >> 7) << shift;
        ASSERT_EQ(At(x, y), want) << "elapsed " << elapsed << " at " << x << "," << y;
      }
  }
}

TEST_F(RenderTest, MoveHopsBothPicturesTheSameWay) {
  Img("old.png", 0);
  Img("new.png", 0, LAYER_MOVE_LEFT, 9);
  g().StepLayerTransitions(5);  // half way: both pictures opaque, a quarter screen up
  Frame();
  // Half way the pictures are shifted by 24 columns and 10 rows, so this point shows (6, 15) of
  // the new picture and the next one (34, 15) of the old.
  EXPECT_EQ(At(30, 5), NewPixel(30 - kW / 2, 5 + kH / 4) & 0xFFFFFF);  // the new one enters from the right
  EXPECT_EQ(At(10, 5), OldPixel(10 + kW / 2, 5 + kH / 4) & 0xFFFFFF);  // the old one leaves to the left
  // Row 35 would need row 45 of a picture that is 40 rows high.
  EXPECT_EQ(At(10, kH - 5), 0u);                                    // nothing below the hop
}

TEST_F(RenderTest, TransitionsOfNoLengthShowThePictureAtOnce) {
  // Zero and a negative length must behave alike: no effect recorded, no old picture kept and no
  // wait for the script.
  for (int time : {0, -5}) {
    Img("old.png", 0);
    Img("new.png", 0, LAYER_FADE, time);
    EXPECT_EQ(g().LayerEffectOf(0), 0);
    EXPECT_EQ(g().PreviousLayerImage(0), nullptr);
    EXPECT_EQ(g().Mode(), MODE_SCRIPT);
    Frame();
    EXPECT_EQ(At(3, 3), NewPixel(3, 3) & 0xFFFFFF);
  }
}

TEST_F(RenderTest, ATransitionHoldsTheScriptUnlessAsyncAndDropsTheOldPictureAtItsEnd) {
  Img("old.png", 0);
  Img("new.png", 0, LAYER_SCROLL_UP, 12);
  EXPECT_EQ(g().Mode(), MODE_LAYER_TRANSITION);
  EXPECT_EQ(g().WaitLength(), 12);
  ASSERT_NE(g().PreviousLayerImage(0), nullptr);
  // One frame short of the 12, the effect still has to be there. The single frame after it ends
  // the transition and releases the old picture.
  g().StepLayerTransitions(11);
  EXPECT_EQ(g().LayerEffectOf(0), LAYER_SCROLL_UP);
  g().StepLayerTransitions(1);
  EXPECT_EQ(g().LayerEffectOf(0), 0);
  EXPECT_EQ(g().PreviousLayerImage(0), nullptr);

  // Set by hand so that the async load starts from script mode, whatever the steps above left
  // behind.
  g().SetMode(MODE_SCRIPT);
  Img("old.png", 1, LAYER_FADE, 20, 0, 0, 0, 0, /*async=*/true);
  EXPECT_EQ(g().Mode(), MODE_SCRIPT);
  EXPECT_EQ(g().LayerDuration(1), 20);
  g().EndLayerTransitions();  // skipping: every transition at its end
  EXPECT_EQ(g().LayerEffectOf(1), 0);
}

TEST_F(RenderTest, ErasingWithAnEffectFadesTheOldPictureOut) {
  Img("red.png", 1);
  // An empty source erases the layer. Its current image is gone at once, and the old picture lives
  // on only as the previous image that the fade draws.
  Img("", 1, LAYER_FADE, 9);
  EXPECT_EQ(g().LayerImage(1), nullptr);
  g().StepLayerTransitions(1);
  Frame();
  EXPECT_EQ(At(5, 5), 0xFF0000u);  // opacity 1 - p, p = 0 at the first frames
  // Elapsed 5 of 9, so p = 4/8. The 4 frames after that reach the full 9, and the layer is empty.
  g().StepLayerTransitions(4);
  Frame();
  EXPECT_NEAR(static_cast<int>(At(5, 5) >> 16), 127, 3);  // half way: alpha 127 over black
  g().StepLayerTransitions(4);
  Frame();
  EXPECT_EQ(At(5, 5), 0u);
}

TEST_F(RenderTest, AMaskEffectWithoutAMaskShowsNothingUntilItEnds) {
  Img("old.png", 0);
  Img("new.png", 0, LAYER_MASK, 6);
  // Frame 3 of 6: the pixel is black, so neither the old nor the new picture is drawn while the
  // mask is missing.
  g().StepLayerTransitions(3);
  Frame();
  EXPECT_EQ(At(20, 20), 0u);
  g().StepLayerTransitions(3);
  Frame();
  EXPECT_EQ(At(20, 20), NewPixel(20, 20) & 0xFFFFFF);
}

TEST_F(RenderTest, AMaskRevealsTheBrightPartsFirstAndItsGradationIsHeldTo0To100) {
  Img("old.png", 0);
  Img("new.png", 0, LAYER_MASK, 9, 0, 0, 0, 0, false, "mask.png", 0);
  // With gradation 0 the edge is hard. Half way, the white column 47 has switched completely and
  // the black column 0 not at all.
  g().StepLayerTransitions(5);
  Frame();
  EXPECT_EQ(At(kW - 1, 10), NewPixel(kW - 1, 10) & 0xFFFFFF);  // white: already new
  EXPECT_EQ(At(0, 10), OldPixel(0, 10) & 0xFFFFFF);            // black: still old
  Img("new.png", 0, LAYER_MASK_NEGATIVE, 9, 0, 0, 0, 0, false, "mask.png", 0);
  g().StepLayerTransitions(5);
  Frame();
  EXPECT_EQ(At(0, 10), NewPixel(0, 10) & 0xFFFFFF);
  // Values above and below the range are pulled to its nearest end, and one inside it is kept.
  for (auto [given, kept] : {std::pair{250, 100}, {-5, 0}, {40, 40}}) {
    Img("new.png", 0, LAYER_MASK, 9, 0, 0, 0, 0, false, "mask.png", given);
    EXPECT_EQ(g().LayerMaskGradation(0), kept);
  }
}

TEST_F(RenderTest, PlanesAndThumbnailOnlyPictures) {
  // Red covers columns 0 to 9 and the blue of layer 1 columns 5 to 14. Column 7 therefore tests
  // which one is on top, and column 12 shows blue alone.
  Img("red.png", 0, 0, 0, 0, 0, 0, PLANE_TEXT);  // lowest layer, above the text
  Img("blue.png", 1, 0, 0, 5, 0);
  // Columns 20 to 29, clear of the other two, so column 22 depends on the thumbnail setting alone.
  Img("blue.png", 2, 0, 0, 20, 0, ANIM_THUMBNAIL);
  Frame();
  EXPECT_EQ(At(7, 5), 0xFF0000u);  // plane 2 covers layer 1
  EXPECT_EQ(At(12, 5), 0x0000FFu);
  EXPECT_EQ(At(22, 5), 0u);  // not on screen
  g().SetThumbnailRender(true);
  Frame();
  EXPECT_EQ(At(22, 5), 0x0000FFu);  // but in a save thumbnail
  g().SetThumbnailRender(false);
  // Alpha 0 hides the layer without unloading its picture.
  g().SetLayerAlpha(1, 0);
  Frame();
  EXPECT_EQ(At(12, 5), 0u);
}

TEST_F(RenderTest, LayersOutsideTheTableAreIgnored) {
  // With three layers, 3 is the first index past the table and -1 the last before it. Loading and
  // animating must both leave the screen black.
  Img("red.png", 3);
  Img("red.png", -1);
  g().AnimateLayer(3, 5, 5, 0, 0, 0, 10, false);
  g().AnimateLayer(-1, 5, 5, 0, 0, 0, 10, false);
  EXPECT_EQ(g().LayerImage(3), nullptr);
  Frame();
  EXPECT_EQ(At(3, 3), 0u);
}

TEST_F(RenderTest, TheTickAdvancesTheLayerPicturesAndShowsThem) {
  // A 10 pixel square at (2, 2) has its centre at 7, the starting point of the sum checked below.
  Img("red.png", 1, 0, 0, 2, 2);
  g().AnimateLayer(1, 30, 0, 0, 0, 0, 10, false);
  // Each tick moves the fake clock by a little over a sixtieth of a second, so 12 ticks outlast
  // the 10-frame tween.
  for (int i = 0; i < 12; ++i) {
    f_.fake.clock.now += 17;
    g().Tick(0, 0);
  }
  EXPECT_EQ(g().LayerImage(1)->CentreX(), 7 + 30);
  // The square now covers columns 32 to 41, and its old place has been redrawn as background.
  EXPECT_EQ(At(34, 5), 0xFF0000u);
  EXPECT_EQ(At(5, 5), 0u);
}

TEST_F(RenderTest, ALoadedGameGetsItsLayerBackAtOnce) {
  Img("old.png", 0);
  Img("red.png", 1, 0, 0, 4, 6);
  std::vector<std::uint8_t> record;
  g().LayerImage(1)->SaveState(record);
  // Puts another picture and a running fade on the layer, so that the restore has something to
  // replace.
  Img("blue.png", 1, LAYER_FADE, 20);  // a transition is never saved
  // Built without a source: LoadState fills it from the record, and SetLayerImage then takes
  // ownership.
  auto image = std::make_unique<CAnimation>(&g(), 1, "", "", 0);
  CByteReader in(record.data(), record.size());
  ASSERT_TRUE(image->LoadState(in));
  g().SetLayerImage(1, std::move(image));
  g().SetLayerImage(9, std::make_unique<CAnimation>(&g(), 9, "red.png", "", 0));  // ignored
  EXPECT_EQ(g().LayerEffectOf(1), 0);
  EXPECT_EQ(g().PreviousLayerImage(1), nullptr);
  Frame();
  // The saved position came back too: the red square covers (4, 6) to (13, 15).
  EXPECT_EQ(At(5, 7), 0xFF0000u);
  EXPECT_EQ(At(30, 30), OldPixel(30, 30) & 0xFFFFFF);
}

TEST_F(RenderTest, TheHighlightBarFadesInAtBothEnds) {
  // Both calls are needed for a black screen: the erase works on what is marked dirty.
  g().MarkAllDirty();
  g().EraseDirty();
  // The bar covers columns 2 to 45 and rows 10 to 17, so rows 9 and 18, checked at the end, are
  // the first ones outside.
  g().DrawHighlightBar(2, 10, 44, 8);
  const int middle = static_cast<int>(At(24, 12) & 0xFF);
  EXPECT_NEAR(middle, 0xC0, 2);  // 0xC0 white over black
  EXPECT_LT(static_cast<int>(At(3, 12) & 0xFF), middle / 4);
  EXPECT_LT(static_cast<int>(At(44, 12) & 0xFF), middle / 4);
  EXPECT_GT(static_cast<int>(At(14, 12) & 0xFF), static_cast<int>(At(6, 12) & 0xFF));
  EXPECT_EQ(At(24, 9), 0u);
  EXPECT_EQ(At(24, 18), 0u);
}

TEST_F(RenderTest, EffectsOffOrSkippingShowPicturesAtOnceAndADemoCatchesUp) {
  // The value 1 turns effects off, and 0, set further down, turns them on again for the skip
  // checks.
  g().SetConfig(CFG_EFFECT, 1);
  Img("old.png", 0, LAYER_FADE, 30);
  EXPECT_EQ(g().LayerEffectOf(0), 0);
  EXPECT_EQ(g().Mode(), MODE_SCRIPT);
  g().AnimateLayer(0, 7, 0, 0, 0, 0, 30, false);  // at once
  EXPECT_EQ(g().LayerImage(0)->CentreX(), kW / 2 + 7);
  g().StartTransition(true, 1, 30, -1, 0, 1);  // covers at once, no wait
  EXPECT_EQ(g().Mode(), MODE_SCRIPT);
  EXPECT_EQ(g().ScreenEffect().effect, 1);
  // The opposite direction removes the cover at once as well, leaving no screen effect behind.
  g().StartTransition(false, 1, 30, -1, 0, 1);
  EXPECT_EQ(g().ScreenEffect().effect, 0);
  g().SetConfig(CFG_EFFECT, 0);

  // The skip mode must allow unread lines, or SetSkip alone would not count as skipping here.
  g().SetConfig(CFG_SKIP_MODE, 1);
  g().SetSkip(true);
  Img("new.png", 0, LAYER_FADE, 30);
  EXPECT_EQ(g().LayerEffectOf(0), 0);
  g().SetSkip(false);

  // Frames lost to loading shorten the next transitions of a demo, by at most a quarter.
  g().StartDemo(true, "");
  f_.fake.clock.now += 2000;
  g().ResetFrameClock();  // 60 frames of debt
  Img("old.png", 0, LAYER_FADE, 40);
  // Three quarters of 40 rounded up, (120 + 3) / 4 = 30. The fade pays off 10 frames of the debt,
  // and the next one 10 more.
  EXPECT_EQ(g().LayerDuration(0), (40 * 3 + 3) / 4);
  EXPECT_EQ(g().WaitLength(), 30);
  Img("new.png", 0, LAYER_FADE, 40);
  EXPECT_EQ(g().LayerDuration(0), 30);
  // A screen transition gives up as much as half its length. The remaining debt is larger than
  // that, so the cap decides.
  g().StartTransition(true, 1, 40, -1, 0, 1);
  EXPECT_EQ(g().WaitLength(), 20);  // (40 + 1) / 2
}

// Renders the frame twice: once through the dirty spans only, once in full, and holds the two
// pictures equal. The frame first steps the layers as the tick does.
class DirtyOracle {
 public:
  // Begins with a complete, presented picture, so that the first Frame compares changes made after
  // this point. Keeps a reference: the game must outlive the oracle.
  explicit DirtyOracle(CGame& game) : g_(game) {
    g_.MarkAllDirty();
    g_.Render(0, 0);
    g_.Present();
  }
  void Frame(const std::string& what) {
    // Comes before the steps, while the layers are still where the last frame drew them. Without
    // it the places they leave would not be repainted.
    g_.InvalidateLayers();
    g_.StepLayerTransitions(1);
    g_.AnimateLayers(1);
    g_.Render(0, 0);
    // A copy, because the full redraw below overwrites the same buffer.
    const std::vector<std::uint32_t> partial(g_.Pixels(), g_.Pixels() + kW * kH);
    g_.MarkAllDirty();
    g_.Render(0, 0);
    int wrong = 0, first = -1;
    // The counter moves only on a mismatch, and the first one's index is kept: 100 would be
    // reported as column 4, row 2.
    for (int i = 0; i < kW * kH; ++i)
      if (partial[i] != g_.Pixels()[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0) << what << ": first stale pixel at (" << first % kW << ", " << first / kW << ")";
    g_.Present();
  }

 private:
  CGame& g_;
};

TEST_F(RenderTest, TheDirtySpansAloneRebuildTheFullPictureAfterEveryFrame) {
  DirtyOracle oracle(g());
  // A change and the frame before which it happens. The list must be in ascending order of frame,
  // as the loop below looks only at the next entry.
  struct Step {
    int frame;
    std::function<void()> change;
  };
  // Overlaps are intended: from frame 8 all three layers are in transition together, and later
  // entries replace, move, rotate or erase pictures others have touched.
  const std::vector<Step> scene = {
      {0, [&] { Img("old.png", 0, LAYER_FADE, 10); }},
      {4, [&] { Img("sprite.png", 1, LAYER_MOVE_RIGHT, 12, 20, 8); }},
      {8, [&] { Img("sprite.png", 2, LAYER_BLIND_DOWN, 9, 3, 20, 0, 0, true); }},
      {12, [&] { g().AnimateLayer(1, 10, 6, 0.5f, 0.0f, 0, 8, false); }},
      {20, [&] { Img("new.png", 0, LAYER_MASK, 10, 0, 0, 0, 0, true, "mask.png", 30); }},
      {24, [&] { g().SetLayerAlpha(2, 100); }},
      {26, [&] { Img("sprite.png", 2, LAYER_TRAIL_LEFT, 10, 30, 2); }},
      {30, [&] { Img("", 1, LAYER_FADE, 8); }},
      {34, [&] { Img("old.png", 0, LAYER_SCALE_LEFT, 8); }},
      {38, [&] { g().AnimateLayer(2, -6, 0, 0, 0, 15, 6, true); }},
      {40, [&] { Img("sprite.png", 1, LAYER_BLIND_LEFT, 8, 16, 16, ANIM_MIRROR); }},
      {44, [&] { Img("", 2, LAYER_SCROLL_DOWN, 6); }},
  };
  std::size_t next = 0;
  // The last change, at frame 44, needs 6 frames, so the final frames also check a scene at rest.
  for (int frame = 0; frame < 56; ++frame) {
    while (next < scene.size() && scene[next].frame == frame) scene[next++].change();
    oracle.Frame("frame " + std::to_string(frame));
  }
}

// The same check over a scenario run by the real tick: after every tick the presented picture,
// drawn through the dirty spans, equals a full redraw.
TEST_F(RenderTest, AScenarioPresentsWhatAFullRedrawShowsAfterEveryTick) {
  // The tags look for their pictures beside the script, below "scenario", so the ones of the
  // fixture are copied there.
  for (const char* name : {"old.png", "new.png", "mask.png", "sprite.png"})
    f_.folder.Write(std::string("scenario/") + name, f_.folder.Read(name));
  f_.folder.Write("scenario/oracle.adv", test::Sj(
      "<IMG SRC=old.png EFFECT=FADE TIME=10>\r\n"
      "<IMG SRC=sprite.png PLACE=PERSON1 EFFECT=MOVE_LEFT TIME=8 X=10 Y=5>\r\n"
      "<SCROLL PLACE=PERSON1 OFFSETX=12 OFFSETY=3 TIME=6>\r\n"
      "<WAIT TIME=8>\r\n"
      "<IMG SRC=new.png EFFECT=BLIND_LEFT TIME=9>\r\n"
      "<IMG SRC=sprite.png PLACE=PERSON2 EFFECT=MASK MASK=mask.png MASK_GRADATION=40 TIME=8 ASYNC=ON>\r\n"
      "<SCROLL PLACE=PERSON2 ROTATE=30 TIME=12 LOOP=ON>\r\n"
      "<WAIT TIME=10>\r\n"
      "<IMG PLACE=PERSON1 EFFECT=FADE TIME=6>\r\n"
      "<IMG SRC=old.png EFFECT=SCROLL_RIGHT TIME=7>\r\n"
      "<WAIT TIME=5>\r\n"));
  ASSERT_TRUE(g().OpenScript("scenario\\oracle.adv", true));
  int stale = 0;
  // Ends when the script closes its document. The limit of 90 keeps a stuck scenario from looping
  // forever, and the last check reports it.
  for (int tick = 0; tick < 90 && g().Document(); ++tick) {
    f_.fake.clock.now += 17;
    g().Tick(0, 0);  // renders the dirty spans and presents them
    const std::vector<std::uint32_t> presented(g().Pixels(), g().Pixels() + kW * kH);
    // Frame draws everything anew, while presented holds what the spans produced. Only the first
    // stale tick is reported, and the rest are counted.
    if (Frame() != presented && stale++ == 0) ADD_FAILURE() << "tick " << tick << " left stale pixels";
    // Drops the marks of the full redraw. Were they to last into the next tick, it would repaint
    // the whole screen and hide a missed span.
    g().ClearDirty();
  }
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(g().Document(), nullptr) << "the scenario did not end";
}

// The tags: defaults, the values they pass and the order their expressions are evaluated in.
class TagTest : public RenderTest {
 protected:
  // Builds the tag from its attributes and executes it directly, with no script open. Nothing runs
  // the mode on afterwards, so tests reset it between tags where it matters.
  template <class Tag>
  void Run(const AttributeMap& a) {
    Tag tag(a);
    tag.Execute(g().ScriptActions());
  }
};

TEST_F(TagTest, ImgPassesItsAttributes) {
  Run<CImgCommand>({{"SRC", "red.png"}, {"PLACE", "PERSON2"}, {"EFFECT", "FADE"}, {"ZOOM", "150"}});
  ASSERT_NE(g().LayerImage(2), nullptr);
  EXPECT_EQ(g().LayerEffectOf(2), LAYER_FADE);
  EXPECT_EQ(g().LayerDuration(2), 30);  // TIME "30"
  EXPECT_FLOAT_EQ(g().LayerImage(2)->ScaleX(), 1.5f);
  EXPECT_EQ(g().Mode(), MODE_LAYER_TRANSITION);

  struct Case {
    AttributeMap a;
    int flags, plane, effect;
  };
  // Switches need the exact word ON, and effect names are case-sensitive: TRUE sets no flag and
  // "fade" gives no effect. LOOP with FLIP_X gives 3, THUMBNAIL gives 4, and PRIORITY takes a name
  // or a number.
  const Case cases[] = {
      {{{"SRC", "red.png"}, {"LOOP", "ON"}, {"FLIP_X", "ON"}}, 3, 0, 0},
      {{{"SRC", "red.png"}, {"LOOP", "TRUE"}}, 0, 0, 0},
      {{{"SRC", "red.png"}, {"THUMBNAIL", "ON"}, {"PRIORITY", "TEXT"}}, 4, 2, 0},
      {{{"SRC", "red.png"}, {"PRIORITY", "1"}, {"EFFECT", "fade"}}, 0, 1, 0},
      {{{"SRC", "red.png"}, {"EFFECT", "BLIND_RIGHT"}, {"ASYNC", "ON"}}, 0, 0, LAYER_BLIND_RIGHT},
  };
  for (const Case& c : cases) {
    // The fade above left the transition mode, which would hide whether this tag changed the mode
    // itself.
    g().SetMode(MODE_SCRIPT);
    Run<CImgCommand>(c.a);
    ASSERT_NE(g().LayerImage(0), nullptr);
    EXPECT_EQ(g().LayerImage(0)->Flags(), c.flags);
    EXPECT_EQ(g().LayerImage(0)->Extra(), c.plane);
    EXPECT_EQ(g().LayerEffectOf(0), c.effect);
    EXPECT_EQ(g().Mode(), MODE_SCRIPT);  // no effect, or ASYNC
  }
  Run<CImgCommand>({});  // erases the background at once
  EXPECT_EQ(g().LayerImage(0), nullptr);
  EXPECT_EQ(g().LayerEffectOf(0), 0);
}

TEST_F(TagTest, ExpressionsAreEvaluatedInEachTagsOrder) {
  // Each expression appends its digit to o, so o spells the order.
  auto step = [](int digit) { return "o = o * 10 + " + std::to_string(digit); };
  // An expression's value is o after its digit, so X is 1, Y 12, ZOOM 123 and TIME 1234. The
  // results show both the order and which attribute got which value.
  Run<CImgCommand>({{"SRC", "red.png"}, {"X", step(1)}, {"Y", step(2)}, {"ZOOM", step(3)}, {"TIME", step(4)},
                    {"EFFECT", "FADE"}});
  EXPECT_EQ(g().GetInt("o"), 1234);
  CAnimation* image = g().LayerImage(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(g().LayerDuration(0), 1234);
  // At 123 % the 10 pixel square is 12.3 wide, and half of that truncates to 6.
  EXPECT_EQ(image->CentreX(), 1 + 6);   // x 1, half of 10 at 123 %
  EXPECT_EQ(image->CentreY(), 12 + 6);  // y 12

  g().SetInt("o", 0);
  // TIME is evaluated third here, before the rotation and the zooms, and ZOOMY comes before ZOOMX.
  // The offsets become 1 and 12, the rotation 1234.
  Run<CScrollCommand>({{"OFFSETX", step(1)}, {"OFFSETY", step(2)}, {"TIME", step(3)}, {"ROTATE", step(4)},
                       {"ZOOMY", step(5)}, {"ZOOMX", step(6)}});
  EXPECT_EQ(g().GetInt("o"), 123456);
  g().AnimateLayers(200);  // past the 123 frames of the tween
  EXPECT_EQ(image->CentreX(), 7 + 1);
  EXPECT_EQ(image->CentreY(), 18 + 12);
  EXPECT_EQ(image->Rotation(), 1234);

  g().SetInt("o", 0);
  Run<CSoundCommand>({{"CONTINUE", "ON"}, {"CHANNEL", "1"}, {"VOLUME", step(1)}, {"TIME", step(2)}});
  EXPECT_EQ(g().GetInt("o"), 12);  // VOLUME, then TIME
  g().SetInt("o", 0);
  // With neither a source nor CONTINUE the tag is a fade-out. VOLUME is not evaluated, so o goes
  // from 0 straight to 2.
  Run<CSoundCommand>({{"CHANNEL", "1"}, {"VOLUME", step(1)}, {"TIME", step(2)}});
  EXPECT_EQ(g().GetInt("o"), 2);  // a fade-out evaluates only TIME

  g().SetInt("t", 3);
  Run<CScreenCommand>({{"EFFECT", "FADE"}, {"DIR", "OUT"}, {"TIME", "t * 5"}});
  EXPECT_EQ(g().Mode(), MODE_TRANSITION_OUT);
  EXPECT_EQ(g().WaitLength(), 15);
}

TEST_F(TagTest, ScreenWindowColorMapAndScroll) {
  Run<CScreenCommand>({{"EFFECT", "FADE"}, {"DIR", "out"}, {"COLOR", "0000FF"}});
  EXPECT_EQ(g().Mode(), MODE_TRANSITION_IN);  // "out" is not a direction
  EXPECT_EQ(g().WaitLength(), 30);
  // FF is the lowest byte of the attribute, which is red, and lands in the red byte of the opaque
  // ARGB colour.
  EXPECT_EQ(g().ScreenEffect().colour, 0xFFFF0000u);  // 0x00BBGGRR
  EXPECT_EQ(g().ScreenEffect().place, -1);
  g().SetMode(MODE_SCRIPT);
  Run<CScreenCommand>({{"EFFECT", "SNOW_LOW"}, {"DIR", "OUT"}, {"TIME", "0"}});
  EXPECT_EQ(g().Mode(), MODE_SCRIPT);  // at full strength at once
  EXPECT_EQ(g().ScreenEffect().effect, 32);
  EXPECT_EQ(g().ScreenEffect().level, 0);
  // Direction IN with no length takes the standing effect away at once.
  Run<CScreenCommand>({{"DIR", "IN"}, {"EFFECT", "FADE"}, {"TIME", "0"}});
  EXPECT_EQ(g().ScreenEffect().effect, 0);

  Run<CWindowCommand>({{"NAME", test::Sj("主人公の名前")}, {"TYPE", "1"}, {"VISIBLE", "ON"}});
  EXPECT_EQ(g().Message().speaker, test::Sj("霧島"));  // the keyword's text
  EXPECT_EQ(g().Message().style, 1);
  EXPECT_FALSE(g().IsWindowVisible());  // only "TRUE" shows it
  // This name is no keyword and is used as written. The attributes left out fall back to style 0,
  // a visible window and no speaking layer.
  Run<CWindowCommand>({{"NAME", test::Sj("語り")}});
  EXPECT_EQ(g().Message().speaker, test::Sj("語り"));
  EXPECT_EQ(g().Message().style, 0);
  EXPECT_TRUE(g().IsWindowVisible());
  EXPECT_EQ(g().SpeakingLayer(), -1);
  EXPECT_EQ(g().SpeakerId(), 0);
  Run<CWindowCommand>({{"SPEAK", "PERSON1"}, {"SPEAK_ID", "2"}});
  EXPECT_EQ(g().SpeakingLayer(), 1);
  EXPECT_EQ(g().SpeakerId(), 2);

  // SE=OFF clears the lowest bit and leaves all others set.
  Run<CSelectScreenCommand>({{"SE", "OFF"}});
  EXPECT_EQ(g().ChoiceFlags(), 0xFFFFFFFEu);
  EXPECT_EQ(g().CustomChoiceLayout(), nullptr);  // the default layout

  // Comes before the load, as the check is that a picture loaded afterwards takes the filter on.
  Run<CColorMapCommand>({{"EFFECT", "SEPIA"}});
  Run<CImgCommand>({{"SRC", "red.png"}});
  ASSERT_NE(g().LayerImage(0), nullptr);
  EXPECT_EQ(g().LayerImage(0)->Filter(), FILTER_SEPIA);

  Run<CScrollCommand>({{"PLACE", "PERSON7"}, {"OFFSETX", "5"}});  // beyond the three layers: nothing
  Run<CScrollCommand>({{"OFFSETX", "5"}});                        // TIME 0: at once
  // The square starts with its centre at 5, and the offset is applied without any frame being
  // stepped.
  EXPECT_EQ(g().LayerImage(0)->CentreX(), 5 + 5);
}

}  // namespace
