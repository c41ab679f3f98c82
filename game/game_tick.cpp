#include "game/game.h"

bool CGame::Tick(int x, int y) {
  // Nothing runs while paused, minimised, or before the display is up; the idle loop then waits
  // for the next window event instead of spinning.
  if (clock_.paused || !IsActive() || !IsDisplayReady()) return false;
  Render();
  return false;
}

void CGame::Redraw(int x, int y) {
  if (host_.window && host_.window->IsCreated()) host_.window->Flip();
}

void CGame::SetPaused(bool paused) { clock_.paused = paused; }
