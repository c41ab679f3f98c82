// The audio output on SDL2: a callback device at 44100 Hz, 16-bit stereo. It starts paused and
// opens SDL's audio at the first unpause (the first sound). When no device can be opened (none
// present, or the dummy driver refuses) a timer thread pulls the mixer at the same rate and drops
// the samples, so the game keeps its timing in silence.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/audio.h"

namespace host {

class SdlAudioOutput final : public IAudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Start(IAudioSource* source) override;
  void Stop() override;
  // Before the first sound whether there is a device is not known yet: false.
  bool HasDevice() const override { return device_ != 0 || closedForSilence_; }
  // Pausing closes the device (SDL's audio thread would go on waking for every buffer of
  // silence); unpausing opens it again.
  void SetPaused(bool paused) override;

 private:
  static void Callback(void* self, std::uint8_t* stream, int len);
  void SilentLoop();
  bool OpenDevice();
  // Opens the device, else starts pulling the mixer in silence.
  void OpenOrGoSilent();

  IAudioSource* source_ = nullptr;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  std::thread silent_;
  std::atomic<bool> stopSilent_{false};
  std::atomic<bool> paused_{false};
  bool closedForSilence_ = false;  // a device was open and is closed while nothing plays
  bool openPending_ = false;       // started, and not yet unpaused: SDL's audio not touched
  std::mutex pauseMutex_;          // the silent loop sleeps on it while paused
  std::condition_variable pauseChanged_;
};

}  // namespace host
