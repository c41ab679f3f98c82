// The render pass at 800 x 600 with seven layers, in ms per frame beside memcpy of the back
// buffer: a frame in which nothing changes, a frame that types one character of the message
// (with 320 on the page),
// a full redraw while the background cross-fades under six half-transparent full-screen
// layers, and a full redraw of the riddle over the layers with an answer being spelt.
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
#include "host/fake/fake_fonts.h"
#include "platform/pixel_loops.h"
#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/font_faces.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/riddle_screen.h"
#include "screens/system_call_screens.h"

namespace {

constexpr int kW = 800, kH = 600;


// A 24-bit BMP of noise.
void WriteBmp(const std::string& path, unsigned seed) {
  std::mt19937 rng(seed);
  const int stride = (kW * 3 + 3) & ~3;
  std::string out(54 + static_cast<std::size_t>(stride) * kH, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kW);
  put32(22, kH);
  out[26] = 1;
  out[28] = 24;
  for (std::size_t i = 54; i < out.size(); ++i) out[i] = static_cast<char>(rng());
  std::ofstream(path, std::ios::binary) << out;
}

struct Scene {
  explicit Scene(bool simd) : game((machine.fonts = &faces, machine)) {
    char pattern[] = "/tmp/kov-render-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    SetBaseFolder(GetRootFolder());
    ScreenWidth = kW;
    ScreenHeight = kH;
    LayerCount = 7;
    game.CreateBackBuffer(kW, kH);
    game.SetSimd(simd);
    game.InitializeLayers();
    for (int i = 0; i < 8; ++i) WriteBmp("p" + std::to_string(i) + ".bmp", static_cast<unsigned>(i + 1));
    for (int i = 0; i < 7; ++i) Show("p" + std::to_string(i) + ".bmp", i, 0);
    for (int i = 1; i < 7; ++i) game.SetLayerAlpha(i, 160);
    // A message window with its text box across the bottom of the screen.
    std::filesystem::create_directories("system/window");
    std::ofstream("system/window/window.scn", std::ios::binary)
        << "CONTROL\r\n NAME " << "テキスト"_sj << "\r\n POS 40 460 760 590\r\nCONTROL END\r\n";
    for (const char* name : {"menu", "message", "date", "click"})
      std::ofstream(std::string("system/window/") + name + ".scn", std::ios::binary) << "";
    game.CreateMessageWindow();
  }
  ~Scene() {
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // The riddle over the layers, its answer six characters long and its cursor on the grid.
  void OpenRiddle() {
    std::filesystem::create_directories("system/riddle");
    std::filesystem::copy_file("p7.bmp", "system/riddle/bg.bmp");
    std::filesystem::copy_file("p6.bmp", "system/riddle/lit.bmp");
    std::ofstream("system/riddle/bg.scn", std::ios::binary)
        << "BG bg.bmp\r\nSIZE 800 600\r\nCONTROL\r\nNAME " << "文字"_sj << "\r\nPOS 128 220 672 440\r\nCONTROL END\r\n"
        << "CONTROL\r\nNAME " << "決定"_sj << "\r\nPOS 562 460 672 500\r\nIMAGE lit.bmp\r\nSRC 562 460\r\nCONTROL END\r\n"
        << "CONTROL\r\nNAME " << "入力0"_sj << "\r\nPOS 140 128 660 156\r\nCONTROL END\r\n"
        << "CONTROL\r\nNAME " << "入力1"_sj << "\r\nPOS 140 168 660 196\r\nCONTROL END\r\n";
    game.SetTask(CreateRiddleScreen(game));
    CScreenTask* riddle = game.Task();
    for (int i = 0; i < 6; ++i) {
      riddle->OnKeyDown(i % 2 ? 0x27 : 0x28, 1, 0);  // Right and Down in turn
      riddle->Update(1, 0, 0);
      riddle->OnKeyDown(0x0D, 1, 0);
      riddle->Update(1, 0, 0);
    }
  }
  void Show(const std::string& src, int layer, int effect) {
    game.LoadLayerImage(src, "", layer, effect, effect ? 1000000 : 0, 0, 0, 1.0f, 0, 0, true, "", 0);
  }
  // The layers' share of one tick, then the frame.
  void Frame() {
    game.InvalidateLayers();
    game.StepLayerTransitions(1);
    game.AnimateLayers(1);
    game.Render(0, 0);
    game.ClearDirty();
  }
  host::FakeFontFaces faces;  // fixed shapes, so the figures do not depend on a font
  host::Host machine;
  CGame game;
  std::filesystem::path folder, previous;
};

void Label(benchmark::State& state) { state.SetLabel(state.range(0) ? SimdPixelLoops().name : "plain"); }

void BM_MemcpyBackBuffer(benchmark::State& state) {
  std::vector<std::uint32_t> a(kW * kH, 1), b(kW * kH);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMillisecond);

void BM_FrameThatChangesNothing(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  s.Frame();
  for (auto _ : state) s.Frame();
  Label(state);
}
BENCHMARK(BM_FrameThatChangesNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Types one character onto a page that holds 320 already (ten lines of 30 and one of 20, in a
// text box that takes fifteen): the ten characters that fill the eleventh line, then the page is
// cleared and filled again outside the measured frames. (A character that breaks the line marks
// the whole screen, a full redraw: not measured here.)
void BM_FrameThatTypesOneCharacter(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  std::ofstream("system/window/window.scn", std::ios::binary)
      << "CONTROL\r\n NAME " << "テキスト"_sj << "\r\n POS 40 40 760 590\r\nCONTROL END\r\n";
  s.game.CreateMessageWindow();
  const std::string text = "霧ヶ丘の坂の上にある古い事務所で探偵は窓の外を眺めていた。"_sj;
  constexpr int kOnPage = 320, kTypedPerPage = 10;
  std::size_t at = 0;
  auto type = [&] {
    s.game.AddText(text.substr(at, 2).c_str(), 100, 0xFFFFFFFFu, "");
    at = (at + 2) % text.size();
  };
  auto fill = [&] {
    s.game.ClearMessage(false);
    for (int i = 0; i < kOnPage; ++i) type();
    s.game.MarkAllDirty();
    s.Frame();
  };
  fill();
  int typed = 0;
  for (auto _ : state) {
    if (typed == kTypedPerPage) {
      state.PauseTiming();
      fill();
      typed = 0;
      state.ResumeTiming();
    }
    type();
    ++typed;
    s.Frame();
  }
  Label(state);
}
BENCHMARK(BM_FrameThatTypesOneCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The scene with the pixel loops the argument names (0 plain, 1 SSE2, 2 AVX2, 3 AVX-512BW), its
// label the figure's name and the set's; false (the benchmark skipped) where the processor lacks
// the set.
bool UseLoopSet(benchmark::State& state, Scene& s, const char* figure) {
  const PixelLoops* set = LoopSet(state.range(0));
  if (!set) {
    state.SkipWithError("not on this processor");
    return false;
  }
  s.game.SetLoops(*set);
  state.SetLabel(std::string(figure) + ", " + set->name);
  return true;
}

void BM_SevenLayersDuringCrossFade(benchmark::State& state) {
  Scene s(false);
  if (!UseLoopSet(state, s, "cross-fade frame (goal <= 1.5 ms)")) return;
  s.Show("p7.bmp", 0, LAYER_FADE);
  s.game.StepLayerTransitions(500000);  // half way
  for (auto _ : state) s.Frame();       // the fade marks both pictures, the full screen
}
BENCHMARK(BM_SevenLayersDuringCrossFade)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The game's full redraw of its seven layers (an opaque background, six at alpha 160) with the
// message window: the render pass's own road to the blend loops.
void BM_SevenLayersFullRedraw(benchmark::State& state) {
  Scene s(false);
  if (!UseLoopSet(state, s, "7-layer render pass")) return;
  for (auto _ : state) {
    s.game.MarkAllDirty();
    s.Frame();
  }
}
BENCHMARK(BM_SevenLayersFullRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_RiddleFullRedraw(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  s.OpenRiddle();
  for (auto _ : state) {
    s.game.MarkAllDirty();
    s.Frame();
  }
  Label(state);
}
BENCHMARK(BM_RiddleFullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
