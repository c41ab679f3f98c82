// What the system screens (save, load, configuration, status) keep in the game object.
#pragma once

#include <memory>

#include "game/scene_layout.h"

struct SystemScreenState {
  // The layout of the open system screen (system\save\save.scn while the save screen is open);
  // null while none is open. The screen that opens fills it and empties it when it closes.
  std::unique_ptr<CSceneLayout> layout;
};
