// Audio output of the machine layer: one device at 44100 Hz, 16-bit signed stereo, fed by a
// mixing callback that the engine provides.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The engine's mixer. Mix runs on the audio thread: it must not block on the game's locks,
// allocate, or decode; it only reads buffers that are already filled.
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  // Writes frames x 2 interleaved samples (left, right) at kAudioRate.
  virtual void Mix(std::int16_t* out, std::size_t frames) = 0;
};

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Starts calling source->Mix (an output may begin paused: the sound device pauses it at once
  // and unpauses it for the first sound). Without a usable device the output still pulls the
  // mixer at the real rate and drops the samples, so that sounds end on time. False only when
  // the output cannot run at all (or source is null).
  virtual bool Start(IAudioSource* source) = 0;
  // Stops the callbacks; when it returns, Mix is no longer running and is not called again.
  virtual void Stop() = 0;
  // True while a real device is being fed (false when silent or stopped).
  virtual bool HasDevice() const = 0;
  // While paused the device is not fed and Mix is not called (nothing plays: no thread wakes
  // for silence); unpausing feeds it again from its next buffer.
  virtual void SetPaused(bool paused) {}
};

}  // namespace host
