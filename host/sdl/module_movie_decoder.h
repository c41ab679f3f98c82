// Movies through the movie module beside the program (kov_movie.so, FFmpeg's decoder): the
// module and the many libraries FFmpeg needs are loaded when the first movie opens, so that a
// start and a game without movies neither wait for them nor keep them in memory.
#pragma once

#include <memory>
#include <string>

#include "host/movie.h"

namespace host {

class ModuleMovieDecoder final : public IMovieDecoder {
 public:
  // modulePath: the module's file; empty: kov_movie.so in the folder of the running program.
  explicit ModuleMovieDecoder(std::string modulePath = "");
  // The module stays loaded: movies it made may still be closing on other threads.
  ~ModuleMovieDecoder() override = default;
  // Null with the reason in *error when the module cannot be loaded (asked again next time).
  std::unique_ptr<IMovieSource> Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                     std::string* error) override;

 private:
  bool Load(std::string* error);

  std::string modulePath_;
  std::unique_ptr<IMovieDecoder> decoder_;
};

}  // namespace host
