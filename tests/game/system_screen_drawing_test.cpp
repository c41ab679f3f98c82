// What the system screens draw (golden pictures with the fake host's font), that a save's
// thumbnail shows the game and not the screen it was taken on, and that after every tick of a
// run through the screens the picture drawn from the dirty spans alone equals a full redraw.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "screens_fixture.h"

namespace {

using test::Sj;
namespace vk = host::vk;

constexpr int kW = 320, kH = 240;

std::vector<std::uint32_t> Picture(CGame& g) { return {g.Pixels(), g.Pixels() + kW * kH}; }

void ExpectGolden(test::ScreensFixture& t, const char* name) {
  t.Tick();
  test::ExpectGoldenPng("screens", name, Picture(t.g()), kW, kH);
}

// A save in slot 0 made on the save screen, and a page of clues for the status screen.
void SaveSlotZero(test::ScreensFixture& t) {
  t.Open(SCREEN_SAVE);
  t.Key(vk::kReturn);
  t.Answer(true);
  ASSERT_EQ(t.g().Saves().slots[0].used, 1);
  t.g().OpenSystemScreen(SCREEN_NONE);
  t.Settle();
}

TEST(SystemScreenDrawing, Goldens) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Open(SCREEN_MENU);
  t.Move(150, test::MenuRow(2).top + 3);
  ExpectGolden(t, "menu_controls");
  g.OpenSystemScreen(SCREEN_QUIT_PROMPT);
  t.Settle();
  t.Move(150, 120 + 3);  // over the answer yes
  ExpectGolden(t, "prompt");
  g.OpenSystemScreen(SCREEN_NONE);
  SaveSlotZero(t);
  t.Open(SCREEN_SAVE);
  t.Move(260, 186);  // over "戻る"
  ExpectGolden(t, "save_controls");
  t.Open(SCREEN_LOAD);
  t.Move(230, 186);  // over "次"
  ExpectGolden(t, "load_list");
  t.Open(SCREEN_CONFIG);
  g.SetConfig(CFG_VOLUME_BGM, 128);
  g.SetInt("CONFIG_SWITCH0", 1);
  t.Move(20, 100);  // the BGM row
  ExpectGolden(t, "config");
  g.SetInt("clues", 2);
  t.Open(SCREEN_STATUS);
  t.Move(5, 5);
  ExpectGolden(t, "status");
}

TEST(SystemScreenDrawing, TheMenuInItsListForm) {
  test::ScreensFixture t("", true);
  t.Open(SCREEN_MENU);
  t.Move(150, 72 + 16 + 3);  // the second row
  ExpectGolden(t, "menu_list");
}

TEST(SystemScreenDrawing, AThumbnailShowsTheGameWhateverScreenIsOpen) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Settle();
  const std::vector<std::uint32_t> plain = g.RenderThumbnail(80, 60);
  ASSERT_FALSE(plain.empty());
  for (SystemScreen s : {SCREEN_SAVE, SCREEN_MENU, SCREEN_QUICK_SAVE_PROMPT, SCREEN_CONFIG}) {
    t.Open(s);
    if (s == SCREEN_SAVE) t.Key(vk::kReturn);  // with its prompt open
    EXPECT_EQ(g.RenderThumbnail(80, 60), plain) << s;
    g.OpenSystemScreen(SCREEN_NONE);
    t.Settle();
  }
  // And the picture the player sees comes back whole on the next frame.
  t.Open(SCREEN_SAVE);
  const std::vector<std::uint32_t> shown = Picture(g);
  g.RenderThumbnail(80, 60);
  t.Tick();
  EXPECT_EQ(Picture(g), shown);
}

// After every tick the presented picture, drawn through the dirty spans, equals a full redraw.
TEST(SystemScreenDrawing, TheDirtySpansAloneRebuildTheFullPictureThroughARunOfScreens) {
  test::ScreensFixture t;
  CGame& g = t.g();
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"the window's button under the pointer", [&] { t.Move(260, 170); }},
      {"the menu opens", [&] { t.Key(vk::kEscape); }},
      {"a menu item lit", [&] { t.Move(150, test::MenuRow(4).top + 2); }},
      {"the next item by key", [&] { t.Key(vk::kDown); }},
      {"the save screen", [&] { t.Click(test::MenuRow(0)); }},
      {"a row lit", [&] { t.Move(50, 20 + 30 * 2 + 5); }},
      {"the next page", [&] { t.Key(vk::kRight); }},
      {"the back button lit", [&] { t.Move(260, 186); }},
      {"the prompt", [&] { t.Key(vk::kReturn); }},
      {"its answer lit", [&] { t.Move(150, 123); }},
      {"yes", [&] { t.Key(vk::kReturn); }},
      {"back to the game", [&] { t.Key(vk::kEscape); }},
      {"the configuration", [&] { g.ExecuteSystemCommand(CMD_CONFIG); }},
      {"a row lit", [&] { t.Move(20, 120); }},
      {"a slider dragged", [&] { t.Move(200, 100), g.OnLButtonDown(host::kMouseLeft, 200, 100), t.Move(160, 100); }},
      {"and let go", [&] { g.OnLButtonUp(0, 160, 100); }},
      {"a key on the button under the pointer", [&] { t.Move(175, 120), t.Key(vk::kRight); }},
      {"the second page", [&] { t.Key(vk::kNext); }},
      {"the status screen", [&] { g.OpenSystemScreen(SCREEN_STATUS); }},
      {"its back button", [&] { t.ClickControl("戻る"); }},
  };
  int ticks = 0;
  EXPECT_EQ(t.StaleFrames(steps, 8, &ticks), 0) << "over " << ticks << " ticks";
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
}

}  // namespace
