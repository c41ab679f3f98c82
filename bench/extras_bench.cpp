// Full redraws of the demo's title while it fades in and of its album while a picture
// cross-fades into its next variant (800 x 600), in ms per frame, beside memcpy of the back
// buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "demo_in_play.h"
#include "platform/engine_globals.h"
#include "screens/album_screen.h"
#include "screens/title_screen.h"

namespace {

// The demo's title two frames into its fade-in.
struct TitleFading : DemoInPlay {
  TitleFading() {
    game->TearDown();
    game->SetMode(MODE_TITLE);
    for (int i = 0; i < 2; ++i) Tick();
  }
};

// The demo's album with the office by day and by night seen, half way through the cross-fade
// from the first to the second.
struct AlbumCrossFade : DemoInPlay {
  AlbumCrossFade() {
    game->TearDown();
    game->SetListSeenFlags(LIST_ALBUM, 0, 0b11);
    game->SetMode(MODE_TITLE);
    game->SetTask(std::make_unique<CAlbumScreen>(*game));
    for (int i = 0; i < FadeFrames + 2; ++i) Tick();
    game->OnKeyDown(host::vk::kReturn, 1, 0);
    for (int i = 0; i < FadeFrames + 2; ++i) Tick();
    game->OnKeyDown(host::vk::kReturn, 1, 0);
    for (int i = 0; i < FadeFrames / 2; ++i) Tick();
  }
};

void Redraw(benchmark::State& state, CGame& g) {
  for (auto _ : state) {
    g.MarkAllDirty();
    g.Render(0, 0);
    benchmark::DoNotOptimize(g.Pixels());
  }
}

void BM_TitleFadeFullRedraw(benchmark::State& state) {
  static TitleFading title;
  auto* t = dynamic_cast<CTitleScreen*>(title.game->Task());
  if (!t || t->GetPhase() != CTitleScreen::kFadeIn) state.SkipWithError("the title is not fading in");
  Redraw(state, *title.game);
}
BENCHMARK(BM_TitleFadeFullRedraw)->Unit(benchmark::kMillisecond);

void BM_AlbumCrossFadeFullRedraw(benchmark::State& state) {
  static AlbumCrossFade album;
  auto* a = dynamic_cast<CAlbumScreen*>(album.game->Task());
  if (!a || a->GetState() != CAlbumScreen::kCrossFade) state.SkipWithError("the album is not cross-fading");
  Redraw(state, *album.game);
}
BENCHMARK(BM_AlbumCrossFadeFullRedraw)->Unit(benchmark::kMillisecond);

void BM_MemcpyBackBuffer(benchmark::State& state) { MemcpyBackBuffer(state); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
