// The sound hot paths as multiples of real time: mixing five streams of mixed formats, and
// decoding Ogg Vorbis and PS-ADPCM. "x_realtime" is seconds of sound handled per second of CPU;
// the memcpy of the mixer's output bytes is the physical reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "host/audio.h"
#include "platform/audio_decoder.h"
#include "platform/sound_device.h"
#include "tools/sound_writer.h"

namespace {

// Decode benchmarks make four seconds of two-channel tone with Music, encode it once, and let
// Decode read it through the opened decoder in a loop, rewinding at the end. The mixing benchmark
// calls the device's Mix directly, a fixed 1024 frames an iteration, since its output takes no
// source. Both count sound handled rather than calls made, so the figures can be compared whatever
// the block size.
std::vector<std::int16_t> Music(int channels, int rate, double seconds) {
  std::vector<std::int16_t> s;
  for (int i = 0; i < static_cast<int>(rate * seconds); ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(9000 * std::sin(i * 0.031 * (c + 1)) + 3000 * std::sin(i * 0.173)));
  return s;
}

// An output that never calls back: the benchmark calls the mixer itself.
class PulledOutput final : public host::IAudioOutput {
 public:
  bool Start(host::IAudioSource*) override { return true; }
  void Stop() override {}
  bool HasDevice() const override { return false; }
};

void BM_MixFiveStreams(benchmark::State& state) {
  PulledOutput output;
  CSoundDevice device;
  device.Init(&output, 2, 44100, 16);
  // Only the first format matches the device's 44100 Hz, 16-bit stereo; the others differ from it
  // in rate, channels or sample size.
  struct F {
    int channels, rate, bits;
  } formats[] = {{2, 44100, 16}, {1, 22050, 16}, {2, 48000, 16}, {1, 11025, 8}, {2, 32000, 16}};
  std::vector<std::unique_ptr<CMixBuffer>> buffers;
  for (const F& f : formats) {
    SoundFormat format = SoundFormat::Pcm(f.channels, f.rate, f.bits);
    std::unique_ptr<CMixBuffer> b;
    // Three seconds a stream: 44100 Hz, 16-bit stereo takes 4 * 44100 * 3 = 529200 bytes.
    device.CreateBuffer(&b, format, format.blockAlign * static_cast<std::uint32_t>(f.rate) * 3, kBufferCtrlVolume);
    b->SetVolume(-600);
    // Looping keeps all five streams playing however many iterations run; otherwise later ones
    // would mix fewer.
    b->Play(kPlayLooping);
    buffers.push_back(std::move(b));
  }
  std::vector<std::int16_t> out(1024 * 2);
  for (auto _ : state) {
    device.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(1024.0 / 44100.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // 1024 frames of two 16-bit channels are 4096 bytes, the size the memcpy benchmark copies.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_MixFiveStreams);

void BM_MemcpyMixOutput(benchmark::State& state) {
  std::vector<std::uint8_t> a(4096, 1), b(4096);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_MemcpyMixOutput);

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(file);
  const SoundFormat f = *d->GetFormat();
  // Three quarters of a second per read: at 176400 bytes a second, 132300 bytes.
  std::vector<std::uint8_t> segment(f.avgBytesPerSec * 3 / 4);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::uint32_t got = 0;
    d->Read(segment.data(), static_cast<std::uint32_t>(segment.size()), &got);
    // A short read is taken as the end. Four seconds give five full reads and then about a quarter
    // second; without the rewind, later reads would find nothing left.
    if (got < segment.size()) d->Rewind();
    bytes += got;
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(bytes) / f.avgBytesPerSec, benchmark::Counter::kIsRate);
}

void BM_DecodeVorbis(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count, and encoding is needed only once.
  static const std::vector<std::uint8_t> ogg = soundwriter::EncodeOggVorbis(Music(2, 44100, 4.0), 2, 44100, 0.4f);
  Decode(state, ogg);
}
BENCHMARK(BM_DecodeVorbis);

void BM_DecodeAdpcm(benchmark::State& state) {
  static const std::vector<std::uint8_t> ssd = soundwriter::EncodeSShd(Music(2, 44100, 4.0), 2, 44100, 0x800);
  Decode(state, ssd);
}
BENCHMARK(BM_DecodeAdpcm);

}  // namespace
