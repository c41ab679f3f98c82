// The real machine: SDL2 for the window, events and message boxes, a local socket for the
// single-instance rule.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "host/sdl/termination_signals.h"

namespace host {

class SdlHost {
 public:
  SdlHost();
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Host& Get() { return host_; }
  // Whether a window can be opened; when not, why, in one line naming the display.
  bool HasVideo() const { return video_; }
  const std::string& VideoError() const { return videoError_; }

 private:
  bool StartVideo();

  struct Parts;
  // First: the signals are blocked before SDL or the game starts a thread.
  std::unique_ptr<TerminationSignals> signals_;
  std::unique_ptr<Parts> parts_;
  Host host_;
  bool video_ = false;
  std::string videoError_;
};

}  // namespace host
