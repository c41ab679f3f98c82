/*
 * Plays a script in place of decoding: the decoder notes the first bytes of its input, then gives
 * the new source its own copy of the script. Pictures and sound advance through separate cursors,
 * so either can be read ahead of the other. Interrupt makes later reads of that source fail and
 * adds to a counter shared with the decoder.
 */
#include "host/fake/fake_movies.h"

#include <algorithm>

namespace host {

namespace {

class FakeMovieSource final : public IMovieSource {
 public:
  FakeMovieSource(FakeMovieScript script, int width, int height, std::shared_ptr<std::atomic<int>> interrupts)
      : script_(std::move(script)), width_(width), height_(height), interrupts_(std::move(interrupts)) {}
  bool HasPicture() const override { return script_.hasPicture; }
  bool HasSound() const override { return script_.hasSound; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  MovieRead ReadPicture(std::uint32_t* pixels, std::int64_t* timeUs) override {
    // Errors are tested before the end, so an index equal to the number of pictures makes the read
    // after the last one fail instead of ending. The cursor does not move on an error, so later
    // reads fail too.
    if (interrupted_ || picture_ == script_.pictureErrorAt) return MovieRead::kError;
    if (!script_.hasPicture || picture_ >= static_cast<int>(script_.pictures.size())) return MovieRead::kEnd;
    const FakeMovieScript::Picture& p = script_.pictures[static_cast<std::size_t>(picture_++)];
    std::fill(pixels, pixels + static_cast<std::size_t>(width_) * height_, p.colour);
    *timeUs = p.timeUs;
    return MovieRead::kOk;
  }

  MovieRead ReadSound(std::vector<std::int16_t>* samples, std::int64_t* timeUs) override {
    if (interrupted_ || sound_ == script_.soundErrorAt) return MovieRead::kError;
    if (!script_.hasSound || sound_ >= static_cast<int>(script_.sounds.size())) return MovieRead::kEnd;
    const FakeMovieScript::Sound& s = script_.sounds[static_cast<std::size_t>(sound_++)];
    // Two values per frame: 441 frames give 882 equal samples. A negative count gives an empty
    // piece that still answers kOk.
    samples->assign(static_cast<std::size_t>(std::max(s.frames, 0)) * 2, s.value);
    *timeUs = s.timeUs;
    return MovieRead::kOk;
  }

  void Interrupt() override {
    interrupted_ = true;
    ++*interrupts_;
  }

 private:
  FakeMovieScript script_;
  const int width_, height_;
  std::shared_ptr<std::atomic<int>> interrupts_;
  std::atomic<bool> interrupted_{false};
  int picture_ = 0, sound_ = 0;
};

}  // namespace

FakeMovieScript FakeMovieScript::Steady(int count, int fps, bool sound) {
  FakeMovieScript s;
  s.hasSound = sound;
  for (int i = 0; i < count; ++i) {
    const std::int64_t t = std::int64_t{i} * 1000000 / fps;
    s.pictures.push_back({t, 0xFF000000u + static_cast<std::uint32_t>(i + 1)});
    if (sound) {
      // The difference of two rounded-down running totals, so rounding does not build up: at 24
      // fps pieces alternate between 1837 and 1838 frames, and 24 of them make exactly 44100.
      const int frames = static_cast<int>((std::int64_t{i + 1} * 44100 / fps) - (std::int64_t{i} * 44100 / fps));
      s.sounds.push_back({t, frames, static_cast<std::int16_t>(i + 1)});
    }
  }
  return s;
}

std::unique_ptr<IMovieSource> FakeMovieDecoder::Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                                     std::string* error) {
  std::string bytes;
  if (input) {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(input->Size(), 4096)));
    bytes.resize(input->Read(bytes.data(), bytes.size()));
  }
  opened.push_back(bytes);
  if (failOpen || !input) {
    if (error) *error = "not a movie";
    return nullptr;
  }
  return std::make_unique<FakeMovieSource>(script, width, height, interrupts);
}

}  // namespace host
