// The screen effects at 800 x 600 over seven full-screen layers, in ms per frame beside memcpy of
// the back buffer: one frame half way through each effect of a family (fades and wipes, filters
// and blurs, distortions of every layer, the weather at its highest level), and the date change's
// wipe. The pixel loops are the game's (SSE2 where the processor has it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/fake/fake_fonts.h"
#include "host/random.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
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
  // The effect half way in: a 100-frame transition 50 frames along.
  void Start(int effect) {
    game.StartTransition(true, effect, 100, -1, 0x00402010, 2);
    game.UpdateWait(50, 0, 0);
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

void RunEffect(benchmark::State& state) {
  EffectScene s;
  const int effect = static_cast<int>(state.range(0));
  s.Start(effect);
  s.Frame();
  for (auto _ : state) s.Frame();
  state.SetLabel("effect " + std::to_string(effect));
}

void BM_FadesAndWipes(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_FadesAndWipes)
    ->Arg(EFFECT_FADE)->Arg(EFFECT_WIPE_SCROLL_UP)->Arg(EFFECT_WIPE_BLIND_LEFT)->Arg(EFFECT_WIPE_SCALE_DOWN)
    ->Arg(EFFECT_WIPE_SPOT)->Unit(benchmark::kMillisecond);

void BM_Filters(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_Filters)
    ->Arg(EFFECT_MOSAIC)->Arg(EFFECT_BLUR)->Arg(EFFECT_BLUR_ZOOM)->Arg(EFFECT_BLUR_HORZ)->Arg(EFFECT_FLASH)
    ->Arg(EFFECT_NEGATIVE)->Unit(benchmark::kMillisecond);

void BM_DistortionsOfSevenLayers(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_DistortionsOfSevenLayers)
    ->Arg(EFFECT_RASTER)->Arg(EFFECT_HAZE)->Arg(EFFECT_VIBRATION_RAND)->Arg(EFFECT_ROTATE_LEFT)->Arg(EFFECT_WARP_LEFT)
    ->Unit(benchmark::kMillisecond);

// The same on the background alone (PLACE 0), the usual use of a distortion.
void BM_DistortionsOfTheBackground(benchmark::State& state) {
  EffectScene s;
  const int effect = static_cast<int>(state.range(0));
  s.game.StartTransition(true, effect, 100, 0, 0, 2);
  s.game.UpdateWait(50, 0, 0);
  s.Frame();
  for (auto _ : state) s.Frame();
  state.SetLabel("effect " + std::to_string(effect));
}
BENCHMARK(BM_DistortionsOfTheBackground)
    ->Arg(EFFECT_RASTER)->Arg(EFFECT_HAZE)->Arg(EFFECT_ROTATE_LEFT)->Arg(EFFECT_WARP_LEFT)->Unit(benchmark::kMillisecond);

void BM_ParticlesAtHigh(benchmark::State& state) { RunEffect(state); }
BENCHMARK(BM_ParticlesAtHigh)
    ->Arg(EFFECT_RIPPLE)->Arg(EFFECT_RAIN)->Arg(EFFECT_SNOW)->Arg(EFFECT_SAKURA)->Unit(benchmark::kMillisecond);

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
