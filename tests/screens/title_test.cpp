// The game's start and end, the logos and the title, through the window's handlers.
#include <gtest/gtest.h>

#include "extras_fixture.h"

namespace {

using test::ExtrasFixture;
using test::Sj;
using test::TitleItemRect;

// Each case differs only in its settings and in whether the opening script exists. Whatever the
// game starts with, the title's state must be reset and the title reached in the end.
TEST(StartAndEnd, TheStartAndTheEndOfAGameLeadWhereTheyShould) {
  struct Case {
    const char* name;
    const char* settings;
    const char* opening;  // the opening script's text, or null for none written
    GameMode afterStart;
    bool openingRuns;
  };
  const Case cases[] = {
      {"no opening script: the logos", "", nullptr, MODE_LOGO, false},
      {"an opening script runs first", "オープニングスクリプト,scenario\\op.adv\r\n", "<EXIT TYPE=GAME>\r\n", MODE_SCRIPT, true},
      {"an opening script that cannot be opened: the logos", "オープニングスクリプト,scenario\\none.adv\r\n", nullptr,
       MODE_LOGO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtrasFixture f(c.settings);
    // Written before Start, which looks for the script. The last case names a file and writes
    // none, so opening it fails and the logos take over.
    if (c.opening) f.Script("op.adv", c.opening);
    // Values that differ from the starting ones (0, false, -1), so that a reset left out by Start
    // would show.
    f.Game().Title().selection = 7;
    f.Game().Title().extrasOpen = true;
    f.Game().Title().flashbackReturn = 4;
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.Game().Mode(), c.afterStart);
    EXPECT_EQ(f.Game().IsOpeningScript(), c.openingRuns);
    // The logo screen must exist exactly when the mode is MODE_LOGO, hence one comparison for both
    // outcomes.
    EXPECT_EQ(f.Screen<CLogoScreen>() != nullptr, c.afterStart == MODE_LOGO);
    // The title's state starts afresh.
    EXPECT_EQ(f.Game().Title().selection, 0);
    EXPECT_FALSE(f.Game().Title().extrasOpen);
    EXPECT_EQ(f.Game().Title().flashbackReturn, -1);
    // The opening's EXIT TYPE=GAME (no opening movie set) and the logos both lead to the title.
    EXPECT_TRUE(f.Until([&] {
      // The predicate also drives the game: Enter skips a logo, while an opening script is left to
      // run to its EXIT by itself.
      if (f.Game().Mode() == MODE_LOGO) f.Key(host::vk::kReturn);
      return f.Screen<CTitleScreen>() != nullptr;
    }));
    EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
    // Reaching the title has to clear the opening flag, or the next script would still count as
    // the opening.
    EXPECT_FALSE(f.Game().IsOpeningScript());
  }
}

TEST(StartAndEnd, ANewGameFromTheTitleRunsItsScriptAndItsEndComesBackToTheTitle) {
  ExtrasFixture f("開始スクリプト,scenario\\main.adv\r\n開始スクリプト2,scenario\\two.adv\r\n");
  ASSERT_TRUE(f.ToTitle());
  // The arguments are column and row: column 1, row 0 is the item to the right of the start item.
  // Its script is the second row of the settings, not the first.
  f.ChooseTitleItem(1, 0);  // スタート2: no names asked
  EXPECT_EQ(f.Game().ScriptName(), "scenario\\two.adv");
  EXPECT_EQ(f.Game().Task(), nullptr);
  // The start item asks the names first (the dialog answered with Enter), then runs its script;
  // its EXIT TYPE=GAME, passed a click, is back at the title, the ring of snapshots empty.
  ExtrasFixture g("開始スクリプト,scenario\\main.adv\r\n");
  ASSERT_TRUE(g.ToTitle());
  // The names dialog is answered while ChooseTitleItem is still running, so Enter has to come from
  // the idle hook; a key sent after the call would be too late.
  g.fake.events.onIdleWait = [&] { g.fake.events.Push([](host::IWindowEvents& t) { t.OnKeyDown(host::vk::kReturn, 1, 0); }); };
  g.ChooseTitleItem(0, 0);
  // Taken away at once, as the hook would go on sending Enter at later idle waits and could pass
  // the click wait that is checked below.
  g.fake.events.onIdleWait = nullptr;
  EXPECT_EQ(g.Game().ScriptName(), "scenario\\main.adv");
  ASSERT_TRUE(g.Until([&] { return g.Game().Mode() == MODE_CLICK_WAIT; }));
  // The variable shows that the script really ran as far as its click wait, not just that its name
  // was set.
  EXPECT_EQ(g.Game().GetInt("played"), 1);
  g.Click(80, 60);
  EXPECT_TRUE(g.Until([&] { return g.Screen<CTitleScreen>() != nullptr; }));
  // Back at the title nothing of the finished game may remain: no document, no call stack, no
  // snapshot.
  EXPECT_EQ(g.Game().Document(), nullptr);
  EXPECT_TRUE(g.Game().CallStack().empty());
  EXPECT_EQ(g.Game().Saves().ring.Count(), 0);
}

TEST(StartAndEnd, AStartScriptThatCannotBeOpenedGivesTheTitleBack) {
  ExtrasFixture f("開始スクリプト2,scenario\\none.adv\r\n");
  ASSERT_TRUE(f.ToTitle());
  // Counted beforehand, so the check below sees just the box raised by the failed start, whatever
  // was shown on the way to the title.
  const int boxes = f.Game().Modal().ShownCount();
  f.ChooseTitleItem(1, 0);
  EXPECT_EQ(f.Game().Modal().ShownCount(), boxes + 1);  // "... スクリプトファイルが開けません"
  // The failed start must leave the title in place, with its screen alive and no half-opened
  // document.
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  EXPECT_NE(f.Screen<CTitleScreen>(), nullptr);
  EXPECT_EQ(f.Game().Document(), nullptr);
}

TEST(Logos, EachFadesInHoldsAndFadesOutAndAKeyOrClickEndsIt) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  CLogoScreen* logo = f.Screen<CLogoScreen>();
  ASSERT_NE(logo, nullptr);
  f.Frames(2);
  EXPECT_EQ(logo->Counter(), 2);
  // With a counter of 2 out of 4 each colour channel is halved: E0, 80, 40 become 70, 40, 20.
  EXPECT_EQ(f.At(80, 60), 0x704020u) << "half way through the fade-in: half the black";
  f.Frames(3);  // past the four frames of the fade
  EXPECT_EQ(f.At(80, 60), 0xE08040u);
  EXPECT_EQ(f.Game().Cancel(), 0) << "the back action does nothing on the logos";
  f.Click(80, 60);
  // Skipping takes two updates: this one draws black, and the next moves on to logo 1 and already
  // counts 1.
  f.Frames(1);
  EXPECT_EQ(f.At(80, 60), 0u) << "skipped: black";
  f.Frames(1);
  EXPECT_EQ(logo->Logo(), 1);
  EXPECT_EQ(logo->Counter(), 1);
  // A logo lasts kLogoFrames + 1 updates. The second has used one of them, so kLogoFrames more end
  // it.
  f.Frames(CLogoScreen::kLogoFrames);
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE) << "after the last logo, without an opening movie";
}

TEST(Logos, TheSequenceEndsAtTheFirstMissingLogo) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  // The layout holds ロゴ0 and ロゴ1: two logos of 180 frames each, then the title.
  int frames = 0;
  while (f.Game().Mode() == MODE_LOGO && frames < 1000) f.Frames(1), ++frames;
  // The loop also stops at 1000 frames, so the mode is checked first to tell a real end from a
  // logo that hangs.
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  // 2 x (180 + 1) = 362 updates; the missing third logo adds none.
  EXPECT_EQ(frames, 2 * (CLogoScreen::kLogoFrames + 1));  // each logo, and the update that moves on
}

TEST(Title, ItemsByPointerAndKeysAndTheExtrasLayout) {
  ExtrasFixture f;
  ASSERT_TRUE(f.ToTitle());
  // A reference to the state held by the game, not by the screen, so it can still be read after
  // the album has taken the title's place.
  TitleState& t = f.Game().Title();
  // On the title -1 means that no item is lit; the pointer leaving the items brings it back.
  EXPECT_EQ(t.selection, -1);
  f.Key(host::vk::kReturn);
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE) << "Enter with nothing lit does nothing";
  f.Key(host::vk::kDown);
  EXPECT_EQ(t.selection, TITLE_START) << "the first in reading order";
  f.Key(host::vk::kDown);
  EXPECT_EQ(t.selection, TITLE_START2) << "the same row, to the right";
  f.Key(host::vk::kUp);
  f.Key(host::vk::kUp);
  // From the second start item the first Up goes back to the start item, and the second passes the
  // top and wraps.
  EXPECT_EQ(t.selection, TITLE_WEB + 4) << "wrapping to the last (Web4, right of 終了)";
  f.Point(5, 5);
  EXPECT_EQ(t.selection, -1) << "off the items";
  f.RightClick();
  // With the extras closed the right button has nothing to go back from, and it must not open the
  // system menu either.
  EXPECT_FALSE(t.extrasOpen);
  EXPECT_FALSE(f.Game().IsSystemScreenOpen()) << "no menu on the title";
  f.ChooseTitleItem(0, 3);  // おまけ
  EXPECT_TRUE(t.extrasOpen);
  f.Point(15, 75);
  EXPECT_EQ(t.selection, TITLE_BACK);
  f.Key(host::vk::kEscape);
  EXPECT_FALSE(t.extrasOpen) << "the back action closes the extras";
  // The extras stay open across an extra screen and back.
  f.ChooseTitleItem(0, 3);
  // The same place that held the start item now holds the album: an item's meaning depends on the
  // layout on show.
  f.ChooseTitleItem(0, 0);  // アルバム
  ASSERT_NE(f.Screen<CAlbumScreen>(), nullptr);
  // Extra screens run under the title's mode, so the mode alone does not tell which screen is up.
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  // Lets a whole fade pass before the right click that leaves the album.
  f.Frames(FadeFrames + 1);
  f.RightClick();
  EXPECT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>() != nullptr; }));
  EXPECT_TRUE(t.extrasOpen);
}

TEST(Title, ContinueConfigurationAndQuitOpenTheSystemScreens) {
  // Column 0 of the title. Row 3, the extras, opens no system screen and is left to the other
  // tests. Each row gets a fresh game, since the click leaves a screen open.
  for (const auto& [row, screen] : {std::pair{1, SCREEN_LOAD}, std::pair{2, SCREEN_CONFIG}, std::pair{4, SCREEN_QUIT_PROMPT}}) {
    ExtrasFixture f;
    ASSERT_TRUE(f.ToTitle());
    f.ClickCentre(TitleItemRect(0, row));
    EXPECT_EQ(f.Game().OpenScreen(), screen) << row;
    EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  }
}

TEST(Title, WebItemsOpenOnlyWebAndMailAddressesOncePerPress) {
  struct Case {
    const char* target;
    bool opened;
  };
  const Case cases[] = {{"http://example.org/a", true}, {"HTTPS://EXAMPLE.ORG/", true}, {"mailto:desk@example.org", true},
                        {"MailTo:x", true},           {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
                        {"-x", false},                {"", false},                   {"https:", false},
                        {"ftp://example.org", false}};
  for (const Case& c : cases) {
    ExtrasFixture f(std::string("Web,") + c.target + "\r\n");
    ASSERT_TRUE(f.ToTitle());
    f.Point(100, 35);  // Web
    f.Key(host::vk::kReturn);
    // The flag marks a key repeat. Without that check, holding Enter would open the address again
    // at every repeat.
    f.Key(host::vk::kReturn, host::kKeyWasDown);  // held: no second open
    f.Key(host::vk::kReturn, host::kKeyWasDown);
    // Compares the whole list: an accepted address appears exactly once and with its letter case
    // kept, a refused one leaves the list empty.
    EXPECT_EQ(f.fake.urls.opened, c.opened ? std::vector<std::string>{c.target} : std::vector<std::string>{}) << c.target;
    EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  }
  EXPECT_TRUE(host::IsOpenableUrl("hTTp://x"));
  // The scheme is matched without regard to case, but it must stand at the very start, so a
  // leading blank is refused.
  EXPECT_FALSE(host::IsOpenableUrl(" http://x"));
}

TEST(Title, TheLayoutAndTheGreetingFollowTheirRows) {
  // Two layouts whose conditions hold: the later wins; one that does not hold is passed over.
  ExtrasFixture f("共有変数,done,0\r\nタイトル画面,system\\title\\omake.scn,\r\n"
                  "タイトル画面,system\\title\\bg.scn,done == 0\r\nタイトル画面,system\\title\\omake.scn,done\r\n"
                  "タイトルボイス,条件:done == 0,voice\\a.wav\r\nタイトルボイス,,voice\\b.wav,voice\\c.wav\r\n"
                  "タイトルボイス,画像コンプリート,voice\\d.wav\r\nタイトルボイス,何か,voice\\d.wav\r\n");
  ASSERT_TRUE(f.ToTitle());
  // At done = 0 the first two layout rows hold and the third does not. The second wins, and its
  // layout is the one with the start item.
  EXPECT_EQ(f.Screen<CTitleScreen>()->Layout().FindControl(Sj("スタート").c_str()) >= 0, true);
  // Each greeting row has its own bit, here bit 0 for the first row.
  EXPECT_EQ(f.Game().Saves().titleVoiceMask, 1) << "the condition row played once";
  // Entering the title again picks a greeting anew. The first row has been used, so the second
  // sets bit 1 and the mask becomes 3.
  f.Game().SetMode(MODE_TITLE);
  EXPECT_EQ(f.Game().Saves().titleVoiceMask, 1 | 2) << "then the row without a condition, each time";
  f.Game().SetInt("done", 1);
  f.Game().SetMode(MODE_TITLE);
  // With done = 1 the second layout row fails and the third holds, so the layout changes at the
  // next entry to the title.
  EXPECT_GE(f.Screen<CTitleScreen>()->Layout().FindControl(Sj("アルバム").c_str()), 0) << "the later row's layout";
  // Every album row seen: "画像コンプリート" holds, but the row without a condition comes first.
  for (int row = 0; row < 4; ++row) f.SetSeen(LIST_ALBUM, row, 1);
  f.Game().SetMode(MODE_TITLE);
  // Bit 2 stays clear: greetings are taken from the first row that qualifies, whereas layouts are
  // taken from the last.
  EXPECT_EQ(f.Game().Saves().titleVoiceMask, 1 | 2);
}

TEST(Title, TheFadeGoesThroughBlackAndTheDrawnTitleShowsTheLitItem) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  f.Key(host::vk::kReturn);
  ASSERT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>() != nullptr; }));
  // Two frames into the title, while its fade is still running, so the picture is of a half-faded
  // screen.
  f.Frames(2);
  test::ExpectGoldenPng("extras", "title_fading_in", f.Shown(), 160, 120);
  // The fade has to be over first; the lit item is compared at full brightness.
  ASSERT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>()->GetPhase() == CTitleScreen::kChoosing; }));
  f.Point(20, 35);
  // One more frame, so that the item lit by the pointer is drawn before the picture is taken.
  f.Frames(1);
  test::ExpectGoldenPng("extras", "title_lit", f.Shown(), 160, 120);
  f.ChooseTitleItem(0, 3);
  f.Point(20, 55);
  f.Frames(1);
  test::ExpectGoldenPng("extras", "title_extras_lit", f.Shown(), 160, 120);
}

}  // namespace
