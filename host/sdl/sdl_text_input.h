// Text input on SDL: the keyboard's text and the input method's composition, started only while
// the game has a text field with the focus.
#pragma once

#include <SDL.h>

#include "host/host.h"

namespace host {

class SdlWindow;

class SdlTextInput final : public ITextInput {
 public:
  // Stops the text input that SDL starts with its video: the game asks for it.
  explicit SdlTextInput(SdlWindow& window);
  void Start() override;
  void Stop() override;
  bool IsStarted() const override { return started_; }
  // The rectangle is mapped to the window's pixels as the picture is scaled (full screen).
  void SetCandidateRect(int x, int y, int width, int height) override;

 private:
  SdlWindow& window_;
  bool started_ = false;
};

// Delivers a text event (SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_TEXTEDITING_EXT) converted to CP932;
// false for other events.
bool DeliverTextEvent(const SDL_Event& event, IWindowEvents& target);

}  // namespace host
