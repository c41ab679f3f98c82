// A movie decoder for the tests: every movie it opens plays a script of pictures (one colour
// each) and pieces of sound (one sample value each) at the times the script gives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/movie.h"

namespace host {

struct FakeMovieScript {
  struct Picture {
    std::int64_t timeUs;
    std::uint32_t colour;
  };
  struct Sound {
    std::int64_t timeUs;
    int frames;
    std::int16_t value;  // every sample of the piece
  };
  std::vector<Picture> pictures;
  std::vector<Sound> sounds;
  bool hasPicture = true, hasSound = true;
  int pictureErrorAt = -1;  // this read of a picture fails (-1: none does)
  int soundErrorAt = -1;

  // count pictures at fps, picture i coloured 0xFF000000 + i + 1, and (with sound) the sound
  // in one piece per picture, piece i of value i + 1.
  static FakeMovieScript Steady(int count, int fps, bool sound);
};

class FakeMovieDecoder final : public IMovieDecoder {
 public:
  std::unique_ptr<IMovieSource> Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                     std::string* error) override;

  FakeMovieScript script;              // what every movie opened plays
  bool failOpen = false;               // Open answers null
  std::vector<std::string> opened;     // the bytes of each input given to Open
  std::shared_ptr<std::atomic<int>> interrupts = std::make_shared<std::atomic<int>>(0);
};

}  // namespace host
