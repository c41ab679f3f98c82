// Whether the window's desktop can make it full screen: on X11 only a window manager that follows
// the extended window-manager hints does; a bare X server has none.
#pragma once

#include <SDL.h>

namespace host {

// False only on X11 without such a window manager; true for every other video driver.
bool WindowManagerCanFullScreen(SDL_Window* window);

}  // namespace host
