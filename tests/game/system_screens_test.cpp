// The system screens as the player drives them: the menu in both forms, the five prompts and
// their answers, the ways out of every screen, and the save and load screens' slots and pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "backlog_fixture.h"

namespace {

using test::Sj;
namespace vk = host::vk;

TEST(SystemMenu, ListFormRowsKeysAndDecide) {
  test::ScreensFixture t("", true);
  CGame& g = t.g();
  t.Key(vk::kEscape);  // the back action of a click wait opens the menu
  ASSERT_EQ(g.OpenScreen(), SCREEN_MENU);
  EXPECT_EQ(t.S().menuItem, 0);
  t.Key(vk::kReturn);  // not open yet: nothing
  EXPECT_EQ(g.OpenScreen(), SCREEN_MENU);
  t.Settle();
  // Six rows of 16 centred in 40..200 start at 72.
  t.Move(150, 72 + 3 * 16 + 8);
  EXPECT_EQ(t.S().menuItem, 3);
  t.Move(150, 72 + 6 * 16 + 8);  // below the six rows: the highlight stays
  EXPECT_EQ(t.S().menuItem, 3);
  for (int i = 0; i < 4; ++i) t.Key(vk::kDown);
  EXPECT_EQ(t.S().menuItem, 5);
  t.Key(vk::kReturn);  // "閉じる"
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
}

TEST(SystemMenu, RowsOfNoHeightAreNeverHit) {
  test::ScreensFixture t("フォント行間,-16\r\n", true);
  CGame& g = t.g();
  t.Open(SCREEN_MENU);
  for (int y = 0; y < 240; y += 7) t.Click(150, y);
  EXPECT_EQ(g.OpenScreen(), SCREEN_MENU);
  g.OpenSystemScreen(SCREEN_QUIT_PROMPT);
  t.Settle();
  for (int y = 0; y < 240; y += 7) t.Click(150, y);
  EXPECT_EQ(g.OpenScreen(), SCREEN_QUIT_PROMPT);
}

TEST(SystemMenu, ControlsFormKeysWrapInReadingOrder) {
  test::ScreensFixture t;
  t.Open(SCREEN_MENU);
  EXPECT_EQ(t.S().menuItem, -1);
  t.Key(vk::kUp);  // none lit: the first in reading order
  EXPECT_EQ(t.S().menuItem, 0);
  t.Key(vk::kUp);  // wraps to the last row
  EXPECT_EQ(t.S().menuItem, 12);
  t.Key(vk::kDown);
  EXPECT_EQ(t.S().menuItem, 0);
  t.Move(150, test::MenuRow(10).top + 2);
  EXPECT_EQ(t.S().menuItem, 10);
  t.Move(10, 10);  // over no item
  EXPECT_EQ(t.S().menuItem, -1);
}

// Each item as the player picks it with a click, from a click wait with no quick save and no
// snapshot to go back to.
TEST(SystemMenu, EveryItemDoesWhatItSays) {
  struct Case {
    int item;
    SystemScreen opens;
  };
  // (Quick load says there is no quick save and leaves the menu open.)
  const Case cases[] = {{0, SCREEN_SAVE},       {1, SCREEN_LOAD},          {2, SCREEN_CONFIG},
                        {3, SCREEN_QUIT_PROMPT}, {4, SCREEN_SUSPEND_PROMPT}, {5, SCREEN_NONE},
                        {6, SCREEN_MENU},       {7, SCREEN_QUICK_SAVE_PROMPT}, {8, SCREEN_LOG},
                        {9, SCREEN_MENU},       {10, SCREEN_STATUS},       {11, SCREEN_NONE},
                        {12, SCREEN_NONE}};
  test::ScreensFixture t("", false, test::LogEntries());
  CGame& g = t.g();
  g.SetConfig(CFG_SKIP_MODE, 1);
  for (const Case& c : cases) {
    g.SetAuto(false);
    g.SetSkip(false);
    t.Open(SCREEN_MENU);
    t.Click(test::MenuRow(c.item));
    EXPECT_EQ(g.OpenScreen(), c.opens) << test::kMenuItems[c.item];
    EXPECT_EQ(g.IsAuto(), c.item == 11);
    EXPECT_EQ(g.IsSkip(), c.item == 12);
    g.OpenSystemScreen(SCREEN_NONE);
    t.Settle();
  }
  // "クイックロード" without a quick save said so; nothing else asked anything.
  EXPECT_EQ(g.Modal().ShownCount(), 1);
}

TEST(SystemPrompts, TheirQuestionsAndTheAnswerNo) {
  struct Case {
    SystemScreen screen;
    const char* question;
  };
  const Case cases[] = {{SCREEN_SUSPEND_PROMPT, "ゲームを中断しますか？"},
                        {SCREEN_QUIT_PROMPT, "終了しますか？"},
                        {SCREEN_QUICK_SAVE_PROMPT, "セーブします。よろしいですか？"},
                        {SCREEN_QUICK_LOAD_PROMPT, "ロードします。よろしいですか？"},
                        {SCREEN_CHOICE_BACK_PROMPT, "前の選択肢に戻ります。よろしいですか？"}};
  test::ScreensFixture t;
  CGame& g = t.g();
  for (const Case& c : cases) {
    g.OpenSystemScreen(c.screen);
    ASSERT_TRUE(g.IsPromptOpen());
    EXPECT_EQ(std::string(t.S().prompt), Sj(c.question));
    EXPECT_EQ(t.S().answer, 1);
    t.Key(vk::kEscape);  // the prompt is still opening: it stays, and so does its screen
    EXPECT_EQ(g.OpenScreen(), c.screen);
    EXPECT_TRUE(g.IsPromptOpen());
    t.Answer(false);
    EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
    EXPECT_FALSE(g.IsPromptOpen());
    t.Settle();
  }
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
  EXPECT_FALSE(g.QuickSaveExists());
}

TEST(SystemPrompts, QuickSaveQuickLoadAndBackToThePreviousChoice) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Key('S');
  t.Answer(true);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  EXPECT_TRUE(g.QuickSaveExists());
  EXPECT_TRUE(t.VoicePlaying());  // "クイックセーブ:完了"
  const int line = g.CurrentLine();
  t.PlayUntil(MODE_CHOICE);
  ASSERT_NE(g.CurrentLine(), line);
  g.StopChannel(CHANNEL_VOICE);
  t.Key('L');
  t.Answer(true);
  EXPECT_EQ(g.CurrentLine(), line);
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
  EXPECT_TRUE(t.VoicePlaying());  // "クイックロード:完了"

  // A pick takes the snapshot that the menu's "前の選択肢" goes back to.
  t.PlayUntil(MODE_CHOICE);
  t.Settle();
  const std::size_t choices = g.Choices().size();
  t.Key(vk::kDown);
  t.Key(vk::kReturn);
  t.PlayUntil(MODE_CLICK_WAIT);
  ASSERT_EQ(g.Mode(), MODE_CLICK_WAIT);
  t.Open(SCREEN_MENU);
  t.Click(test::MenuRow(9));
  ASSERT_EQ(g.OpenScreen(), SCREEN_CHOICE_BACK_PROMPT);
  t.Answer(true);
  EXPECT_EQ(g.Mode(), MODE_CHOICE);
  EXPECT_EQ(g.Choices().size(), choices);
  EXPECT_TRUE(g.Saves().ring.Empty());
}

TEST(SystemPrompts, AFailedQuickLoadPlaysNoVoiceAndSaysSo) {
  test::ScreensFixture t;
  CGame& g = t.g();
  ASSERT_TRUE(g.SaveGame(SLOT_QUICK));
  t.Key('L');
  ASSERT_EQ(g.OpenScreen(), SCREEN_QUICK_LOAD_PROMPT);
  // The file goes bad while the question stands.
  const auto path = g.SlotFilePath(SLOT_QUICK, false);
  ASSERT_TRUE(path);
  std::filesystem::resize_file(*path, 40);
  const int boxes = g.Modal().ShownCount();
  t.Answer(true);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  EXPECT_FALSE(t.VoicePlaying());
  EXPECT_EQ(g.Modal().ShownCount(), boxes + 1);
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
}

TEST(SystemPrompts, SuspendEndsAtTheTitleAndQuitClosesWithoutASecondQuestion) {
  test::ScreensFixture t;
  CGame& g = t.g();
  g.OpenSystemScreen(SCREEN_SUSPEND_PROMPT);
  t.Answer(true);
  EXPECT_EQ(g.OpenScreen(), SCREEN_SUSPEND_PROMPT);  // fading to black
  t.Settle();
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  EXPECT_EQ(g.Mode(), MODE_TITLE);
  EXPECT_EQ(g.Document(), nullptr);

  EXPECT_FALSE(g.ConfirmQuit());  // outside the quit prompt the close button asks
  const int boxes = g.Modal().ShownCount();
  g.OpenSystemScreen(SCREEN_QUIT_PROMPT);
  t.Answer(true);
  t.f.fake.events.queue.clear();
  t.Settle();
  ASSERT_EQ(t.f.fake.events.queue.size(), 1u);  // the close request, posted once
  EXPECT_TRUE(g.ConfirmQuit());
  EXPECT_EQ(g.Modal().ShownCount(), boxes);
}

// Escape and the right button close every screen with one back action; a held slider only lets
// go first; a click that closes a screen never reaches the game.
TEST(SystemScreens, EveryWayOut) {
  test::ScreensFixture t;
  CGame& g = t.g();
  for (SystemScreen s : {SCREEN_MENU, SCREEN_SAVE, SCREEN_LOAD, SCREEN_CONFIG, SCREEN_STATUS}) {
    t.Open(s);
    t.Key(vk::kEscape);
    EXPECT_EQ(g.OpenScreen(), SCREEN_NONE) << s;
    t.Open(s);
    g.OnRButtonDown(host::kMouseRight, 5, 5);
    EXPECT_EQ(g.OpenScreen(), SCREEN_NONE) << s;
  }
  t.Open(SCREEN_CONFIG);
  t.Move(200, 100);
  g.OnLButtonDown(host::kMouseLeft, 200, 100);  // on the BGM slider
  ASSERT_TRUE(g.IsPointerCaptured());
  EXPECT_TRUE(t.window().captured);
  t.Key(vk::kEscape);
  EXPECT_EQ(g.OpenScreen(), SCREEN_CONFIG);
  EXPECT_FALSE(t.window().captured);
  g.OnLButtonDown(host::kMouseLeft, 200, 100);
  g.OpenSystemScreen(SCREEN_NONE);  // closing frees the pointer too
  EXPECT_FALSE(t.window().captured);
  for (SystemScreen s : {SCREEN_SAVE, SCREEN_CONFIG, SCREEN_STATUS}) {
    t.Open(s);
    t.ClickControl("戻る");
    EXPECT_EQ(g.OpenScreen(), SCREEN_NONE) << s;
    EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT) << s;
  }
  EXPECT_EQ(g.CurrentLine(), 1);  // the first wait still stands
}

TEST(SaveScreens, PagesRowsAndTabs) {
  struct Case {
    SystemScreen screen;
    int from, key, to;
  };
  // 15 slots, 5 a page; the save screen has tabs for pages 0 and 1 only, the load screen none.
  const Case cases[] = {
      {SCREEN_SAVE, 9, vk::kDown, 9},   {SCREEN_SAVE, 7, vk::kRight, 7}, {SCREEN_SAVE, 4, vk::kDown, 5},
      {SCREEN_SAVE, 2, vk::kRight, 7},  {SCREEN_SAVE, 6, vk::kLeft, 1},  {SCREEN_SAVE, 0, vk::kUp, 0},
      {SCREEN_SAVE, 3, vk::kLeft, 3},   {SCREEN_LOAD, 9, vk::kDown, 10}, {SCREEN_LOAD, 7, vk::kRight, 12},
      {SCREEN_LOAD, 14, vk::kDown, 14}, {SCREEN_LOAD, 12, vk::kRight, 12},
  };
  test::ScreensFixture t;
  CGame& g = t.g();
  for (const Case& c : cases) {
    g.Saves().lastSlot = c.from;
    t.Open(c.screen);
    ASSERT_EQ(t.S().slotsPerPage, 5);
    ASSERT_EQ(t.S().chosenSlot, c.from);
    t.Key(c.key);
    EXPECT_EQ(t.S().chosenSlot, c.to) << "screen " << c.screen << " from " << c.from << " key " << c.key;
  }
  // The pointer: a row of the page, the tabs, "前" on the first page, "次" on the last reachable.
  g.Saves().lastSlot = 0;
  t.Open(SCREEN_SAVE);
  t.Move(50, 20 + 30 * 3 + 10);
  EXPECT_EQ(t.S().chosenSlot, 3);
  t.ClickControl("前");
  EXPECT_EQ(t.S().chosenSlot, 3);
  t.ClickControl("ページ1");
  EXPECT_EQ(t.S().chosenSlot, 8);
  t.ClickControl("次");
  EXPECT_EQ(t.S().chosenSlot, 8);
  t.ClickControl("前");
  EXPECT_EQ(t.S().chosenSlot, 3);
  // The list form's rows are the font size high.
  t.Open(SCREEN_LOAD);
  t.Move(50, 20 + 12 * 4 + 3);
  EXPECT_EQ(t.S().chosenSlot, 4);
}

TEST(SaveScreens, NoSlotsAndAChosenSlotPastTheTable) {
  {
    test::ScreensFixture t("セーブファイル数,0\r\n");
    t.Open(SCREEN_SAVE);
    for (int key : {vk::kDown, vk::kRight, vk::kReturn}) t.Key(key);
    t.Click(50, 30);
    EXPECT_FALSE(t.g().IsPromptOpen());
    EXPECT_EQ(t.S().chosenSlot, 0);
  }
  test::ScreensFixture t;
  t.g().Saves().lastSlot = 99;
  t.Open(SCREEN_LOAD);
  EXPECT_EQ(t.S().chosenSlot, 14);
}

TEST(SaveScreens, DecideOnceTheScreenStandsOpenEvenWhenTheWindowsOpenMoreSlowly) {
  test::ScreensFixture t("ウィンドウ開閉時間,30\r\n");
  CGame& g = t.g();
  g.OpenSystemScreen(SCREEN_SAVE);
  t.Tick(5);
  t.Key(vk::kReturn);
  EXPECT_FALSE(g.IsPromptOpen());
  t.Tick(1);  // the screen's own opening time (6) has passed
  t.Key(vk::kReturn);
  EXPECT_TRUE(g.IsPromptOpen());
}

TEST(SaveScreens, AFailedSaveWritePlaysNoCompletionVoice) {
  test::ScreensFixture t;
  CGame& g = t.g();
  // A file where the save folder should be.
  std::filesystem::remove_all(t.f.folder.Root() / "save");
  t.f.folder.Write("save", std::string("not a folder"));
  t.Open(SCREEN_SAVE);
  t.Key(vk::kReturn);
  t.Answer(true);
  EXPECT_FALSE(t.VoicePlaying());
  EXPECT_EQ(g.OpenScreen(), SCREEN_SAVE);
  EXPECT_EQ(g.Saves().slots[0].used, 0);
  std::filesystem::remove(t.f.folder.Root() / "save");
  t.Key(vk::kReturn);
  t.Answer(true);
  EXPECT_TRUE(t.VoicePlaying());
  EXPECT_EQ(g.Saves().slots[0].used, 1);
  EXPECT_EQ(g.Saves().newestSlot, 0);
}

// Dialogs that answer as a test says.
struct ScriptedDialogs : ISystemDialogs {
  std::optional<std::string> name;
  std::vector<NameRequest> asked;
  std::optional<std::string> AskName(const NameRequest& r) override {
    asked.push_back(r);
    return name;
  }
  std::optional<std::string> AskFont(const std::string&) override { return std::nullopt; }
  std::optional<std::uint32_t> AskVoiceClasses(const std::vector<std::string>&, std::uint32_t) override {
    return std::nullopt;
  }
};

TEST(SaveScreens, TheTitleEditorSavesTheTypedTitleAndKeepsTheGamesOwn) {
  test::ScreensFixture t("セーブファイル編集,あり\r\n");
  CGame& g = t.g();
  auto dialogs = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs* d = dialogs.get();
  g.SetDialogs(std::move(dialogs));
  g.SetSaveTitle(Sj("第一話"));
  t.Open(SCREEN_SAVE);
  t.Key(vk::kReturn);  // cancelled: nothing saved
  ASSERT_EQ(d->asked.size(), 1u);
  EXPECT_EQ(d->asked[0].text, Sj("第一話"));
  EXPECT_EQ(d->asked[0].message, Sj("名前を入力してください"));
  EXPECT_EQ(d->asked[0].limit, 32);
  EXPECT_EQ(g.Saves().slots[0].used, 0);
  d->name = Sj("倉庫の前");
  t.Key(vk::kReturn);
  EXPECT_EQ(g.Saves().slots[0].title, Sj("倉庫の前"));
  EXPECT_EQ(g.SaveTitle(), Sj("第一話"));
  EXPECT_TRUE(t.VoicePlaying());
  EXPECT_FALSE(g.IsPromptOpen());
}

}  // namespace
