// Web and mail addresses opened with xdg-open, the desktop's own opener.
#pragma once

#include "host/host.h"

namespace host {

class XdgUrlOpener final : public IUrlOpener {
 public:
  // xdg-open is started directly (no shell) with the target as its one argument; a thread of
  // its own reaps it, so the game never waits and leaves no zombie behind.
  bool Open(std::string_view utf8Target) override;
};

}  // namespace host
