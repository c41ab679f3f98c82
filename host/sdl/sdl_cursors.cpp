/*
 * Switches the SDL pointer between hidden, arrow and hand, keeping each cursor after its first
 * successful creation until Release frees it.
 */
#include "host/sdl/sdl_cursors.h"

#include <iterator>

#include "host/xpm_image.h"
#include "resources/cursor_arrow.xpm"

namespace host {

namespace {

// The game's own arrow; the system's arrow when that cannot be made.
SDL_Cursor* CreateGameCursor() {
  if (auto image = ParseXpm(kov_cursor_arrow_xpm, std::size(kov_cursor_arrow_xpm))) {
    // The surface borrows the image's pixels without copying, so it must be freed before image
    // goes out of scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->argb.data(), image->width, image->height, 32,
                                                              image->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
      SDL_FreeSurface(surface);
      if (cursor) return cursor;
    }
  }
  return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

}  // namespace

void SdlCursors::Show(CursorShape shape) {
  if (shape == CursorShape::kHidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (!game_) game_ = CreateGameCursor();
  if (shape == CursorShape::kHand && !hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  // Without a hand cursor the arrow stands in, and creation is tried again at the next kHand.
  SDL_Cursor* cursor = shape == CursorShape::kHand && hand_ ? hand_ : game_;
  if (cursor) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlCursors::Release() {
  if (game_) SDL_FreeCursor(game_);
  if (hand_) SDL_FreeCursor(hand_);
  // Cleared so that the destructor's second Release does nothing.
  game_ = hand_ = nullptr;
}

}  // namespace host
