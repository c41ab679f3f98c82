// A hover frame of the demo's backlog: the pointer moves onto another row, which redraws the
// whole screen (the layout, five rows of three lines of text with their names and voice marks,
// the chosen row, the scroll bar), in ms per frame, beside memcpy of the back buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "demo_in_play.h"
#include "host/cp932.h"

namespace {

struct BacklogOpen : DemoInPlay {
  BacklogOpen() {
    const std::string line = cp932::FromUtf8("梅雨の夜、霧ヶ丘の坂の上にある古い事務所には、雨の音が");
    for (int i = 0; i < 30; ++i) {
      MessageLines lines;
      for (int l = 0; l < 3; ++l)
        for (std::size_t c = 0; c + 1 < line.size(); c += 2) lines[static_cast<std::size_t>(l)].push_back({line.substr(c, 2), "", 100, 0});
      game->Backlog().pages.emplace_back(0, cp932::FromUtf8("依頼人"), i % 2 ? "voice\\greeting.ssd" : "", lines);
    }
    game->OpenSystemScreen(SCREEN_LOG);
    for (int i = 0; i < 10; ++i) Tick(400, 100);
  }
};

BacklogOpen& Screen() {
  static BacklogOpen screen;
  return screen;
}

void BM_BacklogHoverFrame(benchmark::State& state) {
  CGame& g = *Screen().game;
  if (g.OpenScreen() != SCREEN_LOG || !g.LogLayout() || g.Backlog().visible != 5)
    state.SkipWithError("the demo's backlog is not open with its five rows");
  // Rows of 106 pixels from y = 40: the pointer goes between rows 1 and 3.
  int y = 200;
  for (auto _ : state) {
    y = y == 200 ? 410 : 200;
    g.OnMouseMove(0, 400, y);
    g.Render(400, y);
    g.ClearDirty();
    benchmark::DoNotOptimize(g.Pixels());
  }
}
BENCHMARK(BM_BacklogHoverFrame)->Unit(benchmark::kMillisecond);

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
