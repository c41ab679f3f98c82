// The way into a new game as a player takes it on the fake machine: each logo and the opening
// movie skipped with a key, the title's "スタート" clicked once the title is up, the hero's names taken as offered
// (Enter in the name dialog). Shared by the tests and benchmarks that play the built demo.
#pragma once

#include "game/game.h"
#include "game/name_dialog.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "screens/title_screen.h"

namespace test {

// Plays frames until the new game's script runs; false when it never does.
inline bool PassLogosAndTitle(CGame& game, host::FakeHost& fake, int maxFrames = 3000) {
  auto saved = fake.events.onIdleWait;
  fake.events.onIdleWait = [&] {
    if (dynamic_cast<const CFullNameDialog*>(game.Modal().Top()))
      fake.events.Push([](host::IWindowEvents& t) { t.OnKeyDown(host::vk::kReturn, 1, 0); });
  };
  for (int i = 0; i < maxFrames && !game.Document(); ++i) {
    if (game.Mode() == MODE_LOGO || game.Mode() == MODE_MOVIE) {
      game.OnKeyDown(host::vk::kReturn, 1, 0);
    } else if (auto* title = dynamic_cast<CTitleScreen*>(game.Task());
               title && title->GetPhase() == CTitleScreen::kChoosing && game.Title().selection != TITLE_START) {
      const Rect r = title->Layout().GetNamedControlRect("スタート"_sj);
      const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      game.OnMouseMove(0, x, y);
      game.OnLButtonDown(host::kMouseLeft, x, y);
    }
    fake.clock.now += 17;
    game.Tick(0, 0);
  }
  fake.events.onIdleWait = saved;
  return game.Document() != nullptr;
}

}  // namespace test
