// Drawing a line of 40 cached characters through the glyph atlas, tinted, per character, in each
// text style and with each set of pixel loops (the label names the set; ns_per_char is the
// figure of one 24-pixel glyph); beside memcpy of the same pixels (one cell-sized square per
// character) in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/loop_sets.h"
#include "host/fake/fake_fonts.h"
#include "host/cp932_literal.h"
#include "platform/display.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"
#include "platform/pixel_loops.h"

namespace {


constexpr int kCell = 24;

// 20 double-byte and 20 single-byte characters: 720 pixels wide at 24.
const std::string& Line() {
  static const std::string line = std::string("事件の真相は探偵だけが知っている。犯人は誰？"_sj).substr(0, 40) +
                                  "Detective12345678901";
  return line;
}

// 40 double-byte characters only: every glyph a full 24 x 24 cell.
const std::string& FullWidthLine() {
  static const std::string line = std::string("事件の真相は探偵だけが知っている。犯人は誰？"_sj).substr(0, 40) +
                                  std::string("霧ヶ丘の坂の上にある古い事務所で探偵は"_sj).substr(0, 40);
  return line;
}

void DrawLine(benchmark::State& state, int effect, bool exact = false, bool fullWidth = false) {
  const std::string& line = fullWidth ? FullWidthLine() : Line();
  const PixelLoops* loops = LoopSet(state.range(0));
  if (!loops) {
    state.SkipWithError("this processor lacks the set");
    return;
  }
  host::FakeFontFaces faces;  // fixed shapes, so the figures do not depend on a font
  host::Host machine;
  machine.fonts = &faces;
  CDisplay display(machine);
  display.CreateBackBuffer(ScreenWidth, ScreenHeight);
  display.SetLoops(*loops);
  CGlyphCache cache(&display, "bench", kCell, 0xFF000000u);
  cache.SetExactDraw(exact);
  const int saved = FontEffect;
  FontEffect = effect;
  cache.DrawString(40, 100, line, 0xFFFFFFFF);  // rasterise once: the loop draws cached glyphs
  for (auto _ : state) {
    display.MarkDirty({0, 90, 800, 140});
    cache.DrawString(40, 100, line, 0xFFF0E0D0u);
    benchmark::DoNotOptimize(display.Pixels());
  }
  FontEffect = saved;
  state.SetLabel(display.Loops().name);
  state.counters["ns_per_char"] = benchmark::Counter(static_cast<double>(state.iterations()) * 40,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GlyphLinePlain(benchmark::State& state) { DrawLine(state, TEXT_PLAIN); }
void BM_GlyphLineFullWidthPlain(benchmark::State& state) { DrawLine(state, TEXT_PLAIN, false, true); }
void BM_GlyphLineShadow(benchmark::State& state) { DrawLine(state, TEXT_SHADOW); }
void BM_GlyphLineOutline(benchmark::State& state) { DrawLine(state, TEXT_OUTLINE); }
// The same line through CImage32::Draw's textured triangles, for comparison.
void BM_GlyphLinePlainThroughImageDraw(benchmark::State& state) { DrawLine(state, TEXT_PLAIN, true); }
// Each set of loops in turn; the running engine picks the widest the processor has.
BENCHMARK(BM_GlyphLinePlain)->DenseRange(0, 3);
BENCHMARK(BM_GlyphLineFullWidthPlain)->DenseRange(0, 3);
BENCHMARK(BM_GlyphLinePlainThroughImageDraw)->Arg(3);
BENCHMARK(BM_GlyphLineShadow)->DenseRange(0, 3);
BENCHMARK(BM_GlyphLineOutline)->DenseRange(0, 3);

// The physical reference: one 24 x 24 square of pixels copied per character.
void BM_MemcpySamePixels(benchmark::State& state) {
  std::vector<std::uint32_t> screen(800 * 600), atlas(256 * 256, 0x80FFFFFFu);
  for (auto _ : state) {
    for (int c = 0; c < 40; ++c)
      for (int row = 0; row < kCell; ++row)
        std::memcpy(&screen[(100 + row) * 800 + 40 + c * 18], &atlas[(c / 10 * kCell + row) * 256 + c % 10 * kCell],
                    kCell * 4);
    benchmark::DoNotOptimize(screen.data());
  }
  state.counters["ns_per_char"] = benchmark::Counter(static_cast<double>(state.iterations()) * 40,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MemcpySamePixels);

}  // namespace
