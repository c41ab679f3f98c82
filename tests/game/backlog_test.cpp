// The backlog: what goes in (pages as they are cleared, the choices taken, the 100-page limit,
// the page's voice), and its screen driven as the player does on the fake machine: the wheel,
// the rows, the scroll bar and its drag, the keys, the layouts of the two window styles, the
// voice played again, and the ways out.
#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <set>

#include "backlog_fixture.h"

namespace {

using test::BacklogFixture;
using test::Sj;
namespace vk = host::vk;

std::string LineText(const CMessagePage& page, int line = 0) {
  std::string s;
  for (const TextRun& run : page.lines[static_cast<std::size_t>(line)]) s += run.text;
  return s;
}

void AddPage(CGame& g, const std::string& utf8) {
  for (char c : utf8) {
    const char t[2] = {c, 0};
    g.AddText(t, 100, 0xFFFFFFFFu, nullptr);
  }
}

TEST(BacklogPushes, PagesGoInAsTheyAreClearedAtMostAHundred) {
  BacklogFixture t;
  CGame& g = t.g();
  g.ClearMessage(true);  // the page of the scenario
  ASSERT_EQ(g.BacklogCount(), 1);
  EXPECT_EQ(LineText(g.BacklogEntry(0)), Sj("一行目"));
  EXPECT_EQ(g.BacklogEntry(0).speaker, Sj("探偵"));
  // An empty page, and a page cleared without the log, add nothing.
  g.ClearMessage(true);
  AddPage(g, "x");
  g.ClearMessage(false);
  EXPECT_EQ(g.BacklogCount(), 1);
  // Pushing clears the wait-cancel flag.
  for (int i = 1; i <= 100; ++i) {
    AddPage(g, std::to_string(i));
    g.SetWaitCancelled(true);
    g.ClearMessage(true);
    EXPECT_FALSE(g.IsWaitCancelled());
  }
  ASSERT_EQ(g.BacklogCount(), 100);
  EXPECT_EQ(LineText(g.BacklogEntry(0)), "1") << "the 101st page dropped the oldest";
  EXPECT_EQ(LineText(g.BacklogEntry(99)), "100");
  // A new game, a load, the suspension and the end all tear the game down.
  g.TearDown();
  EXPECT_EQ(g.BacklogCount(), 0);
}

// A page stored while the screen shows the full backlog: the chosen and the first entry stay on
// the pages they were on, never on the one dropped.
TEST(BacklogPushes, DroppingTheOldestKeepsTheViewOnItsPages) {
  BacklogFixture t;
  CGame& g = t.g();
  t.Fill(100);
  t.OpenLog();
  BacklogState& b = g.Backlog();
  b.first = 40;
  b.selected = 42;
  g.PushChoiceToBacklog("x");
  EXPECT_EQ(g.BacklogCount(), 100);
  EXPECT_EQ(b.first, 39);
  EXPECT_EQ(b.selected, 41);
  EXPECT_EQ(LineText(g.BacklogEntry(b.selected)), "42");
  b.first = 0;
  b.selected = 0;
  g.PushChoiceToBacklog("y");
  EXPECT_EQ(b.first, 0);
  EXPECT_EQ(b.selected, 0) << "the oldest chosen: the next oldest is";
  EXPECT_EQ(LineText(g.BacklogEntry(0)), "2");
}

TEST(BacklogPushes, AScriptVoiceBelongsToThePageItWasPlayedOn) {
  BacklogFixture t;
  CGame& g = t.g();
  g.PlayAudio(test::kVoice, CHANNEL_VOICE, false, false, 0, 100, true);
  EXPECT_EQ(g.Message().voice, test::kVoice);
  // The engine's own voices (a system voice, a page played again) are not the page's.
  g.PlayAudio("done.wav", CHANNEL_VOICE, false, false, 0, 100, false);
  g.PlayAudio("done.wav", CHANNEL_SE, false, false, 0, 100, true);
  EXPECT_EQ(g.Message().voice, test::kVoice);
  g.ClearMessage(true);
  ASSERT_EQ(g.BacklogCount(), 1);
  EXPECT_EQ(g.BacklogEntry(0).voice, test::kVoice);
  EXPECT_EQ(g.Message().voice, "") << "emptied once the page has it";
  AddPage(g, "y");
  g.ClearMessage(true);
  EXPECT_EQ(g.BacklogEntry(1).voice, "");
}

// The scenario's first page, then its choice: the page the SELECT cleared, then the choice.
TEST(BacklogPushes, TheChoiceTakenFollowsThePageItsSelectCleared) {
  struct Case {
    const char* settings;
    bool customLayout;
    bool logged;
  };
  for (const Case& c : {Case{"", false, true}, Case{"選択肢のログ,なし\r\n", false, false}, Case{"", true, false}}) {
    BacklogFixture t(c.settings);
    CGame& g = t.g();
    t.PlayUntil(MODE_CHOICE);
    ASSERT_EQ(g.Mode(), MODE_CHOICE);
    if (c.customLayout) g.SetChoiceLayout("system\\window\\select.scn", 1);
    g.SetHoveredEntry(0);
    t.Settle();
    g.Decide();
    ASSERT_EQ(g.BacklogCount(), c.logged ? 2 : 1) << c.settings << c.customLayout;
    EXPECT_EQ(LineText(g.BacklogEntry(0), 1), Sj("二行目"));
    if (!c.logged) continue;
    const CMessagePage& choice = g.BacklogEntry(1);
    EXPECT_EQ(LineText(choice), Sj("甲"));
    EXPECT_EQ(choice.style, 0);
    EXPECT_EQ(choice.speaker, "");
    EXPECT_EQ(choice.voice, "");
    EXPECT_EQ(choice.lines[0][0], (TextRun{Sj("甲"), "", 100, 0}));
  }
}

// The ways in: the wheel rolled away in the waits for the player (the rows then lit at the
// pointer), Up as the shortcut; the wheel in typing text only finishes it.
TEST(BacklogInput, TheWheelInTheWaitsAndTheUpKeyOpenIt) {
  enum Ask { kWheel, kUp, kUpHeld };
  struct Case {
    const char* what;
    std::function<void(BacklogFixture&)> wait;
    Ask ask;
    bool opens;
  };
  const auto clickWait = [](BacklogFixture&) {};
  const Case cases[] = {
      {"the wheel in a click wait", clickWait, kWheel, true},
      {"the wheel in a page wait", [](BacklogFixture& t) { t.g().WaitClick(true, true); }, kWheel, true},
      {"the wheel in a choice", [](BacklogFixture& t) { t.PlayUntil(MODE_CHOICE); }, kWheel, true},
      {"the wheel while text types", [](BacklogFixture& t) { t.g().SetMode(MODE_TEXT); }, kWheel, false},
      {"Up in a click wait", clickWait, kUp, true},
      {"Up held in a click wait", clickWait, kUpHeld, false},
  };
  for (const Case& c : cases) {
    BacklogFixture t;
    t.Fill(8);
    c.wait(t);
    const GameMode mode = t.g().Mode();
    t.window().cursorX = 150;
    t.window().cursorY = 20 + 40 * 2 + 5;  // row 2
    if (c.ask == kWheel) t.Wheel(-1);
    else t.Key(vk::kUp, false, c.ask == kUpHeld);
    EXPECT_EQ(t.IsOpen(), c.opens) << c.what;
    if (!c.opens) continue;
    EXPECT_EQ(t.g().Mode(), mode) << c.what << ": the game waits under it";
    // The wheel lights the row at the pointer at once; the key leaves the newest page chosen.
    EXPECT_EQ(t.B().selected, c.ask == kWheel ? t.B().first + 2 : 7) << c.what;
    t.Wheel(1);
    EXPECT_FALSE(t.IsOpen()) << c.what;
    EXPECT_EQ(t.g().Mode(), mode) << c.what << ": back where it was";
  }
}

// The screen's input, case by case, on bg.scn (five rows, track 168 between y = 36 and 204).
TEST(BacklogInput, WheelRowsScrollBarAndKeys) {
  struct Case {
    const char* what;
    int n, first, selected;
    std::function<void(BacklogFixture&)> act;
    bool open;
    int wantFirst, wantSelected;
  };
  auto wheel = [](int n) { return [n](BacklogFixture& t) { t.Wheel(n); }; };
  auto click = [](int x, int y) { return [x, y](BacklogFixture& t) { t.Click(x, y); }; };
  auto key = [](int k, bool repeat = false) { return [k, repeat](BacklogFixture& t) { t.Key(k, false, repeat); }; };
  const Case cases[] = {
      {"wheel toward the player with the end in sight closes", 30, 25, 29, wheel(1), false, 0, -1},
      {"one notch away scrolls one entry, the chosen one with it", 30, 25, 29, wheel(-1), true, 24, 28},
      {"three notches away", 30, 25, 27, wheel(-3), true, 22, 24},
      {"the chosen entry out of view stays", 30, 25, 3, wheel(-1), true, 24, 3},
      {"toward the player before the end scrolls down", 30, 10, 12, wheel(2), true, 12, 14},
      {"fewer entries than rows: the wheel away does nothing", 3, 0, 2, wheel(-1), true, 0, 2},
      {"fewer entries than rows: toward the player closes", 3, 0, 2, wheel(1), false, 0, -1},
      {"the track above the thumb pages up by one row less than the view", 30, 25, 29, click(304, 40), true, 21, 29},
      {"the track below the thumb pages down", 30, 0, 2, click(304, 150), true, 4, 2},
      {"paging up stops at the first entry", 30, 2, 2, click(304, 38), true, 0, 2},
      {"the up box", 30, 10, 12, click(304, 25), true, 9, 12},
      {"the down box", 30, 10, 12, click(304, 210), true, 11, 12},
      {"the down box at the end", 30, 25, 29, click(304, 210), true, 25, 29},
      {"the bar with fewer entries than rows does nothing", 3, 0, 2, click(304, 25), true, 0, 2},
      {"a row hovered and clicked is chosen", 30, 25, 29, click(150, 20 + 40 * 2 + 5), true, 25, 27},
      {"the back button closes", 30, 25, 29, click(270, 230), false, 0, -1},
      {"Up", 30, 25, 29, key(vk::kUp), true, 25, 28},
      {"Up at the top row scrolls", 30, 25, 25, key(vk::kUp), true, 24, 24},
      {"Up on the first entry does nothing", 30, 0, 0, key(vk::kUp), true, 0, 0},
      {"Down", 30, 20, 24, key(vk::kDown), true, 21, 25},
      {"Down on the last entry closes", 30, 25, 29, key(vk::kDown), false, 0, -1},
      {"Down held on the last entry does not close", 30, 25, 29, key(vk::kDown, true), true, 25, 29},
      {"Down held before the end moves on", 30, 25, 28, key(vk::kDown, true), true, 25, 29},
      {"nothing kept: wheel away does nothing", 0, 0, -1, wheel(-1), true, 0, -1},
      {"nothing kept: wheel toward the player closes", 0, 0, -1, wheel(1), false, 0, -1},
      {"nothing kept: Down closes", 0, 0, -1, key(vk::kDown), false, 0, -1},
      {"nothing kept: Enter does nothing", 0, 0, -1, key(vk::kReturn), true, 0, -1},
      {"nothing kept: a click on a row does nothing", 0, 0, -1, click(150, 25), true, 0, -1},
  };
  for (const Case& c : cases) {
    BacklogFixture t;
    t.Fill(c.n);
    t.OpenLog();
    ASSERT_TRUE(t.IsOpen());
    EXPECT_EQ(t.B().selected, c.n - 1) << c.what << ": it opens on the newest page";
    EXPECT_EQ(t.B().first, std::max(c.n - 5, 0)) << c.what;
    t.B().first = c.first;
    t.B().selected = c.selected;
    t.Move(5, 235);  // over nothing
    c.act(t);
    EXPECT_EQ(t.IsOpen(), c.open) << c.what;
    EXPECT_EQ(t.B().first, c.wantFirst) << c.what;
    EXPECT_EQ(t.B().selected, c.wantSelected) << c.what;
    EXPECT_FALSE(t.window().captured) << c.what;
    EXPECT_EQ(t.g().OpenScreen() == SCREEN_MENU, false) << c.what;
  }
}

TEST(BacklogInput, ADragOverTheWholeTrackReachesEveryEntry) {
  BacklogFixture t;
  CGame& g = t.g();
  t.Fill(30);
  t.OpenLog();
  g.Backlog().first = 0;
  // The thumb of five entries in thirty: 36 .. 64.
  t.Move(304, 40);
  g.OnLButtonDown(host::kMouseLeft, 304, 40);
  ASSERT_TRUE(t.window().captured);
  std::set<int> seen;
  for (int y = 40; y <= 40 + 168; ++y) {
    t.Move(304, y);
    seen.insert(g.Backlog().first);
  }
  EXPECT_EQ(seen.size(), 26u);
  EXPECT_EQ(*seen.rbegin(), 25);
  // Past either end the view holds at its ends; keys wait for the release.
  t.Move(304, 600);
  EXPECT_EQ(g.Backlog().first, 25);
  t.Key(vk::kUp);
  EXPECT_EQ(g.Backlog().selected, 29);
  t.Move(304, -400);
  EXPECT_EQ(g.Backlog().first, 0);
  g.OnLButtonUp(0, 304, -400);
  EXPECT_FALSE(t.window().captured);
  // Moving now hovers rows again.
  t.Move(150, 25);
  EXPECT_EQ(g.Backlog().selected, 0);
}

TEST(BacklogInput, EscapeEndsADragElseClosesOnceAndOpensNoMenu) {
  BacklogFixture t;
  CGame& g = t.g();
  t.Fill(30);
  t.OpenLog();
  t.Move(304, 190);  // on the thumb (176 .. 204)
  g.OnLButtonDown(host::kMouseLeft, 304, 190);
  ASSERT_TRUE(t.window().captured);
  t.Key(vk::kEscape);
  EXPECT_FALSE(t.window().captured);
  EXPECT_TRUE(t.IsOpen());
  t.Key(vk::kEscape);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE) << "one back action: closed, and no menu opened after it";
  EXPECT_EQ(g.Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(g.LogLayout(), nullptr) << "leaving deletes the layout";
  // The right button closes it the same way; so does leaving for another screen mid-drag.
  t.OpenLog();
  g.OnRButtonDown(0, 5, 5);
  EXPECT_EQ(g.OpenScreen(), SCREEN_NONE);
  t.OpenLog();
  t.Move(304, 190);
  g.OnLButtonDown(host::kMouseLeft, 304, 190);
  g.OpenSystemScreen(SCREEN_MENU);
  EXPECT_FALSE(t.window().captured);
}

// Page 7 is of the second window style: its layout has three rows and a bar without a track.
TEST(BacklogInput, TheOtherStyleBringsItsLayoutWithFirstKeptInRange) {
  BacklogFixture t;
  CGame& g = t.g();
  BacklogState& b = g.Backlog();
  t.Fill(10, {7});
  t.OpenLog();
  EXPECT_EQ(b.visible, 5);
  EXPECT_EQ(b.first, 5);
  t.Key(vk::kUp);
  t.Key(vk::kUp);  // onto page 7: bg1.scn
  EXPECT_EQ(b.layoutStyle, 1);
  EXPECT_EQ(b.visible, 3);
  EXPECT_EQ(b.selected, 7);
  EXPECT_EQ(b.first, 7);
  t.Key(vk::kUp);  // page 6: bg.scn again, first pulled back to 5
  EXPECT_EQ(b.layoutStyle, 0);
  EXPECT_EQ(b.visible, 5);
  EXPECT_EQ(b.first, 5);
  EXPECT_EQ(b.selected, 6);
  t.Key(vk::kDown);  // page 7 by Down
  EXPECT_EQ(b.layoutStyle, 1);
  EXPECT_EQ(b.first, 5);
  // The wheel with the chosen entry in view: bg.scn's five rows come back around page 6.
  t.Key(vk::kUp);
  ASSERT_EQ(b.layoutStyle, 0);
  b.first = 4;
  b.selected = 8;
  t.Move(5, 235);
  t.Wheel(-1);  // first 3, page 7 chosen: bg1.scn, first = 7 (the pointer on no row)
  EXPECT_EQ(b.layoutStyle, 1);
  EXPECT_EQ(b.selected, 7);
  EXPECT_EQ(b.first, 7);
  // The wheel keeps the style: the chosen entry moves; with the pointer on bg1.scn's row 1 the
  // chosen page lands under it.
  t.Key(vk::kDown);  // page 8: bg.scn
  b.first = 3;
  t.Move(150, 20 + 40 * 4 + 5);  // row 4 hovered: page 7
  ASSERT_EQ(b.selected, 7);
  t.Wheel(-1);  // first 2, page 6: bg.scn stays
  EXPECT_EQ(b.selected, 6);
  b.selected = 8;
  b.first = 5;
  t.window().cursorY = 20 + 60 * 1 + 5;  // where bg1.scn's row 1 lies
  t.Wheel(-1);  // first 4, page 7: bg1.scn with page 7 in row 1
  EXPECT_EQ(b.layoutStyle, 1);
  EXPECT_EQ(b.first, 6);
}

TEST(BacklogInput, ADecideShowsAPageOfTheOtherStyleFirstThenPlaysItsVoice) {
  BacklogFixture t;
  CGame& g = t.g();
  BacklogState& b = g.Backlog();
  t.Fill(10, {9}, {7, 9});
  t.OpenLog();
  ASSERT_EQ(b.layoutStyle, 1) << "the newest page's style";
  EXPECT_EQ(b.first, 7);
  // Page 7, of style 0, in row 1 of bg1.scn shows "‥‥‥"; clicked, it brings bg.scn, where the
  // same point lies in its row again: the click acts once, and plays nothing.
  b.first = 6;
  t.Click(150, 110);
  EXPECT_EQ(b.selected, 7);
  EXPECT_EQ(b.layoutStyle, 0);
  EXPECT_EQ(b.first, 5) << "first is pulled back into range for five rows";
  ASSERT_TRUE(t.LogRow(7 - 5).Contains(150, 110));
  EXPECT_FALSE(t.VoicePlaying());
  EXPECT_TRUE(t.IsOpen());
  t.Key(vk::kReturn);
  EXPECT_TRUE(t.VoicePlaying());
  // Closing stops it at once.
  t.Key(vk::kEscape);
  EXPECT_FALSE(t.VoicePlaying());
}

TEST(BacklogInput, AVoiceGoneOrSwitchedOffPlaysAsSilence) {
  struct Case {
    const char* what;
    std::string settings;
    bool remove, classOff, plays;
  };
  for (const Case& c : {Case{"with its file", "", false, false, true}, Case{"its file deleted", "", true, false, false},
                        Case{"its class off", "ボイス分類,依頼人,voice\\a\r\n", false, true, false}}) {
    BacklogFixture t(c.settings);
    CGame& g = t.g();
    t.Fill(3, {}, {2});
    if (c.remove) std::filesystem::remove(t.f.folder.Root() / "voice" / "a.wav");
    if (c.classOff) g.MutableSettings().voiceSwitchMask = ~1;
    const int boxes = g.Modal().ShownCount();
    t.OpenLog();
    t.Key(vk::kSpace);
    EXPECT_EQ(t.VoicePlaying(), c.plays) << c.what;
    EXPECT_EQ(g.Modal().ShownCount(), boxes) << c.what << ": no message";
    t.Key(vk::kUp);
    t.Key(vk::kReturn);  // a page without a voice: nothing
    EXPECT_EQ(t.VoicePlaying(), c.plays) << c.what;
  }
}

// A page of style 2 is of "the other" style just as 1 is: under bg1.scn it plays at once.
TEST(BacklogInput, StylesCompareAsZeroOrOther) {
  BacklogFixture t;
  CGame& g = t.g();
  t.Fill(2, {}, {1});
  g.Backlog().pages[1].style = 2;
  t.OpenLog();
  EXPECT_EQ(g.Backlog().layoutStyle, 1);
  t.Key(vk::kReturn);
  EXPECT_TRUE(t.VoicePlaying());
  EXPECT_EQ(g.Backlog().layoutStyle, 1);
}

// The bar of bg1.scn is two boxes and no track: they still scroll, there is nothing to drag, and
// a drag that was running when the wheel brought that layout divides by nothing.
TEST(BacklogInput, ABarWithoutATrackScrollsByItsBoxesAndNeverDrags) {
  BacklogFixture t;
  CGame& g = t.g();
  BacklogState& b = g.Backlog();
  t.Fill(20, {14});
  t.OpenLog();
  // A drag on bg.scn, then the wheel onto page 14: bg1.scn.
  b.first = 12;
  b.selected = 15;
  t.Move(304, 36 + 12 * 168 / 20 + 2);
  g.OnLButtonDown(host::kMouseLeft, t.window().cursorX, t.window().cursorY);
  ASSERT_TRUE(t.window().captured);
  t.Wheel(-1);
  ASSERT_EQ(b.layoutStyle, 1);
  t.Move(304, 200);
  EXPECT_GE(b.first, 0);
  EXPECT_LE(b.first, 17);
  g.OnLButtonUp(0, 304, 200);
  for (int y = 20; y < 52; ++y) {
    const int before = b.first;
    t.Click(304, y);
    EXPECT_FALSE(t.window().captured) << y;
    EXPECT_EQ(b.first, std::clamp(before + (y < 36 ? -1 : 1), 0, 17)) << y;
  }
}

}  // namespace
