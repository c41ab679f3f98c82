// The main window on SDL2: a fixed-size window with a streaming ARGB8888 texture of the game's
// size, presented scaled and letterboxed in desktop full screen. Without a window manager that
// can do full screen (a bare X server) the window itself is moved over the whole display.
#pragma once

#include <SDL.h>

#include <string>

#include "host/host.h"
#include "host/sdl/sdl_cursors.h"

namespace host {

class SdlWindow final : public IWindow {
 public:
  ~SdlWindow() override;
  bool Create(int width, int height) override;
  void Show() override;
  void Destroy() override;
  bool IsCreated() const override { return window_ != nullptr; }
  void SetCaption(std::string_view cp932Caption) override;
  std::string Caption() const override { return caption_; }
  void Raise() override;
  bool SetFullScreen(bool fullScreen) override;
  void Upload(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) override;
  bool Flip() override;
  bool CursorPosition(int* x, int* y) const override;
  void WarpCursor(int x, int y) override;
  void CapturePointer(bool capture) override;
  void SetCursorShape(CursorShape shape) override { cursors_.Show(shape); }
  bool HasFocus() const override { return window_ && SDL_GetKeyboardFocus() == window_; }
  bool PointerInside() const override { return window_ && SDL_GetMouseFocus() == window_; }
  bool IsShiftHeld() const override { return (SDL_GetModState() & KMOD_SHIFT) != 0; }
  bool IsControlHeld() const override { return (SDL_GetModState() & KMOD_CTRL) != 0; }
  std::string VideoDriverName() const override;
  std::string RenderDriverName() const override;

  SDL_Window* Handle() const { return window_; }
  std::uint32_t Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  // The renderer lost its textures (device or targets reset): the next Flip reports it.
  void MarkLost() { lost_ = true; }

 private:
  // Moves the window over its whole display (full screen without a window manager).
  bool CoverDisplay();
  // The game pixel under a window pixel, and a window pixel that maps back to a game pixel.
  void WindowToGame(int wx, int wy, int* x, int* y) const;
  SDL_Point GameToWindow(int x, int y) const;

  // The last warp: the game pixel asked for, the window pixel the pointer went to and the one it
  // stood on before (the pointer's state may not have caught up yet). The game pixel is the
  // answer while the pointer stands on either.
  struct Warp {
    bool active = false;
    int x = 0, y = 0;
    SDL_Point to{}, from{};
  };
  mutable Warp warp_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SdlCursors cursors_;
  int width_ = 0, height_ = 0;
  bool lost_ = false;
  bool coversDisplay_ = false;  // full screen made by CoverDisplay
  std::string caption_;
};

}  // namespace host
