#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_message_box.h"
#include "host/sdl/freetype_faces.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/single_instance.h"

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

}  // namespace

struct SdlHost::Parts {
  explicit Parts(bool video)
      : events(window), messageBox(window, video), singleInstance([this] { events.PostRaise(); }) {}
  SteadyClock clock;
  SdlWindow window;
  SdlEventPump events;
  SdlMessageBox messageBox;
  SocketSingleInstance singleInstance;
  SdlAudioOutput audio;
  FreeTypeFaces fonts;
};

SdlHost::SdlHost() {
  // The game ends through its own close path; a terminating signal simply ends the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  video_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!video_) std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
  parts_ = std::make_unique<Parts>(video_);
  host_.clock = &parts_->clock;
  host_.window = &parts_->window;
  host_.events = &parts_->events;
  host_.messageBox = &parts_->messageBox;
  host_.singleInstance = &parts_->singleInstance;
  host_.audio = &parts_->audio;
  host_.fonts = &parts_->fonts;
}

SdlHost::~SdlHost() {
  parts_.reset();
  SDL_Quit();
}

}  // namespace host
