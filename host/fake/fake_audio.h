// An audio output for the tests: nothing runs by itself; the test pulls the mixer by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "host/audio.h"

namespace host {

class FakeAudioOutput final : public IAudioOutput {
 public:
  bool Start(IAudioSource* src) override;
  void Stop() override { source = nullptr; }
  bool HasDevice() const override { return source != nullptr && !failStart; }
  void SetPaused(bool p) override {
    paused = p;
    ++pauseChanges;
  }

  // Mixes frames and returns them (interleaved stereo); silence when not started or paused.
  std::vector<std::int16_t> Pull(std::size_t frames);

  IAudioSource* source = nullptr;
  bool failStart = false;  // Start answers false, as a machine without any output would
  int starts = 0;
  bool paused = false;
  int pauseChanges = 0;
};

}  // namespace host
