// LZSS expansion of archive entries, beside memcpy of the same output in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "platform/lzss.h"
#include "tools/arc_writer.h"

namespace {

// Text-like data: words from a small vocabulary with some noise, 4 MiB.
const std::vector<std::uint8_t>& Original() {
  static const std::vector<std::uint8_t> data = [] {
    std::mt19937 rng(7);
    const char* words[] = {"項目", "パラメータ", "scenario\\", ".png", "SOUND ", "FILE=", "\r\n", "探偵", "事件"};
    std::vector<std::uint8_t> d;
    while (d.size() < (4u << 20)) {
      const char* w = words[rng() % 9];
      d.insert(d.end(), w, w + std::strlen(w));
      if (rng() % 4 == 0) d.push_back(static_cast<std::uint8_t>(rng()));
    }
    return d;
  }();
  return data;
}

void BM_LzssExpand(benchmark::State& state) {
  const auto& original = Original();
  const auto packed = LzssCompress(original);
  std::vector<std::uint8_t> out(original.size());
  for (auto _ : state) {
    LzssMemorySource source{packed.data(), packed.data() + packed.size()};
    LzssExpand(source, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(original.size());
}
BENCHMARK(BM_LzssExpand)->Unit(benchmark::kMillisecond);

// From memory, as archive entries and the fuzzer expand: one check per item, groups without.
void BM_LzssExpandMemory(benchmark::State& state) {
  const auto& original = Original();
  const auto packed = LzssCompress(original);
  std::vector<std::uint8_t> out(original.size());
  for (auto _ : state) {
    LzssExpandMemory(packed.data(), packed.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_LzssExpandMemory)->Unit(benchmark::kMillisecond);

// The physical reference: copying the same number of output bytes.
void BM_MemcpyReference(benchmark::State& state) {
  const auto& original = Original();
  std::vector<std::uint8_t> out(original.size());
  for (auto _ : state) {
    std::memcpy(out.data(), original.data(), original.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

}  // namespace
