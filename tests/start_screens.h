// The game as the suites of the runtime use it: started, then out of the logos it starts with,
// in MODE_SCRIPT without a task, ready for the script a test opens.
#pragma once

#include "game/game.h"

namespace test {

inline void SkipStartScreens(CGame& game) {
  if (game.Mode() == MODE_LOGO || game.Mode() == MODE_TITLE) game.SetMode(MODE_SCRIPT);
}

}  // namespace test
