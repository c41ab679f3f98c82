// What the backlog draws (golden pictures with the fake host's box font): its rows with names,
// text, "‥‥‥" and voice marks, the chosen row by its picture and by the gradient, the scroll bar
// at the top, in the middle and at the end, a page longer than its row; and, over a run through
// the screen, that the picture drawn from the dirty spans alone equals a full redraw.
#include <gtest/gtest.h>

#include <functional>

#include "backlog_fixture.h"
#include "golden_image.h"

namespace {

using test::BacklogFixture;
using test::Sj;
namespace vk = host::vk;

constexpr int kW = 320, kH = 240;

std::vector<std::uint32_t> Picture(CGame& g) { return {g.Pixels(), g.Pixels() + kW * kH}; }

void ExpectGolden(BacklogFixture& t, const char* name) {
  t.Tick();
  test::ExpectGoldenPng("screens", name, Picture(t.g()), kW, kH);
}

// Page 28 holds four lines, the first wider than its row: only the first two lines fit whole
// in "テキスト%d", and of the first line only the characters that fit whole.
void LongPage(BacklogFixture& t, int index) {
  MessageLines& lines = t.B().pages[static_cast<std::size_t>(index)].lines;
  lines[0].clear();
  for (int i = 0; i < 24; ++i) lines[0].push_back({Sj("長"), "", 100, 0});
  lines[1].push_back({Sj("二行目"), Sj("るび"), 100, 0xFFFF4040u});
  lines[2].push_back({Sj("三行目"), "", 100, 0});
  lines[3].push_back({Sj("四行目"), "", 100, 0});
}

TEST(BacklogDrawing, Goldens) {
  BacklogFixture t;
  CGame& g = t.g();
  t.Fill(30, {}, {27, 29});
  LongPage(t, 28);
  t.OpenLog();
  t.Move(5, 235);
  ExpectGolden(t, "log_end");  // page 29 chosen: the row's picture
  g.Backlog().first = 12;
  g.Backlog().selected = 14;
  g.MarkAllDirty();
  t.Move(270, 230);  // over "戻る"
  ExpectGolden(t, "log_middle");
  g.Backlog().first = 0;
  g.Backlog().selected = -1;
  g.MarkAllDirty();
  t.Move(5, 235);
  ExpectGolden(t, "log_top");
}

// Pages 3 and 4 of the first style under bg1.scn, page 5 (of style 2) chosen by the gradient;
// the bar of two boxes and no track.
TEST(BacklogDrawing, TheSecondStyleGoldenWithTheGradientAndTheHints) {
  BacklogFixture t;
  t.Fill(6, {5}, {4, 5});
  t.B().pages[5].style = 2;
  t.OpenLog();
  ASSERT_EQ(t.B().layoutStyle, 1);
  t.Move(5, 235);
  ExpectGolden(t, "log_style1");
}

TEST(BacklogDrawing, TheDirtySpansAloneRebuildTheFullPictureThroughARunInTheBacklog) {
  BacklogFixture t;
  CGame& g = t.g();
  g.ClearMessage(true);
  t.Fill(12, {6}, {3, 9});  // after the scenario's page: entry 7 of the other style, 4 and 10 voiced
  LongPage(t, 8);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"the wheel opens it", [&] { t.Move(150, 60), t.Wheel(-1); }},
      {"a row hovered", [&] { t.Move(150, 110); }},
      {"the wheel scrolls", [&] { t.Wheel(-2); }},
      {"the back button lit", [&] { t.Move(270, 230); }},
      {"and left", [&] { t.Move(200, 235); }},
      {"the track clicked", [&] { t.Click(304, 200); }},
      {"the thumb dragged", [&] {
         const int top = 36 + g.Backlog().first * 168 / g.BacklogCount();
         t.Move(304, top + 2), g.OnLButtonDown(host::kMouseLeft, 304, top + 2), t.Move(304, top - 40);
       }},
      {"and let go", [&] { g.OnLButtonUp(0, 304, 0); }},
      {"Up onto the other style", [&] { t.Move(5, 235), g.Backlog().selected = 8, t.Key(vk::kUp); }},
      {"Down back", [&] { t.Key(vk::kDown); }},
      {"a decide on a voice", [&] {
         g.Backlog().first = 2, g.MarkAllDirty(), t.Move(150, 20 + 40 * 2 + 5), t.Key(vk::kReturn);
       }},
      {"the wheel closes it", [&] { g.Backlog().first = g.BacklogCount() - g.Backlog().visible, t.Wheel(1); }},
      {"the Up key opens it", [&] { t.Key(vk::kUp); }},
      {"Escape closes it", [&] { t.Key(vk::kEscape); }},
  };
  int ticks = 0;
  EXPECT_EQ(t.StaleFrames(steps, 6, &ticks), 0) << "over " << ticks << " ticks";
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
}

}  // namespace
