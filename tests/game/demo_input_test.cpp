// The built demo game played on the fake machine through the window's own handlers: clicks
// and keys for the waits, the arrow keys and Enter for the choices and the town map (the keys
// walk the pointer down onto the harbour), from its first line to its end.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "built_demo.h"
#include "demo_map.h"
#include "demo_puzzles.h"

namespace {

std::string PageText(const CGame& game) {
  std::string text;
  for (const MessageLine& line : game.Message().lines)
    for (const TextRun& run : line) text += run.text;
  return text;
}

TEST(DemoInput, PlaysToItsEndWithClicksAndKeys) {
  for (const bool mouse : {true, false}) {
    test::BuiltDemo demo;
    ASSERT_TRUE(demo.Start());
    CGame& game = *demo.game;
    host::FakeHost& fake = demo.fake;
    ASSERT_NE(game.Document(), nullptr);
    EXPECT_EQ(game.ScriptName(), "scenario\\mainScript.adv");
    // The names offered as the game started: the settings' keywords.
    EXPECT_EQ(game.Hero(), (HeroNames{"神谷"_sj, "誠"_sj}));
    bool heroSpoke = false;  // his given name in the window, his family name in the text
    int ticks = 0, waits = 0, choices = 0;
    std::set<int> mapTimes;  // each entry of the map comes half an hour later
    bool phoned = false;
    int movies = 0;
    int investigated = 0;  // ticks in the warehouse's command select
    // To the end, through the map (no script runs there): the game's end leads to the title.
    while ((game.Document() || game.Mode() == MODE_MAP || game.Mode() == MODE_MOVIE) && ticks < 100000) {
      fake.clock.now += 17;
      fake.audio.Pull(750);  // the sound device plays what 17 ms take
      // The mouse stays on the police box; the keys move the pointer; the warehouse's command
      // select glides it onto what it offers, and the mouse clicks there.
      const bool investigating = game.Task() && std::string_view(game.Task()->GetName()) == "IconSelect";
      if (mouse && !investigating) fake.window.cursorX = 400, fake.window.cursorY = 300;
      game.Tick(fake.window.cursorX, fake.window.cursorY);
      ++ticks;
      if (test::MapScreenOf(game)) mapTimes.insert(game.GameDate().hour * 60 + game.GameDate().minute);
      phoned = phoned || game.HasVariable("phone");
      switch (game.Mode()) {
        case MODE_MOVIE:
          ++movies;
          [[fallthrough]];
        case MODE_CLICK_WAIT:
        case MODE_PAGE_WAIT:
          ++waits;
          heroSpoke |= game.Message().speaker == "誠"_sj && PageText(game).find("神谷探偵事務所"_sj) != std::string::npos;
          if (mouse) game.OnLButtonDown(host::kMouseLeft, 400, 300);
          else game.OnKeyDown(host::vk::kReturn, 1, 0);
          break;
        case MODE_CHOICE:
          if (game.HoveredEntry() == -2) break;  // the window has not looked for the pointer yet
          ++choices;
          // The first option, whichever the pointer lit (the command select glides it about).
          for (int n = 0; n < 10 && (n == 0 || game.HoveredEntry() != 0); ++n) game.OnKeyDown(host::vk::kDown, 1, 0);
          game.OnKeyDown(host::vk::kReturn, 1, 0);
          break;
        case MODE_MAP:
          if (mouse) {
            game.OnLButtonDown(host::kMouseLeft, 400, 300);
          } else {
            game.OnKeyDown(host::vk::kDown, 1, 0);
            game.OnKeyDown(host::vk::kReturn, 1, 0);
          }
          break;
        default:
          if (!investigating) {
            test::PlayPuzzleStep(game, !mouse);
            break;
          }
          ++investigated;
          if (mouse) game.OnLButtonDown(host::kMouseLeft, fake.window.cursorX, fake.window.cursorY);
          else game.OnKeyDown(host::vk::kReturn, 1, 0);
          break;
      }
    }
    EXPECT_EQ(game.Document(), nullptr) << game.ScriptName() << " line " << game.CurrentLine() << ", mode "
                                        << game.Mode() << ", task " << (game.Task() ? game.Task()->GetName() : "none")
                                        << (mouse ? ", mouse" : ", keys");
    EXPECT_EQ(game.Mode(), MODE_TITLE);
    EXPECT_GE(choices, 2) << mouse;  // the client's and the warehouse's
    EXPECT_EQ(movies, 1) << mouse;   // the clip (the opening movie follows the logos)
    EXPECT_GT(waits, 10) << mouse;
    EXPECT_EQ(mapTimes, (std::set<int>{17 * 60, 17 * 60 + 30, 18 * 60, 18 * 60 + 30})) << mouse;  // and the telephone
    EXPECT_TRUE(phoned) << mouse;
    EXPECT_TRUE(heroSpoke) << mouse;
    EXPECT_GT(investigated, 0) << mouse;
    game.Shutdown();
  }
}

}  // namespace
