// The riddle played through the window's handlers: the grid and its keys, the button row, the
// 72-byte answer, V, the cursor picture, the caret, and the picture against a golden.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "puzzles_fixture.h"
#include "screens/riddle_screen.h"

namespace {

using test::PuzzleFixture;
using test::Sj;
namespace vk = host::vk;

// The middle of a grid cell.
void ClickCell(PuzzleFixture& f, int column, int row) {
  const Rect g = test::RiddleGrid();
  f.Click(g.left + column * 16 + 8, g.top + row * 16 + 8);
  f.Frames(1);
}

// Spells a word of the grid's characters (UTF-8, no blanks) with clicks.
void Spell(PuzzleFixture& f, const std::string& utf8) {
  const std::string word = Sj(utf8);
  for (std::size_t i = 0; i < word.size(); i += 2)
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 17; ++c)
        if (CRiddleScreen::GridCharacter(c, r) == word.substr(i, 2)) ClickCell(f, c, r);
}

TEST(RiddleScreen, TheAnswerIsComparedWithTheRiddlesAnswers) {
  struct Case {
    const char* typed;
    int v;
  } const cases[] = {{"かぎ", 1}, {"かき", 0}, {"ぎか", 0}, {"かぎ　", 0}};
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start("<SYSTEM COMMAND=\"riddle かぎ カギ\">");
    ASSERT_NE(f.Screen<CRiddleScreen>(), nullptr);
    const std::string typed = c.typed;
    Spell(f, typed.substr(0, 6));
    if (typed.size() > 6) ClickCell(f, 7, 1);  // a blank cell adds a full-width blank  // a blank cell adds a full-width blank
    EXPECT_EQ(f.Screen<CRiddleScreen>()->Text(), Sj(c.typed));
    f.Click(test::RiddleButton(3));
    f.Frames(1);
    EXPECT_EQ(f.Game().GetInt("V"), c.v) << c.typed;
    EXPECT_TRUE(f.After()) << "the script reads V in the same update";
    EXPECT_EQ(f.Game().Task(), nullptr);
  }
}

TEST(RiddleScreen, TheButtons) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
  CRiddleScreen* s = f.Screen<CRiddleScreen>();
  ASSERT_NE(s, nullptr);
  // 決定 and 削除 with no text do nothing; クリア still sounds.
  std::uint64_t sounds = f.Sounds();
  f.Click(test::RiddleButton(3));
  f.Frames(1);
  f.Click(test::RiddleButton(0));
  f.Frames(1);
  EXPECT_EQ(f.Sounds(), sounds + 2) << "the cursor's sound on reaching each button, no other";
  EXPECT_EQ(f.Game().Task(), s);
  sounds = f.Sounds();
  f.Click(test::RiddleButton(1));
  f.Frames(1);
  EXPECT_EQ(f.Sounds(), sounds + 2);
  EXPECT_EQ(f.LastSound(), Sj("キャンセルSE"));
  Spell(f, "かぎか");
  f.Click(test::RiddleButton(0));
  f.Frames(1);
  EXPECT_EQ(s->Text(), Sj("かぎ"));
  f.Click(test::RiddleButton(1));
  f.Frames(1);
  EXPECT_EQ(s->Text(), "");
  // キャンセル leaves with V = 2.
  Spell(f, "か");
  f.Click(test::RiddleButton(2));
  f.Frames(1);
  EXPECT_EQ(f.Game().GetInt("V"), 2);
  EXPECT_TRUE(f.After());
}

TEST(RiddleScreen, ThirtySixCharactersFillTheAnswer) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
  CRiddleScreen* s = f.Screen<CRiddleScreen>();
  for (int i = 0; i < 36; ++i) ClickCell(f, 16, 0);
  ASSERT_EQ(s->Text().size(), 72u);
  const std::uint64_t sounds = f.Sounds();
  f.Click(test::RiddleGrid().left + 16 * 16 + 8, test::RiddleGrid().top + 8);
  f.Frames(1);
  EXPECT_EQ(s->Text().size(), 72u);
  EXPECT_EQ(f.Sounds(), sounds + 1);
  EXPECT_EQ(f.LastSound(), Sj("決定SE"));
  test::ExpectGoldenPng("puzzles", "riddle_full", f.Picture(), 320, 240);  // no caret
}

TEST(RiddleScreen, TheKeysMoveTheCursorAndAreTheScreensOwn) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int column, row;
  } const cases[] = {
      {"FirstArrowMarksA", {vk::kDown}, 16, 0},
      {"FirstLeftMarksA", {vk::kLeft}, 16, 0},
      {"RightFromAWrapsToPa", {vk::kRight, vk::kRight}, 0, 0},
      {"UpFromTheTopRowReachesTheButtons", {vk::kRight, vk::kUp}, 16, 5},
      {"DownFromTheButtonsWrapsToTheTop", {vk::kRight, vk::kUp, vk::kDown}, 16, 0},
      // On the button row the column becomes the button's (b * 17 / 4 + 2).
      {"RightOnTheButtonsWrapsToDelete", {vk::kRight, vk::kUp, vk::kRight}, 2, 5},
      {"LeftOnTheButtonsGoesToCancel", {vk::kRight, vk::kUp, vk::kLeft}, 10, 5},
  };
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
    for (int k : c.keys) f.Press(k);
    CRiddleScreen* s = f.Screen<CRiddleScreen>();
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->CursorColumn(), c.column) << c.name;
    EXPECT_EQ(s->CursorRow(), c.row) << c.name;
    // Handled, so that none goes on to a shortcut: Up is also the backlog's key.
    for (int k : c.keys) EXPECT_EQ(s->OnKeyDown(k, 1, 0), 1) << c.name;
    EXPECT_EQ(f.Game().OpenScreen(), SCREEN_NONE) << c.name;
  }
}

TEST(RiddleScreen, ALayoutWithoutClearIsPassedOver) {
  test::PuzzleOptions o;
  o.riddleClear = false;
  PuzzleFixture f(o);
  f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
  CRiddleScreen* s = f.Screen<CRiddleScreen>();
  // Down from row 4 under the missing クリア (columns 5-8) goes on to row 0.
  f.Point(test::RiddleGrid().left + 6 * 16 + 8, test::RiddleGrid().top + 4 * 16 + 8);
  f.Press(vk::kDown);
  EXPECT_EQ(s->CursorRow(), 0);
  EXPECT_EQ(s->CursorColumn(), 6);
  // Right from 削除 skips to キャンセル.
  f.Point((test::RiddleButton(0).left + test::RiddleButton(0).right) / 2, 195);
  EXPECT_EQ(s->CursorRow(), 5);
  EXPECT_EQ(s->CursorColumn(), 1);
  f.Press(vk::kRight);
  EXPECT_EQ(s->CursorColumn(), 2 * 17 / 4 + 2);
}

TEST(RiddleScreen, TheBackActionDeletesButNeverLeaves) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
  CRiddleScreen* s = f.Screen<CRiddleScreen>();
  Spell(f, "かぎ");
  f.Press(vk::kEscape);
  EXPECT_EQ(s->Text(), Sj("か"));
  f.RightClick();
  f.Frames(1);
  EXPECT_EQ(s->Text(), "");
  f.RightClick();
  f.Press(vk::kEscape);
  EXPECT_EQ(f.Game().Task(), s);
  EXPECT_EQ(f.Game().OpenScreen(), SCREEN_NONE) << "the back action never reaches the menu";
  EXPECT_FALSE(f.After());
}

TEST(RiddleScreen, TheCursorPictureAndTheCaret) {
  for (const bool png : {true, false}) {
    test::PuzzleOptions o;
    o.riddlePngCursor = png;
    PuzzleFixture f(o);
    f.Start("<SYSTEM COMMAND=\"riddle かぎ\">");
    Spell(f, "かぎ");
    f.Point(test::RiddleGrid().left + 3 * 16 + 8, test::RiddleGrid().top + 2 * 16 + 8);
    f.Frames(1);
    test::ExpectGoldenPng("puzzles", png ? "riddle" : "riddle_tm2_cursor", f.Picture(), 320, 240);
  }
}

}  // namespace
