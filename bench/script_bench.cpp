// ParseScript in MB/s at 100 KB, 1 MB and 10 MB of scenario (the figure stays the same when the
// reader is linear in the size), beside a plain byte scan of the same data in the same run (the
// floor any reader of every byte pays). The 1 MB figure is the one to watch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "platform/file_reader.h"
#include "script/script_reader.h"

namespace {

// size bytes of scenario (a little more, to end on a whole page): running Japanese text with
// ruby, commands and blocks, as scripts are.
const std::string& Scenario(std::size_t size) {
  static std::map<std::size_t, std::string> made;
  std::string& s = made[size];
  if (s.empty()) {
    const std::string page = cp932::FromUtf8(
        "<WINDOW NAME=所長 IMAGE=face\\chief.png SPEAK=PERSON1>\n"
        "「梅雨の夜に、<RUBY TEXT=霧ヶ丘 RUBY=きりがおか>の坂を上ってくる客は珍しい。"
        "君、扉を開けてくれないか」<KEYWAIT>\n"
        "<CLEAR>\n"
        "<IMG SRC=bg\\office_night.png EFFECT=FADE TIME=30 PLACE=BG>\n"
        "<SOUND SRC=se\\door.wav CHANNEL=0 VOLUME=90>\n"
        "扉の向こうには、ずぶ濡れの女性が小さな鍵を握りしめて立っていた。\t彼女は何も言わない。<KEYWAIT>\n"
        "<IF COND=\"trust >= 2 && visits < 3\">\n"
        "<EXP EXP=\"trust = trust + 1\">\n"
        "鍵には港の倉庫の番号が刻まれている。<FONT COLOR=FF0000>三番倉庫<FONT COLOR=DEFAULT>だ。<KEYWAIT>\n"
        "<END>\n"
        "<SELECT TEXT=\"話を聞く\">\n<JUMP LABEL=listen>\n<END>\n"
        "<SELECT TEXT=\"追い返す\" COND=\"visits > 1\">\n<JUMP LABEL=refuse>\n<END>\n");
    while (s.size() < size) s += page;
  }
  return s;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("bytes")->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
}

void Count(benchmark::State& state, const std::string& data) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

// Reading and releasing the document, as a script is loaded and later left.
void BM_ParseScript(benchmark::State& state) {
  const std::string& data = Scenario(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto doc = ParseScript(data);
    benchmark::DoNotOptimize(doc->GetCount());
  }
  Count(state, data);
}
BENCHMARK(BM_ParseScript)->Apply(Sizes);

// The engine's own path: the script as a decoded archive entry read through a file reader.
void BM_ParseScriptFromArchiveEntry(benchmark::State& state) {
  const std::string& data = Scenario(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<CArcMemFile>(std::vector<std::uint8_t>(data.begin(), data.end()));
    state.ResumeTiming();
    auto doc = ParseScript(*file);
    benchmark::DoNotOptimize(doc->GetCount());
    doc.reset();
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
  Count(state, data);
}
BENCHMARK(BM_ParseScriptFromArchiveEntry)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMillisecond);

// The reference: one pass over the same bytes that looks at each of them (counts tag starts,
// line feeds and lead bytes), without building anything.
void BM_PlainByteScan(benchmark::State& state) {
  const std::string& data = Scenario(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::size_t tags = 0, lines = 0, leads = 0;
    for (unsigned char c : data) {
      tags += c == '<';
      lines += c == '\n';
      leads += cp932::IsLeadByte(c);
    }
    benchmark::DoNotOptimize(tags + lines + leads);
  }
  Count(state, data);
}
BENCHMARK(BM_PlainByteScan)->Apply(Sizes);

}  // namespace
