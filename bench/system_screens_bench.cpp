// A full redraw of the demo's open save screen (five used slots, the chosen one's thumbnail and
// message lines, the fields of every row), in ms per frame, beside memcpy of the back buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "demo_in_play.h"

namespace {

// The demo's save screen open over its first click wait, with five used slots.
struct SaveScreenOpen : DemoInPlay {
  SaveScreenOpen() {
    game->OpenSystemScreen(SCREEN_SAVE);
    for (int slot = 0; slot < 5; ++slot)
      if (!game->SaveGame(slot)) std::abort();
    for (int i = 0; i < 60; ++i) Tick(100, 100);
  }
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

void BM_MemcpyBackBuffer(benchmark::State& state) { MemcpyBackBuffer(state); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
