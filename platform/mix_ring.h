// A ring of sound on a timeline, fed while the mixer plays it: a movie's sound. One thread
// writes 44100 Hz 16-bit stereo frames at their places ahead of the play position; the mixer
// plays them as they come. The play position moves on at the output's pace whether or not its
// frames have arrived (those missing are silence), so it is the sound's clock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound_device.h"

class CMixRing final : public CMixVoice {
 public:
  // capacityFrames: rounded up to a power of two.
  CMixRing(CSoundDevice& device, std::uint32_t capacityFrames);
  ~CMixRing() override;  // leaves the mixer
  CMixRing(const CMixRing&) = delete;
  CMixRing& operator=(const CMixRing&) = delete;

  // Joins the mixer: the play position starts moving. False when the device has no output.
  bool Start();
  void SetVolume(int centibels);  // kVolumeMin (silence) .. 0

  // The writer: frames [at, at + count) of the timeline, interleaved left and right. Frames
  // before the play position, or before the end of what was written, are dropped; frames
  // between that end and at are silence. Returns how many of the frames were taken (dropped or
  // placed) from the first on: fewer when the ring is full, and the rest waits for the mixer.
  std::size_t Write(std::uint64_t at, const std::int16_t* samples, std::size_t count);

  std::uint64_t Played() const { return played_.load(std::memory_order_acquire); }
  std::uint64_t Written() const { return written_.load(std::memory_order_acquire); }
  std::uint32_t Capacity() const { return capacity_; }

 private:
  bool MixInto(std::int32_t* acc, std::size_t frames, int outputRate) override;
  // Zeroes or copies frames [from, to) of the timeline into their places.
  void Fill(std::uint64_t from, std::uint64_t to, const std::int16_t* samples);

  CSoundDevice& device_;
  const std::uint32_t capacity_;
  std::unique_ptr<std::int16_t[]> data_;  // capacity_ frames of two samples
  std::atomic<std::uint64_t> played_{0};   // written by the mixer alone
  std::atomic<std::uint64_t> written_{0};  // written by the writer alone
  std::atomic<std::int32_t> gain_{1 << 16};
};
