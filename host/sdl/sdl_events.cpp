/*
 * Turns SDL's event queue into calls on the frame's handlers, and carries requests from the rest
 * of the host through that same queue. The Post methods push events of one registered type, told
 * apart by user.code, while the dispatch methods take events off the queue and hand them one by
 * one to Deliver. Deliver first brings the remembered buttons and modifiers up to date, then
 * handles the posted requests, then offers the event to the text input; what is left goes through
 * its switch. Handlers therefore run on the dispatching thread, whichever thread posted.
 */
#include "host/sdl/sdl_events.h"

#include <algorithm>

#include "host/sdl/sdl_text_input.h"
#include "host/sdl/sdl_window.h"

namespace host {

namespace {

// Bits other than left, right and middle fall away, so a side button adds nothing to the flags.
std::uint32_t ButtonFlags(std::uint32_t sdlButtons) {
  std::uint32_t flags = 0;
  if (sdlButtons & SDL_BUTTON_LMASK) flags |= kMouseLeft;
  if (sdlButtons & SDL_BUTTON_RMASK) flags |= kMouseRight;
  if (sdlButtons & SDL_BUTTON_MMASK) flags |= kMouseMiddle;
  return flags;
}

std::uint32_t KeyFlags(const SDL_KeyboardEvent& key) {
  // A repeat means that the key was already held before this event, hence kKeyWasDown.
  std::uint32_t flags = key.repeat ? kKeyWasDown : 0;
  if (key.keysym.mod & KMOD_SHIFT) flags |= kKeyShift;
  if (key.keysym.mod & KMOD_CTRL) flags |= kKeyControl;
  return flags;
}

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
  // SDL numbers the letters consecutively, as it does the digits and F1 to F12, so an offset is
  // enough: SDLK_c is SDLK_a + 2 and gives 0x43.
  if (key >= SDLK_a && key <= SDLK_z) return 0x41 + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 0x30 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + (key - SDLK_F1);
  // SDL places keypad 0 after keypad 9, outside this range, so it has its own case below. Keypad 5
  // gives kNumpad0 + 1 + 4.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::kNumpad0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::kControl;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPrior;
    case SDLK_PAGEDOWN: return vk::kNext;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_KP_MULTIPLY: return vk::kMultiply;
    case SDLK_KP_PLUS: return vk::kAdd;
    case SDLK_KP_MINUS: return vk::kSubtract;
    case SDLK_KP_PERIOD: return vk::kDecimal;
    case SDLK_KP_DIVIDE: return vk::kDivide;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

SdlEventPump::SdlEventPump(SdlWindow& window) : window_(window), userEvent_(SDL_RegisterEvents(1)) {}

void SdlEventPump::PostClose() {
  SDL_Event e{};
  e.type = userEvent_;
  e.user.code = 0;
  SDL_PushEvent(&e);
}

void SdlEventPump::PostTerminate() {
  SDL_Event e{};
  e.type = userEvent_;
  // Kept apart from code 0 because SdlHost posts this for a closing signal, which must not ask the
  // player first.
  e.user.code = 2;
  SDL_PushEvent(&e);
}

void SdlEventPump::PostMovieEnd(std::uint32_t movie) {
  SDL_Event e{};
  e.type = userEvent_;
  e.user.code = 3;
  // The number travels in the pointer field itself: nothing is allocated, and Deliver casts it
  // back the same way.
  e.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(movie));
  SDL_PushEvent(&e);
}

void SdlEventPump::PostRaise() {
  SDL_Event e{};
  e.type = userEvent_;
  e.user.code = 1;
  SDL_PushEvent(&e);
}

void SdlEventPump::DispatchPending(IWindowEvents& target) {
  // Runs until the queue is empty, so an event that a handler pushes is delivered within this same
  // call.
  SDL_Event e;
  while (SDL_PollEvent(&e)) Deliver(e, target);
}

void SdlEventPump::WaitAndDispatch(IWindowEvents& target) {
  SDL_Event e;
  // Without events to wait for (the event queue failed) the program cannot go on: it stops as
  // when it is told to, rather than spinning.
  if (!SDL_WaitEvent(&e)) return target.OnTerminate();
  Deliver(e, target);
  DispatchPending(target);
}

// The timeout is capped because SDL takes a signed int: 0xFFFFFFFF would otherwise turn into -1,
// which is no length of time.
void SdlEventPump::WaitAndDispatchFor(IWindowEvents& target, std::uint32_t timeoutMs) {
  SDL_Event e;
  // SDL blocks in the display connection's poll (and is woken by events pushed from other
  // threads); 0 is a timeout or a failed queue, and either way the loop comes round again.
  const int limit = static_cast<int>(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF));
  if (SDL_WaitEventTimeout(&e, limit) == 1) {
    Deliver(e, target);
    DispatchPending(target);
  }
}

std::uint32_t SdlEventPump::MouseFlags() const {
  std::uint32_t flags = buttons_;
  if (modifiers_ & KMOD_SHIFT) flags |= kMouseShift;
  if (modifiers_ & KMOD_CTRL) flags |= kMouseControl;
  return flags;
}

void SdlEventPump::Deliver(const SDL_Event& e, IWindowEvents& target) {
  // Buttons and modifiers as they were at this event, not as they are once the queue is read.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) modifiers_ = e.key.keysym.mod;
  // Motion carries the state of all the buttons and replaces what was remembered; a press or
  // release names one button and changes only its bit.
  if (e.type == SDL_MOUSEMOTION) buttons_ = ButtonFlags(e.motion.state);
  if (e.type == SDL_MOUSEBUTTONDOWN) buttons_ |= ButtonFlags(SDL_BUTTON(e.button.button));
  // Cleared before the handler runs: OnLButtonUp gets flags without kMouseLeft, whereas
  // OnLButtonDown gets them with it.
  if (e.type == SDL_MOUSEBUTTONUP) buttons_ &= ~ButtonFlags(SDL_BUTTON(e.button.button));
  // The type is assigned at run time, so it cannot be a case label in the switch below.
  if (e.type == userEvent_) {
    if (e.user.code == 0) target.OnClose();
    else if (e.user.code == 2) target.OnTerminate();
    else if (e.user.code == 3)
      target.OnMovieEnd(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(e.user.data1)));
    else window_.Raise();
    return;
  }
  if (DeliverTextEvent(e, target)) return;
  switch (e.type) {
    case SDL_QUIT:
      target.OnClose();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: target.OnClose(); break;
        case SDL_WINDOWEVENT_EXPOSED: target.OnPaint(); break;
        // A new size needs a new surface, drawn whole.
        case SDL_WINDOWEVENT_SIZE_CHANGED: target.OnPaint(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: target.OnSetFocus(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: target.OnKillFocus(); break;
        case SDL_WINDOWEVENT_MINIMIZED: target.OnSize(SizeType::kMinimized); break;
        case SDL_WINDOWEVENT_RESTORED:
          target.OnSize(SizeType::kRestored);
          target.OnPaint();
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Marked before painting, so that a Flip made during OnPaint already reports the loss.
      window_.MarkLost();
      target.OnPaint();
      break;
    case SDL_MOUSEMOTION:
      target.OnMouseMove(MouseFlags(), e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Every press arrives, so a double click is delivered as a second press.
      if (e.button.button == SDL_BUTTON_LEFT) target.OnLButtonDown(MouseFlags(), e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_RIGHT) target.OnRButtonDown(MouseFlags(), e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) target.OnLButtonUp(MouseFlags(), e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign: y = 2 becomes -2 notches, delivered as -2 *
      // kWheelDelta. A purely sideways turn has y = 0 and is dropped.
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      int x = 0, y = 0;
      // The window answers in game pixels; without a window x and y stay 0.
      window_.CursorPosition(&x, &y);
      target.OnMouseWheel(MouseFlags(), notches * kWheelDelta, x, y);
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = e.key.keysym;
      // Keys pressed with Alt end here and never reach OnKeyDown. Repeats are ignored, or holding
      // Alt+Enter would keep switching the screen.
      if (key.mod & KMOD_ALT) {
        // Alt combinations are the system's: Alt+Enter switches the screen, Alt+F4 closes.
        if (!e.key.repeat && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) target.OnToggleFullScreen();
        else if (!e.key.repeat && key.sym == SDLK_F4) target.OnClose();
        break;
      }
      int code = VirtualKeyFromSdl(key.sym);
      if (code != 0) target.OnKeyDown(code, 1, KeyFlags(e.key));
      break;
    }
    default:
      break;
  }
}

}  // namespace host
