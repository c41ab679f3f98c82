// A writer of movies for the demo's generators, the tests and the benchmarks: MPEG-1 video and
// MPEG audio layer II, in an MPEG program stream (or another container FFmpeg writes), made with
// FFmpeg's own encoders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace moviewriter {

struct MovieRecipe {
  int width = 320, height = 240;
  int framesPerSecond = 30;  // one MPEG-1 knows: 24, 25, 30, 50 or 60
  int pictures = 0;          // 0: the movie has no pictures
  // Draws picture i into width x height pixels 0xAARRGGBB, row-major.
  std::function<void(int index, std::uint32_t* pixels)> draw;
  std::vector<std::int16_t> sound;  // interleaved stereo at 44100 Hz; empty: no sound
  std::string container = "mpeg";   // FFmpeg's name of the format: "mpeg", "avi", "matroska"
};

// The movie file's bytes; empty, with the reason in *error, when the encoders fail.
std::vector<std::uint8_t> EncodeMovie(const MovieRecipe& recipe, std::string* error = nullptr);

}  // namespace moviewriter
