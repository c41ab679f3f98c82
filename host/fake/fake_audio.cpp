/*
 * A refused Start still counts and leaves the earlier source in place; an accepted one clears the
 * pause, and Pull mixes over zeroed samples.
 */
#include "host/fake/fake_audio.h"

namespace host {

bool FakeAudioOutput::Start(IAudioSource* src) {
  ++starts;
  if (failStart || src == nullptr) return false;
  source = src;
  paused = false;
  return true;
}

std::vector<std::int16_t> FakeAudioOutput::Pull(std::size_t frames) {
  std::vector<std::int16_t> out(frames * kAudioChannels, 0);
  if (source != nullptr && frames != 0 && !paused) source->Mix(out.data(), frames);
  return out;
}

}  // namespace host
