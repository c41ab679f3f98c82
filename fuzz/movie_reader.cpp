// Any bytes as a movie file through the real decoder: opened, then its pictures and its sound
// read in turn to their ends (or a cap), as the player's decode thread reads them. Small pictures
// keep the scaling cheap; a piece of sound must stay within its bound.
#include <cstdint>
#include <vector>

#include "host/ffmpeg/ffmpeg_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static host::FfmpegMovieDecoder decoder(true);
  auto source = decoder.Open(host::MovieInputFromBytes(std::vector<std::uint8_t>(data, data + size)), 64, 48, nullptr);
  if (!source) return 0;
  std::vector<std::uint32_t> pixels(64 * 48);
  std::vector<std::int16_t> sound;
  std::int64_t time = 0;
  bool pictures = source->HasPicture(), sounds = source->HasSound();
  for (int i = 0; i < 1000 && (pictures || sounds); ++i) {
    if (pictures) pictures = source->ReadPicture(pixels.data(), &time) == host::MovieRead::kOk;
    if (sounds) sounds = source->ReadSound(&sound, &time) == host::MovieRead::kOk;
    if (sound.size() > 2u * 4 * 44100) __builtin_trap();  // more than one piece may hold
  }
  return 0;
}
