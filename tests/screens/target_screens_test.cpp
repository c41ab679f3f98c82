// The target animation and the point selection played through the window's handlers: the
// shrinking frame and its 64-bit arithmetic, input that does not end it, goldens at frames 5 and
// 20; the spots, the back action, the cursor picture at the pointer, the hidden system pointer,
// and the layout found from the root whatever folder a map left behind.
#include <gtest/gtest.h>

#include <climits>

#include "golden_image.h"
#include "platform/paths.h"
#include "puzzles_fixture.h"
#include "screens/target_screens.h"

namespace {

using test::PuzzleFixture;
namespace vk = host::vk;

TEST(TargetAnimation, TheFrameShrinksTwiceOntoTheTarget) {
  struct Case {
    std::int64_t elapsed;
    Rect target;
    Rect frame;
  };
  const Rect t{100, 100, 300, 200};
  const Case cases[] = {
      {0, t, {0, 0, 800, 600}},           {5, t, {50, 50, 550, 400}},
      {9, t, {90, 90, 350, 240}},         {10, t, {0, 0, 800, 600}},
      {15, t, {50, 50, 550, 400}},        {20, t, t},
      {500, t, t},
      // Script coordinates near the int range: multiplied in 64 bits, held to 32.
      {9, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
       {static_cast<int>(9LL * INT32_MAX / 10), static_cast<int>(9LL * INT32_MAX / 10),
        static_cast<int>((9LL * INT32_MAX + 800) / 10), static_cast<int>((9LL * INT32_MAX + 600) / 10)}},
      {5, {INT32_MIN, 0, 0, 0}, {static_cast<int>(5LL * INT32_MIN / 10), 0, 400, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTargetAnimationScreen::FrameAt(c.elapsed, c.target, 800, 600), c.frame) << c.elapsed;
}

TEST(TargetAnimation, RunsItsTimeWhateverThePlayerDoes) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"target 40 50 140 110 30\">");
  auto* s = f.Screen<CTargetAnimationScreen>();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetName(), "TargetAnimation");
  const int e = s->Elapsed();
  f.Frames(5 - e);
  ASSERT_EQ(s->Elapsed(), 5);
  test::ExpectGoldenPng("puzzles", "target_5", f.Picture(), 320, 240);
  for (int k : {vk::kReturn, vk::kSpace, vk::kEscape}) f.Key(k);
  f.Click(60, 60);
  f.RightClick();
  f.Game().OpenSystemScreen(SCREEN_NONE);  // the back action opened the menu
  f.Frames(15);
  ASSERT_EQ(f.Screen<CTargetAnimationScreen>(), s);
  ASSERT_EQ(s->Elapsed(), 20);
  test::ExpectGoldenPng("puzzles", "target_20", f.Picture(), 320, 240);
  f.Frames(9);
  EXPECT_FALSE(f.After());
  f.Frames(1);
  EXPECT_TRUE(f.After());
}

TEST(TargetAnimation, NoTimeEndsAtTheFirstUpdate) {
  for (const char* frames : {"0", "-3"}) {
    PuzzleFixture f;
    f.Start(std::string("<SYSTEM COMMAND=\"target 1 2 3 4 ") + frames + "\">");
    EXPECT_TRUE(f.After()) << frames;
  }
}

TEST(PointSelect, TheSpotUnderThePointer) {
  struct Case {
    const char* name;
    int x, y;
    int v;        // -1: the click is dropped
  };
  const Case cases[] = {
      {"Spot3", 50, 50, 3},          {"OverlapGoesToTheLater7", 120, 120, 7},
      {"Spot7", 190, 190, 7},        {"RightEdgeIsOutside", 200, 150, -1},
      {"Outside", 310, 100, -1},     {"AWordGivesNought", 230, 30, 0},
      {"UnnamedIsIgnored", 250, 200, -1}, {"LeadingDigitsCount", 10, 210, 12},
  };
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start("<SYSTEM COMMAND=\"point_select 0\">");
    auto* s = f.Screen<CPointSelectScreen>();
    ASSERT_NE(s, nullptr) << c.name;
    f.Game().SetInt("V", -9);
    f.Click(c.x, c.y);
    f.Frames(1);
    if (c.v < 0) {
      EXPECT_EQ(f.Screen<CPointSelectScreen>(), s) << c.name;
      EXPECT_EQ(f.Game().GetInt("V"), -9) << c.name;
      continue;
    }
    EXPECT_EQ(f.Game().GetInt("V"), c.v) << c.name;
    EXPECT_TRUE(f.After()) << c.name;
  }
}

TEST(PointSelect, TheBackActionGivesNoughtAndAClickComesFirst) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"point_select 0\">");
  f.RightClick();
  f.Frames(1);
  EXPECT_EQ(f.Game().GetInt("V"), 0);
  EXPECT_TRUE(f.After());
  EXPECT_EQ(f.Game().OpenScreen(), SCREEN_NONE);

  PuzzleFixture g;
  g.Start("<SYSTEM COMMAND=\"point_select 0\">");
  g.Click(50, 50);
  g.Key(vk::kEscape);
  g.Frames(1);
  EXPECT_EQ(g.Game().GetInt("V"), 3);
}

TEST(PointSelect, ItsCursorReplacesTheSystemPointer) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"point_select 0\">");
  f.Point(70, 90);
  f.Frames(1);
  EXPECT_EQ(f.fake.window.cursorShape, host::CursorShape::kHidden);
  // The picture's top-left corner is at the pointer.
  const auto px = f.Picture();
  EXPECT_EQ(px[90 * 320 + 70] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(px[97 * 320 + 75] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_NE(px[89 * 320 + 70] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_NE(px[90 * 320 + 76] & 0xFFFFFFu, 0xFF0000u);
  // The move marks the old and the new place of the picture.
  f.Game().ClearDirty();
  f.Point(150, 20);
  f.Frames(1);
  EXPECT_EQ(f.Picture()[20 * 320 + 150] & 0xFFFFFFu, 0xFF0000u);
  f.Click(50, 50);
  f.Frames(1);
  EXPECT_EQ(f.fake.window.cursorShape, host::CursorShape::kGame) << "the pointer comes back with the script";
}

TEST(PointSelect, TheLayoutIsFoundFromTheRoot) {
  PuzzleFixture f;
  f.Start("");
  // A map left its own folder as the base.
  SetBaseFolder("map\\town.scn");
  f.Game().RunSystemCall("point_select 0");
  f.Frames(1);
  auto* s = f.Screen<CPointSelectScreen>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->Layout().GetFileName()), "system\\point\\bg0.scn");
  EXPECT_EQ(s->Layout().ControlCount(), 5);
  SetBaseFolder(GetRootFolder());
}

}  // namespace
