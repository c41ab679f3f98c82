// A numbered save with its thumbnail (sized by the demo's save screen), of the demo in the
// middle of its first scene, in ms.
#include <benchmark/benchmark.h>

#include "demo_in_play.h"

namespace {

void BM_NumberedSaveWithThumbnail(benchmark::State& state) {
  static DemoInPlay demo;
  for (auto _ : state) {
    if (!demo.game->SaveGame(0)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_NumberedSaveWithThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
