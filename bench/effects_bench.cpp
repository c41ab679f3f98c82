// The screen effects at 800 x 600 over seven full-screen layers, in ms per frame beside memcpy of
// the back buffer: one frame half way through each effect of a family (fades and wipes, filters
// and blurs, distortions of every layer, the weather at its highest level), and the date change's
// wipe. Each effect runs with the AVX2 and AVX-512BW loops (the distortions also with the plain
// ones); the label says the set and, for the effects drawn as textured triangles, the figure
// before those were vectorised.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/loop_sets.h"
#include "game/game.h"
#include "host/fake/fake_fonts.h"
#include "host/random.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "platform/pixel_loops.h"
#include "tools/png_writer.h"

namespace {

constexpr int kW = 800, kH = 600;

void WriteNoise(const std::filesystem::path& path, int w, int h, unsigned seed, double alpha) {
  std::mt19937 rng(seed);
  std::vector<RgbaF> px(static_cast<std::size_t>(w) * h);
  for (RgbaF& p : px) p = {(rng() & 255) / 255.0, (rng() & 255) / 255.0, (rng() & 255) / 255.0, alpha};
  WriteRgbaPng(path, w, h, px);
}

// Seven layers of noise, the upper six half transparent, in a folder of their own.
struct EffectScene {
  EffectScene() : game((machine.fonts = &faces, machine)) {
    char pattern[] = "/tmp/kov-effects-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    SetBaseFolder(GetRootFolder());
    ScreenWidth = kW;
    ScreenHeight = kH;
    LayerCount = 7;
    game.CreateBackBuffer(kW, kH);
    game.SetSimd(true);  // as the game runs where the processor has SSE2
    game.InitializeLayers();
    std::filesystem::create_directories("system/particle");
    std::filesystem::create_directories("system/window");
    WriteNoise("system/particle/snow.png", 32, 32, 99, 0.8);
    WriteNoise("system/particle/sakura.png", 256, 256, 98, 0.8);
    for (int i = 0; i < 7; ++i) {
      WriteNoise("p" + std::to_string(i) + ".png", kW, kH, static_cast<unsigned>(i + 1), 1.0);
      game.LoadLayerImage("p" + std::to_string(i) + ".png", "", i, 0, 0, 0, 0, 1.0f, 0, 0, false, "", 0);
    }
    for (int i = 1; i < 7; ++i) game.SetLayerAlpha(i, 160);
    for (const char* name : {"window", "menu", "message", "date", "click"})
      std::ofstream(std::string("system/window/") + name + ".scn", std::ios::binary) << "";
    game.CreateMessageWindow();
    host::SeedRandom(1);
  }
  ~EffectScene() {
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Frame() {
    game.Update(0, 0, 0);
    game.StepScreenEffect(1);
    game.MarkAllDirty();
    game.Render(0, 0);
    game.ClearDirty();
  }
  host::FakeFontFaces faces;
  host::Host machine;
  CGame game;
  std::filesystem::path folder, previous;
};

void BM_MemcpyBackBuffer(benchmark::State& state) {
  std::vector<std::uint32_t> a(kW * kH, 1), b(kW * kH);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMillisecond);

void BM_SevenLayersWithoutEffect(benchmark::State& state) {
  EffectScene s;
  for (auto _ : state) s.Frame();
}
BENCHMARK(BM_SevenLayersWithoutEffect)->Unit(benchmark::kMillisecond);

// The frame's cost before the textured rows were vectorised (800 x 600, seven layers, SSE2 loops,
// a loaded machine), printed beside today's figure.
const char* Before(int effect) {
  switch (effect) {
    case EFFECT_WIPE_SCALE_DOWN: return "before ~7 ms";
    case EFFECT_RASTER: return "before 14-17 ms";
    case EFFECT_HAZE: return "before 22 ms";
    case EFFECT_ROTATE_LEFT: return "before 6-11 ms";
    case EFFECT_WARP_LEFT: return "before 40-55 ms";
    default: return "";
  }
}

void RunEffect(benchmark::State& state, int place = -1) {
  EffectScene s;
  const int effect = static_cast<int>(state.range(0));
  const PixelLoops* set = LoopSet(state.range(1));
  if (!set) {
    state.SkipWithError("not on this processor");
    return;
  }
  s.game.SetLoops(*set);
  // The effect half way in: a 100-frame transition 50 frames along.
  s.game.StartTransition(true, effect, 100, place, 0x00402010, 2);
  s.game.UpdateWait(50, 0, 0);
  s.Frame();
  for (auto _ : state) s.Frame();
  std::string label = std::string(place == -1 ? "7-layer frame, " : "background, ") + set->name + ", effect " +
                      std::to_string(effect);
  if (place == -1 && *Before(effect)) label += std::string(", ") + Before(effect);
  state.SetLabel(label);
}

// The game's own sets: AVX2 (the goal's figure) and AVX-512BW where the processor has them.
void BM_FadesAndWipes(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_FadesAndWipes)
    ->ArgsProduct({{EFFECT_FADE, EFFECT_WIPE_SCROLL_UP, EFFECT_WIPE_BLIND_LEFT, EFFECT_WIPE_SCALE_DOWN, EFFECT_WIPE_SPOT}, {2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_Filters(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_Filters)
    ->ArgsProduct({{EFFECT_MOSAIC, EFFECT_BLUR, EFFECT_BLUR_ZOOM, EFFECT_BLUR_HORZ, EFFECT_FLASH, EFFECT_NEGATIVE}, {2, 3}})
    ->Unit(benchmark::kMillisecond);

// The distortions of every layer, also with the plain loops as the reference.
void BM_DistortionsOfSevenLayers(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_DistortionsOfSevenLayers)
    ->ArgsProduct({{EFFECT_RASTER, EFFECT_HAZE, EFFECT_VIBRATION_RAND, EFFECT_ROTATE_LEFT, EFFECT_WARP_LEFT}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The same on the background alone (PLACE 0), the usual use of a distortion.
void BM_DistortionsOfTheBackground(benchmark::State& state) { RunEffect(state, 0); }
BENCHMARK(BM_DistortionsOfTheBackground)
    ->ArgsProduct({{EFFECT_RASTER, EFFECT_HAZE, EFFECT_ROTATE_LEFT, EFFECT_WARP_LEFT}, {2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_ParticlesAtHigh(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_ParticlesAtHigh)
    ->ArgsProduct({{EFFECT_RIPPLE, EFFECT_RAIN, EFFECT_SNOW, EFFECT_SAKURA}, {2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_DateWipe(benchmark::State& state) {
  EffectScene s;
  CScreenTask* task = s.game.ShowDateScreen("p0.png");
  task->Update(30, 0, 0);  // half way open
  for (auto _ : state) {
    s.game.MarkAllDirty();
    s.game.Render(0, 0);
    s.game.ClearDirty();
  }
}
BENCHMARK(BM_DateWipe)->Unit(benchmark::kMillisecond);

}  // namespace
