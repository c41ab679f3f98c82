#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace host {

SdlAudioOutput::~SdlAudioOutput() { Stop(); }

bool SdlAudioOutput::Start(IAudioSource* source) {
  Stop();
  if (source == nullptr) return false;
  source_ = source;
  // Paused until the first sound: SDL's audio (its driver's connection, its device thread) is
  // only started then, so a game that starts in silence does not wait for it.
  paused_ = true;
  openPending_ = true;
  return true;
}

void SdlAudioOutput::OpenOrGoSilent() {
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) subsystem_ = true;
    else std::fprintf(stderr, "SDL audio: %s; sound is silent\n", SDL_GetError());
  }
  if (subsystem_ && OpenDevice()) return;
  if (subsystem_) std::fprintf(stderr, "SDL audio: %s; sound is silent\n", SDL_GetError());
  // No device: the mixer is pulled in silence at the real rate.
  stopSilent_ = false;
  if (!silent_.joinable()) silent_ = std::thread([this] { SilentLoop(); });
}

bool SdlAudioOutput::OpenDevice() {
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = kAudioChannels;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  return device_ != 0;
}

void SdlAudioOutput::Stop() {
  closedForSilence_ = false;
  openPending_ = false;
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
  if (silent_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(pauseMutex_);
      stopSilent_ = true;
    }
    pauseChanged_.notify_all();
    silent_.join();
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  source_ = nullptr;
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (source_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(pauseMutex_);
    paused_ = paused;
  }
  pauseChanged_.notify_all();
  if (paused && device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    closedForSilence_ = true;
  } else if (!paused && (closedForSilence_ || openPending_)) {
    closedForSilence_ = false;
    openPending_ = false;
    // The device went away meanwhile (or there never was one): the mixer is pulled in silence.
    OpenOrGoSilent();
  }
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int len) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  std::size_t frames = static_cast<std::size_t>(len) / (sizeof(std::int16_t) * kAudioChannels);
  std::memset(stream, 0, static_cast<std::size_t>(len));
  if (out->source_ != nullptr && frames != 0) out->source_->Mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

// Pulls the mixer in blocks of 1024 frames against the steady clock.
void SdlAudioOutput::SilentLoop() {
  constexpr std::size_t kFrames = 1024;
  std::int16_t block[kFrames * kAudioChannels];
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  std::uint64_t mixed = 0;
  while (!stopSilent_.load()) {
    if (paused_.load()) {
      // Nothing plays: asleep until something does, then the clock starts again.
      std::unique_lock<std::mutex> lock(pauseMutex_);
      pauseChanged_.wait(lock, [this] { return !paused_.load() || stopSilent_.load(); });
      start = clock::now();
      mixed = 0;
      continue;
    }
    std::uint64_t due = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start).count()) * kAudioRate / 1000000;
    while (mixed + kFrames <= due) {
      std::memset(block, 0, sizeof block);
      source_->Mix(block, kFrames);
      mixed += kFrames;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace host
