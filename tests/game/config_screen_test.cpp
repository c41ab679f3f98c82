// The configuration screen: its sliders dragged past their ends, the keys that move the pointer
// onto the buttons and change the value under it, the voice classes that go with their keys, the
// pages, the reset, and values that persist in system.dat. The status screen's pages too.
#include <gtest/gtest.h>

#include "screens_fixture.h"

namespace {

using test::Sj;
namespace vk = host::vk;

// The pointer on a control's centre, as the keys find the item under it.
void PointAt(test::ScreensFixture& t, const char* control) {
  const Rect r = t.Layout()->GetNamedControlRect(Sj(control).c_str());
  t.Move((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(ConfigScreen, SlidersFollowADragPastBothEnds) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  struct Case {
    const char* slider;
    ConfigItem item;
    int x;  // where the pointer is dragged
    int value;
  };
  // The BGM and auto-speed knobs are 10 wide on tracks 150..250: 90 pixels of travel.
  const Case cases[] = {{"BGM", CFG_VOLUME_BGM, -500, 0},        {"BGM", CFG_VOLUME_BGM, 900, 256},
                        {"BGM", CFG_VOLUME_BGM, 200, 128},       {"オート速度", CFG_AUTO_SPEED, 0, 120},
                        {"オート速度", CFG_AUTO_SPEED, 319, 0},   {"速度", CFG_TEXT_SPEED, 250, 100}};
  for (const Case& c : cases) {
    PointAt(t, c.slider);
    const Rect r = t.Layout()->GetNamedControlRect(Sj(c.slider).c_str());
    g.OnLButtonDown(host::kMouseLeft, r.left + 1, r.top + 1);
    ASSERT_TRUE(t.window().captured) << c.slider;
    EXPECT_EQ(t.S().configItem, c.item);
    t.Move(c.x, 5);  // anywhere on the screen, even far off the track
    g.OnLButtonUp(0, c.x, 5);
    EXPECT_FALSE(t.window().captured);
    EXPECT_EQ(g.GetConfig(c.item), c.value) << c.slider << " at " << c.x;
  }
  // A knob as wide as its track (or wider): the whole control is the track.
  t.Key(vk::kNext);
  for (auto [x, value] : {std::pair{150, 0}, {200, 128}, {249, 253}}) {
    g.OnLButtonDown(host::kMouseLeft, x, 85);
    g.OnLButtonUp(0, x, 85);
    EXPECT_EQ(g.GetConfig(CFG_VOLUME_SE), value) << x;
  }
}

TEST(ConfigScreen, KeysChangeTheValueUnderThePointerAndMoveItOntoTheButtons) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  struct Case {
    const char* under;  // the button the pointer stands on
    ConfigItem item;
    int before, key, after;
  };
  const Case cases[] = {
      {"BGM", CFG_VOLUME_BGM, 250, vk::kRight, 256},      {"BGM", CFG_VOLUME_BGM, 6, vk::kLeft, 0},
      {"オート速度", CFG_AUTO_SPEED, 115, vk::kLeft, 120}, {"オート速度", CFG_AUTO_SPEED, 5, vk::kRight, 0},
      {"速度", CFG_TEXT_SPEED, 95, vk::kRight, 100},      {"低速", CFG_TEXT_SPEED, 0, vk::kRight, 100},  // no "中速"
      {"高速", CFG_TEXT_SPEED, 100, vk::kLeft, 0},         {"既読表示ON", CFG_READ_MARK, 1, vk::kLeft, 0},
      {"既読表示OFF", CFG_READ_MARK, 0, vk::kRight, 1},
  };
  for (const Case& c : cases) {
    g.SetConfig(c.item, c.before);
    PointAt(t, c.under);
    t.Key(c.key);
    EXPECT_EQ(g.GetConfig(c.item), c.after) << c.under << " from " << c.before;
  }
  // After a speed step the pointer stands on the step in force.
  PointAt(t, "低速");
  g.SetConfig(CFG_TEXT_SPEED, 0);
  t.Key(vk::kRight);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(235, 40));
  // The screen mode: Left goes toward "フルスクリーン", and the display follows.
  PointAt(t, "ウィンドウ");
  t.Key(vk::kLeft);
  EXPECT_EQ(g.GetConfig(CFG_SCREEN), 0);
  EXPECT_TRUE(t.window().fullScreen);
  t.Key(vk::kRight);
  EXPECT_FALSE(t.window().fullScreen);
  // A switch, and the system voice with no named speaker at all.
  PointAt(t, "スイッチ0OFF");
  t.Key(vk::kRight);
  EXPECT_EQ(g.GetInt("CONFIG_SWITCH0"), 1);
  PointAt(t, "システムボイス");
  t.Key(vk::kRight);
  EXPECT_EQ(g.GetConfig(CFG_SYSTEM_VOICE), 0);
}

TEST(ConfigScreen, UpAndDownWalkTheItemsInReadingOrder) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  t.Move(5, 5);  // on no button: Down goes to the first item, onto its value's button
  t.Key(vk::kDown);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(235, 20));  // "ウィンドウ"
  // The speed at 50 shows "中速", which this page lacks: the pointer stays where it was.
  const int warps = t.window().warps;
  t.Key(vk::kDown);
  EXPECT_EQ(t.window().warps, warps);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(235, 20));
  g.SetConfig(CFG_TEXT_SPEED, 0);
  t.Key(vk::kDown);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(165, 40));  // "低速"
  t.Key(vk::kDown);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(200, 60));  // the speed slider
  // Up from the first item wraps to the last in reading order, "戻る".
  t.Move(5, 5);
  t.Key(vk::kUp);
  t.Key(vk::kUp);
  EXPECT_EQ(std::pair(t.window().cursorX, t.window().cursorY), std::pair(275, 207));
  t.Key(vk::kReturn);  // presses it
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
}

TEST(ConfigScreen, VoiceClassesGoWithTheClassesTheirKeysBeginOrExtend) {
  test::ScreensFixture t("ボイス分類,A,A\r\nボイス分類,A1,A1\r\nボイス分類,A2,A2\r\n");
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  t.Key(vk::kNext);
  auto mask = [&] { return static_cast<std::uint32_t>(g.Settings().voiceSwitchMask) & 7u; };
  t.ClickControl("ボイス0OFF");  // "A" off: "A1" and "A2" with it
  EXPECT_EQ(mask(), 0u);
  t.ClickControl("ボイス1ON");  // "A1" on: "A" too, not "A2"
  EXPECT_EQ(mask(), 3u);
  PointAt(t, "ボイス2OFF");
  t.Key(vk::kLeft);  // the keys switch one class alone: Left on
  EXPECT_EQ(mask(), 7u);
  t.Key(vk::kRight);
  EXPECT_EQ(mask(), 3u);
}

TEST(ConfigScreen, AVoiceNotYetHeardCanNeitherBeSwitchedNorSeen) {
  test::ScreensFixture t("", false, {{"config\\voice.csv", test::Bytes(Sj("キャラクター\r\nvoice\\a.wav\r\nvoice\\b.wav\r\n"))}});
  CGame& g = t.g();
  g.MarkListSeen(LIST_VOICE, "voice\\a.wav");
  t.Open(SCREEN_CONFIG);
  t.Key(vk::kNext);
  t.ClickControl("ボイス1OFF");  // row 1 of the list: not heard
  EXPECT_EQ(g.Settings().voiceSwitchMask, -1);
  t.ClickControl("ボイス0OFF");
  t.ClickControl("ボイス2OFF");  // past the list: always there
  EXPECT_EQ(static_cast<std::uint32_t>(g.Settings().voiceSwitchMask) & 7u, 2u);
  // Its buttons are not drawn: the row shows the background.
  t.Move(5, 5);
  t.Tick();
  auto shown = [&](int x, int y) { return g.Pixels()[y * 320 + x] & 0xFFFFFFu; };
  EXPECT_EQ(shown(175, 38), test::Backdrop(175, 38) & 0xFFFFFFu);  // voice 1
  EXPECT_EQ(shown(175, 18), test::LitSheet(175, 18) & 0xFFFFFFu);  // voice 0, off
}

TEST(ConfigScreen, PagesByTabAndPageKeysFromTheRootFolder) {
  test::ScreensFixture t;
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  SetBaseFolder("scenario\\main.adv");  // the script's folder stands: the pages are found anyway
  t.Key(vk::kNext);
  EXPECT_EQ(t.S().page, 1);
  EXPECT_GE(t.Layout()->FindControl(Sj("ボイス0OFF").c_str()), 0);
  t.Key(vk::kNext);  // no third page
  EXPECT_EQ(t.S().page, 1);
  t.ClickControl("ページ0");
  EXPECT_EQ(t.S().page, 0);
  t.Key(vk::kPrior);
  EXPECT_EQ(t.S().page, 0);
  g.OpenSystemScreen(SCREEN_NONE);
  t.Open(SCREEN_STATUS);
  t.Key(vk::kNext);  // the status screen has one page
  EXPECT_EQ(t.S().page, 0);
  EXPECT_GE(t.Layout()->FindControl(Sj("画像:clues").c_str()), 0);
}

// The reset takes every item back to its default (the settings' "コンフィグ" rows held to their
// ranges), but not the window mode; the switches the page shows go off.
TEST(ConfigScreen, ResetKeepsTheWindowModeAndHoldsTheSettingsRowsToTheirRanges) {
  test::ScreensFixture t("コンフィグ,BGM,500\r\nコンフィグ,速度,-40\r\nコンフィグ,オート速度,-100\r\nコンフィグ,既読表示OFF\r\n");
  CGame& g = t.g();
  EXPECT_EQ(g.GetConfig(CFG_VOLUME_BGM), 256);
  EXPECT_EQ(g.GetConfig(CFG_TEXT_SPEED), 0);
  EXPECT_EQ(g.GetConfig(CFG_AUTO_SPEED), 120);
  EXPECT_EQ(g.GetConfig(CFG_READ_MARK), 0);
  t.Open(SCREEN_CONFIG);
  t.ClickControl("フルスクリーン");
  t.ClickControl("既読表示ON");
  t.ClickControl("スイッチ0ON");
  ASSERT_EQ(g.GetConfig(CFG_SCREEN), 0);
  ASSERT_EQ(g.GetInt("CONFIG_SWITCH0"), 1);
  g.SetConfig(CFG_VOLUME_BGM, 10);
  t.ClickControl("初期化");
  ASSERT_TRUE(g.IsPromptOpen());
  t.Answer(true);
  EXPECT_EQ(g.GetConfig(CFG_VOLUME_BGM), 256);
  EXPECT_EQ(g.GetConfig(CFG_READ_MARK), 0);
  EXPECT_EQ(g.GetConfig(CFG_SCREEN), 0);
  EXPECT_TRUE(t.window().fullScreen);
  EXPECT_EQ(g.GetInt("CONFIG_SWITCH0"), 0);
  EXPECT_EQ(g.OpenScreen(), SCREEN_CONFIG);
}

TEST(ConfigScreen, ValuesPersistOnceTheScreenCloses) {
  test::ScreensFixture t("システムボイス分類,探偵,\r\nシステムボイス分類,,\r\nシステムボイス分類,助手,\r\n");
  CGame& g = t.g();
  t.Open(SCREEN_CONFIG);
  t.ClickControl("既読表示OFF");
  t.ClickControl("システムボイス");  // past the speaker without a name
  EXPECT_EQ(g.GetConfig(CFG_SYSTEM_VOICE), 2);
  t.ClickControl("システムボイス");  // round to the first
  EXPECT_EQ(g.GetConfig(CFG_SYSTEM_VOICE), 0);
  t.ClickControl("システムボイス");
  g.SetConfig(CFG_VOLUME_BGM, 77);
  t.Key(vk::kEscape);
  // A new game object over the same folder reads them back.
  t.f.game.reset();
  t.f.game = std::make_unique<CGame>(t.f.fake.host);
  ASSERT_TRUE(t.g().LoadSettings());
  EXPECT_EQ(t.g().GetConfig(CFG_READ_MARK), 0);
  EXPECT_EQ(t.g().GetConfig(CFG_SYSTEM_VOICE), 2);
  EXPECT_EQ(t.g().GetConfig(CFG_VOLUME_BGM), 77);
}

}  // namespace
