// The ten system commands: when each may run, what running it does, and the ways the player
// reaches them (the shortcut keys with Shift as bound, the message window's buttons, the right
// click on the window).
#include <gtest/gtest.h>

#include "screens_fixture.h"

namespace {

using test::Sj;

// The commands in table order, for the expectations below.
constexpr SystemCommand kAll[] = {CMD_LOG,  CMD_AUTO, CMD_SKIP,   CMD_QUICK_LOAD,  CMD_QUICK_SAVE,
                                  CMD_LOAD, CMD_SAVE, CMD_CONFIG, CMD_HIDE_WINDOW, CMD_MENU};

// Which commands run, as a string of the ten in table order ('1' runs).
std::string Enabled(const CGame& g) {
  std::string s;
  for (SystemCommand c : kAll) s += g.IsSystemCommandEnabled(c) ? '1' : '0';
  return s;
}

struct IconSelectTask : CScreenTask {
  int Update(int, int, int) override { return 1; }
  const char* GetName() override { return "IconSelect"; }
};

TEST(SystemCommands, EnabledByModeSkipOpeningDemoSnapshotAndCommandSelect) {
  test::ScreensFixture t;
  CGame& g = t.g();
  ASSERT_GT(g.WindowOpenCounter(), 0);
  struct Case {
    GameMode mode;
    const char* enabled;  // log auto skip qload qsave load save config hide menu
  };
  const Case cases[] = {
      {MODE_CLICK_WAIT, "1111111111"}, {MODE_CHOICE, "1111111111"},      {MODE_MAP, "1111111101"},
      {MODE_TEXT, "1111010101"},       {MODE_WAIT_FRAMES, "1111010101"}, {MODE_SCRIPT, "0110000000"},
      {MODE_TITLE, "0110000000"},      {MODE_MOVIE, "0110000000"},       {MODE_CONDITION, "0110000000"},
  };
  for (const Case& c : cases) {
    g.SetMode(c.mode);
    EXPECT_EQ(Enabled(g), c.enabled) << "mode " << c.mode;
  }
  g.SetMode(MODE_CLICK_WAIT);
  EXPECT_FALSE(g.IsSystemCommandEnabled(static_cast<SystemCommand>(10)));
  // While skipping (every page, read or not), only the skip command.
  g.SetConfig(CFG_SKIP_MODE, 1);
  g.SetSkip(true);
  EXPECT_EQ(Enabled(g), "0010000000");
  g.SetSkip(false);
  // The single snapshot (the culprit selection) holds the saves back.
  ASSERT_TRUE(g.SaveGame(SLOT_SINGLE));
  EXPECT_EQ(Enabled(g), "1111010111");
  g.Saves().single = SaveSnapshot();
  // The command-select screen can be saved although its mode only waits frames.
  g.SetMode(MODE_WAIT_FRAMES);
  g.SetTask(std::make_unique<IconSelectTask>());
  EXPECT_EQ(Enabled(g), "1111111101");
  g.SetTask(nullptr);
  // A demo runs: nothing at all.
  g.SetMode(MODE_CLICK_WAIT);
  g.StartDemo(true, "");
  EXPECT_EQ(Enabled(g), "0000000000");
  EXPECT_EQ(g.ExecuteSystemCommand(CMD_MENU), 0);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
}

TEST(SystemCommands, AutoAndSkipNeverHoldTogether) {
  test::ScreensFixture t;
  CGame& g = t.g();
  g.SetConfig(CFG_SKIP_MODE, 1);  // skipping skips every page
  t.Key('A');  // the default key of auto
  EXPECT_TRUE(g.IsAuto());
  g.ExecuteSystemCommand(CMD_SKIP);
  EXPECT_TRUE(g.IsSkip());
  EXPECT_FALSE(g.IsAuto());
  g.ExecuteSystemCommand(CMD_AUTO);  // skipping: auto may not run
  EXPECT_TRUE(g.IsSkip());
  g.ExecuteSystemCommand(CMD_SKIP);
  t.Key('A');
  t.Key('A');
  EXPECT_FALSE(g.IsAuto());
  EXPECT_FALSE(g.IsSkip());
}

// One key bound to two commands: the first whose command is enabled runs; Shift must be as
// bound; a held key repeats nothing.
TEST(SystemCommands, ShortcutKeysWithShiftRepeatsAndOneKeyForTwoCommands) {
  test::ScreensFixture t("ショートカットキー,クイックセーブ,Q\r\nショートカットキー,コンフィグ,Q\r\n"
                          "ショートカットキー,メニュー,SHIFT+Q\r\n");
  CGame& g = t.g();
  struct Case {
    GameMode mode;
    bool shift, repeat;
    SystemScreen opens;
  };
  const Case cases[] = {
      {MODE_CLICK_WAIT, false, false, SCREEN_QUICK_SAVE_PROMPT},  // the first entry
      {MODE_TEXT, false, false, SCREEN_CONFIG},                   // quick save cannot run: the next
      {MODE_CLICK_WAIT, true, false, SCREEN_MENU},                // Shift+Q is another binding
      {MODE_CLICK_WAIT, false, true, SCREEN_NONE},                // auto-repeat
      {MODE_SCRIPT, true, false, SCREEN_NONE},                    // nothing runs in the script's steps
  };
  for (const Case& c : cases) {
    g.OpenSystemScreen(SCREEN_NONE);
    g.SetMode(c.mode);
    t.Key('Q', c.shift, c.repeat);
    EXPECT_EQ(g.OpenScreen(), c.opens) << "mode " << c.mode << (c.shift ? " Shift" : "") << (c.repeat ? " repeat" : "");
  }
}

TEST(SystemCommands, WindowButtonsRunTheirCommands) {
  test::ScreensFixture t;
  CGame& g = t.g();
  const Rect save = g.WindowLayout()->GetNamedControlRect(Sj("セーブ").c_str());
  // While text types the save command cannot run: the click on its button does nothing at all.
  g.SetMode(MODE_TEXT);
  t.Click(save);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  EXPECT_EQ(g.Mode(), MODE_TEXT);
  g.SetMode(MODE_CLICK_WAIT);
  t.Click(save);
  EXPECT_EQ(g.OpenScreen(), SCREEN_SAVE);
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);  // the click did not reach the wait
  t.Click(g.WindowLayout()->GetNamedControlRect(Sj("メニュー").c_str()));  // under the save screen: not a button
  EXPECT_EQ(g.OpenScreen(), SCREEN_SAVE);
}

TEST(SystemCommands, ARightClickOnTheWindowHidesItOnlyWhileItIsShown) {
  test::ScreensFixture t;
  CGame& g = t.g();
  g.OnRButtonDown(host::kMouseRight, 100, 200);  // the text area
  EXPECT_TRUE(g.IsWindowHidden());
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  t.Click(100, 200);  // only shows the window again
  EXPECT_FALSE(g.IsWindowHidden());
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
  // While the text types the window cannot be hidden: the right click opens the menu instead.
  g.SetMode(MODE_TEXT);
  g.OnRButtonDown(host::kMouseRight, 100, 200);
  EXPECT_FALSE(g.IsWindowHidden());
  EXPECT_EQ(g.OpenScreen(), SCREEN_MENU);
}

TEST(SystemCommands, QuickLoadWithoutAQuickSaveSaysSoAndOpensNothing) {
  test::ScreensFixture t;
  CGame& g = t.g();
  EXPECT_EQ(g.ExecuteSystemCommand(CMD_QUICK_LOAD), 1);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  ASSERT_EQ(t.f.fake.messageBox.shown.size() + static_cast<std::size_t>(g.Modal().ShownCount()), 1u);
}

}  // namespace
