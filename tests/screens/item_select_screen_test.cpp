// The item selection played through the window's handlers: the cursor's keys, the wheel and the
// pointer over the item window, the results, an empty list, a window left in a bad state, the
// window that outlives the screen, and the window against a golden.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "puzzles_fixture.h"
#include "screens/item_select_screen.h"

namespace {

using test::PuzzleFixture;
using test::Sj;
namespace vk = host::vk;

// Items 0 .. count - 1 held, then item_select with the argument.
std::string HoldAndSelect(int count, int argument = 0) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "<SYSTEM COMMAND=\"item_add " + std::to_string(i + 2) + "\">";
  return s + "<SYSTEM COMMAND=\"item_select " + std::to_string(argument) + "\">";
}

TEST(ItemSelectScreen, TheCursorsKeysAndTheWheel) {
  struct Case {
    const char* name;
    int items;
    int cursor, first;  // where the cursor stands first (set with the pointer and the wheel)
    std::vector<int> keys;
    int wheel;          // notches after the keys: < 0 away from the player
    int cursorAfter, firstAfter;
  };
  const Case cases[] = {
      {"DownFrom2To4", 5, 2, 0, {vk::kDown}, 0, 4, 0},
      {"DownFrom3ToTheLast", 5, 3, 0, {vk::kDown}, 0, 4, 0},
      {"RightFromTheLastOfAnOddCount", 5, 4, 0, {vk::kRight}, 0, 4, 0},
      {"LeftFromAnEvenCursor", 5, 2, 0, {vk::kLeft}, 0, 2, 0},
      {"LeftFromAnOdd", 5, 3, 0, {vk::kLeft}, 0, 2, 0},
      {"UpFromTheFirstRow", 5, 1, 0, {vk::kUp}, 0, 1, 0},
      {"DownScrollsTheRowIntoView", 9, 5, 0, {vk::kDown}, 0, 7, 2},
      {"UpScrollsBack", 9, 5, 0, {vk::kDown, vk::kUp, vk::kUp, vk::kUp}, 0, 1, 0},
      {"WheelTowardThePlayerScrolls", 9, 1, 0, {}, 120, 3, 2},
      {"WheelScrollIsHeldToTheLast", 9, 5, 0, {}, 120, 7, 2},
      {"WheelAwayAtTheTopDoesNothing", 9, 1, 0, {}, -120, 1, 0},
      {"WheelNeedsARowBeyond", 6, 1, 0, {}, 120, 1, 0},
  };
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start(HoldAndSelect(c.items));
    ASSERT_NE(f.Screen<CItemSelectScreen>(), nullptr) << c.name;
    const ItemWindowState& w = f.Game().Detective().itemWindow;
    f.Point(test::ItemPlace(c.cursor).left + 2, test::ItemPlace(c.cursor).top + 2);
    ASSERT_EQ(w.cursor, c.cursor) << c.name;
    for (int k : c.keys) f.Press(k);
    if (c.wheel) {
      f.Wheel(-c.wheel);  // the window's delta: toward the player is negative
      f.Frames(1);
    }
    EXPECT_EQ(w.cursor, c.cursorAfter) << c.name;
    EXPECT_EQ(w.firstVisible, c.firstAfter) << c.name;
  }
}

TEST(ItemSelectScreen, ResultsAndTheBackAction) {
  struct Case {
    const char* name;
    int place;   // the place clicked, or -1
    int key;     // else this key
    int v, k;
  };
  const Case cases[] = {
      {"ClickOnTheSecondRowsSecondPlace", 3, 0, 4, 5},   // items 2, 3, 4, 5: place 3 holds item 5
      {"Enter", -1, vk::kReturn, 1, 2},
      {"Escape", -1, vk::kEscape, 22, 99},
      {"RightClick", -2, 0, 22, 99},
  };
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start("<EXP EXP=\"K = 99\">" + HoldAndSelect(6));
    ASSERT_NE(f.Screen<CItemSelectScreen>(), nullptr) << c.name;
    if (c.place >= 0) {
      f.Click(test::ItemPlace(c.place));
    } else if (c.place == -2) {
      f.RightClick();
    } else {
      f.Key(c.key);
    }
    const std::uint64_t sounds = f.Sounds();
    f.Frames(1);
    EXPECT_EQ(f.Game().GetInt("V"), c.v) << c.name;
    EXPECT_EQ(f.Game().GetInt("K"), c.k) << c.name;
    EXPECT_EQ(f.LastSound(), Sj(c.v == 22 ? "キャンセルSE" : "決定SE")) << c.name;
    EXPECT_EQ(f.Sounds(), sounds + 1) << c.name;
    EXPECT_TRUE(f.After()) << c.name;
    EXPECT_EQ(f.Game().OpenScreen(), SCREEN_NONE) << c.name << ": the back action stops at the screen";
  }
}

TEST(ItemSelectScreen, TheDecideGivesThePlaceWhateverTheScroll) {
  PuzzleFixture f;
  f.Start(HoldAndSelect(10));
  for (int i = 0; i < 3; ++i) f.Press(vk::kDown);  // cursor 6, the second row visible first
  const ItemWindowState& w = f.Game().Detective().itemWindow;
  ASSERT_EQ(w.firstVisible, 2);
  f.Click(test::ItemPlace(3));  // the second place of the second visible row: item index 5
  f.Frames(1);
  EXPECT_EQ(f.Game().GetInt("V"), 4);
  EXPECT_EQ(f.Game().GetInt("K"), 5 + 2);
}

TEST(ItemSelectScreen, BackspaceIsConsumedAndAnEmptyListOnlyCancels) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"item_select 0\">");
  CItemSelectScreen* s = f.Screen<CItemSelectScreen>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->OnKeyDown(vk::kBack, 1, 0), 1);
  EXPECT_EQ(s->OnKeyDown('A', 1, 0), 0);
  for (int k : {vk::kReturn, vk::kDown, vk::kRight, vk::kSpace}) f.Press(k);
  f.Click(test::ItemPlace(0));
  f.Frames(1);
  EXPECT_EQ(f.Game().Task(), s) << "nothing to decide on";
  f.Press(vk::kEscape);
  EXPECT_EQ(f.Game().GetInt("V"), 22);
}

// A save or an item_del can leave the cursor and the first row outside the list: they are held to
// it before they are used.
TEST(ItemSelectScreen, AWindowLeftOutsideTheListIsHeldToIt) {
  struct Case {
    int cursor, first;
    int cursorAfter, firstAfter;
  };
  const Case cases[] = {{57, 3, 3, 2}, {-4, -7, 0, 0}, {2, 1, 2, 0}, {3, 9, 3, 2}, {1, 2, 1, 0}};
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start(HoldAndSelect(4));
    ItemWindowState& w = f.Game().Detective().itemWindow;
    w.cursor = c.cursor;
    w.firstVisible = c.first;
    f.Key(vk::kReturn);
    f.Frames(1);
    EXPECT_EQ(w.cursor, c.cursorAfter) << c.cursor << "," << c.first;
    EXPECT_EQ(w.firstVisible, c.firstAfter) << c.cursor << "," << c.first;
    EXPECT_EQ(f.Game().GetInt("V"), c.cursorAfter - c.firstAfter + 1) << c.cursor << "," << c.first;
    EXPECT_EQ(f.Game().GetInt("K"), c.cursorAfter + 2) << c.cursor << "," << c.first;
  }
  // Clamped at drawing as well.
  ItemWindowState w;
  w.cursor = 40, w.firstVisible = 33;
  std::uint8_t flags[kItemCount] = {};
  for (int n : {5, 9, 70}) flags[n] = 1;
  ListHeldItems(w, flags, kItemCount);
  EXPECT_EQ(w.listedCount, 3);
  EXPECT_EQ((std::vector<int>{w.listed[0], w.listed[1], w.listed[2]}), (std::vector<int>{5, 9, 70}));
  EXPECT_EQ(w.cursor, 2);
  EXPECT_EQ(w.firstVisible, 2);
}

TEST(ItemSelectScreen, TheWindowStaysUntilTheBackgroundChanges) {
  PuzzleFixture f;
  f.folder.Write("scenario/main.adv", Sj(HoldAndSelect(3, 1) + "<KEYWAIT>\r\n<IMG SRC=bg2.png><EXP EXP=\"after = 1\"><KEYWAIT>\r\n"));
  ASSERT_TRUE(f.Game().OpenScript("scenario\\main.adv", true));
  f.Frames(2);
  ASSERT_NE(f.Screen<CItemSelectScreen>(), nullptr);
  f.Press(vk::kRight);
  test::ExpectGoldenPng("puzzles", "item_window", f.Picture(), 320, 240);
  f.Press(vk::kReturn);
  EXPECT_EQ(f.Game().Mode(), MODE_CLICK_WAIT);
  EXPECT_TRUE(f.Game().Detective().itemWindow.visible);
  // Place 0 shows item 2 in its remembered cell (the argument is 1 and the cursor has moved on).
  const int at = (test::ItemPlace(0).top + 3) * 320 + test::ItemPlace(0).left + 5;
  EXPECT_EQ(f.Picture()[at] & 0xFFFFFFu, 0x503CE6u);
  f.Click(10, 10);
  f.Frames(2);
  EXPECT_TRUE(f.After());
  EXPECT_FALSE(f.Game().Detective().itemWindow.visible);
  EXPECT_EQ(f.Picture()[at] & 0xFFFFFFu, 0x402030u);
}

}  // namespace
