/*
 * Checks what LoadSettings makes of the rows of setting.csv. Each test hands its rows to a
 * GameFixture as UTF-8 text, loads them, and reads the outcome back through the game's accessors
 * or from process-wide values such as ScreenWidth and LayerCount. None of the tests calls
 * Initialize, so it is the reading of rows that is under test. The order of rows matters in
 * several of them, because a later row can be dropped or can depend on what an earlier one fixed.
 */
#include <gtest/gtest.h>

#include "game/system_commands.h"
#include "game_fixture.h"
#include "platform/engine_globals.h"

namespace {

using test::Sj;

TEST(Settings, RowsSetTheirValuesAndDefaultsStayOtherwise) {
  test::GameFixture f(
      "画面解像度,1024,768\r\nレイヤー数,9\r\nフェード時間,0\r\nフォントサイズ,30\r\nフォント行間,0\r\n"
      "フォント色,#FF8000\r\n名前の色,0x123456\r\nフォント効果,ふち\r\n禁則文字,。、\r\nAP,あり\r\n"
      "時間経過,1:30\r\nタイトル,一\r\nタイトル,二\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  const SettingsState& s = f.game->Settings();
  EXPECT_EQ(ScreenWidth, 1024);
  EXPECT_EQ(ScreenHeight, 768);
  EXPECT_EQ(LayerCount, 9);
  EXPECT_EQ(FadeFrames, 1);  // below 1 becomes 1
  EXPECT_EQ(DialogOpenFrames, 20);
  EXPECT_EQ(s.lineSpacing, 45);  // 0 means size x 3 / 2
  // Both notations, # and 0x, give the colour a full alpha byte on top: #FF8000 becomes
  // 0xFFFF8000.
  EXPECT_EQ(s.fontColor, 0xFFFF8000u);
  EXPECT_EQ(s.nameColor, 0xFF123456u);
  EXPECT_EQ(s.readTextColor, 0xFFFF8000u);  // follows the font colour
  EXPECT_EQ(FontEffect, 2);
  EXPECT_EQ(s.kinsoku, Sj("。、"));
  EXPECT_EQ(s.apMode, 1);
  // Hours and minutes become minutes: 1 x 60 + 30 = 90.
  EXPECT_EQ(s.minutesPerMapMove, 90);
  EXPECT_EQ(s.fontName, Sj("ＭＳ ゴシック"));
  EXPECT_EQ(f.game->GetWindowTitle(), Sj("一"));  // the first row wins
  EXPECT_EQ(f.game->GetSetting(Sj("テキスト速度"), "3"), "3");
}

TEST(Settings, LineSpacingStaysWithoutItsRow) {
  test::GameFixture f("フォントサイズ,30\r\n画面解像度,,5\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  // The font size row alone does not rescale the spacing: 30 x 3 / 2 would be 45, but 36 remains.
  EXPECT_EQ(f.game->Settings().lineSpacing, 36);
  EXPECT_EQ(ScreenWidth, 0);  // a present row overrides the default with what it says
  EXPECT_EQ(ScreenHeight, 5);
}

TEST(Settings, TimeSlotsAndMapLayouts) {
  test::GameFixture f("マップ0,early\r\n時刻,6:00,12:00,18:00\r\n時刻,1:00\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  // The map row before any time row fixed a single slot of 0; the time rows then found it known.
  EXPECT_EQ(f.game->Settings().timeSlots, std::vector<int>{0});
  EXPECT_EQ(f.game->Settings().mapLayouts, std::vector<std::string>{"early"});

  test::GameFixture g("時刻,6:00,12:00,18:00,x\r\n時刻,1:00\r\nマップ2,a,b,c\r\nマップ,z\r\n");
  ASSERT_TRUE(g.game->LoadSettings());
  // 6:00 is 6 x 60 = 360 minutes. The field x adds no slot, and the second time row changes
  // nothing.
  EXPECT_EQ(g.game->Settings().timeSlots, (std::vector<int>{360, 720, 1080}));
  const auto& layouts = g.game->Settings().mapLayouts;
  // Maps 0 to 2 with three time slots each make nine places. マップ2 starts at 2 x 3 = 6, マップ without
  // a number starts at 0, and places that no row fills stay empty.
  ASSERT_EQ(layouts.size(), 9u);
  EXPECT_EQ(layouts[0], "z");
  EXPECT_EQ(layouts[6], "a");
  EXPECT_EQ(layouts[8], "c");
  EXPECT_EQ(layouts[3], "");
}

TEST(Settings, ShortcutKeys) {
  test::GameFixture f(
      "ショートカットキー,ログ,shift+pageup\r\nショートカットキー,スキップ,F13\r\nショートカットキー,オート,F25\r\n"
      "ショートカットキー,セーブ,Q\r\nショートカットキー,ロード,NOSUCHKEY\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  // The table and the key list run in parallel, so a command's index in one finds its key in the
  // other.
  auto key = [](SystemCommand c) {
    for (int i = 0; i < kShortcutCount; ++i)
      if (ShortcutTable()[i].command == c) return ShortcutKeys()[i];
    return ShortcutKey{};
  };
  EXPECT_EQ(key(CMD_LOG).key, 0x21);
  EXPECT_TRUE(key(CMD_LOG).shift);
  EXPECT_EQ(key(CMD_SKIP).key, 0x7C);
  EXPECT_EQ(key(CMD_AUTO).key, 'A');  // F25 is no key: only the shift flag changes
  EXPECT_EQ(key(CMD_SAVE).key, 'Q');
  // An unknown key name clears the key to 0, whereas F25 above left the default letter in place.
  EXPECT_EQ(key(CMD_LOAD).key, 0);
  EXPECT_EQ(key(CMD_QUICK_SAVE).key, 'S');  // defaults stay
}

TEST(Settings, SharedVariables) {
  test::GameFixture f("共有変数,flag,セーブしない,-3\r\n共有変数,flag,9\r\n共有変数,count\r\n");
  f.game->SetInt("stale", 1);
  ASSERT_TRUE(f.game->LoadSettings());
  EXPECT_FALSE(f.game->HasVariable("stale"));  // every variable is dropped first
  const auto& vars = f.game->Variables();
  ASSERT_TRUE(vars.count("flag"));
  // The first row for a name wins, so the later 9 is dropped.
  EXPECT_EQ(vars.at("flag").value, -3);
  EXPECT_EQ(vars.at("flag").shared, 1);
  EXPECT_EQ(vars.at("flag").noSave, 1);
  EXPECT_EQ(vars.at("count").value, 0);
  EXPECT_EQ(vars.at("count").shared, 1);
  f.game->SetInt("local", 5);
  f.game->ResetForNewGame();
  // A new game keeps the shared variable with its value and drops the one that is not shared.
  EXPECT_EQ(f.game->GetInt("flag"), -3);
  EXPECT_FALSE(f.game->HasVariable("local"));
}

TEST(Settings, ConfigRowsAndKeywords) {
  test::GameFixture f(
      "コンフィグ,高速\r\nコンフィグ,オート速度,25\r\nコンフィグ,BGM,50\r\nコンフィグ,全てスキップ\r\n"
      "コンフィグ,フルスクリーン\r\nキーワード,犯人,外字12\r\nキーワード,凶器,ナイフ\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  EXPECT_EQ(f.game->GetConfig(CFG_TEXT_SPEED), 100);
  EXPECT_EQ(f.game->GetConfig(CFG_AUTO_SPEED), 90);
  // The row is a percentage of the full volume 256: 50 gives 128.
  EXPECT_EQ(f.game->GetConfig(CFG_VOLUME_BGM), 128);
  EXPECT_EQ(f.game->GetConfig(CFG_VOLUME_SE), 256);
  EXPECT_EQ(f.game->GetConfig(CFG_SKIP_MODE), 1);
  EXPECT_EQ(f.game->GetConfig(CFG_SCREEN), 0);
  EXPECT_EQ(f.game->GetConfig(CFG_READ_MARK), 1);
  const auto& keywords = f.game->Settings().keywords;
  ASSERT_EQ(keywords.size(), 2u);
  EXPECT_EQ(keywords[0].name, Sj("犯人"));
  // The number counts on from the two-byte code F040: 0x40 + 12 = 0x4C.
  EXPECT_EQ(keywords[0].text, std::string("\xF0\x4C"));
  EXPECT_EQ(keywords[1].defaultText, Sj("ナイフ"));
  // A reset from the configuration screen keeps the window mode.
  f.game->SetConfig(CFG_SCREEN, 1);
  f.game->SetConfig(CFG_TEXT_SPEED, 3);
  f.game->ResetConfig(true);
  EXPECT_EQ(f.game->GetConfig(CFG_SCREEN), 1);
  EXPECT_EQ(f.game->GetConfig(CFG_TEXT_SPEED), 100);
}

TEST(Settings, ClassSettingsAndSaveFolder) {
  test::GameFixture f("システムボイス,春,a.ogg\r\nシステムボイス,夏,b.ogg\r\nセーブフォルダ,Studio\\Game\r\n");
  ASSERT_TRUE(f.game->LoadSettings());
  EXPECT_EQ(f.game->GetClassSetting(Sj("システムボイス"), Sj("夏"), "none"), "b.ogg");
  EXPECT_EQ(f.game->GetClassSetting(Sj("システムボイス"), Sj("秋"), "none"), "none");
  EXPECT_TRUE(f.game->Settings().saveFolder.inUserData);
  // The path gains a closing backslash, so a file name can be appended directly.
  EXPECT_EQ(f.game->Settings().saveFolder.path, "Studio\\Game\\");
  test::GameFixture g("");
  ASSERT_TRUE(g.game->LoadSettings());
  EXPECT_FALSE(g.game->Settings().saveFolder.inUserData);
  EXPECT_EQ(g.game->Settings().saveFolder.path, "save\\");
}

}  // namespace
