// A numbered save with its thumbnail (sized by the demo's save screen), of the demo in the
// middle of its first scene, in ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/game.h"
#include "host/fake/fake_host.h"

namespace {

namespace fs = std::filesystem;

struct DemoInPlay {
  DemoInPlay() {
    char pattern[] = "/tmp/kov-bench-save-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    dir = pattern;
    fs::copy(KOV_DEMO_DIR, dir, fs::copy_options::recursive);
    fs::current_path(dir);
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(800, 600) || !game->Initialize()) std::abort();
    for (int i = 0; i < 600 && game->Mode() != MODE_CLICK_WAIT; ++i) {
      fake.clock.now += 17;
      game->Tick(0, 0);
    }
  }
  ~DemoInPlay() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

void BM_NumberedSaveWithThumbnail(benchmark::State& state) {
  static DemoInPlay demo;
  for (auto _ : state) {
    if (!demo.game->SaveGame(0)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_NumberedSaveWithThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
