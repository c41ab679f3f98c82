#pragma once

#include "host/host.h"

namespace host {

class SdlWindow;

// SDL message boxes with UTF-8 text; without a display the text goes to standard error, and a
// yes/no question is answered yes (nobody can be asked).
class SdlMessageBox final : public IMessageBox {
 public:
  SdlMessageBox(SdlWindow& window, bool hasVideo) : window_(window), hasVideo_(hasVideo) {}
  MessageBoxResult Show(std::string_view cp932Text, std::string_view cp932Caption, MessageBoxButtons buttons) override;

 private:
  SdlWindow& window_;
  bool hasVideo_;
};

}  // namespace host
