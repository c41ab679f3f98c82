/*
 * Converts SDL's typed text and compositions to CP932 for the handlers, and switches SDL's text
 * input on and off as the game asks.
 */
#include "host/sdl/sdl_text_input.h"

#include <algorithm>
#include <string>

#include "host/cp932.h"
#include "host/sdl/sdl_window.h"

namespace host {

namespace {

// The first 'characters' code points of UTF-8 text.
std::string_view Utf8Prefix(std::string_view text, int characters) {
  std::size_t i = 0;
  for (int n = 0; i < text.size() && n < characters; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

// SDL counts the caret in characters, the handler gets it in CP932 bytes, so the text before the
// caret is converted and measured: start 1 in "あい" gives 2. A negative start counts as 0.
void DeliverComposition(const char* utf8, int start, IWindowEvents& target) {
  const std::string_view text = utf8 ? utf8 : "";
  const std::string cp932Text = cp932::FromUtf8Dropping(text);
  const int caret = static_cast<int>(cp932::FromUtf8Dropping(Utf8Prefix(text, std::max(start, 0))).size());
  target.OnTextComposition(cp932Text, std::min(caret, static_cast<int>(cp932Text.size())));
}

}  // namespace

SdlTextInput::SdlTextInput(SdlWindow& window) : window_(window) {
  // Long compositions come whole (SDL_TEXTEDITING_EXT) rather than cut at 32 bytes.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_StopTextInput();
}

void SdlTextInput::Start() {
  // Repeated calls do nothing, so Start and Stop need not be paired by the caller.
  if (started_) return;
  SDL_StartTextInput();
  started_ = true;
}

void SdlTextInput::Stop() {
  if (!started_) return;
  SDL_StopTextInput();
  started_ = false;
}

void SdlTextInput::SetCandidateRect(int x, int y, int width, int height) {
  int x0 = x, y0 = y, x1 = x + width, y1 = y + height;
  if (SDL_Renderer* renderer = window_.Handle() ? SDL_GetRenderer(window_.Handle()) : nullptr) {
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &x0, &y0);
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x + width), static_cast<float>(y + height), &x1, &y1);
  }
  // An empty rectangle still reaches SDL one pixel wide and high.
  SDL_Rect rect{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
  SDL_SetTextInputRect(&rect);
}

bool DeliverTextEvent(const SDL_Event& e, IWindowEvents& target) {
  switch (e.type) {
    case SDL_TEXTINPUT: {
      const std::string text = cp932::FromUtf8Dropping(e.text.text);
      // Text left empty by the conversion is not delivered, whereas an empty composition is.
      if (!text.empty()) target.OnTextInput(text);
      return true;
    }
    case SDL_TEXTEDITING:
      DeliverComposition(e.edit.text, e.edit.start, target);
      return true;
    case SDL_TEXTEDITING_EXT:
      DeliverComposition(e.editExt.text, e.editExt.start, target);
      // The extended text belongs to the receiver of the event, so it is freed here once
      // converted; the same event must not be delivered twice.
      SDL_free(e.editExt.text);
      return true;
    default:
      return false;
  }
}

}  // namespace host
