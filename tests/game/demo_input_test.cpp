// The built demo game played on the fake machine through the window's own handlers: clicks
// and keys for the waits, the arrow keys and Enter for the choices, from its first line to its
// end.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "host/fake/fake_host.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoInput, PlaysToItsEndWithClicksAndKeys) {
  for (const bool mouse : {true, false}) {
    test::TempGameFolder folder;
    fs::copy(KOV_DEMO_DIR, folder.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    host::FakeHost fake;
    CGame game(fake.host);
    ASSERT_TRUE(game.LoadSettings());
    ASSERT_TRUE(fake.window.Create(800, 600));
    ASSERT_TRUE(game.Initialize());
    ASSERT_NE(game.Document(), nullptr);
    EXPECT_EQ(game.ScriptName(), "scenario\\mainScript.adv");
    int ticks = 0, waits = 0, choices = 0;
    while (game.Document() && ticks < 100000) {
      fake.clock.now += 17;
      game.Tick(400, 300);
      ++ticks;
      switch (game.Mode()) {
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
    EXPECT_GT(waits, 10) << mouse;
    game.Shutdown();
  }
}

}  // namespace
