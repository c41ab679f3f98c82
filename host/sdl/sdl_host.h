// The real machine: SDL2 for the window, events and message boxes, a local socket for the
// single-instance rule.
#pragma once

#include <memory>

#include "host/host.h"

namespace host {

class SdlHost {
 public:
  SdlHost();
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Host& Get() { return host_; }
  bool HasVideo() const { return video_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Host host_;
  bool video_ = false;
};

}  // namespace host
