// The real SDL backend with the dummy video driver: no display is needed.
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/cp932_literal.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_window.h"

namespace {

struct Recorder : host::IWindowEvents {
  std::vector<std::string> seen;
  void OnLButtonDown(std::uint32_t, int x, int y) override { seen.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
  void OnLButtonUp(std::uint32_t, int, int) override { seen.push_back("up"); }
  void OnRButtonDown(std::uint32_t, int, int) override { seen.push_back("right"); }
  void OnMouseMove(std::uint32_t, int, int) override { seen.push_back("move"); }
  void OnMouseWheel(std::uint32_t, int delta, int, int) override { seen.push_back("wheel " + std::to_string(delta)); }
  void OnKeyDown(int key, int, std::uint32_t flags) override {
    seen.push_back("key " + std::to_string(key) + (flags & host::kKeyWasDown ? " repeat" : ""));
  }
  void OnToggleFullScreen() override { seen.push_back("fullscreen"); }
  void OnSetFocus() override { seen.push_back("focus"); }
  void OnKillFocus() override { seen.push_back("blur"); }
  void OnPaint() override { seen.push_back("paint"); }
  void OnSize(host::SizeType t) override { seen.push_back(t == host::SizeType::kMinimized ? "minimized" : "restored"); }
  void OnClose() override { seen.push_back("close"); }
  void OnTerminate() override { seen.push_back("terminate"); }
};

SDL_Event KeyEvent(SDL_Keycode key, Uint16 mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlBackend, WindowAndEventsWithTheDummyDriver) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  host::SdlHost machine;
  ASSERT_TRUE(machine.HasVideo());
  host::Host& h = machine.Get();
  ASSERT_TRUE(h.window->Create(320, 240));
  h.window->SetCaption("探偵"_sj);
  EXPECT_EQ(h.window->Caption(), "探偵"_sj);
  std::vector<std::uint32_t> pixels(320 * 240, 0xFF336699u);
  h.window->Upload(pixels.data(), 320, 10, 10, 100, 50);
  EXPECT_TRUE(h.window->Flip());
  EXPECT_EQ(h.window->VideoDriverName(), "dummy");
  EXPECT_FALSE(h.window->RenderDriverName().empty());
  h.window->Show();

  Recorder r;
  h.events->DispatchPending(r);
  r.seen.clear();
  h.events->PostClose();
  h.events->WaitAndDispatch(r);
  EXPECT_EQ(r.seen, std::vector<std::string>{"close"});

  // Events as SDL delivers them, turned into the frame's handlers.
  auto& pump = static_cast<host::SdlEventPump&>(*h.events);
  r.seen.clear();
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 5;
  press.button.y = 7;
  press.button.clicks = 2;  // the second press of a double click is a press like the first
  pump.Deliver(press, r);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  pump.Deliver(wheel, r);
  pump.Deliver(KeyEvent(SDLK_RETURN, KMOD_LALT, false), r);  // Alt+Enter
  pump.Deliver(KeyEvent(SDLK_s, KMOD_LALT, false), r);       // other Alt keys never reach the game
  pump.Deliver(KeyEvent(SDLK_a, KMOD_NONE, true), r);
  pump.Deliver(KeyEvent(SDLK_F4, KMOD_RALT, false), r);      // Alt+F4 closes
  SDL_Event minimized{};
  minimized.type = SDL_WINDOWEVENT;
  minimized.window.event = SDL_WINDOWEVENT_MINIMIZED;
  pump.Deliver(minimized, r);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"down 5,7", "wheel -240", "fullscreen", "key 65 repeat", "close",
                                              "minimized"}));

  // Without a real display the message box falls back to standard error; a question nobody
  // could see is answered no.
  EXPECT_EQ(h.messageBox->Show("終了しますか？"_sj, "終了"_sj, host::MessageBoxButtons::kYesNo),
            host::MessageBoxResult::kNo);
  EXPECT_EQ(h.messageBox->Show("x"_sj, "error", host::MessageBoxButtons::kOk), host::MessageBoxResult::kOk);
  h.window->Destroy();
  EXPECT_FALSE(h.window->IsCreated());
}

// After a warp the pointer reads back as exactly the game pixel it was sent to: in a window, in
// letterboxed full screen (scaled up), and in full screen on a display smaller than the game
// (scaled down, where several game pixels share a screen pixel). Capturing it does no harm.
TEST(SdlBackend, AWarpedPointerReadsBackExactly) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  host::SdlHost machine;
  ASSERT_TRUE(machine.HasVideo());
  host::Host& h = machine.Get();
  Recorder r;
  for (auto [w, hgt] : {std::pair{300, 200}, std::pair{2000, 1500}}) {
    ASSERT_TRUE(h.window->Create(w, hgt));
    h.window->Show();
    for (bool full : {false, true}) {
      if (full) {
        ASSERT_TRUE(h.window->SetFullScreen(true));
      }
      h.events->DispatchPending(r);  // the renderer learns the new size
      h.window->Flip();
      for (auto [x, y] : {std::pair{0, 0}, {w - 1, hgt - 1}, {w / 2, hgt / 2}, {1, 1}, {37, 123}, {w - 2, 3}}) {
        h.window->WarpCursor(x, y);
        int gx = -1, gy = -1;
        ASSERT_TRUE(h.window->CursorPosition(&gx, &gy));
        EXPECT_EQ(std::pair(gx, gy), std::pair(x, y)) << w << "x" << hgt << (full ? " full screen" : " window");
        h.events->DispatchPending(r);  // the warp's own motion does not move it elsewhere
        h.window->CursorPosition(&gx, &gy);
        EXPECT_EQ(std::pair(gx, gy), std::pair(x, y)) << w << "x" << hgt << (full ? " full screen" : " window");
      }
    }
    h.window->CapturePointer(true);
    h.window->CapturePointer(false);
    h.window->Destroy();
  }
}

// The flags of each event carry Shift, Ctrl and the buttons as they were at that event.
TEST(SdlBackend, FlagsCarryTheModifiersAndButtonsOfTheirEvent) {
  struct FlagRecorder : Recorder {
    std::vector<std::pair<std::string, std::uint32_t>> got;
    void OnLButtonDown(std::uint32_t f, int, int) override { got.push_back({"down", f}); }
    void OnLButtonUp(std::uint32_t f, int, int) override { got.push_back({"up", f}); }
    void OnMouseMove(std::uint32_t f, int, int) override { got.push_back({"move", f}); }
    void OnMouseWheel(std::uint32_t f, int, int, int) override { got.push_back({"wheel", f}); }
    void OnKeyDown(int key, int, std::uint32_t f) override { got.push_back({"key " + std::to_string(key), f}); }
  };
  host::SdlWindow window;  // never created: the pump needs no display
  host::SdlEventPump pump(window);
  FlagRecorder r;
  auto key = [&](Uint32 type, SDL_Keycode k, Uint16 mod, bool repeat = false) {
    SDL_Event e = KeyEvent(k, mod, repeat);
    e.type = type;
    pump.Deliver(e, r);
  };
  auto button = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    pump.Deliver(e, r);
  };
  key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  key(SDL_KEYDOWN, SDLK_s, KMOD_LSHIFT, true);
  button(SDL_MOUSEBUTTONDOWN);
  key(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
  key(SDL_KEYDOWN, SDLK_s, KMOD_NONE);
  key(SDL_KEYDOWN, SDLK_RCTRL, KMOD_RCTRL);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  pump.Deliver(wheel, r);
  button(SDL_MOUSEBUTTONUP);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.state = SDL_BUTTON_RMASK;
  pump.Deliver(move, r);
  using host::kKeyControl, host::kKeyShift, host::kKeyWasDown, host::kMouseControl, host::kMouseLeft,
      host::kMouseRight, host::kMouseShift;
  const std::vector<std::pair<std::string, std::uint32_t>> want = {
      {"key 16", kKeyShift},           {"key 83", kKeyShift | kKeyWasDown},  {"down", kMouseLeft | kMouseShift},
      {"key 83", 0},                   {"key 17", kKeyControl},              {"wheel", kMouseLeft | kMouseControl},
      {"up", kMouseControl},           {"move", kMouseRight | kMouseControl}};
  EXPECT_EQ(r.got, want);
}

TEST(SdlBackend, VirtualKeys) {
  const std::pair<SDL_Keycode, int> keys[] = {{SDLK_a, 0x41}, {SDLK_z, 0x5A}, {SDLK_0, 0x30}, {SDLK_F1, 0x70},
                                              {SDLK_F12, 0x7B}, {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, 0x1B},
                                              {SDLK_SPACE, 0x20}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26},
                                              {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28}, {SDLK_BACKSPACE, 0x08},
                                              {SDLK_PAGEUP, 0x21}, {SDLK_KP_5, 0x65}, {SDLK_CAPSLOCK, 0}};
  for (auto [sdl, vk] : keys) EXPECT_EQ(host::VirtualKeyFromSdl(sdl), vk) << SDL_GetKeyName(sdl);
}

}  // namespace

#include <atomic>
#include <chrono>
#include <thread>

#include "host/sdl/single_instance.h"

namespace {

TEST(SingleInstance, ASecondClaimAsksTheFirstToRaise) {
  std::atomic<int> raised{0};
  const std::string caption = "test " + std::to_string(::getpid());
  host::SocketSingleInstance first([&] { ++raised; });
  ASSERT_TRUE(first.Claim("KOV Script Window", caption));
  host::SocketSingleInstance second([] {});
  EXPECT_FALSE(second.Claim("KOV Script Window", caption));
  for (int i = 0; i < 200 && raised == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(raised, 1);
  host::SocketSingleInstance other([] {});
  EXPECT_TRUE(other.Claim("KOV Script Window", caption + " other"));  // another caption is another game
}

}  // namespace
