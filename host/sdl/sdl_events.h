// SDL events turned into the frame's handlers.
#pragma once

#include <SDL.h>

#include "host/host.h"

namespace host {

class SdlWindow;

// The virtual-key code of an SDL key, or 0 for keys the engine does not know.
int VirtualKeyFromSdl(SDL_Keycode key);

class SdlEventPump final : public IEventPump {
 public:
  explicit SdlEventPump(SdlWindow& window);
  void DispatchPending(IWindowEvents& target) override;
  void WaitAndDispatch(IWindowEvents& target) override;
  void WaitAndDispatchFor(IWindowEvents& target, std::uint32_t timeoutMs) override;
  void PostClose() override;
  void PostTerminate() override;
  void PostMovieEnd(std::uint32_t movie) override;
  // Queues a request to raise the window; safe from any thread.
  void PostRaise();
  // Delivers one SDL event.
  void Deliver(const SDL_Event& event, IWindowEvents& target);

 private:
  std::uint32_t MouseFlags() const;

  SdlWindow& window_;
  std::uint32_t userEvent_;  // code 0: close, 1: raise, 2: terminate, 3: a movie's end
  // The mouse buttons (kMouseLeft, ...) and the SDL modifier keys as the events delivered so far
  // left them.
  std::uint32_t buttons_ = 0;
  std::uint16_t modifiers_ = 0;
};

}  // namespace host
