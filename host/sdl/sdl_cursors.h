// The pointer shapes over the game's window: the game's own arrow (resources/cursor_arrow.xpm),
// the system's hand, or none. Each cursor is made once, when first shown.
#pragma once

#include <SDL.h>

#include "host/host.h"

namespace host {

class SdlCursors {
 public:
  SdlCursors() = default;
  ~SdlCursors() { Release(); }
  SdlCursors(const SdlCursors&) = delete;
  SdlCursors& operator=(const SdlCursors&) = delete;

  void Show(CursorShape shape);
  // Frees the cursors (before the video system ends).
  void Release();

 private:
  SDL_Cursor* game_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
};

}  // namespace host
