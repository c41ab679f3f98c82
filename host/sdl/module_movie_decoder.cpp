/*
 * Forwards movie opening to a decoder made by a shared library that is loaded on demand. Open
 * calls Load each time; once the decoder exists Load returns at once, and a failed attempt is
 * repeated at the next call.
 */
#include "host/sdl/module_movie_decoder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace {

constexpr const char* kModuleName = "kov_movie.so";
constexpr const char* kEntry = "kov_create_movie_decoder";

std::string BesideProgram() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the link the bare name is left, which dlopen looks up in its library search path.
  if (ec) return kModuleName;
  return (program.parent_path() / kModuleName).string();
}

}  // namespace

ModuleMovieDecoder::ModuleMovieDecoder(std::string modulePath) : modulePath_(std::move(modulePath)) {}

bool ModuleMovieDecoder::Load(std::string* error) {
  if (decoder_) return true;
  if (modulePath_.empty()) modulePath_ = BesideProgram();
  // Never closed: see the destructor.
  void* module = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  const char* why = nullptr;
  if (!module) {
    why = dlerror();
  } else if (auto create = reinterpret_cast<IMovieDecoder* (*)()>(dlsym(module, kEntry))) {
    decoder_.reset(create());
  } else {
    why = dlerror();
  }
  if (decoder_) return true;
  // why is null when the entry point ran but returned no decoder; the path is then given.
  if (error) *error = std::string("the movie decoder cannot be loaded: ") + (why ? why : modulePath_);
  return false;
}

std::unique_ptr<IMovieSource> ModuleMovieDecoder::Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                                       std::string* error) {
  if (!Load(error)) return nullptr;
  return decoder_->Open(std::move(input), width, height, error);
}

}  // namespace host
