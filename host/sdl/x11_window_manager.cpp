#include "host/sdl/x11_window_manager.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The window a window-valued property of w names, or None.
Window WindowProperty(Display* display, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window result = None;
  if (XGetWindowProperty(display, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == XA_WINDOW && format == 32 && count == 1)
    result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return result;
}

}  // namespace
#endif

bool WindowManagerCanFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window manager = WindowProperty(display, DefaultRootWindow(display), check);
  if (manager == None) return false;
  // A window manager that has ended leaves the root's property behind: a live one's check
  // window names itself. Reading a window that is gone is an error to ignore, not to die of.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  const bool alive = WindowProperty(display, manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  return alive;
#else
  return true;
#endif
}

}  // namespace host
