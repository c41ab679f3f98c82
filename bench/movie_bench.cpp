// One 800 x 600 movie picture as the movie tick gets it, beside memcpy of the same frame: decoded
// and converted to 0xAARRGGBB by the movie source, then also uploaded into the window and shown
// (SDL with its dummy video driver: its software renderer). "pictures_per_s" is to be read
// against the 30 a movie needs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/ffmpeg/ffmpeg_movie.h"
#include "host/sdl/sdl_host.h"
#include "tools/movie_writer.h"

namespace {

constexpr int kW = 800, kH = 600, kPictures = 60;

// Two seconds of a gradient that moves under noise, as MPEG-1 at the demo's rate.
const std::vector<std::uint8_t>& Movie() {
  static const std::vector<std::uint8_t> file = [] {
    moviewriter::MovieRecipe recipe;
    recipe.width = kW;
    recipe.height = kH;
    recipe.pictures = kPictures;
    recipe.draw = [](int i, std::uint32_t* p) {
      std::mt19937 noise(static_cast<unsigned>(i));
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const auto r = static_cast<std::uint32_t>((x + 4 * i) & 255), g = static_cast<std::uint32_t>((y + 2 * i) & 255);
          p[y * kW + x] = 0xFF000000u | r << 16 | g << 8 | (noise() & 15u);
        }
    };
    return moviewriter::EncodeMovie(recipe);
  }();
  return file;
}

// The movie's pictures one after the other, opened again at its end (the opening not timed).
class Pictures {
 public:
  Pictures() : pixels_(static_cast<std::size_t>(kW) * kH) {}
  const std::uint32_t* Next(benchmark::State& state) {
    std::int64_t time = 0;
    if (source_ && source_->ReadPicture(pixels_.data(), &time) == host::MovieRead::kOk) return pixels_.data();
    state.PauseTiming();
    source_ = decoder_.Open(host::MovieInputFromBytes(Movie()), kW, kH, nullptr);
    state.ResumeTiming();
    if (!source_ || source_->ReadPicture(pixels_.data(), &time) != host::MovieRead::kOk) return nullptr;
    return pixels_.data();
  }

 private:
  host::FfmpegMovieDecoder decoder_;
  std::unique_ptr<host::IMovieSource> source_;
  std::vector<std::uint32_t> pixels_;
};

void Report(benchmark::State& state) {
  const double pictures = static_cast<double>(state.iterations());
  state.counters["pictures_per_s"] = benchmark::Counter(pictures, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kW * kH * 4);
}

void BM_MoviePictureDecodeConvert(benchmark::State& state) {
  Pictures pictures;
  for (auto _ : state) {
    const std::uint32_t* p = pictures.Next(state);
    if (!p) return state.SkipWithError("the movie does not decode");
    benchmark::DoNotOptimize(p);
  }
  Report(state);
}
BENCHMARK(BM_MoviePictureDecodeConvert)->Unit(benchmark::kMillisecond);

void BM_MoviePictureDecodeConvertUpload(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  host::SdlHost machine;
  host::IWindow* window = machine.Get().window;
  if (!machine.HasVideo() || !window->Create(kW, kH)) return state.SkipWithError("no window");
  Pictures pictures;
  for (auto _ : state) {
    const std::uint32_t* p = pictures.Next(state);
    if (!p) return state.SkipWithError("the movie does not decode");
    window->Upload(p, kW, 0, 0, kW, kH);
    window->Flip();
  }
  window->Destroy();
  Report(state);
}
BENCHMARK(BM_MoviePictureDecodeConvertUpload)->Unit(benchmark::kMillisecond);

void BM_MemcpyMoviePicture(benchmark::State& state) {
  std::vector<std::uint32_t> a(static_cast<std::size_t>(kW) * kH, 0xFF336699u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_MemcpyMoviePicture)->Unit(benchmark::kMillisecond);

}  // namespace
