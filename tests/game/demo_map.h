// The demo's town map as a player walks it on the fake machine: the place under the pointer is
// looked up by name in the map's layout, pointed at and clicked.
#pragma once

#include <string>

#include "game/game.h"
#include "host/cp932.h"
#include "screens/map_screen.h"

namespace test {

inline CMapScreen* MapScreenOf(CGame& game) { return dynamic_cast<CMapScreen*>(game.Task()); }

// Points at the middle of a place for an update and clicks it, then clicks its after-move
// message through; the fade and the place's scene follow in later updates. False when the map
// is not choosing or the place offers nothing now.
inline bool VisitPlace(CGame& game, const std::string& placeUtf8) {
  CMapScreen* map = MapScreenOf(game);
  if (!map || map->Phase() != MapPhase::kChoosing) return false;
  const std::string name = cp932::FromUtf8(placeUtf8);
  const Rect r = map->Layout().GetNamedControlRect(name.c_str());
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  game.Update(1, x, y);
  if (map->Hovered() < 0 || map->Layout().Control(map->Hovered()).name != name) return false;
  CGame::DispatchScope dispatch(game);
  for (int click = 0; click < 3; ++click) game.OnLButtonDown(host::kMouseLeft, x, y);  // choose, show, close
  return true;
}

}  // namespace test
