// Keyword entry on the fake machine: characters as the keyboard and the input method give them,
// the kana keyboard, candidates from the history and the registered words, the list and its
// scroll bar, the panels' placement, the input method's composition, and the kana tables alone.
#include <gtest/gtest.h>

#include <functional>

#include "golden_image.h"
#include "icon_select_fixture.h"
#include "screens/kana_entry.h"

namespace {

using test::IconSelectFixture;
using test::Sj;
namespace vk = host::vk;

// riddle2 with the keyboard at (160, 0): the input line at (80, 0), then the kana keyboard and
// the list below it when shown.
void OpenEntry(IconSelectFixture& t, int panels = 0, std::vector<std::string> history = {}) {
  t.Game().Saves().keyboardPanels = panels;
  for (auto& h : history) h = Sj(h);
  t.Game().Saves().wordHistory = std::move(history);
  t.Run("<SYSTEM COMMAND=\"riddle2 <R-160-0>\">");
  t.Frames(1);
  ASSERT_NE(t.Screen(), nullptr);
  ASSERT_EQ(t.Screen()->State(), kStateKeyword);
}

// -- Characters.

struct TypingCase {
  const char* name;
  std::function<void(IconSelectFixture&)> type;
  const char* word;  // UTF-8
};

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingTest, LeavesTheWord) {
  IconSelectFixture t;
  OpenEntry(t);
  GetParam().type(t);
  EXPECT_EQ(t.Word(), Sj(GetParam().word));
}

void Bytes(IconSelectFixture& t, std::initializer_list<unsigned char> bytes) {
  for (unsigned char b : bytes) t.TypeBytes(std::string(1, static_cast<char>(b)));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TypingTest,
    ::testing::Values(
        TypingCase{"HalfWidthVoiced", [](auto& t) { Bytes(t, {0xB6, 0xDE}); }, "ガ"},  // ｶﾞ
        TypingCase{"HalfWidthSmallAndLong", [](auto& t) { Bytes(t, {0xA7, 0xB0, 0xA6, 0xDD}); }, "ァーヲン"},
        TypingCase{"SemiVoiced", [](auto& t) { t.Type("ハ゜"); }, "ハ"},  // ゜ full-width is not a mark
        TypingCase{"HalfWidthSemiVoiced", [](auto& t) { t.Type("ハ"); Bytes(t, {0xDF}); }, "パ"},
        TypingCase{"VoicedToSemiVoiced", [](auto& t) { t.Type("バ"); Bytes(t, {0xDF}); }, "パ"},
        TypingCase{"VoicedStaysOnSemiVoicing", [](auto& t) { t.Type("ガ"); Bytes(t, {0xDF}); }, "ガ"},
        TypingCase{"HiraganaStaysAndIgnoresMarks", [](auto& t) { t.Type("かぎ"); Bytes(t, {0xDE}); }, "かぎ"},
        TypingCase{"KanjiLettersAndAsciiRefused", [](auto& t) { t.Type("鍵Ａa1 カ"); }, "カ"},
        TypingCase{"EightFit", [](auto& t) { t.Type("アイウエオカキクケ"); }, "アイウエオカキク"},
        TypingCase{"LeadByteAcrossMessages", [](auto& t) { Bytes(t, {0x83, 0x4A}); }, "カ"},
        TypingCase{"LeadByteThenBackspaceStaysPending",
                   [](auto& t) {
                     t.Type("ア");
                     Bytes(t, {0x83});
                     t.Press(vk::kBack);
                     Bytes(t, {0x4A});
                   },
                   "カ"},
        TypingCase{"BackspaceKeyDeletesACharacter",
                   [](auto& t) {
                     t.Type("カギ");
                     t.Press(vk::kBack);
                   },
                   "カ"},
        TypingCase{"RightClickDeletes",
                   [](auto& t) {
                     t.Type("カギ");
                     t.RightClick(5, 200);
                   },
                   "カ"},
        // A word from a damaged file: a lone half-width byte among kana goes whole, one at a time.
        TypingCase{"BackspaceStepsByWholeCharacters",
                   [](auto& t) {
                     t.Screen()->SetInputWord(Sj("ア") + "\xB6" + Sj("イ"));
                     t.Press(vk::kBack);
                     t.Press(vk::kBack);
                   },
                   "ア"},
        TypingCase{"VoicingAfterAHalfWidthByte",
                   [](auto& t) {
                     t.Screen()->SetInputWord(Sj("カ") + "\xB6");
                     Bytes(t, {0xDE});
                   },
                   "カ\xEF\xBD\xB6"}),  // ｶ stays: only kana of the table take the mark
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeywordEntry, TheKanaKeyboardTypesAndVoices) {
  IconSelectFixture t;
  OpenEntry(t, kPanelKeyboard);
  // The keyboard lies under the input line at (80, 20); 文字 from (84, 20), cells 12 x 10.
  auto cell = [&](int row, int column) { t.Click(84 + column * 12 + 5, 20 + row * 10 + 5); };
  cell(0, 10);  // カ
  cell(3, 1);   // ゛
  cell(1, 4);   // a blank cell
  cell(0, 6);   // ハ
  cell(4, 1);   // ゜
  EXPECT_EQ(t.Word(), Sj("ガパ"));
  for (int i = 0; i < 8; ++i) cell(0, 11);  // ア until the field is full
  EXPECT_EQ(t.Word(), Sj("ガパアアアアアア"));
}

TEST(KeywordEntry, CandidatesFromTheHistory) {
  IconSelectFixture t;
  OpenEntry(t, kPanelList, {"ナイフ", "ナイト", "ガス", "パン", "バス", "ヴィオラ"});
  auto candidates = [&] {
    std::vector<std::string> utf8;
    for (const std::string& c : t.Screen()->Candidates()) utf8.push_back(cp932::ToUtf8(c));
    return utf8;
  };
  EXPECT_EQ(candidates().size(), 6u);  // an empty word takes every word
  t.Type("カ");
  EXPECT_EQ(candidates(), (std::vector<std::string>{"ガス"}));
  t.Screen()->SetInputWord(Sj("ナイ"));
  EXPECT_EQ(candidates(), (std::vector<std::string>{"ナイフ", "ナイト"}));
  t.Screen()->SetInputWord(Sj("ハ"));
  EXPECT_EQ(candidates(), (std::vector<std::string>{"パン", "バス"}));
  t.Screen()->SetInputWord(Sj("ウ"));
  EXPECT_EQ(candidates(), (std::vector<std::string>{"ヴィオラ"}));
  t.Screen()->SetInputWord(Sj("ナイフ"));
  EXPECT_EQ(candidates(), (std::vector<std::string>{"ナイフ"}));
}

TEST(KeywordEntry, DecidingKeepsTheHistoryAndCancelInModeOne) {
  IconSelectFixture t;
  OpenEntry(t, 0, {"カギ", "ナイフ"});
  t.Press(vk::kReturn);  // an empty word does nothing
  EXPECT_NE(t.Screen(), nullptr);
  t.Type("カギ");
  t.Press(vk::kReturn);
  EXPECT_EQ(t.Screen(), nullptr);
  EXPECT_EQ(t.Game().Saves().wordHistory, (std::vector<std::string>{Sj("カギ"), Sj("ナイフ")}));
  EXPECT_EQ(t.Var("v"), 1);
  EXPECT_EQ(t.Var("n"), 1);
  // Cancel in mode 1 leaves CANCEL.
  IconSelectFixture u;
  OpenEntry(u);
  u.Type("ア");
  u.Press(vk::kEscape);
  EXPECT_EQ(u.Screen(), nullptr);
  EXPECT_EQ(u.Word(), "CANCEL");
  EXPECT_EQ(u.Game().OpenScreen(), SCREEN_NONE);
}

TEST(KeywordEntry, ListsAreHeldToTheirLimits) {
  std::vector<std::string> history;
  for (int i = 0; i < 300; ++i) history.push_back("w" + std::to_string(i));
  std::vector<std::string> list = history;
  kana::PutFirst(list, "new", kana::kHistoryLimit);
  EXPECT_EQ(list.size(), 300u);
  EXPECT_EQ(list.front(), "new");
  EXPECT_EQ(list.back(), "w298");
  kana::PutFirst(list, "w5", kana::kHistoryLimit);
  EXPECT_EQ(list[1], "new");
  EXPECT_EQ(std::count(list.begin(), list.end(), "w5"), 1);

  // Registering: only on the registered tab and with a word; a 31st drops the oldest.
  IconSelectFixture t;
  OpenEntry(t, kPanelList | kPanelRegistered);
  for (int i = 0; i < 30; ++i) t.Game().Saves().registeredWords.push_back("r" + std::to_string(i));
  // The list sits under the input line at (80, 20); 登録 at (180, 22).
  t.Click(185, 25);  // no word: nothing
  EXPECT_EQ(t.Game().Saves().registeredWords.size(), 30u);
  t.Type("カギ");
  t.Click(185, 25);
  EXPECT_EQ(t.Game().Saves().registeredWords.size(), 30u);
  EXPECT_EQ(t.Game().Saves().registeredWords.front(), Sj("カギ"));
  EXPECT_EQ(t.Game().Saves().registeredWords.back(), "r28");
  EXPECT_EQ(t.Screen()->Candidates().size(), 30u);

  // A system.dat with longer lists loads them held to 300 and 30.
  t.Game().Saves().wordHistory.assign(400, "h");
  t.Game().Saves().registeredWords.assign(40, "r");
  ASSERT_EQ(t.Game().SaveSystemData(), 1);
  ASSERT_TRUE(t.Game().LoadSystemData());
  EXPECT_EQ(t.Game().Saves().wordHistory.size(), 300u);
  EXPECT_EQ(t.Game().Saves().registeredWords.size(), 30u);
}

TEST(KeywordEntry, TheListSelectsScrollsAndDrags) {
  IconSelectFixture t;
  OpenEntry(t, kPanelList, {"ア", "イ", "ウ", "エ", "オ", "カ"});
  CIconSelectScreen& s = *t.Screen();
  ASSERT_EQ(s.VisibleRows(), 3);
  for (int i = 0; i < 5; ++i) t.Press(vk::kDown);
  EXPECT_EQ(s.Selection(), 4);
  EXPECT_EQ(s.FirstRow(), 2);
  t.Press(vk::kUp);
  EXPECT_EQ(s.Selection(), 3);
  // Enter takes the selected candidate into the word; the entry goes on.
  t.Press(vk::kReturn);
  EXPECT_EQ(t.Word(), Sj("エ"));
  ASSERT_EQ(t.Screen(), &s);
  // The wheel scrolls; at the top, rolling away folds the list.
  t.Screen()->SetInputWord("");
  t.frame->OnMouseWheel(0, 120, 0, 0);  // rolled away from the player
  t.Frames(1);
  EXPECT_EQ(t.Game().Saves().keyboardPanels & kPanelList, 0);
  t.Press(vk::kDown);  // opens it and selects the first
  EXPECT_EQ(t.Game().Saves().keyboardPanels & kPanelList, kPanelList);
  EXPECT_EQ(s.Selection(), 0);
  // The thumb (12 x 4 in a bar 14 high at (224, 46) on screen) dragged down: the window holds
  // the pointer until the release.
  t.Click(150, 200);  // the pointer off the rows first
  t.frame->OnLButtonDown(host::kMouseLeft, 226, 47);
  EXPECT_TRUE(t.fake.window.captured);
  t.frame->OnMouseMove(host::kMouseLeft, 226, 57);
  EXPECT_EQ(s.FirstRow(), 3);
  t.frame->OnLButtonUp(0, 226, 57);
  EXPECT_FALSE(t.fake.window.captured);
  // A click on the selected row takes it.
  t.Point(90, 20 + 14 + 2);
  EXPECT_EQ(s.Selection(), 3);
  t.Click(90, 20 + 14 + 2);
  EXPECT_EQ(t.Word(), Sj("エ"));
}

TEST(KeywordEntry, ABarNoTallerThanItsThumbNeverDivides) {
  for (int bar : {4, 2}) {
    IconSelectFixture t("", test::ListLayout(3, bar));
    OpenEntry(t, kPanelList, {"ア", "イ", "ウ", "エ", "オ"});
    t.frame->OnLButtonDown(host::kMouseLeft, 226, 47);
    t.frame->OnMouseMove(host::kMouseLeft, 226, 80);
    EXPECT_EQ(t.Screen()->FirstRow(), 0) << bar;
  }
}

TEST(KeywordEntry, WithoutRowsTheListShowsNothingAndNeverScrolls) {
  IconSelectFixture t("", test::ListLayout(0));
  OpenEntry(t, kPanelList, {"ア", "イ", "ウ"});
  EXPECT_EQ(t.Screen()->VisibleRows(), 0);
  EXPECT_FALSE(t.Screen()->ScrollCandidates(1, true));
  t.Press(vk::kDown);
  EXPECT_EQ(t.Screen()->FirstRow(), 0);
}

TEST(KeywordEntry, PanelsStackAtThePositionOrUnderTheFrame) {
  IconSelectFixture t;
  OpenEntry(t, kPanelList | kPanelKeyboard);
  EXPECT_EQ(t.Screen()->PanelX(), 80);
  EXPECT_EQ(t.Screen()->PanelY(), 0);
  EXPECT_EQ(t.Screen()->Panel(2)->OriginY(), 20);
  EXPECT_EQ(t.Screen()->Panel(1)->OriginY(), 70);
  // From an area without a position: centred under the frame, held on the screen.
  IconSelectFixture u;
  u.Game().Saves().keyboardPanels = kPanelList | kPanelKeyboard;
  u.Open("文字入力", {"<A-250-150-310-200>"});
  u.Frames(1);
  u.Press(vk::kReturn);
  u.Frames(12);
  u.Press(vk::kReturn);
  ASSERT_EQ(u.Screen()->State(), kStateKeyword);
  EXPECT_EQ(u.Screen()->PanelX(), 320 - 160);
  EXPECT_EQ(u.Screen()->PanelY(), 240 - 130);
  // Cancel goes back to the area.
  u.Press(vk::kEscape);
  EXPECT_EQ(u.Screen()->State(), kStateArea);
}

// -- The input method.

TEST(InputMethod, OnlyInKeywordEntryWithItsRectangleAtTheCaret) {
  IconSelectFixture t;
  EXPECT_FALSE(t.fake.textInput.started);
  t.Open("見る 文字入力", {"", "<A-20-100-80-140><R-160-0>"});
  t.Frames(1);
  EXPECT_FALSE(t.fake.textInput.started);
  t.Press(vk::kRight);
  t.Press(vk::kReturn);
  t.Frames(12);
  EXPECT_FALSE(t.fake.textInput.started);
  t.Press(vk::kReturn);
  EXPECT_TRUE(t.fake.textInput.started);
  t.Type("カギ");
  // The caret behind two characters of 12 pixels in 入力 at (84, 4).
  EXPECT_EQ(t.fake.textInput.candidate.x, 84 + 24);
  EXPECT_EQ(t.fake.textInput.candidate.y, 4);
  EXPECT_EQ(t.fake.textInput.candidate.h, 12);
  t.Press(vk::kEscape);
  EXPECT_FALSE(t.fake.textInput.started);
  t.Press(vk::kReturn);
  EXPECT_TRUE(t.fake.textInput.started);
  // The game removing the screen stops it too.
  t.Game().SetMode(MODE_SCRIPT);
  EXPECT_FALSE(t.fake.textInput.started);
}

TEST(InputMethod, TheKeysOfAComposingInputMethodGoNowhere) {
  for (bool enterFirst : {true, false}) {
    IconSelectFixture t;
    OpenEntry(t);
    t.Compose("か");
    if (enterFirst) t.Press(vk::kReturn);  // the key that commits, before the commit
    t.Compose("");
    t.Type("カ");
    if (!enterFirst) t.Key(vk::kReturn);  // the key that commits, after it
    t.Frames(1);
    ASSERT_NE(t.Screen(), nullptr) << enterFirst;
    EXPECT_EQ(t.Word(), Sj("カ"));
    // A later Enter decides.
    t.Press(vk::kReturn);
    EXPECT_EQ(t.Screen(), nullptr);
  }
  // While composing: no decide, no back action, no backspace into the word.
  IconSelectFixture t;
  OpenEntry(t);
  t.Type("ア");
  t.Compose("き");
  for (int key : {vk::kEscape, vk::kBack, vk::kReturn, vk::kDown}) t.Press(key);
  EXPECT_EQ(t.Word(), Sj("ア"));
  EXPECT_EQ(t.Game().OpenScreen(), SCREEN_NONE);
  EXPECT_NE(t.Screen(), nullptr);
  EXPECT_EQ(t.Game().Composition(), Sj("き"));
}

TEST(InputMethod, TypingKeysNeverReachTheShortcuts) {
  IconSelectFixture t;
  OpenEntry(t);
  for (int key : {'L', 'S', 'A'}) t.Press(key);
  t.Press('S', host::kKeyShift);
  EXPECT_FALSE(t.Game().IsPromptOpen());
  EXPECT_FALSE(t.Game().IsAuto());
  EXPECT_EQ(t.Game().OpenScreen(), SCREEN_NONE);
  // With Ctrl held the key is no text: the screen leaves it to the shortcut keys.
  EXPECT_EQ(t.Screen()->OnKeyDown('A', 1, 0), 1);
  EXPECT_EQ(t.Screen()->OnKeyDown('A', 1, host::kKeyControl), 0);
}

TEST(InputMethod, ThePanelsWithAComposition) {
  IconSelectFixture t;
  OpenEntry(t, kPanelList | kPanelKeyboard, {"カギ", "カモメ"});
  t.fake.clock.now &= ~std::uint64_t{0x3FF};  // the caret's blink off
  t.Type("カ");
  t.Compose("もめ");
  t.Point(84 + 10 * 12 + 5, 20 + 5);  // the cell of カ lit under the pointer
  test::ExpectGoldenPng("icon_select", "panels_composing", t.Picture(), 320, 240);
}

}  // namespace

namespace {

TEST(KanaTables, EveryHalfWidthKanaIsItsKatakana) {
  const std::string fromA6 = Sj("ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
  for (unsigned b = 0xA6; b <= 0xDD; ++b) {
    const auto k = kana::FromHalfWidth(static_cast<unsigned char>(b));
    ASSERT_TRUE(k) << b;
    EXPECT_EQ(std::string(*k), fromA6.substr((b - 0xA6) * 2, 2)) << b;
    EXPECT_TRUE(kana::IsAccepted(*k)) << b;
  }
  for (unsigned b : {0x20u, 0x41u, 0xA1u, 0xA5u, 0xDEu, 0xDFu, 0xE0u}) EXPECT_FALSE(kana::FromHalfWidth(static_cast<unsigned char>(b))) << b;
  // The voicing rows: each voiceable kana takes its voiced form, the ハ row also the semi-voiced.
  const std::string plain = Sj("カキクケコサシスセソタチツテトハヒフヘホウ"), voiced = Sj("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ");
  for (std::size_t i = 0; i < plain.size(); i += 2) {
    EXPECT_EQ(kana::WithSoundMark(plain.substr(i, 2), false), voiced.substr(i, 2)) << i;
    EXPECT_EQ(kana::WithSoundMark(plain.substr(i, 2), true), i >= 30 && i < 40 ? Sj("パピプペポ").substr(i - 30, 2) : plain.substr(i, 2)) << i;
  }
  EXPECT_EQ(kana::GridCell(0, 11), Sj("ア"));
  EXPECT_EQ(kana::GridCell(4, 0), Sj("ォ"));
  EXPECT_TRUE(kana::GridCell(1, 4).empty());
  EXPECT_TRUE(kana::GridCell(5, 0).empty());
}

}  // namespace
