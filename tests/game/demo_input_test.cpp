// The built demo game played on the fake machine through the window's own handlers: clicks
// and keys for the waits, the arrow keys and Enter for the choices, from its first line to its
// end.
#include <gtest/gtest.h>

#include "game/game.h"
#include "host/fake/fake_host.h"
#include "built_demo.h"

namespace {

TEST(DemoInput, PlaysToItsEndWithClicksAndKeys) {
  for (const bool mouse : {true, false}) {
    test::BuiltDemo demo;
    ASSERT_TRUE(demo.Start());
    CGame& game = *demo.game;
    host::FakeHost& fake = demo.fake;
    ASSERT_NE(game.Document(), nullptr);
    EXPECT_EQ(game.ScriptName(), "scenario\\mainScript.adv");
    int ticks = 0, waits = 0, choices = 0;
    int movies = 0;
    // To the end, and through the opening movie that the end of the game plays.
    while ((game.Document() || game.Mode() == MODE_MOVIE) && ticks < 100000) {
      fake.clock.now += 17;
      game.Tick(400, 300);
      ++ticks;
      switch (game.Mode()) {
        case MODE_MOVIE:
          ++movies;
          [[fallthrough]];
        case MODE_CLICK_WAIT:
        case MODE_PAGE_WAIT:
          ++waits;
          if (mouse) game.OnLButtonDown(host::kMouseLeft, 400, 300);
          else game.OnKeyDown(host::vk::kReturn, 1, 0);
          break;
        case MODE_CHOICE:
          if (game.HoveredEntry() == -2) break;  // the window has not looked for the pointer yet
          ++choices;
          game.OnKeyDown(host::vk::kDown, 1, 0);  // the first option
          game.OnKeyDown(host::vk::kReturn, 1, 0);
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(game.Document(), nullptr) << "line " << game.CurrentLine() << ", mode " << game.Mode();
    EXPECT_EQ(game.Mode(), MODE_TITLE);
    EXPECT_GE(choices, 2) << mouse;  // the client's and the warehouse's
    EXPECT_EQ(movies, 2) << mouse;   // the clip, and the opening movie at the end
    EXPECT_GT(waits, 10) << mouse;
    game.Shutdown();
  }
}

}  // namespace
