// The built demo game in a temporary folder, with a game object over a fake machine.
#pragma once

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "game/name_dialog.h"
#include "host/fake/fake_host.h"
#include "test_support.h"

namespace test {

struct BuiltDemo {
  BuiltDemo() {
    std::filesystem::copy(KOV_DEMO_DIR, folder.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    game = std::make_unique<CGame>(fake.host);
  }
  // Settings, an 800 x 600 window and the first idle call, as the program starts; the hero's
  // names, asked for as the game starts, are taken as offered (Enter).
  bool Start() {
    fake.events.onIdleWait = [this] {
      if (dynamic_cast<const CFullNameDialog*>(game->Modal().Top()))
        fake.events.Push([](host::IWindowEvents& t) { t.OnKeyDown(host::vk::kReturn, 1, 0); });
    };
    const bool started = game->LoadSettings() && fake.window.Create(800, 600) && game->Initialize();
    fake.events.onIdleWait = nullptr;
    return started;
  }

  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

}  // namespace test
