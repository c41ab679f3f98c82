// The dialogs' edit line: its text within a byte limit by whole CP932 characters, typed text
// cleaned, the caret and the selection by characters, random edits that never break the rules,
// and the sideways scroll that keeps the caret in view.
#include <gtest/gtest.h>

#include <random>

#include "game/modal_edit_line.h"
#include "game/name_dialog.h"
#include "game_fixture.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/glyph_cache.h"

namespace {

using test::Sj;

// Whether every offset the buffer reports is a boundary and the text has no lone lead byte at
// its end, no control character and no more bytes than the limit.
::testing::AssertionResult Sound(const CEditBuffer& b) {
  const std::string& t = b.Text();
  if (t.size() > b.Limit()) return ::testing::AssertionFailure() << t.size() << " bytes past the limit " << b.Limit();
  std::size_t i = 0;
  bool caretOnBoundary = b.Caret() == 0, selectionOnBoundary = b.Selection().first == 0;
  while (i < t.size()) {
    const std::size_t n = cp932::CharLength(t, i);
    if (n == 1 && cp932::IsLeadByte(static_cast<unsigned char>(t[i]))) return ::testing::AssertionFailure() << "a lone lead byte";
    if (n == 1 && (static_cast<unsigned char>(t[i]) < 0x20 || t[i] == 0x7F)) return ::testing::AssertionFailure() << "a control character";
    i += n;
    caretOnBoundary |= b.Caret() == i;
    selectionOnBoundary |= b.Selection().first == i;
  }
  if (!caretOnBoundary || !selectionOnBoundary) return ::testing::AssertionFailure() << "an offset inside a character";
  return ::testing::AssertionSuccess();
}

TEST(EditBuffer, TextIsCutAtTheLimitByWholeCharacters) {
  struct Case {
    std::vector<const char*> typed;  // UTF-8, typed in these pieces
    const char* want;
  } cases[] = {
      {{"あいうえお"}, "あいうえ"},
      {{"ｱｲｳｴｵｶｷｸｹ"}, "ｱｲｳｴｵｶｷｸ"},
      {{"abcdefgあ"}, "abcdefg"},
      {{"abc", "defgあ", "h"}, "abcdefgh"},  // what fits of each piece
      {{"あいう", "えお"}, "あいうえ"},
      {{"a\tb\x01" "c\x7F" "d"}, "abcd"},       // control characters dropped
      {{"ソ表"}, "ソ表"},                  // trail bytes 0x5C stay with their lead bytes
  };
  for (const Case& c : cases) {
    CEditBuffer b(8);
    for (const char* piece : c.typed) b.Insert(Sj(piece));
    EXPECT_EQ(cp932::ToUtf8(b.Text()), c.want) << c.typed[0];
    EXPECT_TRUE(Sound(b));
  }
  // A lone lead byte at the end of typed or stored text is dropped; stored text is cut as typed.
  CEditBuffer b(8);
  b.Insert("a\x82");
  EXPECT_EQ(b.Text(), "a");
  b.Insert("b");
  EXPECT_EQ(b.Text(), "ab");
  for (const auto& [stored, want] : std::vector<std::pair<std::string, std::string>>{
           {Sj("あいうえお"), Sj("あいうえ")}, {Sj("abcdefgあ"), "abcdefg"}, {Sj("あ") + "\x82", Sj("あ")},
           {"x\ny", "xy"}}) {
    b.SetText(stored);
    EXPECT_EQ(b.Text(), want);
    EXPECT_EQ(b.Caret(), want.size());
  }
}

TEST(EditBuffer, CaretSelectionAndDeletionByCharacters) {
  CEditBuffer b(16);
  b.Insert(Sj("aソbあ"));
  b.Left(false);
  b.Left(false);
  EXPECT_EQ(b.Caret(), 3u);  // after ソ, its two bytes passed as one
  EXPECT_TRUE(b.Backspace());
  EXPECT_EQ(b.Text(), Sj("abあ"));
  b.Home(false);
  EXPECT_TRUE(b.Delete());
  EXPECT_EQ(b.Text(), Sj("bあ"));
  EXPECT_FALSE(b.Backspace());  // at the start
  b.End(true);                  // select everything after the caret
  EXPECT_EQ(b.Selection(), (std::pair<std::size_t, std::size_t>{0, 3}));
  b.Insert(Sj("名前"));        // typed over the selection
  EXPECT_EQ(b.Text(), Sj("名前"));
  EXPECT_FALSE(b.Delete());     // at the end
  b.Left(true);
  b.Left(false);                // a selection collapses to its start
  EXPECT_EQ(b.Caret(), 2u);
  EXPECT_FALSE(b.HasSelection());
  b.SelectAll();
  EXPECT_TRUE(b.Backspace());
  EXPECT_EQ(b.Text(), "");
  // Full: a selection is replaced by what fits in its room, and text of which nothing fits
  // leaves it as it was.
  CEditBuffer full(3);
  full.Insert(Sj("あa"));
  full.Left(true);
  EXPECT_FALSE(full.Insert(Sj("う")));
  EXPECT_EQ(full.Text(), Sj("あa"));
  EXPECT_TRUE(full.Insert(Sj("bう")));
  EXPECT_EQ(full.Text(), Sj("あb"));
}

TEST(EditBuffer, RandomEditsNeverPassTheLimitOrLeaveALoneLeadByte) {
  std::mt19937 random(2024);
  // Pieces a player or a damaged file could give: lead bytes alone, trail bytes that look like
  // ASCII, half-width katakana, control characters.
  const std::vector<std::string> pieces = {"a", Sj("あ"), Sj("ソ"), Sj("ｱ"), "\x82", "\x81\x7F", "\n", "ab\x83",
                                           Sj("表示"), "\x7F", " ", Sj("漢字かな")};
  for (int round = 0; round < 200; ++round) {
    CEditBuffer b(1 + random() % 12);
    for (int step = 0; step < 60; ++step) {
      switch (random() % 9) {
        case 0: case 1: case 2: b.Insert(pieces[random() % pieces.size()]); break;
        case 3: b.Backspace(); break;
        case 4: b.Delete(); break;
        case 5: b.Left(random() % 2); break;
        case 6: b.Right(random() % 2); break;
        case 7: b.MoveTo(random() % 16, random() % 2); break;
        case 8: b.SetText(pieces[random() % pieces.size()] + pieces[random() % pieces.size()]); break;
      }
      ASSERT_TRUE(Sound(b)) << "round " << round << ", step " << step;
    }
  }
}

TEST(EditLine, ScrollsToKeepTheCaretInView) {
  test::GameFixture f("");
  CDisplay& display = *f.game;
  display.CreateBackBuffer(200, 50);
  CGlyphCache font(&display, "ＭＳ ゴシック"_sj, 12);
  // 3 + 48 + 1 + 3: room for four full-width characters.
  CEditLine edit(Rect{0, 0, 55, 20}, font, 32);
  edit.SetText(Sj("あいうえおかき"));
  EXPECT_EQ(edit.ScrollOffset(), 6u);  // the caret at the end, the last four in view
  edit.OnKey(host::vk::kHome, 0);
  EXPECT_EQ(edit.ScrollOffset(), 0u);
  for (int i = 0; i < 5; ++i) edit.OnKey(host::vk::kRight, 0);
  EXPECT_EQ(edit.ScrollOffset(), 2u);
  // Deleting brings the text before the view back when all after it fits.
  edit.OnKey(host::vk::kEnd, 0);
  for (int i = 0; i < 4; ++i) edit.OnKey(host::vk::kBack, 0);
  EXPECT_EQ(cp932::ToUtf8(edit.Text()), "あいう");
  EXPECT_EQ(edit.ScrollOffset(), 0u);
  // A composition is shown at the caret and scrolls like text; the input method's candidates
  // stay where it began.
  edit.OnComposition(Sj("かきくけ"), 8);
  EXPECT_EQ(edit.ScrollOffset(), 6u);
  EXPECT_EQ(edit.CaretRect().left, 3);
  edit.OnText(Sj("か"));
  EXPECT_EQ(cp932::ToUtf8(edit.Text()), "あいうか");
  EXPECT_TRUE(edit.Composition().empty());
}

TEST(NameLimits, FromTheSettingAndTheCallers) {
  struct Case {
    const char* setting;
    std::size_t bytes;
  } cases[] = {{"4", 8}, {"1", 2}, {"3x", 6}, {"127", 254}, {"128", 255}, {"0", 255}, {"-2", 255},
               {"abc", 255}, {"", 255}, {"99999999999999999999", 255}};
  for (const Case& c : cases) EXPECT_EQ(HeroNameLimit(c.setting), c.bytes) << c.setting;
  EXPECT_EQ(NameFieldLimit(32), 32u);
  EXPECT_EQ(NameFieldLimit(0), 255u);
  EXPECT_EQ(NameFieldLimit(-1), 255u);
  EXPECT_EQ(NameFieldLimit(1000), 255u);
}

}  // namespace
