#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>

#include "host/cp932.h"
#include "host/sdl/x11_window_manager.h"

namespace host {

SdlWindow::~SdlWindow() { Destroy(); }

bool SdlWindow::Create(int width, int height) {
  if (window_ || width <= 0 || height <= 0) return false;
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Destroy();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, width, height);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) {
    Destroy();
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  width_ = width;
  height_ = height;
  // Black before the first frame of the game.
  void* pixels;
  int pitch;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < height; ++y) SDL_memset(static_cast<char*>(pixels) + y * pitch, 0, static_cast<size_t>(width) * 4);
    SDL_UnlockTexture(texture_);
  }
  Flip();
  lost_ = false;
  return true;
}

void SdlWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  Flip();
}

void SdlWindow::Destroy() {
  cursors_.Release();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlWindow::SetCaption(std::string_view cp932Caption) {
  caption_ = std::string(cp932Caption);
  if (window_) SDL_SetWindowTitle(window_, cp932::ToUtf8(cp932Caption).c_str());
}

void SdlWindow::Raise() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlWindow::SetFullScreen(bool fullScreen) {
  if (!window_) return false;
  if (fullScreen) {
    coversDisplay_ = !WindowManagerCanFullScreen(window_);
    if (coversDisplay_ ? !CoverDisplay() : SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      coversDisplay_ = false;
      return false;
    }
  } else {
    if (!coversDisplay_ && SDL_SetWindowFullscreen(window_, 0) != 0) return false;
    coversDisplay_ = false;
    // The game's own size again, so that the picture is shown 1:1: without a window manager
    // nothing else gives the window its size back, and SDL would go on scaling to the old one.
    SDL_SetWindowSize(window_, width_, height_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  lost_ = true;  // the new mode needs the whole picture
  return true;
}

bool SdlWindow::CoverDisplay() {
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_RaiseWindow(window_);
  return true;
}

void SdlWindow::Upload(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) {
  if (!texture_ || width <= 0 || height <= 0) return;
  SDL_Rect rect{x, y, width, height};
  SDL_UpdateTexture(texture_, &rect, pixels + static_cast<std::ptrdiff_t>(y) * stride + x, stride * 4);
}

bool SdlWindow::Flip() {
  if (!renderer_) return false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  bool ok = !lost_;
  lost_ = false;
  return ok;
}

void SdlWindow::WindowToGame(int wx, int wy, int* x, int* y) const {
  float lx = static_cast<float>(wx), ly = static_cast<float>(wy);
  if (renderer_) SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  // The letterbox bars lie outside the picture: left of it is negative, not 0.
  *x = static_cast<int>(std::floor(lx));
  *y = static_cast<int>(std::floor(ly));
}

SDL_Point SdlWindow::GameToWindow(int x, int y) const {
  // The middle of the game pixel, then a window pixel next to it that maps back to it exactly
  // (with a scale of at least 1 there always is one).
  int wx = x, wy = y;
  if (renderer_) SDL_RenderLogicalToWindow(renderer_, x + 0.5f, y + 0.5f, &wx, &wy);
  SDL_Point best{wx, wy};
  for (int d = 2; d >= -2; --d) {
    int gx = 0, gy = 0;
    WindowToGame(wx + d, wy, &gx, &gy);
    if (gx == x) best.x = wx + d;
    WindowToGame(wx, wy + d, &gx, &gy);
    if (gy == y) best.y = wy + d;
  }
  // On the window, where the pointer can stand.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  best.x = std::clamp(best.x, 0, std::max(ww - 1, 0));
  best.y = std::clamp(best.y, 0, std::max(wh - 1, 0));
  return best;
}

bool SdlWindow::CursorPosition(int* x, int* y) const {
  if (!window_) return false;
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  const bool onWarp = (wx == warp_.to.x && wy == warp_.to.y) || (wx == warp_.from.x && wy == warp_.from.y);
  if (warp_.active && onWarp) {
    *x = warp_.x;
    *y = warp_.y;
    return true;
  }
  warp_.active = false;  // the player has moved the pointer since
  WindowToGame(wx, wy, x, y);
  return true;
}

void SdlWindow::WarpCursor(int x, int y) {
  if (!window_) return;
  warp_.active = true;
  warp_.x = x;
  warp_.y = y;
  SDL_GetMouseState(&warp_.from.x, &warp_.from.y);
  warp_.to = GameToWindow(x, y);
  SDL_WarpMouseInWindow(window_, warp_.to.x, warp_.to.y);
}

void SdlWindow::CapturePointer(bool capture) {
  if (window_) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

std::string SdlWindow::VideoDriverName() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

std::string SdlWindow::RenderDriverName() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name ? info.name : "";
}

}  // namespace host
