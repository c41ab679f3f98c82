// Five looping streams for a minute of simulated audio, refilled by the worker while the main
// thread keeps taking the sound lock: the mixed output must be the exact sum of the five sounds
// (no segment played stale or twice), every notification handled, and nothing deadlocked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/fake/fake_audio.h"
#include "platform/sound_channels.h"
#include "tools/quiet_sound_game.h"

namespace {

int Pattern(int channel, std::uint64_t frame) { return static_cast<int>((frame * (channel + 1)) % 1000) - 500; }

// Stereo 44100 Hz: left is the pattern, right its negation; loops every length frames.
class LoopDecoder final : public CAudioDecoder {
 public:
  LoopDecoder(int channel, std::uint32_t length) : channel_(channel), length_(length), format_(SoundFormat::Pcm(2, 44100, 16)) {}
  SoundResult Open(std::vector<std::uint8_t>) override { return SoundResult::kOk; }
  SoundResult Close() override { return SoundResult::kOk; }
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override {
    std::uint32_t n = std::min(bytes / 4, length_ - pos_);
    for (std::uint32_t i = 0; i < n; ++i, ++pos_) {
      auto l = static_cast<std::int16_t>(Pattern(channel_, pos_));
      auto r = static_cast<std::int16_t>(-l);
      out[i * 4] = static_cast<std::uint8_t>(l & 0xFF);
      out[i * 4 + 1] = static_cast<std::uint8_t>((l >> 8) & 0xFF);
      out[i * 4 + 2] = static_cast<std::uint8_t>(r & 0xFF);
      out[i * 4 + 3] = static_cast<std::uint8_t>((r >> 8) & 0xFF);
    }
    *got = n * 4;
    return SoundResult::kOk;
  }
  std::uint32_t GetSize() override { return length_ * 4; }
  SoundResult Rewind() override {
    pos_ = 0;
    return SoundResult::kOk;
  }
  const SoundFormat* GetFormat() override { return &format_; }

 private:
  int channel_;
  std::uint32_t length_, pos_ = 0;
  SoundFormat format_;
};


TEST(SoundStress, FiveStreamsForAMinute) {
  QuietSoundGame game;
  host::FakeAudioOutput output;
  CSoundChannels sound(game);
  sound.StartSound(&output);
  const std::uint32_t lengths[CHANNEL_COUNT] = {57331, 119070, 17640, 220500, 441000};  // 0.4 s to 10 s
  for (int c = 0; c < CHANNEL_COUNT; ++c) {
    sound.ApplyChannelVolume(c);
    sound.StartDecoder(std::make_unique<LoopDecoder>(c, lengths[c]), c, true);
    ASSERT_TRUE(sound.IsChannelPlayingLocked(c));
  }

  // The main thread's side: playing tests, volume and fades under the sound lock, all the time.
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> mainOps{0};
  std::thread main([&] {
    while (!done.load()) {
      for (int c = 0; c < CHANNEL_COUNT; ++c) {
        EXPECT_TRUE(sound.IsChannelPlayingLocked(c));
        sound.ApplyChannelVolume(c);
      }
      sound.StepFades(1);
      mainOps.fetch_add(1);
      std::this_thread::yield();
    }
  });

  constexpr std::size_t kBlock = 1024;
  const std::uint64_t total = 60ull * 44100;
  std::uint64_t frame = 0, mismatches = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (frame < total) {
    std::vector<std::int16_t> out = output.Pull(kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) {
      int expected = 0;
      for (int c = 0; c < CHANNEL_COUNT; ++c) expected += Pattern(c, (frame + i) % lengths[c]);
      if (out[2 * i] != expected || out[2 * i + 1] != -expected) ++mismatches;
    }
    frame += kBlock;
    // The worker has well over two seconds of slack in a real device; here it must not fall more
    // than one notification behind on any channel.
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
      while (sound.SignalledNotifications(c) > sound.HandledNotifications(c) + 1) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "worker stalled on channel " << c;
        std::this_thread::yield();
      }
    }
  }
  for (int c = 0; c < CHANNEL_COUNT; ++c)
    while (sound.SignalledNotifications(c) > sound.HandledNotifications(c)) std::this_thread::yield();
  done = true;
  main.join();

  EXPECT_EQ(mismatches, 0u);
  for (int c = 0; c < CHANNEL_COUNT; ++c) {
    // A minute is 80 segments of three quarters of a second.
    EXPECT_EQ(sound.SignalledNotifications(c), 80u) << c;
    EXPECT_EQ(sound.RefillCount(c), 80u) << c;
  }
  EXPECT_EQ(sound.FailedRefills(), 0u);
  EXPECT_GT(mainOps.load(), 0u);
  sound.StopSound();
}

}  // namespace
