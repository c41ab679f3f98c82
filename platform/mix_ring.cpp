/*
 * Passes stereo frames from one writer to the mixer through a ring indexed by growing 64-bit frame
 * counts. Write advances written_ after the samples are in place, and MixInto advances played_
 * after reading them. Each release store pairs with the other side's acquire load, so slots change
 * hands without a lock.
 */
#include "platform/mix_ring.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

// Clamping before bit_ceil keeps the capacity between 1024 and 4194304 (5000 becomes 8192). A
// power of two is required because slots are found by masking.
CMixRing::CMixRing(CSoundDevice& device, std::uint32_t capacityFrames)
    : device_(device),
      capacity_(std::bit_ceil(std::clamp<std::uint32_t>(capacityFrames, 1024, 1u << 22))),
      data_(std::make_unique<std::int16_t[]>(static_cast<std::size_t>(capacity_) * 2)) {}

// The voice has to leave the mixer before data_ is freed, since MixInto reads it.
CMixRing::~CMixRing() {
  std::lock_guard<std::mutex> lock(device_.mixLock_);
  device_.RemoveVoice(this);
}

bool CMixRing::Start() {
  if (!device_.IsInitialized()) return false;
  {
    std::lock_guard<std::mutex> lock(device_.mixLock_);
    if (!device_.AddVoice(this)) return false;
  }
  device_.ResumeOutput();
  return true;
}

void CMixRing::SetVolume(int centibels) { gain_.store(GainOfCentibels(centibels), std::memory_order_release); }

void CMixRing::Fill(std::uint64_t from, std::uint64_t to, const std::int16_t* samples) {
  const std::uint32_t mask = capacity_ - 1;
  while (from < to) {
    const std::uint32_t slot = static_cast<std::uint32_t>(from) & mask;
    // A run stops at the ring's end: with capacity 1024, frames 1000 to 1100 go as 24 at slot
    // 1000, then 76 at slot 0.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, capacity_ - slot));
    std::int16_t* out = data_.get() + static_cast<std::size_t>(slot) * 2;
    if (samples) {
      std::memcpy(out, samples, n * 2 * sizeof(std::int16_t));
      samples += n * 2;
    } else {
      std::memset(out, 0, n * 2 * sizeof(std::int16_t));
    }
    from += n;
  }
}

std::size_t CMixRing::Write(std::uint64_t at, const std::int16_t* samples, std::size_t count) {
  const std::uint64_t played = Played();
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  // Late frames (already played, or overlapping what was written) are dropped.
  const std::uint64_t start = std::max({at, played, written});
  const std::uint64_t late = start - at;
  // A wholly late block counts as taken, so the caller moves past it instead of offering it again.
  if (late >= count) return count;
  const std::uint64_t limit = played + capacity_;  // the slots the mixer has finished with
  if (start >= limit) return static_cast<std::size_t>(late);
  const std::uint64_t end = std::min<std::uint64_t>(start + (count - late), limit);
  // What lies between the last frame written and this one plays as silence.
  Fill(std::max(written, played), start, nullptr);
  Fill(start, end, samples + late * 2);
  // Publishes the silence and the samples together, after both are in the ring.
  written_.store(end, std::memory_order_release);
  return static_cast<std::size_t>(late + (end - start));
}

bool CMixRing::MixInto(std::int32_t* acc, std::size_t frames, int outputRate) {
  // The engine's output runs at the movie's rate: no resampling.
  (void)outputRate;
  const std::uint64_t from = played_.load(std::memory_order_relaxed);
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  const std::int32_t gain = gain_.load(std::memory_order_acquire);
  const std::uint32_t mask = capacity_ - 1;
  const std::size_t ready = static_cast<std::size_t>(std::min<std::uint64_t>(written > from ? written - from : 0, frames));
  for (std::size_t i = 0; i < ready; ++i) {
    const std::int16_t* s = data_.get() + static_cast<std::size_t>(static_cast<std::uint32_t>(from + i) & mask) * 2;
    // Gain is a 16.16 fraction: sample 1000 at gain 32768 adds 500. The product is 64-bit, as a
    // sample times the gain can exceed 32 bits.
    acc[2 * i] += static_cast<std::int32_t>((std::int64_t{s[0]} * gain) >> 16);
    acc[2 * i + 1] += static_cast<std::int32_t>((std::int64_t{s[1]} * gain) >> 16);
  }
  // Advances by the full request even when fewer frames were ready; Write later drops those that
  // missed their turn.
  played_.store(from + frames, std::memory_order_release);
  return true;
}
