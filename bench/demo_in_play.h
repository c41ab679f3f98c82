// The built demo in a temporary folder, started on the fake machine at 800 x 600 and played to
// its first click wait, for the benchmarks that measure the game as a player has it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/game.h"
#include "host/fake/fake_host.h"
#include "tests/title_passage.h"

struct DemoInPlay {
  DemoInPlay() {
    char pattern[] = "/tmp/kov-bench-demo-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    dir = pattern;
    std::filesystem::copy(KOV_DEMO_DIR, dir, std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir);
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(800, 600) || !game->Initialize()) std::abort();
    if (!test::PassLogosAndTitle(*game, fake)) std::abort();
    for (int i = 0; i < 600 && game->Mode() != MODE_CLICK_WAIT; ++i) Tick();
  }
  ~DemoInPlay() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // One frame of the real tick, the pointer at (x, y).
  void Tick(int x = 0, int y = 0) {
    fake.clock.now += 17;
    game->Tick(x, y);
  }
  std::filesystem::path dir;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};
