// Movies decoded by FFmpeg's libraries. Only the container formats of movies are read (AVI, ASF,
// MPEG program and transport streams, QuickTime and MP4, Matroska, Ogg, FLV), through the one
// input given: nothing else is opened, by any protocol, and no format that names other files
// is used. Pictures are scaled to the size asked for; sound is resampled to 44100 Hz stereo.
#pragma once

#include "host/movie.h"

namespace host {

class FfmpegMovieDecoder final : public IMovieDecoder {
 public:
  // FFmpeg's own messages on standard error: its errors, or (quiet) none.
  explicit FfmpegMovieDecoder(bool quiet = false);
  std::unique_ptr<IMovieSource> Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                     std::string* error) override;
};

}  // namespace host
