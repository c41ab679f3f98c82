// Blits, blends, flat rectangles, gradients, mask blends, colour filters and textured triangles
// on an 800 x 600 back buffer, each in ns per pixel beside memcpy of the same bytes; and a frame
// of seven full-screen alpha layers. The argument of the blending ones picks the pixel loops: 0
// plain, 1 SSE2, 2 AVX2, 3 AVX-512BW (a set the processor lacks is skipped).
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/loop_sets.h"
#include "platform/display.h"
#include "platform/engine_globals.h"
#include "platform/image32.h"
#include "platform/pixel_loops.h"

namespace {

constexpr int kW = 800, kH = 600;

struct Screen {
  Screen(bool simd) : display(machine) {
    ScreenWidth = kW;
    ScreenHeight = kH;
    display.CreateBackBuffer(kW, kH);
    display.SetSimd(simd);
  }
  // With the loops the benchmark's argument names; false (and the benchmark skipped) when the
  // processor lacks them.
  Screen(benchmark::State& state) : Screen(false) {
    const PixelLoops* set = LoopSet(state.range(0));
    if (!set) {
      state.SkipWithError("not on this processor");
      return;
    }
    display.SetLoops(*set);
    state.SetLabel(set->name);
    usable = true;
  }
  bool usable = false;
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
  Screen s(state);
  if (!s.usable) return;
  CImage32 img = Picture(&s.display, false, 2);
  for (auto _ : state) {
    img.Blit(0, 0, kW, kH, 0, 0, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_AlphaBlit)->DenseRange(0, 3);

void BM_FillRect(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  for (auto _ : state) {
    s.display.FillRect(0, 0, kW, kH, 0x80204060);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_FillRect)->DenseRange(0, 3);

void BM_GradientQuad(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  for (auto _ : state) {
    s.display.DrawGradientQuad(0, 0, kW, kH, 0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_GradientQuad)->DenseRange(0, 3);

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
  Screen s(state);
  if (!s.usable) return;
  std::vector<std::unique_ptr<CImage32>> layers;
  for (unsigned i = 0; i < 7; ++i) layers.push_back(std::make_unique<CImage32>(&s.display, Noise(false, 10 + i)));
  const std::string set = s.display.Loops().name;
  state.SetLabel("7-layer frame, " + set +
                 (set == "AVX2" ? " (goal <= 1.0 ms)" : set == "AVX-512BW" ? " (goal <= 0.6 ms)" : ""));
  for (auto _ : state) {
    s.display.MarkAllDirty();
    s.display.EraseDirty();
    for (auto& l : layers) l->Blit(0, 0, kW, kH, 0, 0, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
}
BENCHMARK(BM_SevenLayerFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The reference for the frame above: the shortest AVX2 loop a person would write for the same
// blend (widen each byte to 16 bits, d + (s - d) * alpha / 256, narrow again), over the same seven
// layers, with no alignment, masks or opacity factor. It shows what the machine gives today.
__attribute__((target("avx2"))) void MinimalBlendAvx2(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_setr_epi8(6, -128, 6, -128, 6, -128, 6, -128, 14, -128, 14, -128, 14, -128, 14, -128,
                                         6, -128, 6, -128, 6, -128, 6, -128, 14, -128, 14, -128, 14, -128, 14, -128);
  for (int i = 0; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i sl = _mm256_unpacklo_epi8(sv, zero), sh = _mm256_unpackhi_epi8(sv, zero);
    const __m256i dl = _mm256_unpacklo_epi8(dv, zero), dh = _mm256_unpackhi_epi8(dv, zero);
    const __m256i al = _mm256_shuffle_epi8(sl, alpha), ah = _mm256_shuffle_epi8(sh, alpha);
    const __m256i rl = _mm256_add_epi16(dl, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sl, dl), al), 8));
    const __m256i rh = _mm256_add_epi16(dh, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sh, dh), ah), 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(rl, rh));
  }
}

void BM_SevenLayerFrameMinimalAvx2(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx2")) {
    state.SkipWithError("not on this processor");
    return;
  }
  std::vector<DecodedImage> layers;
  for (unsigned i = 0; i < 7; ++i) layers.push_back(Noise(false, 10 + i));
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW) * kH);
  state.SetLabel("7-layer frame, reference: a minimal AVX2 loop");
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), 0u);
    for (const DecodedImage& l : layers) MinimalBlendAvx2(frame.data(), l.pixels.data(), kW * kH);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_SevenLayerFrameMinimalAvx2)->Unit(benchmark::kMillisecond);

// The same frame drawn in bands of rows (the argument's second value), every layer into one band
// before the next band: the band of the back buffer stays in the cache.
void BM_SevenLayerFrameInBands(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  std::vector<std::unique_ptr<CImage32>> layers;
  for (unsigned i = 0; i < 7; ++i) layers.push_back(std::make_unique<CImage32>(&s.display, Noise(false, 10 + i)));
  const int band = static_cast<int>(state.range(1));
  for (auto _ : state) {
    s.display.MarkAllDirty();
    s.display.EraseDirty();
    for (int y = 0; y < kH; y += band)
      for (auto& l : layers) l->Blit(0, y, kW, std::min(band, kH - y), 0, y, 0xFFFFFFFF);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
}
BENCHMARK(BM_SevenLayerFrameInBands)->ArgsProduct({{2, 3}, {8, 16, 32, 64, 150}})->Unit(benchmark::kMillisecond);

// A frame of a cross-fade: the old picture into the new one over the whole screen.
void BM_CrossFadeFrame(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  const DecodedImage old = Noise(true, 20), next = Noise(true, 21);
  const PixelLoops& loops = s.display.Loops();
  for (auto _ : state) {
    std::memcpy(s.display.Pixels(), next.pixels.data(), next.pixels.size() * 4);
    for (int y = 0; y < kH; ++y)
      loops.crossFadeRow(s.display.Pixels() + y * kW, old.pixels.data() + y * kW, kW, 77);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_CrossFadeFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A mask transition's frame: the saved picture through a mask of noise over the whole screen.
void BM_MaskBlendFrame(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  const DecodedImage saved = Noise(true, 30), mask = Noise(false, 31);
  std::uint32_t weights[256];
  for (int i = 0; i < 256; ++i) weights[i] = i >= 253 ? 256u << 16 | 256u : i >= 4 ? static_cast<std::uint32_t>(i) : 0u;
  const PixelLoops& loops = s.display.Loops();
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      loops.maskBlendRow(s.display.Pixels() + y * kW, saved.pixels.data() + y * kW, mask.pixels.data() + y * kW, kW, weights);
    benchmark::DoNotOptimize(s.display.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_MaskBlendFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A colour filter (sepia) over a full-screen picture.
void BM_ColourFilter(benchmark::State& state) {
  Screen s(state);
  if (!s.usable) return;
  CImage32 img = Picture(&s.display, false, 4);
  for (auto _ : state) {
    img.ApplyColorFilter(FILTER_SEPIA);
    benchmark::DoNotOptimize(img.Pixels());
  }
  PerPixel(state);
}
BENCHMARK(BM_ColourFilter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
