// The entry of the movie module (kov_movie.so): the program loads FFmpeg's libraries only when
// the first movie plays, through this one function (host/sdl/module_movie_decoder.h).
#include "host/ffmpeg/ffmpeg_movie.h"

extern "C" __attribute__((visibility("default"))) host::IMovieDecoder* kov_create_movie_decoder() {
  return new host::FfmpegMovieDecoder();
}
