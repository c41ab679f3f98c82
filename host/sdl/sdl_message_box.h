#pragma once

#include "host/host.h"

namespace host {

class SdlWindow;

// SDL's own message boxes with UTF-8 text, for the time before the game's window exists (the
// game draws its boxes in its window after that). Where SDL cannot open one (no display, or an X
// server without core fonts) the text goes to standard error and a question is answered no.
class SdlMessageBox final : public IMessageBox {
 public:
  SdlMessageBox(SdlWindow& window, bool hasVideo) : window_(window), hasVideo_(hasVideo) {}
  MessageBoxResult Show(std::string_view cp932Text, std::string_view cp932Caption, MessageBoxButtons buttons) override;

 private:
  SdlWindow& window_;
  bool hasVideo_;
};

}  // namespace host
