// The built demo game in a temporary folder, with a game object over a fake machine.
#pragma once

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "game/name_dialog.h"
#include "host/fake/fake_host.h"
#include "test_support.h"
#include "title_passage.h"

namespace test {

struct BuiltDemo {
  BuiltDemo() {
    std::filesystem::copy(KOV_DEMO_DIR, folder.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    game = std::make_unique<CGame>(fake.host);
  }
  // Settings, an 800 x 600 window and the first idle call, as the program starts; then the
  // logos skipped and a new game started from the title, the hero's names taken as offered
  // (Enter): the scenario runs.
  bool Start() {
    const bool started = game->LoadSettings() && fake.window.Create(800, 600) && game->Initialize();
    return started && PassLogosAndTitle(*game, fake);
  }

  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

}  // namespace test
