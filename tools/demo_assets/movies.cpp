// The demo's movies, drawn and synthesised here and encoded with FFmpeg's encoders (MPEG-1 video,
// MPEG audio layer II, in an MPEG program stream):
//   movie/opening.mpg  the opening movie: the office on its hill under a rising moon, fog
//                      drifting, a lens sweeping the night; a chord swells under a bell tune
//   movie/clip.mpg     the rain outside the office window, a flash of lightning, then thunder
//
//   demo_asset_movies DEMO_SOURCE_FOLDER

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/movie_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 800, kHeight = 600, kFps = 30, kRate = 44100;

// Channels run from 0 to 1, but layers may push them past 1 while a picture is being built; Pack
// is where they are finally limited.
struct Rgb {
  double r, g, b;
};

// The weight t isn't clamped: 0 gives a, 1 gives b, and more than 1 runs on past b, as the moon's
// summed weight of up to 1.25 does in DrawOpening.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Gives 0xAARRGGBB with full alpha. Clamping comes before the cast so that no channel spills into
// its neighbour, and the 0.5 rounds to nearest: 0.5 becomes 128.
std::uint32_t Pack(Rgb c) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Runs row(y) for every row of the picture, the rows shared out among the machine's cores.
template <typename Row>
void EachRow(const Row& row) {
  // hardware_concurrency may return 0 when the count is unknown; the clamp then still leaves one
  // worker.
  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back([&, w] {
      // Rows are dealt out in turn, so with 4 workers the second takes 1, 5, 9 and so on. Rows run
      // at the same time and in no fixed order, so row(y) may write only to its own row.
      for (int y = w; y < kHeight; y += workers) row(y);
    });
  // The threads hold references to the caller's row function and its locals, so they must end
  // before this returns. It also lets DrawClip's later passes build on a finished picture.
  for (std::thread& t : threads) t.join();
}

// The edges may be given in falling order to turn the ramp round: Smooth(46, 40, x) is 1 up to 40,
// 0.5 at 43 and 0 from 46. They must differ, as their difference is the divisor.
double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Soft bands of fog: a few sines of x and time, stacked.
double Fog(double x, double y, double t) {
  double f = 0;
  for (int k = 1; k <= 3; ++k) f += std::sin(x * 0.006 * k + t * 0.5 * k + y * 0.01) / k;
  return 0.5 + 0.3 * f;
}

double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The top of the hill at column x.
double HillTop(int x) {
  // The table is filled once, on the first call, which C++ makes safe even when several EachRow
  // workers arrive together. x is used as an index unchecked, so it must lie in 0 to kWidth - 1.
  static const std::vector<double> tops = [] {
    std::vector<double> t(kWidth);
    for (int i = 0; i < kWidth; ++i) t[static_cast<std::size_t>(i)] = 430 + 60 * std::cos((i - 520) / 260.0);
    return t;
  }();
  return tops[static_cast<std::size_t>(x)];
}

// The hill and the office on it.
bool Silhouette(int x, double y) {
  const double hill = HillTop(x);
  const bool office = x > 470 && x < 590 && y > hill - 90;
  // The roof overhangs the walls by 15 pixels on each side and slopes up to the middle: at x = 530
  // it reaches 75 * 0.45 = 33.75 above the wall top. Its lower limit overlaps the walls by 10 so
  // no gap shows.
  const bool roof = x > 455 && x < 605 && y > hill - 90 - (75 - std::abs(x - 530)) * 0.45 && y < hill - 80;
  return y > hill || office || roof;
}

void DrawOpening(int frame, std::uint32_t* pixels) {
  const double t = frame / static_cast<double>(kFps);
  // Fades in over the first second and out over the sixth. These times are fixed, so they have to
  // agree with the length main gives the movie and with the fade in OpeningSound.
  const double fade = Smooth(0.0, 1.0, t) * (1.0 - Smooth(5.0, 6.0, t));
  const double moonX = 180 + 40 * t, moonY = 260 - 28 * t;
  // The lens centre goes from x = -150 to 990 in six seconds, so lens and handle start beyond the
  // left edge and leave beyond the right one.
  const double lensX = -150 + 190 * t, lensY = 330 - 20 * std::sin(t * 1.3);
  // Each layer paints over the ones before it, so the order matters: the hill hides the moon, the
  // fog veils the hill and its window, and the lens brightens whatever has been drawn by then.
  EachRow([&](int y) {
    const Rgb sky = Mix(Rgb{0.04, 0.05, 0.16}, Rgb{0.25, 0.16, 0.32}, y / static_cast<double>(kHeight));
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = sky;
      const double moon = Distance(x - moonX, y - moonY);
      c = Mix(c, Rgb{0.95, 0.93, 0.80}, Smooth(46, 40, moon) + 0.25 * Smooth(140, 40, moon));
      if (Silhouette(x, y)) c = Rgb{0.02, 0.02, 0.05};
      const double hill = HillTop(x);
      if (x > 505 && x < 530 && y > hill - 70 && y < hill - 45) c = Rgb{0.95, 0.75, 0.35};  // the lit window
      if (y > 250) c = Mix(c, Rgb{0.55, 0.58, 0.68}, 0.35 * Fog(x, y, t) * Smooth(250, 600, y));
      const double lens = Distance(x - lensX, y - lensY);
      if (lens < 95) c = Mix(c, Rgb{c.r * 1.6 + 0.05, c.g * 1.6 + 0.05, c.b * 1.4 + 0.05}, 0.8);
      if (lens >= 95 && lens < 103) c = Rgb{0.70, 0.60, 0.35};  // its brass rim
      // Turns the offset from the lens centre by 45 degrees, so the handle is a plain box pointing
      // down and right. An offset of (100, 100) gives along = 141.4 and across = 0, inside the
      // handle.
      const double along = ((x - lensX) + (y - lensY)) / std::sqrt(2.0);
      const double across = ((x - lensX) - (y - lensY)) / std::sqrt(2.0);
      if (along > 103 && along < 200 && std::abs(across) < 9) c = Rgb{0.28, 0.16, 0.08};  // and its handle
      pixels[static_cast<std::size_t>(y) * kWidth + x] = Pack(Mix(Rgb{0, 0, 0}, c, fade));
    }
  });
}

// Rain streaks: a fixed field of drops falling with time; the lightning at 1.2 s.
void DrawClip(int frame, std::uint32_t* pixels) {
  const double t = frame / static_cast<double>(kFps);
  // Zero up to 1.2 s, then a decay with a short dip that makes it flicker. At 30 pictures a
  // second, picture 37 gets 0.82, 38 gets 0.67, 39 falls to 0.22 and 40 is back at 0.45.
  const double flash = t > 1.2 ? std::exp(-(t - 1.2) * 6.0) * (t < 1.27 || t > 1.33 ? 1.0 : 0.4) : 0.0;
  std::vector<Rgb> picture(static_cast<std::size_t>(kWidth) * kHeight);
  EachRow([&](int y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = Mix(Rgb{0.03, 0.04, 0.09}, Rgb{0.08, 0.09, 0.14}, y / static_cast<double>(kHeight));
      const double lamp = Distance(x - 610, y - 250);
      c = Mix(c, Rgb{0.85, 0.70, 0.40}, 0.6 * Smooth(160, 8, lamp));
      if (y > 470) c = Mix(c, Rgb{0.10, 0.10, 0.13}, 0.8);                            // the street
      if (x > 60 && x < 230 && y > 180 && y < 470) c = Mix(c, Rgb{0.01, 0.01, 0.02}, 0.9);  // a house
      if ((x > 90 && x < 130 && y > 230 && y < 280) || (x > 160 && x < 200 && y > 330 && y < 380))
        c = Rgb{0.75, 0.60, 0.30};                                                     // its windows
      if (x > 605 && x < 615 && y > 262 && y < 480) c = Rgb{0.05, 0.05, 0.06};           // the lamp post
      picture[static_cast<std::size_t>(y) * kWidth + x] = Mix(c, Rgb{0.85, 0.88, 1.0}, flash * 0.8);
    }
  });
  // Seeding afresh for every picture gives each drop the same start, speed and phase each time, so
  // only t moves it. Adding or removing a draw in the loop changes the whole field.
  std::mt19937 drops(7);
  for (int i = 0; i < 700; ++i) {
    // Starts reach past the right edge because the streaks lean left as they fall, which would
    // otherwise leave the lower right corner bare.
    const double x0 = drops() % 900, speed = 900 + drops() % 500, phase = drops() % 1000;
    // A drop wraps round every 700 pixels and starts 60 above the picture, so its 26-pixel streak
    // slides in from outside. With phase 500 and speed 1000, at 1 s it is at 1500 mod 700 - 60 =
    // 40.
    const double y0 = std::fmod(phase + speed * t, 700.0) - 60;
    for (int k = 0; k < 26; ++k) {
      const int x = static_cast<int>(x0 - (y0 + k) * 0.18), y = static_cast<int>(y0 + k);
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      Rgb& p = picture[static_cast<std::size_t>(y) * kWidth + x];
      p = Mix(p, Rgb{0.6, 0.65, 0.75}, 0.35);
    }
  }
  // The threshold keeps the bolt for pictures 37 to 50; the fixed seed keeps its shape still
  // meanwhile.
  if (flash > 0.05) {  // the bolt, down to the hills
    std::mt19937 bolt(3);
    double x = 330;
    for (int y = 0; y < 420; ++y) {
      // The cast comes before the subtraction because the generator's result is unsigned and would
      // wrap below zero. Each row shifts the bolt by -2 to 2 pixels.
      x += static_cast<int>(bolt() % 5) - 2;
      for (int d = -2; d <= 2; ++d) {
        const int at = static_cast<int>(x) + d;
        if (at >= 0 && at < kWidth) picture[static_cast<std::size_t>(y) * kWidth + at] = Rgb{1, 1, 1};
      }
    }
  }
  // The office window the rain is seen through: its frame and its cross.
  EachRow([&](int y) {
    for (int x = 0; x < kWidth; ++x) {
      // Drawn after rain and bolt so that it covers both. The crossbar is centred on y = 260, 40
      // above the middle.
      const bool frame = x < 36 || x >= kWidth - 36 || y < 36 || y >= kHeight - 36 || std::abs(x - kWidth / 2) < 7 ||
                         std::abs(y - kHeight / 2 + 40) < 7;
      const Rgb wood = Mix(Rgb{0.16, 0.09, 0.05}, Rgb{0.5, 0.45, 0.4}, flash * 0.5);
      if (frame) picture[static_cast<std::size_t>(y) * kWidth + x] = wood;
    }
  });
  for (std::size_t i = 0; i < picture.size(); ++i) pixels[i] = Pack(picture[i]);
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Samples alternate left, right. The clamp keeps loud sums from overflowing 16 bits; right must be
// at least as long as left.
std::vector<std::int16_t> Interleave(const std::vector<double>& left, const std::vector<double>& right) {
  std::vector<std::int16_t> out(left.size() * 2);
  for (std::size_t i = 0; i < left.size(); ++i) {
    out[2 * i] = static_cast<std::int16_t>(std::clamp(left[i], -1.0, 1.0) * 32767);
    out[2 * i + 1] = static_cast<std::int16_t>(std::clamp(right[i], -1.0, 1.0) * 32767);
  }
  return out;
}

// A pad chord of A minor swelling in, a bell tune over it, everything fading with the picture.
std::vector<std::int16_t> OpeningSound(double seconds) {
  const std::size_t n = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> left(n), right(n);
  const double fadeOut = seconds - 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double swell = Smooth(0.0, 2.0, t) * (1.0 - Smooth(fadeOut, seconds, t));
    double pad = 0;
    // Adding the note number to the slow sine's phase makes the four notes swell at different
    // moments rather than together.
    for (int note : {57, 60, 64, 69}) pad += std::sin(2 * kPi * Midi(note) * t) * (0.6 + 0.4 * std::sin(t * 1.7 + note));
    left[i] = right[i] = 0.05 * pad * swell;
  }
  const int tune[] = {76, 74, 72, 69, 72, 71};
  for (int k = 0; k < 6; ++k) {
    const double start = 0.8 + 0.75 * k;
    for (int echo = 0; echo < 3; ++echo)
      for (std::size_t i = 0; i < static_cast<std::size_t>(1.2 * kRate); ++i) {
        const std::size_t at = static_cast<std::size_t>((start + 0.25 * echo) * kRate) + i;
        // The last note's second echo starts at 5.05 s and would ring until 6.25 s, past the end
        // of a six-second buffer.
        if (at >= n) break;
        const double u = static_cast<double>(i) / kRate, hz = Midi(tune[k]);
        const double bell = (std::sin(2 * kPi * hz * u) + 0.3 * std::sin(2 * kPi * hz * 2.76 * u)) * std::exp(-3.5 * u);
        // Echoes drop to 0.18, 0.081 and 0.036, and change sides: the first and third sound are
        // louder on the left, the second on the right.
        const double gain = 0.18 * std::pow(0.45, echo) * (1.0 - Smooth(fadeOut, seconds, at / static_cast<double>(kRate)));
        (echo % 2 ? right : left)[at] += bell * gain;
        (echo % 2 ? left : right)[at] += bell * gain * 0.5;
      }
  }
  return Interleave(left, right);
}

// Rain (noise through a gentle low-pass), the thunder a low rumble that rolls in after the flash.
std::vector<std::int16_t> ClipSound(double seconds) {
  const std::size_t n = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> left(n), right(n);
  std::mt19937 noise(11);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  double l = 0, r = 0, rumble = 0, rumble2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Each side filters its own noise, which makes the rain wide, while both share one rumble
    // below. The filter values carry over from sample to sample.
    l += 0.35 * (white(noise) - l);
    r += 0.35 * (white(noise) - r);
    rumble += 0.01 * (white(noise) - rumble);
    rumble2 += 0.02 * (rumble - rumble2);
    const double edges = Smooth(0.0, 0.3, t) * (1.0 - Smooth(seconds - 0.4, seconds, t));
    // Thunder starts 0.4 s after the flash in DrawClip. The short ramp avoids a click, and the
    // factor of 9 makes up for the level lost in the two strong low-pass steps.
    const double thunder = t > 1.6 ? 9.0 * std::exp(-(t - 1.6) * 1.4) * Smooth(1.6, 1.75, t) : 0.0;
    left[i] = (0.16 * l + thunder * rumble2) * edges;
    right[i] = (0.16 * r + thunder * rumble2) * edges;
  }
  return Interleave(left, right);
}

bool WriteMovie(const fs::path& path, int pictures, void (*draw)(int, std::uint32_t*), std::vector<std::int16_t> sound) {
  moviewriter::MovieRecipe recipe;
  recipe.width = kWidth;
  recipe.height = kHeight;
  recipe.framesPerSecond = kFps;
  recipe.pictures = pictures;
  recipe.draw = draw;
  recipe.sound = std::move(sound);
  std::string error;
  const std::vector<std::uint8_t> bytes = moviewriter::EncodeMovie(recipe, &error);
  // An empty result is how a failed encoding is recognised, and it is caught before any file is
  // opened.
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
    return false;
  }
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out write errors still held in the buffer; a file that couldn't be
  // opened also ends as false here.
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DEMO_SOURCE_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  // Picture count and sound length must describe the same time: 180 pictures at 30 a second for
  // 6.0 s, then 120 for 4.0 s. If the first movie fails, the second isn't made.
  const bool ok = WriteMovie(root / "movie" / "opening.mpg", 6 * kFps, &DrawOpening, OpeningSound(6.0)) &&
                  WriteMovie(root / "movie" / "clip.mpg", 4 * kFps, &DrawClip, ClipSound(4.0));
  return ok ? 0 : 1;
}
