// Movie decoding of the machine layer: a movie file's pictures as 0xAARRGGBB at the size asked
// for and its sound at 44100 Hz 16-bit stereo, each with its time. The real backend decodes with
// FFmpeg (host/ffmpeg), reading the one file it is given and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class InputFile;

// The bytes of one movie: all the decoder may read.
class IMovieInput {
 public:
  virtual ~IMovieInput() = default;
  // Reads up to n bytes at the current position; 0 at the end or on an error.
  virtual std::size_t Read(void* buffer, std::size_t n) = 0;
  virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Size() const = 0;
};

// A regular file of the game folder (host/files.h), or bytes in memory (tests, fuzzers).
std::unique_ptr<IMovieInput> MovieInputFromFile(std::unique_ptr<InputFile> file);
std::unique_ptr<IMovieInput> MovieInputFromBytes(std::vector<std::uint8_t> bytes);

enum class MovieRead { kOk, kEnd, kError };

// One opened movie. Used by one thread at a time, except Interrupt.
class IMovieSource {
 public:
  virtual ~IMovieSource() = default;
  virtual bool HasPicture() const = 0;
  virtual bool HasSound() const = 0;
  virtual int Width() const = 0;   // of the pictures given, as asked at Open
  virtual int Height() const = 0;
  // The next picture into pixels (Width() x Height(), opaque, row-major) with its time in
  // microseconds from the start of the movie. kEnd after the last one; kError when decoding
  // failed (the movie cannot go on).
  virtual MovieRead ReadPicture(std::uint32_t* pixels, std::int64_t* timeUs) = 0;
  // The next piece of sound, interleaved left and right at 44100 Hz, replacing what samples
  // held, with the time of its first frame in microseconds. kEnd after the last; kError as above.
  virtual MovieRead ReadSound(std::vector<std::int16_t>* samples, std::int64_t* timeUs) = 0;
  // From any thread: a read in progress returns soon (kError), and so does every later one.
  virtual void Interrupt() = 0;
};

class IMovieDecoder {
 public:
  virtual ~IMovieDecoder() = default;
  // Opens a movie whose pictures are given at width x height. Null, with the reason in *error
  // (when not null), when the input holds nothing that plays.
  virtual std::unique_ptr<IMovieSource> Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                             std::string* error) = 0;
};

}  // namespace host
