// ParseScript in MB/s, beside a plain byte scan of the same data in the same run (the floor any
// reader of every byte pays).
#include <benchmark/benchmark.h>

#include <string>

#include "host/cp932.h"
#include "script/script_reader.h"

namespace {

// About 1 MB of scenario: running Japanese text with ruby, commands and blocks, as scripts are.
const std::string& Scenario() {
  static const std::string data = [] {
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
    std::string s;
    while (s.size() < (1u << 20)) s += page;
    return s;
  }();
  return data;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string& data = Scenario();
  for (auto _ : state) {
    auto doc = ParseScript(data);
    benchmark::DoNotOptimize(doc->GetCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

// The reference: one pass over the same bytes that looks at each of them (counts tag starts,
// line feeds and lead bytes), without building anything.
void BM_PlainByteScan(benchmark::State& state) {
  const std::string& data = Scenario();
  for (auto _ : state) {
    std::size_t tags = 0, lines = 0, leads = 0;
    for (unsigned char c : data) {
      tags += c == '<';
      lines += c == '\n';
      leads += cp932::IsLeadByte(c);
    }
    benchmark::DoNotOptimize(tags + lines + leads);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_PlainByteScan)->Unit(benchmark::kMillisecond);

}  // namespace
