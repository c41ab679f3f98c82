// Blits, blends, flat rectangles and textured triangles on an 800 x 600 back buffer, each in ns
// per pixel beside memcpy of the same bytes; and a frame of seven full-screen alpha layers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/display.h"
#include "platform/engine_globals.h"
#include "platform/image32.h"

namespace {

constexpr int kW = 800, kH = 600;

struct Screen {
  Screen(bool simd) : display(machine) {
    ScreenWidth = kW;
    ScreenHeight = kH;
    display.CreateBackBuffer(kW, kH);
    display.SetSimd(simd);
  }
  host::Host machine;
  CDisplay display;
};

DecodedImage Noise(bool opaque, unsigned seed) {
  std::mt19937 rng(seed);
  DecodedImage d;
  d.width = kW;
  d.height = kH;
  d.pixels.resize(static_cast<std::size_t>(kW) * kH);
  for (auto& p : d.pixels) p = opaque ? (rng() | 0xFF000000u) : rng();
  return d;
}

CImage32 Picture(CDisplay* owner, bool opaque, unsigned seed) { return CImage32(owner, Noise(opaque, seed)); }

void PerPixel(benchmark::State& state) {
  state.counters["ns/px"] = benchmark::Counter(static_cast<double>(state.iterations()) * kW * kH,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint32_t> a(kW * kH, 1), b(kW * kH);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
  PerPixel(state);
}
BENCHMARK(BM_Memcpy);

void BM_OpaqueBlit(benchmark::State& state) {
  Screen s(true);
  CImage32 img = Picture(&s.display, true, 1);
  for (auto _ : state) {
    img.Blit(0, 0, kW, kH, 0, 0, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_OpaqueBlit);

void BM_AlphaBlit(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  CImage32 img = Picture(&s.display, false, 2);
  for (auto _ : state) {
    img.Blit(0, 0, kW, kH, 0, 0, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
  state.SetLabel(state.range(0) ? "sse2" : "plain");
}
BENCHMARK(BM_AlphaBlit)->Arg(0)->Arg(1);

void BM_FillRect(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  for (auto _ : state) {
    s.display.FillRect(0, 0, kW, kH, 0x80204060);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
  state.SetLabel(state.range(0) ? "sse2" : "plain");
}
BENCHMARK(BM_FillRect)->Arg(0)->Arg(1);

void BM_GradientQuad(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  for (auto _ : state) {
    s.display.DrawGradientQuad(0, 0, kW, kH, 0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
  state.SetLabel(state.range(0) ? "sse2" : "plain");
}
BENCHMARK(BM_GradientQuad)->Arg(0)->Arg(1);

// A tinted full-screen draw: two textured triangles covering every pixel.
void BM_TexturedTriangles(benchmark::State& state) {
  Screen s(true);
  CImage32 img = Picture(&s.display, false, 3);
  for (auto _ : state) {
    img.Draw(0, 0, kW, kH, 0, 0, kW, kH, 0xFFC0C0C0, 0);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_TexturedTriangles);

// A full redraw: erase, then seven full-screen alpha layers.
void BM_SevenLayerFrame(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  std::vector<std::unique_ptr<CImage32>> layers;
  for (unsigned i = 0; i < 7; ++i) layers.push_back(std::make_unique<CImage32>(&s.display, Noise(false, 10 + i)));
  for (auto _ : state) {
    s.display.MarkAllDirty();
    s.display.EraseDirty();
    for (auto& l : layers) l->Blit(0, 0, kW, kH, 0, 0, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  state.SetLabel(state.range(0) ? "sse2" : "plain");
}
BENCHMARK(BM_SevenLayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
