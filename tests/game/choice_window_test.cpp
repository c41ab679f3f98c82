// The choice window over the built demo: it opens over the window-opening frames, shows the
// options centred in its list, and lights the hovered one.
#include <gtest/gtest.h>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/engine_globals.h"
#include "built_demo.h"

namespace {

// Pixels of the back buffer inside r that differ from the panel's own colour at r's corner.
int MarkedPixels(const CGame& game, const Rect& r) {
  const std::uint32_t* px = game.Pixels();
  const std::uint32_t panel = px[r.top * game.Width() + r.left];
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += px[y * game.Width() + x] != panel;
  return n;
}

TEST(ChoiceWindow, OpensShowsTheOptionsAndLightsTheHoveredOne) {
  test::BuiltDemo demo;
  ASSERT_TRUE(demo.Start());
  CGame& game = *demo.game;
  host::FakeHost& fake = demo.fake;
  int ticks = 0;
  while (game.Mode() != MODE_CHOICE && ticks++ < 20000) {
    fake.clock.now += 17;
    game.Tick(0, 0);
    if (game.Mode() == MODE_CLICK_WAIT || game.Mode() == MODE_PAGE_WAIT || game.Mode() == MODE_MOVIE)
      game.OnLButtonDown(host::kMouseLeft, 0, 0);
  }
  ASSERT_EQ(game.Mode(), MODE_CHOICE);
  ASSERT_GE(game.Choices().size(), 2u);
  CSceneLayout* layout = game.ActiveChoiceLayout();
  ASSERT_NE(layout, nullptr);
  const Rect list = layout->GetNamedControlRect("選択肢"_sj);
  ASSERT_FALSE(list.Empty());

  // Opening: the counter climbs one step a frame up to the window-opening time.
  fake.clock.now += 17;
  game.Tick(0, 0);
  EXPECT_GT(game.ChoiceCounter(), 0);
  EXPECT_LT(game.ChoiceCounter(), WindowOpenFrames);
  for (int i = 0; i < WindowOpenFrames; ++i) {
    fake.clock.now += 17;
    game.Tick(0, 0);
  }
  EXPECT_EQ(game.ChoiceCounter(), WindowOpenFrames);
  const int pitch = game.Settings().lineSpacing;
  const int n = static_cast<int>(game.Choices().size());
  const int top = (list.top + list.bottom - n * pitch) / 2;
  const Rect firstRow{list.left, top, list.right, top + pitch};
  const int textOnly = MarkedPixels(game, firstRow);
  EXPECT_GT(textOnly, 0);  // the first option's text

  // Hovered, the first row gets the highlight bar under its text.
  game.OnKeyDown(host::vk::kDown, 1, 0);
  for (int i = 0; i < 3; ++i) {
    fake.clock.now += 17;
    game.Tick(400, top + pitch / 2);
  }
  EXPECT_EQ(game.HoveredEntry(), 0);
  EXPECT_GT(MarkedPixels(game, {list.left + 1, top, list.right, top + pitch}), textOnly);

  // Picked, the window closes again.
  game.OnKeyDown(host::vk::kReturn, 1, 0);
  for (int i = 0; i < WindowOpenFrames + 2; ++i) {
    fake.clock.now += 17;
    game.Tick(0, 0);
  }
  EXPECT_NE(game.Mode(), MODE_CHOICE);
  EXPECT_EQ(game.ChoiceCounter(), 0);
  game.Shutdown();
}

}  // namespace
