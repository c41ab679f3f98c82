// A full redraw of the demo's open save screen (five used slots, the chosen one's thumbnail and
// message lines, the fields of every row), in ms per frame, beside memcpy of the back buffer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/game.h"
#include "host/fake/fake_host.h"

namespace {

namespace fs = std::filesystem;

struct SaveScreenOpen {
  SaveScreenOpen() {
    char pattern[] = "/tmp/kov-bench-screens-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    dir = pattern;
    fs::copy(KOV_DEMO_DIR, dir, fs::copy_options::recursive);
    fs::current_path(dir);
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(800, 600) || !game->Initialize()) std::abort();
    Ticks(600, [&] { return game->Mode() == MODE_CLICK_WAIT; });
    game->OpenSystemScreen(SCREEN_SAVE);
    for (int slot = 0; slot < 5; ++slot)
      if (!game->SaveGame(slot)) std::abort();
    Ticks(60, [] { return false; });
  }
  ~SaveScreenOpen() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  template <class Done>
  void Ticks(int n, Done done) {
    for (int i = 0; i < n && !done(); ++i) {
      fake.clock.now += 17;
      game->Tick(100, 100);
    }
  }
  fs::path dir;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

SaveScreenOpen& Screen() {
  static SaveScreenOpen screen;
  return screen;
}

void BM_SaveScreenFullRedraw(benchmark::State& state) {
  CGame& g = *Screen().game;
  if (g.OpenScreen() != SCREEN_SAVE || g.Saves().slots.empty() || !g.Saves().slots[0].used)
    state.SkipWithError("the save screen is not open with its slots");
  for (auto _ : state) {
    g.MarkAllDirty();
    g.Render(100, 100);
    benchmark::DoNotOptimize(g.Pixels());
  }
}
BENCHMARK(BM_SaveScreenFullRedraw)->Unit(benchmark::kMillisecond);

// The physical reference: copying the 800 x 600 back buffer once.
void BM_MemcpyBackBuffer(benchmark::State& state) {
  std::vector<std::uint32_t> from(800 * 600, 0x12345678u), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
