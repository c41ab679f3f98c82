#include "platform/display.h"

#include <cstdarg>
#include <cstdio>

#include "host/cp932.h"

bool CDisplay::Init(bool windowed) {
  if (!host_.window || !host_.window->IsCreated()) return false;
  if (!windowed && !host_.window->SetFullScreen(true)) return false;
  windowed_ = windowed;
  displayReady_ = true;
  active_ = true;
  return true;
}

void CDisplay::Shutdown() {
  displayReady_ = false;
  active_ = false;
}

void CDisplay::ToggleFullScreen() {
  bool wanted = !windowed_;
  if (host_.window && host_.window->SetFullScreen(!wanted)) windowed_ = wanted;
}

void ShowErrorBox(CDisplay* display, const char* format, ...) {
  char buffer[260];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  // vsnprintf cuts at a byte; a lone lead byte left at the end would eat the terminator's place.
  std::string_view text = cp932::SafeCut(buffer, sizeof buffer - 1);
  if (display && display->Host().messageBox) {
    display->Host().messageBox->Show(text, "error", host::MessageBoxButtons::kOk);
  } else {
    std::fprintf(stderr, "error: %s\n", cp932::ToUtf8(text).c_str());
  }
}
