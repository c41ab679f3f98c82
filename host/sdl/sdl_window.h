// The main window on SDL2: the game's picture goes into the window's own surface (shared memory
// on X11, no GL context), only the rectangles that changed are copied and pushed; in desktop full
// screen the engine scales them itself (nearest pixel, letterboxed) into the same surface.
// Without a window manager that can do full screen (a bare X server) the window itself is moved
// over the whole display.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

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
  // Where the game's picture lies in the window: 1:1 at the top left when the window has the
  // game's size, else scaled to fit and centred. Set from the window's surface.
  struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
  };
  void PlaceIn(int windowWidth, int windowHeight);
  // The window's surface, made anew (and all black) after the window changed its size; null
  // when there is none.
  SDL_Surface* Surface();
  // The window columns or rows [*a, *b) showing game columns or rows [from, to).
  static void ScaledRange(int from, int to, int offset, int scaled, int size, int* a, int* b);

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
  SDL_Surface* surface_ = nullptr;  // the window's, as last fetched
  int surfaceW_ = 0, surfaceH_ = 0;
  Placement placed_;
  std::vector<SDL_Rect> pushed_;    // window rectangles changed since the last Flip
  static constexpr std::size_t kMaxPushedRects = 64;
  std::vector<int> columns_;        // scaling scratch: the game column of each window column
  std::vector<std::uint32_t> row_;  // and one row in the game's format
  SdlCursors cursors_;
  int width_ = 0, height_ = 0;
  bool lost_ = false;
  bool coversDisplay_ = false;  // full screen made by CoverDisplay
  std::string caption_;
};

}  // namespace host
