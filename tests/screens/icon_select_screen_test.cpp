// The command select played as the player does (keys, clicks, the wheel) on the fake machine:
// the verbs and the areas, the glide of the pointer and the ten-step move, the results the script
// reads, the clock buttons, the clearing, time limits, saves and pictures.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "golden_image.h"
#include "icon_select_fixture.h"

namespace {

using test::IconSelectFixture;
using test::IconRect;
using test::SelectFrame;
namespace vk = host::vk;

struct MenuCase {
  const char* name;
  const char* menu;
  std::vector<std::string> areas;
  int v, n;                                      // V and N before the screen opens
  std::function<void(IconSelectFixture&)> play;  // with the screen in state 1
  int entry;                                     // the screen's entry afterwards (-1: it closed)
  int area;                                      // its area (checked while it is open)
  int state;
  int resultV = 0, resultN = 0;                  // V and N the script read (when closed)
};

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, Plays) {
  const MenuCase& c = GetParam();
  IconSelectFixture t;
  t.Game().SetInt("V", c.v);
  t.Game().SetInt("N", c.n);
  t.Open(c.menu, c.areas);
  ASSERT_NE(t.Screen(), nullptr);
  t.Frames(1);
  if (c.play) c.play(t);
  if (c.entry >= 0) {
    ASSERT_NE(t.Screen(), nullptr);
    EXPECT_EQ(t.Screen()->Entry(), c.entry);
    EXPECT_EQ(t.Screen()->Area(), c.area);
    EXPECT_EQ(t.Screen()->State(), c.state);
  } else {
    EXPECT_EQ(t.Screen(), nullptr);
    EXPECT_EQ(t.Var("after"), 1);
    EXPECT_EQ(t.Var("v"), c.resultV);
    EXPECT_EQ(t.Var("n"), c.resultN);
  }
}

void Keys(IconSelectFixture& t, std::initializer_list<int> keys) {
  for (int k : keys) {
    t.Press(k);
    t.Frames(12);  // a glide or a move is over
  }
}

const std::vector<std::string> kCratesAndDoor = {"<A-10-20-60-70> <A-100-20-160-90>"};

INSTANTIATE_TEST_SUITE_P(
    Select, MenuTest,
    ::testing::Values(
        // Entries 0 and 2 enabled: left from 0 wraps to 2, right from 2 to 0.
        MenuCase{"LeftWrapsOverDisabled", "見る (0)話す 取る", {}, 0, 0, [](auto& t) { Keys(t, {vk::kLeft}); }, 2, 0, 1},
        MenuCase{"RightWrapsBack", "見る (0)話す 取る", {}, 3, 0, [](auto& t) { Keys(t, {vk::kRight}); }, 0, 0, 1},
        // The entry chosen last time, else the next enabled one after it.
        MenuCase{"StartsOnTheLastEntry", "見る 話す 取る", {}, 3, 0, nullptr, 2, 0, 1},
        MenuCase{"LastEntryDisabledStartsAfterIt", "見る 話す (0)取る 押す", {}, 3, 0, nullptr, 3, 0, 1},
        MenuCase{"MapButtonResultWrapsOntoTheMenu", "見る 話す", {}, 92, 0, nullptr, 0, 0, 1},
        MenuCase{"LowestVStartsAtZero", "見る 話す", {}, INT_MIN, INT_MIN, nullptr, 0, 0, 1},
        // With nothing enabled the start entry stays outside: nothing steps, nothing decides.
        MenuCase{"NothingEnabledIgnoresKeys", "(0)見る", {}, 92, 0,
                 [](auto& t) { Keys(t, {vk::kLeft, vk::kRight, vk::kReturn}); }, 91, 0, 1},
        // An entry without areas decides at once: V = its position + 1, N = 1.
        MenuCase{"NoAreasDecides", "見る 話す", {}, 2, 0, [](auto& t) { t.Press(vk::kReturn); }, -1, 0, 0, 2, 1},
        // With areas the frame moves over ten steps to the first, then the area decides.
        MenuCase{"AreaDecides", "見る", kCratesAndDoor, 0, 0, [](auto& t) { Keys(t, {vk::kReturn, vk::kReturn}); }, -1, 0, 0,
                 1, 1},
        MenuCase{"SecondAreaByRight", "見る", kCratesAndDoor, 0, 0,
                 [](auto& t) { Keys(t, {vk::kReturn, vk::kRight, vk::kReturn}); }, -1, 0, 0, 1, 2},
        // The same entry again starts on the area chosen last time.
        MenuCase{"LastAreaAgain", "見る", kCratesAndDoor, 1, 2, [](auto& t) { Keys(t, {vk::kReturn}); }, 0, 1, 2},
        MenuCase{"LastAreaOfAnotherEntryStartsAtZero", "話す 見る", {"", "<A-10-20-60-70> <A-100-20-160-90>"}, 1, 2,
                 [](auto& t) { Keys(t, {vk::kRight, vk::kReturn}); }, 1, 0, 2},
        // Areas 1 and 5: right from 5 wraps to 1.
        MenuCase{"AreasWrap", "見る", {"- <A-10-20-60-70> - - - <A-100-20-160-90>"}, 1, 6,
                 [](auto& t) { Keys(t, {vk::kReturn, vk::kRight}); }, 0, 1, 2},
        MenuCase{"OneAreaStaysOnRight", "見る", {"<A-10-20-60-70>"}, 0, 0, [](auto& t) { Keys(t, {vk::kReturn, vk::kRight}); },
                 0, 0, 2},
        // Escape in the areas goes back to the verbs; the wheel steps like the arrows.
        MenuCase{"CancelGoesBackToTheVerbs", "見る", kCratesAndDoor, 0, 0,
                 [](auto& t) { Keys(t, {vk::kReturn, vk::kEscape}); }, 0, 0, 1},
        MenuCase{"WheelSteps", "見る 話す 取る", {}, 0, 0,
                 [](auto& t) {
                   t.frame->OnMouseWheel(0, -120, 0, 0);
                   t.Frames(12);
                 },
                 1, 0, 1},
        // The pointer: hovering another verb's icon makes it current; a click on it decides.
        MenuCase{"HoverAndClick", "見る 話す 取る", {}, 0, 0,
                 [](auto& t) {
                   t.Frames(12);
                   t.Point(IconRect(2).left + 3, IconRect(2).top + 3);
                   t.Click(IconRect(2).left + 3, IconRect(2).top + 3);
                   t.Frames(1);
                 },
                 -1, 0, 0, 3, 1},
        // Clicks on the frame's tab buttons step, a click inside the frame decides.
        MenuCase{"TabButtonsAndFrame", "見る", kCratesAndDoor, 0, 0,
                 [](auto& t) {
                   Keys(t, {vk::kReturn});
                   t.Click(60 - 60 + 46 + 2, 20 - 12 + 2);  // 次 over the first area
                   t.Frames(12);
                   t.Click(120, 50);
                   t.Frames(1);
                 },
                 -1, 0, 0, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IconSelect, GlidesThePointerOverTenSteps) {
  IconSelectFixture t;
  t.fake.window.cursorX = 0;
  t.fake.window.cursorY = 0;
  t.Open("見る 話す");
  t.Frames(1);  // the first step enters the verbs and starts the glide to 選択0's centre (298, 28)
  for (int k = 9; k >= 0; --k) {
    t.Frames(1);
    EXPECT_EQ(t.fake.window.cursorX, 298 * (10 - k) / 10) << k;
    EXPECT_EQ(t.fake.window.cursorY, 28 * (10 - k) / 10) << k;
  }
  EXPECT_FALSE(t.Screen()->GlideRunning());
}

TEST(IconSelect, TheMoveTakesTenStepsAndTheNextButtonFollows) {
  IconSelectFixture t;
  t.Open("見る", {"<A-10-20-60-70> <A-100-20-160-90>"});
  t.Frames(12);
  t.Press(vk::kReturn);
  const Rect start = SelectFrame(0), target{10, 20, 60, 70};
  for (int tick = 1; tick <= 10; ++tick) {
    t.Frames(1);
    const Rect f = t.Screen()->CurrentFrame();
    EXPECT_EQ(f.left, (target.left * tick + start.left * (10 - tick)) / 10) << tick;
    EXPECT_EQ(f.bottom, (target.bottom * tick + start.bottom * (10 - tick)) / 10) << tick;
    EXPECT_EQ(t.Screen()->State(), tick < 10 ? kStateMove : kStateArea) << tick;
  }
  EXPECT_TRUE(t.Game().Detective().commandTargetActive);
  // The pointer on 次 when Right is pressed: it glides to 次 at the new area's place.
  t.Frames(12);
  t.Point(60 - 60 + 48, 20 - 12 + 5);
  t.Press(vk::kRight);
  t.Frames(12);
  EXPECT_EQ(t.fake.window.cursorX, 160 - 60 + 51);
  EXPECT_EQ(t.fake.window.cursorY, 20 - 12 + 5);
  // Elsewhere it glides to the new area's centre.
  t.Point(0, 0);
  t.Press(vk::kLeft);
  t.Frames(12);
  EXPECT_EQ(t.fake.window.cursorX, 35);
  EXPECT_EQ(t.fake.window.cursorY, 45);
}

TEST(IconSelect, FarCoordinatesMoveWithoutOverflow) {
  IconSelectFixture t;
  t.Open("見る", {"<A-2000000000-2000000000-2100000000-2100000000>"});
  t.Frames(12);
  t.Press(vk::kReturn);
  t.Frames(4);
  const Rect f = t.Screen()->CurrentFrame();
  EXPECT_GT(f.left, SelectFrame(0).left);
  EXPECT_LT(f.left, 2000000000);
  EXPECT_EQ(f.left, static_cast<int>((2000000000LL * 4 + 280LL * 6) / 10));
  t.Frames(10);
  EXPECT_EQ(t.Screen()->CurrentFrame(), (Rect{2000000000, 2000000000, 2100000000, 2100000000}));
  t.Picture();  // drawing far outside the screen draws nothing and does not fail
}

TEST(IconSelect, CancelOnTheVerbsOpensTheMenuAndCancelLaterIsTheScreens) {
  IconSelectFixture t;
  t.Open("見る", {"<A-10-20-60-70>"});
  t.Frames(1);
  EXPECT_EQ(t.Screen()->OnCancel(), 0);
  t.Press(vk::kReturn);
  t.Frames(12);
  t.RightClick(5, 5);
  EXPECT_EQ(t.Game().OpenScreen(), SCREEN_NONE);
  t.Frames(1);
  EXPECT_EQ(t.Screen()->State(), kStateCommand);
  t.Press(vk::kEscape);
  EXPECT_EQ(t.Game().OpenScreen(), SCREEN_MENU);
}

TEST(IconSelect, ClockButtonsGiveNinetyOneAndNinetyTwo) {
  for (const auto& [x, v] : {std::pair{20, 92}, std::pair{60, 91}}) {
    IconSelectFixture t;
    t.Open("見る", {}, "adv_select_ex 6");
    t.Frames(2);
    t.Click(x, 210);
    t.Frames(1);
    EXPECT_EQ(t.Var("v"), v);
    EXPECT_EQ(t.Var("n"), 1);
    EXPECT_EQ(t.Game().Detective().clock.selectButtons, 0);
  }
  // Buttons that SelectButtons does not offer do nothing.
  IconSelectFixture t;
  t.Open("見る", {}, "adv_select_ex 4");
  t.Frames(2);
  t.Click(60, 210);
  t.Frames(1);
  EXPECT_NE(t.Screen(), nullptr);
}

TEST(IconSelect, ClosingClearsTheMenuAndTheScriptReadsVInTheSameUpdate) {
  IconSelectFixture t;
  t.Run("<SYSTEM COMMAND=\"lan_sen 見る 話す 文字入力\">\r\n<SYSTEM COMMAND=\"lan_sen3 <R-10-20>\">\r\n"
        "<SYSTEM COMMAND=\"adv_select\">\r\n<IF COND=\"V == 2\">\r\n<EXP EXP=\"two = 1\">\r\n<END>");
  t.Frames(1);
  t.Press(vk::kRight);
  t.Key(vk::kReturn);
  t.Frames(1);  // the screen ends and the script branches on V in this update
  EXPECT_EQ(t.Var("two"), 1);
  EXPECT_EQ(t.Var("after"), 1);
  const CommandSelectState& s = t.Game().Detective().select;
  EXPECT_EQ(s.menu, (std::array<CommandMenuEntry, 8>{}));
  EXPECT_EQ(s.keyboard[0], (KeyboardPosition{-1, -1}));
  EXPECT_FALSE(t.Game().Detective().commandTargetActive);
  EXPECT_EQ(t.Game().Task(), nullptr);
}

TEST(IconSelect, ATimedOutNinetyFiveSurvivesTheScreensOwnResult) {
  IconSelectFixture t;
  t.Run("<SYSTEM COMMAND=\"clock_start\">\r\n<SYSTEM COMMAND=\"lan_sen 見る 話す\">\r\n"
        "<SYSTEM COMMAND=\"adv_select_ex 0 00000002\">");
  t.Frames(1);
  t.Press(vk::kRight);
  ASSERT_EQ(t.Screen()->Entry(), 1);
  for (int i = 0; i < 200 && t.Screen(); ++i) t.Frames(1);
  EXPECT_EQ(t.Screen(), nullptr);
  EXPECT_EQ(t.Var("v"), 95);
  EXPECT_EQ(t.Game().GetInt("V"), 95);
  EXPECT_EQ(t.Game().Detective().select.menu, (std::array<CommandMenuEntry, 8>{}));
}

TEST(IconSelect, ASaveDuringItReopensItOnLoad) {
  IconSelectFixture t;
  t.Open("見る 話す", {"<A-10-20-60-70>", "<A-100-20-160-90>"});
  t.Frames(2);
  t.Press(vk::kRight);
  ASSERT_TRUE(t.Game().SaveGame(0));
  // Choose, then load: the screen stands again over the saved menu, in mode 0.
  t.Press(vk::kReturn);
  t.Frames(12);
  t.Press(vk::kReturn);
  ASSERT_EQ(t.Screen(), nullptr);
  ASSERT_EQ(t.Var("v"), 2);
  ASSERT_TRUE(t.Game().LoadGame(0));
  ASSERT_NE(t.Screen(), nullptr);
  EXPECT_EQ(t.Screen()->Mode(), 0);
  const CommandSelectState& s = t.Game().Detective().select;
  EXPECT_EQ(s.menu[1].command, 2);
  EXPECT_EQ(s.menu[1].rect[0], (Rect{100, 20, 160, 90}));
  EXPECT_NE(s.menu[0].mask & kCommandEnabled, 0u);
  // It plays on: the saved V (0 then) starts it on the first entry; right and two decides.
  t.Frames(2);
  t.Press(vk::kRight);
  t.Press(vk::kReturn);
  t.Frames(12);
  t.Press(vk::kReturn);
  EXPECT_EQ(t.Screen(), nullptr);
  EXPECT_EQ(t.Var("v"), 2);
  EXPECT_EQ(t.Var("after"), 1);
  // A save outside the screen has no ICSL and opens nothing.
  ASSERT_TRUE(t.Game().SaveGame(1));
  ASSERT_TRUE(t.Game().LoadGame(1));
  EXPECT_EQ(t.Game().Task(), nullptr);
}

TEST(IconSelect, LoadingOverItKeepsNoneOfItsResults) {
  IconSelectFixture t;
  t.Run("<KEYWAIT>\r\n<SYSTEM COMMAND=\"lan_sen 見る\">\r\n<SYSTEM COMMAND=\"adv_select\">");
  ASSERT_EQ(t.Game().Mode(), MODE_CLICK_WAIT);
  ASSERT_TRUE(t.Game().SaveGame(0));
  t.Press(vk::kReturn);
  t.Frames(2);
  ASSERT_NE(t.Screen(), nullptr);
  ASSERT_TRUE(t.Game().LoadGame(0));
  EXPECT_EQ(t.Game().Task(), nullptr);
  EXPECT_FALSE(t.Game().HasVariable("N"));  // the closing screen's N went with the old game
  EXPECT_EQ(t.Game().Detective().select.menu, (std::array<CommandMenuEntry, 8>{}));
}

TEST(IconSelect, FinishingTakesARingSnapshotThatReopensTheScreen) {
  IconSelectFixture t;
  t.Open("見る 話す");
  t.Frames(2);
  t.Press(vk::kReturn);
  ASSERT_EQ(t.Screen(), nullptr);
  ASSERT_TRUE(t.Game().LoadGame(SLOT_RING));
  ASSERT_NE(t.Screen(), nullptr);
  EXPECT_EQ(t.Game().Detective().select.menu[1].command, 2);
}

TEST(IconSelect, TheGameSleepsWhileNothingMoves) {
  IconSelectFixture t;
  t.Open("見る 文字入力", {"", "<A-20-100-80-140>"});
  t.Frames(2);
  EXPECT_EQ(t.Game().QuietFrames(), 1);  // the glide runs
  t.Frames(12);
  EXPECT_GT(t.Game().QuietFrames(), 60);
  t.Key(vk::kRight);
  EXPECT_EQ(t.Screen()->QuietFrames(), 1);  // a key waits for the next step
  t.Frames(1);
  t.Press(vk::kReturn);
  EXPECT_EQ(t.Game().QuietFrames(), 1);  // the move
  t.Frames(12);
  t.Press(vk::kReturn);
  t.Frames(12);
  ASSERT_EQ(t.Screen()->State(), kStateKeyword);
  // In keyword entry until the caret's next blink, 512 ms at the most.
  const int quiet = t.Screen()->QuietFrames();
  EXPECT_GE(quiet, 1);
  EXPECT_LE(quiet, 31);
}

TEST(IconSelect, ModeOneHasNoFrame) {
  IconSelectFixture t;
  t.Run("<SYSTEM COMMAND=\"riddle2\">");
  t.Frames(1);
  ASSERT_NE(t.Screen(), nullptr);
  EXPECT_EQ(t.Screen()->State(), kStateKeyword);
  EXPECT_TRUE(t.Screen()->CurrentFrame().Empty());
  EXPECT_STREQ(t.Screen()->GetName(), "Riddle2");
}

// -- Pictures.

TEST(IconSelectPictures, MenuMoveAndArea) {
  IconSelectFixture t;
  t.Open("見る 話す 取る", {"<A-10-20-60-70> <A-100-20-160-90>"});
  t.Frames(12);
  t.fake.window.cursorX = 0;
  t.fake.window.cursorY = 0;
  test::ExpectGoldenPng("icon_select", "menu", t.Picture(), 320, 240);
  t.Press(vk::kReturn);
  t.Frames(4);  // the fourth step of the move
  test::ExpectGoldenPng("icon_select", "mid_move", t.Picture(), 320, 240);
  t.Frames(10);
  t.Point(120, 50);
  t.Press(vk::kRight);
  t.Frames(12);
  // The second of two areas with the pointer inside it: the lit inset and 2/2.
  test::ExpectGoldenPng("icon_select", "area", t.Picture(), 320, 240);
}

}  // namespace
