// The real movie decoder on movies made by the movie writer: pictures and sound with their
// times, scaled to the size asked for; cut, random, sound-only and picture-only files; formats
// that would open other files are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "host/ffmpeg/ffmpeg_movie.h"
#include "host/sdl/module_movie_decoder.h"
#include "tools/movie_writer.h"

namespace {

// Picture i is one colour: red 8 x i, green 255 - 8 x i, blue 128.
std::uint32_t ColourOf(int i) {
  // Red and green fit their bytes for i from 0 to 31, so a test that checks colours has to keep to
  // that range. Picture 9 is red 72, green 183: 0xFF48B780.
  return 0xFF000000u | static_cast<std::uint32_t>(8 * i) << 16 | static_cast<std::uint32_t>(255 - 8 * i) << 8 | 128u;
}

// Zero seconds leaves the recipe without sound, which is how the tests get a picture-only movie.
// The sound is interleaved stereo, hence each value is pushed twice.
std::vector<std::uint8_t> MakeMovie(int pictures, double seconds, const char* container = "mpeg") {
  moviewriter::MovieRecipe recipe;
  recipe.container = container;
  recipe.width = 160;
  recipe.height = 120;
  recipe.pictures = pictures;
  // The fill length repeats the recipe's width and height as literals; change all of them
  // together.
  recipe.draw = [](int i, std::uint32_t* p) { std::fill(p, p + 160 * 120, ColourOf(i)); };
  for (int i = 0; i < static_cast<int>(seconds * 44100); ++i) {
    const auto v = static_cast<std::int16_t>(8000 * ((i / 50) % 2 ? 1 : -1));  // a 441 Hz square
    recipe.sound.push_back(v);
    recipe.sound.push_back(v);
  }
  std::string error;
  std::vector<std::uint8_t> file = moviewriter::EncodeMovie(recipe, &error);
  // An ASSERT would not compile here, since it returns void from a function that has a value to
  // return.
  EXPECT_FALSE(file.empty()) << error;
  return file;
}

// The decoder is gone when this returns, so every test using the result also relies on a source
// outliving the decoder that opened it.
std::unique_ptr<host::IMovieSource> Open(std::vector<std::uint8_t> bytes, int w = 80, int h = 60,
                                         std::string* error = nullptr) {
  host::FfmpegMovieDecoder decoder;
  return decoder.Open(host::MovieInputFromBytes(std::move(bytes)), w, h, error);
}

// Compares the four bytes one by one, alpha included, because a decoded colour comes back close to
// the one drawn but not exact.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > tolerance) return false;
  return true;
}

// What one run through a source gave. pictureTimes and centres run in parallel, firstSoundUs stays
// -1 until sound arrives, and soundFrames counts left and right pairs. An end value still at kOk
// means that stream has not finished.
struct Drained {
  std::vector<std::int64_t> pictureTimes;
  std::vector<std::uint32_t> centres;
  std::int64_t firstSoundUs = -1;
  std::size_t soundFrames = 0;
  host::MovieRead pictureEnd = host::MovieRead::kOk, soundEnd = host::MovieRead::kOk;
};

// Reads everything, pictures and sound in turn, as the player's thread does.
Drained Drain(host::IMovieSource& s) {
  Drained d;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(s.Width()) * s.Height());
  std::vector<std::int16_t> sound;
  // The bound turns a source that never ends into a failed check instead of a hang: the loop gives
  // up with an end value still at kOk, which the tests reject.
  for (int guard = 0; guard < 100000; ++guard) {
    std::int64_t t = 0;
    // Once a stream has reported an end or an error it is not read again, while the other one goes
    // on to its own end.
    if (d.pictureEnd == host::MovieRead::kOk) {
      d.pictureEnd = s.ReadPicture(pixels.data(), &t);
      if (d.pictureEnd == host::MovieRead::kOk) {
        d.pictureTimes.push_back(t);
        // Half the pixels plus half a row lands mid-picture when the height is even: at 80 x 60
        // that is 2400 + 40 = 2440, row 30, column 40.
        d.centres.push_back(pixels[pixels.size() / 2 + static_cast<std::size_t>(s.Width()) / 2]);
      }
    }
    if (d.soundEnd == host::MovieRead::kOk) {
      d.soundEnd = s.ReadSound(&sound, &t);
      if (d.soundEnd == host::MovieRead::kOk) {
        if (d.firstSoundUs < 0) d.firstSoundUs = t;
        d.soundFrames += sound.size() / 2;
      }
    }
    if (d.pictureEnd != host::MovieRead::kOk && d.soundEnd != host::MovieRead::kOk) break;
  }
  return d;
}

TEST(FfmpegMovie, PicturesAndSoundComeWithTheirTimes) {
  auto source = Open(MakeMovie(30, 1.0), 80, 60);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->HasPicture());
  EXPECT_TRUE(source->HasSound());
  EXPECT_EQ(source->Width(), 80);
  EXPECT_EQ(source->Height(), 60);
  const Drained d = Drain(*source);
  EXPECT_EQ(d.pictureEnd, host::MovieRead::kEnd);
  EXPECT_EQ(d.soundEnd, host::MovieRead::kEnd);
  ASSERT_EQ(d.pictureTimes.size(), 30u);
  // Times are measured from the first picture, as the stream need not start at zero. Picture 3 is
  // due at 100000 us, and the tolerance of 34000 is just over one picture's 33333.
  for (std::size_t i = 0; i < d.pictureTimes.size(); ++i) {
    // A thirtieth of a second apart; the program stream's timestamps may put one a picture off.
    EXPECT_NEAR(static_cast<double>(d.pictureTimes[i] - d.pictureTimes[0]), i * 1e6 / 30, 34000) << i;
    if (i > 0) {
      EXPECT_GT(d.pictureTimes[i], d.pictureTimes[i - 1]) << i;
    }
    EXPECT_TRUE(Near(d.centres[i], ColourOf(static_cast<int>(i)), 12)) << i << std::hex << " " << d.centres[i];
    // Near would let alpha be off by 12 as well, so full opacity is checked on its own.
    EXPECT_EQ(d.centres[i] >> 24, 0xFFu);
  }
  EXPECT_LT(d.pictureTimes[0], 500000);
  EXPECT_GE(d.firstSoundUs, 0);
  // Sound and picture have to start within a tenth of a second of each other, or the movie would
  // play out of step from the beginning.
  EXPECT_LT(std::abs(d.firstSoundUs - d.pictureTimes[0]), 100000);
  // The encoder pads its last frame; the decoder adds its own delay.
  EXPECT_NEAR(static_cast<double>(d.soundFrames), 44100.0, 3000.0);
}

TEST(FfmpegMovie, OtherContainersOfMovies) {
  for (const char* container : {"mpegts", "matroska"}) {
    auto source = Open(MakeMovie(10, 0.5, container));
    ASSERT_TRUE(source) << container;
    const Drained d = Drain(*source);
    EXPECT_EQ(d.pictureTimes.size(), 10u) << container;
    EXPECT_TRUE(Near(d.centres[9], ColourOf(9), 12)) << container;
    EXPECT_NEAR(static_cast<double>(d.soundFrames), 22050.0, 3000.0) << container;
  }
}

TEST(FfmpegMovie, SoundOnlyAndPictureOnlyMovies) {
  moviewriter::MovieRecipe recipe;
  // 2 x 22050 values are 22050 stereo frames, half a second at 44100.
  recipe.sound.assign(2 * 22050, 1000);
  auto sound = Open(moviewriter::EncodeMovie(recipe));
  ASSERT_TRUE(sound);
  EXPECT_FALSE(sound->HasPicture());
  EXPECT_TRUE(sound->HasSound());
  const Drained a = Drain(*sound);
  EXPECT_TRUE(a.pictureTimes.empty());
  // A stream the movie lacks must report kEnd rather than kOk, or Drain would keep asking for it
  // until its bound.
  EXPECT_EQ(a.pictureEnd, host::MovieRead::kEnd);
  EXPECT_NEAR(static_cast<double>(a.soundFrames), 22050.0, 3000.0);

  auto pictures = Open(MakeMovie(10, 0));
  ASSERT_TRUE(pictures);
  EXPECT_TRUE(pictures->HasPicture());
  EXPECT_FALSE(pictures->HasSound());
  const Drained v = Drain(*pictures);
  EXPECT_EQ(v.pictureTimes.size(), 10u);
  EXPECT_EQ(v.soundEnd, host::MovieRead::kEnd);
}

TEST(FfmpegMovie, ACutFileEndsWhereItWasCut) {
  std::vector<std::uint8_t> file = MakeMovie(60, 2.0);
  for (double part : {0.3, 0.6}) {
    // The start of the file is kept, so opening must still succeed. What follows may finish as
    // kEnd or kError; the test asks only that some pictures came, fewer than all 60, and that both
    // streams stopped.
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * part));
    auto source = Open(cut);
    ASSERT_TRUE(source) << part;
    const Drained d = Drain(*source);
    EXPECT_GT(d.pictureTimes.size(), 5u) << part;
    EXPECT_LT(d.pictureTimes.size(), 60u) << part;
    EXPECT_NE(d.pictureEnd, host::MovieRead::kOk);
    EXPECT_NE(d.soundEnd, host::MovieRead::kOk);
  }
}

TEST(FfmpegMovie, WhatIsNoMovieIsNotOpened) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(21);
  std::vector<std::uint8_t> noise(64 * 1024);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // This and the playlist are short texts that name another file; a decoder that accepted them
  // would go on to open it.
  const std::string concat = "ffconcat version 1.0\nfile 'movie.mpg'\n";
  const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nmovie.ts\n#EXT-X-ENDLIST\n";
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  for (const std::vector<std::uint8_t>& bytes :
       {noise, std::vector<std::uint8_t>(), std::vector<std::uint8_t>(concat.begin(), concat.end()),
        std::vector<std::uint8_t>(playlist.begin(), playlist.end()), std::vector<std::uint8_t>(png.begin(), png.end())}) {
    std::string error;
    EXPECT_FALSE(Open(bytes, 80, 60, &error)) << bytes.size();
    EXPECT_FALSE(error.empty());
  }
  // A movie asked at no size, or none at all, is refused too.
  EXPECT_FALSE(Open(MakeMovie(2, 0), 0, 60));
  // The error pointer is null as well, so refusing has to work with nowhere to put the message.
  EXPECT_FALSE(host::FfmpegMovieDecoder().Open(nullptr, 80, 60, nullptr));
}

TEST(FfmpegMovie, AnInterruptedSourceReadsNoMore) {
  auto source = Open(MakeMovie(10, 0.5));
  ASSERT_TRUE(source);
  // Interrupted before the first read, both streams answer kError and not kEnd, so a caller can
  // tell being stopped from a movie that has played out.
  source->Interrupt();
  std::vector<std::uint32_t> pixels(80 * 60);
  std::vector<std::int16_t> sound;
  std::int64_t t = 0;
  EXPECT_EQ(source->ReadPicture(pixels.data(), &t), host::MovieRead::kError);
  EXPECT_EQ(source->ReadSound(&sound, &t), host::MovieRead::kError);
}

// The program's decoder lives in the module it loads for its first movie: the movie plays
// through it as through the decoder itself; a module that is not there opens nothing and says
// why, every time it is asked.
TEST(FfmpegMovie, TheProgramsModuleDecodesTheSame) {
  host::ModuleMovieDecoder module(KOV_MOVIE_MODULE);
  std::string error;
  auto source = module.Open(host::MovieInputFromBytes(MakeMovie(3, 0.1)), 80, 60, &error);
  ASSERT_TRUE(source) << error;
  std::vector<std::uint32_t> pixels(80 * 60);
  std::int64_t time = -1;
  ASSERT_EQ(source->ReadPicture(pixels.data(), &time), host::MovieRead::kOk);
  EXPECT_TRUE(Near(pixels[0], ColourOf(0), 12));

  host::ModuleMovieDecoder missing("/nonexistent/kov_movie.so");
  for (int i = 0; i < 2; ++i) {
    // Cleared on each round so that the second attempt has to write the message itself, not pass
    // on the one left by the first.
    error.clear();
    EXPECT_FALSE(missing.Open(host::MovieInputFromBytes(MakeMovie(3, 0.1)), 80, 60, &error));
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos) << error;
  }
}

}  // namespace
