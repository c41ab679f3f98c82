#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/cp932.h"
#include "host/sdl/x11_window_manager.h"

namespace host {

SdlWindow::~SdlWindow() { Destroy(); }

bool SdlWindow::Create(int width, int height) {
  if (window_ || width <= 0 || height <= 0) return false;
  // The window's own surface, not a texture of a renderer behind it: no GL context (a software
  // one without a GPU) for a picture that only needs its changed rectangles copied.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  width_ = width;
  height_ = height;
  // Black before the first frame of the game.
  if (!Surface()) {
    Destroy();
    return false;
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
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
  surfaceW_ = surfaceH_ = 0;
  pushed_.clear();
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

SDL_Surface* SdlWindow::Surface() {
  if (!window_) return nullptr;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return nullptr;
  if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
    // A new surface (the window changed its size): black bars around a picture sent whole.
    surface_ = s;
    surfaceW_ = s->w;
    surfaceH_ = s->h;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    PlaceIn(s->w, s->h);
    pushed_.assign(1, SDL_Rect{0, 0, s->w, s->h});
    lost_ = true;
  }
  return s;
}

void SdlWindow::PlaceIn(int windowWidth, int windowHeight) {
  if (windowWidth == width_ && windowHeight == height_) {
    placed_ = Placement{0, 0, width_, height_};
    return;
  }
  const double scale = std::min(static_cast<double>(windowWidth) / width_, static_cast<double>(windowHeight) / height_);
  const int w = std::clamp(static_cast<int>(width_ * scale + 0.5), 1, std::max(windowWidth, 1));
  const int h = std::clamp(static_cast<int>(height_ * scale + 0.5), 1, std::max(windowHeight, 1));
  placed_ = Placement{(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void SdlWindow::ScaledRange(int from, int to, int offset, int scaled, int size, int* a, int* b) {
  // Window pixel c shows game pixel floor(c * size / scaled): the first window pixel of game
  // pixel g is ceil(g * scaled / size).
  const auto first = [&](int g) {
    return static_cast<int>((static_cast<std::int64_t>(g) * scaled + size - 1) / size);
  };
  *a = offset + first(from);
  *b = offset + first(to);
}

void SdlWindow::Upload(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) {
  SDL_Surface* s = Surface();
  if (!s || !pixels) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
  if (x0 >= x1 || y0 >= y1) return;
  int a0, a1, b0, b1;
  ScaledRange(x0, x1, placed_.x, placed_.w, width_, &a0, &a1);
  ScaledRange(y0, y1, placed_.y, placed_.h, height_, &b0, &b1);
  a1 = std::min(a1, s->w);
  b1 = std::min(b1, s->h);
  if (a0 >= a1 || b0 >= b1) return;
  const bool oneToOne = placed_.w == width_ && placed_.h == height_;
  const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const int n = a1 - a0;
  if (oneToOne && direct) {
    for (int r = y0; r < y1; ++r)
      std::memcpy(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(r) * s->pitch + x0 * 4,
                  pixels + static_cast<std::ptrdiff_t>(r) * stride + x0, static_cast<std::size_t>(n) * 4);
  } else if (oneToOne) {
    SDL_ConvertPixels(n, y1 - y0, SDL_PIXELFORMAT_ARGB8888, pixels + static_cast<std::ptrdiff_t>(y0) * stride + x0,
                      stride * 4, s->format->format,
                      static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y0) * s->pitch + x0 * s->format->BytesPerPixel,
                      s->pitch);
  } else {
    // Nearest pixel: each window column and row takes the game pixel under its left or top edge.
    columns_.resize(static_cast<std::size_t>(n));
    for (int c = a0; c < a1; ++c)
      columns_[static_cast<std::size_t>(c - a0)] =
          static_cast<int>(static_cast<std::int64_t>(c - placed_.x) * width_ / placed_.w);
    row_.resize(static_cast<std::size_t>(n));
    for (int r = b0; r < b1; ++r) {
      const int g = static_cast<int>(static_cast<std::int64_t>(r - placed_.y) * height_ / placed_.h);
      const std::uint32_t* src = pixels + static_cast<std::ptrdiff_t>(g) * stride;
      std::uint32_t* out = direct ? reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) +
                                                                     static_cast<std::ptrdiff_t>(r) * s->pitch) + a0
                                  : row_.data();
      for (int i = 0; i < n; ++i) out[i] = src[columns_[static_cast<std::size_t>(i)]];
      if (!direct)
        SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(), n * 4, s->format->format,
                          static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(r) * s->pitch +
                              a0 * s->format->BytesPerPixel,
                          s->pitch);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  pushed_.push_back(SDL_Rect{a0, b0, n, b1 - b0});
}

bool SdlWindow::Flip() {
  if (!window_) return false;
  Surface();  // a surface made anew since the last frame is lost
  if (pushed_.size() > kMaxPushedRects) {
    // Many small rectangles (a turned picture gives one per row) go as the box around them.
    SDL_Rect box = pushed_.front();
    for (const SDL_Rect& r : pushed_) SDL_UnionRect(&box, &r, &box);
    pushed_.assign(1, box);
  }
  if (!pushed_.empty() && SDL_UpdateWindowSurfaceRects(window_, pushed_.data(), static_cast<int>(pushed_.size())) != 0)
    lost_ = true;
  pushed_.clear();
  bool ok = !lost_;
  lost_ = false;
  return ok;
}

void SdlWindow::WindowToGame(int wx, int wy, int* x, int* y) const {
  if (placed_.w <= 0 || placed_.h <= 0) {
    *x = wx;
    *y = wy;
    return;
  }
  // The letterbox bars lie outside the picture: left of it is negative, not 0.
  *x = static_cast<int>(std::floor(static_cast<double>(wx - placed_.x) * width_ / placed_.w));
  *y = static_cast<int>(std::floor(static_cast<double>(wy - placed_.y) * height_ / placed_.h));
}

SDL_Point SdlWindow::GameToWindow(int x, int y) const {
  // The first window pixel showing the game pixel (with a scale below 1 some game pixels have
  // none: the nearest then).
  int wx = x, wy = y, unused;
  if (placed_.w > 0 && placed_.h > 0) {
    ScaledRange(x, x + 1, placed_.x, placed_.w, width_, &wx, &unused);
    ScaledRange(y, y + 1, placed_.y, placed_.h, height_, &wy, &unused);
  }
  // On the window, where the pointer can stand.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return SDL_Point{std::clamp(wx, 0, std::max(ww - 1, 0)), std::clamp(wy, 0, std::max(wh - 1, 0))};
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
  // No renderer: the window's surface, in full screen scaled by the engine.
  return window_ ? "window surface" : "";
}

}  // namespace host
