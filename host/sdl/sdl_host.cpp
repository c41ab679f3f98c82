#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_message_box.h"
#include "host/sdl/sdl_text_input.h"
#include "host/sdl/freetype_faces.h"
#include "host/sdl/module_movie_decoder.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/single_instance.h"
#include "host/sdl/xdg_url_opener.h"

namespace host {

namespace {

class SteadyClock final : public IClock {
 public:
  std::uint64_t NowMs() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  }
  void SleepMs(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

const char* Environment(const char* name) {
  const char* value = SDL_getenv(name);
  return value && *value ? value : nullptr;
}

// The video drivers the environment names: X11 for DISPLAY, Wayland for WAYLAND_DISPLAY. Left to
// itself SDL falls back to its off-screen driver, and the game would run on without a window.
std::string DriversOfTheEnvironment() {
  std::string drivers;
  if (Environment("DISPLAY")) drivers = "x11";
  if (Environment("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// Why no window can be opened, in one line.
std::string DisplayFailure() {
  const char* x11 = Environment("DISPLAY");
  const char* wayland = Environment("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return "no display to open a window on: DISPLAY is not set";
  std::string named;
  if (x11) named = "\"" + std::string(x11) + "\" (DISPLAY)";
  if (wayland) named += std::string(x11 ? " or " : "") + "\"" + wayland + "\" (WAYLAND_DISPLAY)";
  return "cannot open a window on the display " + named;
}

}  // namespace

struct SdlHost::Parts {
  explicit Parts(bool video)
      : events(window), messageBox(window, video), singleInstance([this] { events.PostRaise(); }), textInput(window) {}
  SteadyClock clock;
  SdlWindow window;
  SdlEventPump events;
  SdlMessageBox messageBox;
  SocketSingleInstance singleInstance;
  SdlAudioOutput audio;
  FreeTypeFaces fonts;
  SdlTextInput textInput;
  ModuleMovieDecoder movies;
  XdgUrlOpener urls;
};

SdlHost::SdlHost() : signals_(std::make_unique<TerminationSignals>()) {
  // A closing signal ends the game through its own close path (system.dat is written); SDL's
  // own handlers would turn it into a close request that asks the player first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  video_ = StartVideo();
  parts_ = std::make_unique<Parts>(video_);
  host_.clock = &parts_->clock;
  host_.window = &parts_->window;
  host_.events = &parts_->events;
  host_.messageBox = &parts_->messageBox;
  host_.singleInstance = &parts_->singleInstance;
  host_.audio = &parts_->audio;
  host_.fonts = &parts_->fonts;
  host_.textInput = &parts_->textInput;
  host_.movies = &parts_->movies;
  host_.urls = &parts_->urls;
  signals_->Watch([this] { parts_->events.PostTerminate(); });
}

bool SdlHost::StartVideo() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    videoError_ = std::string("SDL cannot start: ") + SDL_GetError();
    return false;
  }
  // A driver the player names is used as named (the dummy one included); otherwise only the
  // displays the environment names are tried.
  if (const char* named = Environment("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    videoError_ = std::string("the video driver \"") + named + "\" (SDL_VIDEODRIVER) cannot start: " + SDL_GetError();
    return false;
  }
  const std::string drivers = DriversOfTheEnvironment();
  if (!drivers.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  videoError_ = DisplayFailure();
  return false;
}

SdlHost::~SdlHost() {
  signals_.reset();
  parts_.reset();
  SDL_Quit();
}

}  // namespace host
