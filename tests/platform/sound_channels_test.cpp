// The five channels on a fake output: PlayAudio's rules, fades and the cross-fade, the volume
// law, skipping, voice classes, the interface sounds and the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/cp932_literal.h"
#include "host/fake/fake_audio.h"
#include "platform/sound_channels.h"
#include "test_support.h"
#include "tools/sound_writer.h"

namespace {

// Stands in for the game: tests set the public fields to steer the channels, and the callbacks
// record what the channels report back.
class TestGame final : public ISoundGame {
 public:
  // A missing key reads as an empty string, which PlaySe takes as no sound and PlayBgm as a
  // request to fade out.
  std::string GetSetting(const std::string& key) override {
    auto it = settings.find(key);
    return it == settings.end() ? std::string() : it->second;
  }
  std::string GetClassSetting(const std::string& key, const std::string& cls) override {
    // Class settings live in the same map under a "voice:" prefix, so a test stores
    // "voice:メニュー:セーブ" to answer a lookup for メニュー:セーブ.
    return key == "システムボイス"_sjv ? GetSetting("voice:" + cls) : std::string();
  }
  int GetClassVolume(SoundVolumeClass c) override { return volumes[static_cast<int>(c)]; }
  bool IsSkipping() override { return skipping; }
  bool IsWaitCancelled() override { return waitCancelled; }
  SoundClassEntry GetVoiceClass(int c) override { return voiceClasses[static_cast<std::size_t>(c)]; }
  SoundClassEntry GetSystemVoiceClass(int c) override { return systemVoiceClasses[static_cast<std::size_t>(c)]; }
  bool IsVoiceClassOn(int c) override { return (voiceMask >> c) & 1; }
  int GetSystemVoice() override { return systemVoice; }
  void SetSystemVoice(int c) override { systemVoice = c; }
  // Records the mask, one bit per channel, and returns at once, so a requested wait never blocks a
  // test.
  void BeginSoundWait(std::uint32_t mask) override { soundWaits.push_back(mask); }
  void MarkMusicSeen(const std::string& path) override { seen.push_back(path); }
  void ResetFrameClock() override { ++frameClockResets; }

  std::map<std::string, std::string> settings;
  int volumes[3] = {256, 256, 256};  // se, bgm, voice
  bool skipping = false, waitCancelled = false;
  std::array<SoundClassEntry, 32> voiceClasses, systemVoiceClasses;
  // All 32 classes start switched on, so no voice class mutes a sound until a test clears a bit.
  std::uint32_t voiceMask = 0xFFFFFFFFu;
  int systemVoice = 0;
  std::vector<std::uint32_t> soundWaits;
  std::vector<std::string> seen;
  // Goes up once per started file, which lets tests count starts that leave no other trace, such
  // as one sound replacing another on the same channel.
  int frameClockResets = 0;
};

// Writes a constant sample value rather than a wave, as these tests look at timing and state, not
// at the mixed output. For 22050 Hz and 0.2 s that is 4410 mono samples.
std::vector<std::uint8_t> Tone(int rate, double seconds) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(rate * seconds), 1000);
  return soundwriter::MakeWave16(1, rate, s);
}

struct Rig {
  Rig() : sound(game) {
    folder.Write("bgm/a.wav", Tone(22050, 2.0));
    folder.Write("bgm/b.wav", Tone(22050, 2.0));
    folder.Write("se/click.wav", Tone(22050, 0.2));
    folder.Write("se/save.wav", Tone(22050, 0.2));
    folder.Write("voice/hero/001.wav", Tone(22050, 0.5));
    folder.Write("voice/sys/menu.wav", Tone(22050, 0.5));
    sound.StartSound(&output);
    for (int c = 0; c < CHANNEL_COUNT; ++c) sound.ApplyChannelVolume(c);
  }
  const SoundChannel& Ch(int c) { return sound.Channel(c); }
  // Pulls audio and waits until the worker has handled every notification.
  void Play(std::size_t frames) {
    output.Pull(frames);
    // The worker refills on its own thread, so checks made right after a pull would race with it.
    // Comparing handled with signalled counts per channel ends the wait once it has caught up.
    for (int n = 0; n < CHANNEL_COUNT; ++n)
      while (sound.HandledNotifications(n) < sound.SignalledNotifications(n)) std::this_thread::yield();
  }
  // The order of these members matters: sound is built from game and plays through output, so it
  // is declared last and destroyed first, while both still exist.
  test::TempGameFolder folder;
  TestGame game;
  host::FakeAudioOutput output;
  CSoundChannels sound;
};

TEST(SoundChannels, VolumeLaw) {
  // The values follow 1000 x ln(v / 256) with the fraction dropped: 128 gives -693 and 1 gives
  // -5545. Zero and below are clamped to -10000, and anything above 256 to 0.
  const std::pair<int, int> cases[] = {{256, 0}, {128, -693}, {64, -1386}, {1, -5545}, {0, -10000}, {-5, -10000}, {300, 0}};
  for (auto [v, cb] : cases) EXPECT_EQ(CSoundChannels::VolumeToCentibels(v), cb) << v;
  Rig r;
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
  ASSERT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  EXPECT_EQ(r.Ch(CHANNEL_BGM).effectiveVolume, 256);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).stream->GetBuffer(0)->GetVolume(), 0);
  r.game.volumes[1] = 128;
  r.sound.ApplyChannelVolume(CHANNEL_BGM);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).stream->GetBuffer(0)->GetVolume(), -693);
  // The SE class volume governs the three effect channels.
  r.game.volumes[0] = 64;
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE2, false, false, 0, 50, true);
  // Class volume 64 x channel volume 50 / 100 = 32, an eighth of 256, hence -2079 on the buffer.
  EXPECT_EQ(r.Ch(CHANNEL_SE2).effectiveVolume, 32);
  EXPECT_EQ(r.Ch(CHANNEL_SE2).stream->GetBuffer(0)->GetVolume(), -2079);
}

TEST(SoundChannels, SameMusicAgainChangesOnlyTheVolume) {
  Rig r;
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
  const CSoundStream* stream = r.Ch(CHANNEL_BGM).stream.get();
  r.game.seen.clear();
  // Asks for a wait and a 60-frame fade on the file that is already playing. The fade moves the
  // volume from 100 to 50, but the wait is not entered and the file is not marked again.
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, true, 60, 50, true);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).stream.get(), stream);  // not restarted
  EXPECT_TRUE(r.game.seen.empty());
  EXPECT_TRUE(r.game.soundWaits.empty());
  r.sound.StepFades(30);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 75);  // (30 x 50 + 30 x 100) / 60
  // 30 frames are left, so a step of 45 overshoots; the volume must stop at exactly 50 and the
  // fade length return to 0.
  r.sound.StepFades(45);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 50);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).fadeInLength, 0);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).effectiveVolume, 128);
  // A script's empty path changes the volume at once without fade frames.
  r.sound.PlayAudio("", CHANNEL_BGM, false, false, 0, 20, true);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 20);
  EXPECT_EQ(r.Ch(CHANNEL_BGM).stream.get(), stream);
}

TEST(SoundChannels, NewMusicCrossFades) {
  for (int fadeIn : {0, 20}) {
    SCOPED_TRACE(fadeIn);
    Rig r;
    r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
    // The new file only waits in the queue while the old one fades out over 30 frames, even when
    // no fade-in is asked for. LoopingFiles already names the queued file.
    r.sound.PlayAudio("bgm\\b.wav", CHANNEL_BGM, true, false, fadeIn, 80, true);
    EXPECT_EQ(r.Ch(CHANNEL_BGM).queuedFile, "bgm\\b.wav");
    EXPECT_EQ(r.Ch(CHANNEL_BGM).fadeOutLength, 30);
    EXPECT_EQ(r.sound.LoopingFiles().at(CHANNEL_BGM), "bgm\\b.wav");
    const int starts = r.game.frameClockResets;  // one per started file
    r.sound.StepFades(10);
    EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 66);  // (30 - 10) x 100 / 30
    r.sound.StepFades(19);
    // After 29 frames, (30 - 29) x 100 / 30 drops its fraction and leaves 3.
    EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 3);
    EXPECT_EQ(r.game.frameClockResets, starts);
    r.sound.StepFades(1);
    EXPECT_EQ(r.game.frameClockResets, starts + 1);  // the new file started
    EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
    EXPECT_TRUE(r.Ch(CHANNEL_BGM).queuedFile.empty());
    // With a fade-in the new file starts silent and climbs to 80 over 20 frames, so 10 frames give
    // 40; without one it starts at 80.
    EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, fadeIn ? 0 : 80);
    if (fadeIn) {
      r.sound.StepFades(10);
      EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 40);
      r.sound.StepFades(10);
      EXPECT_EQ(r.Ch(CHANNEL_BGM).channelVolume, 80);
    }
  }
}

TEST(SoundChannels, FadeOutStopsEffectsAtOnceButFadesMusic) {
  Rig r;
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, false, 0, 100, true);
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
  // The same length of 0 means two things: an effect channel stops on the spot, while music gets
  // the default 30 frames.
  r.sound.FadeOutChannel(CHANNEL_SE, 0);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE));
  r.sound.FadeOutChannel(CHANNEL_BGM, 0);
  // Music that is fading out no longer counts as looping, although it can still be heard until the
  // 30th frame.
  EXPECT_TRUE(r.sound.LoopingFiles().empty());
  EXPECT_EQ(r.Ch(CHANNEL_BGM).fadeOutLength, 30);
  r.sound.StepFades(29);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  r.sound.StepFades(1);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  // Out-of-range channels from a script are ignored.
  for (int bad : {-1, 5, 1000}) {
    // 5 is the first number past the five channels. The call also asks for a wait, so the check
    // after the loop shows that a bad channel is refused before any wait begins.
    r.sound.PlayAudio("se\\click.wav", bad, true, true, 10, 100, true);
    r.sound.FadeOutChannel(bad, 10);
    r.sound.StopChannel(bad);
    r.sound.ApplyChannelVolume(bad);
    EXPECT_FALSE(r.sound.IsChannelPlaying(bad));
  }
  EXPECT_TRUE(r.game.soundWaits.empty());
}

TEST(SoundChannels, SkippingDropsOneShotsButNotInterfaceSounds) {
  Rig r;
  r.game.skipping = true;
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, true, 30, 100, true);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE));
  EXPECT_TRUE(r.game.soundWaits.empty());  // no wait while skipping
  // The last argument is false here, which exempts the sound from the skipping rule that dropped
  // the previous one.
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SYSTEM_SE, false, false, 0, 100, false);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_SYSTEM_SE));
  // With the wait cancelled, a one-shot plays even though skipping is still on.
  r.game.waitCancelled = true;
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, false, 30, 100, true);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_SE));
  EXPECT_EQ(r.Ch(CHANNEL_SE).channelVolume, 100);  // fades are dropped while skipping
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
  r.sound.PlayAudio("bgm\\b.wav", CHANNEL_BGM, true, false, 0, 100, true);
  // While skipping, the cross-fade takes 10 frames instead of the usual 30.
  EXPECT_EQ(r.Ch(CHANNEL_BGM).fadeOutLength, 10);
}

TEST(SoundChannels, VoiceClassesAndWaits) {
  Rig r;
  r.game.voiceClasses[0] = {"hero"_sj, "voice\\hero\\"};
  // The other classes get a prefix that no test path starts with. Left empty they would match
  // every path and could decide the result in place of class 0.
  for (int c = 1; c < 32; ++c) r.game.voiceClasses[static_cast<std::size_t>(c)] = {"", "\x01never"};
  // Shares the name "hero" with voice class 0 but sits at index 4; the shared name is what links a
  // speaker to a system voice, so systemVoice goes from 0 to 4.
  r.game.systemVoiceClasses[4] = {"hero"_sj, "voice\\sys\\"};
  r.game.settings["システムボイス話者"_sj] = "最終話者"_sj;
  r.sound.PlayAudio("voice\\hero\\001.wav", CHANNEL_VOICE, false, true, 0, 100, true);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_VOICE));
  EXPECT_EQ(r.game.systemVoice, 4);  // the system voice follows the last speaker
  EXPECT_EQ(r.sound.CurrentVoiceFile(), "voice\\hero\\001.wav");
  r.sound.StopChannel(CHANNEL_VOICE);
  // Switched off: not played, but the wait is entered and the file still marked.
  r.game.voiceMask = ~1u;
  r.game.soundWaits.clear();
  r.game.seen.clear();
  r.sound.PlayAudio("voice\\hero\\001.wav", CHANNEL_VOICE, false, true, 0, 100, true);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_VOICE));
  EXPECT_EQ(r.game.soundWaits, std::vector<std::uint32_t>{1u << CHANNEL_VOICE});
  EXPECT_EQ(r.game.seen, std::vector<std::string>{"voice\\hero\\001.wav"});
  // An empty prefix matches every path.
  r.game.voiceMask = ~2u;
  r.game.voiceClasses[1] = {"", ""};
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, false, 0, 100, true);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE));
}

TEST(SoundChannels, InterfaceSoundsAndSystemVoices) {
  Rig r;
  r.game.settings["カーソルSE"_sj] = "se\\click.wav";
  r.game.settings["セーブSE"_sj] = "se\\save.wav";
  // Points at the same file as セーブSE on purpose: the cursor sound yields to one and cuts the
  // other, so the rule goes by the setting's name and not by the file.
  r.game.settings["決定SE"_sj] = "se\\save.wav";
  r.game.settings["タイトルBGM"_sj] = "bgm\\a.wav";
  const int starts = r.game.frameClockResets;  // one per started file
  r.sound.PlaySe("セーブSE"_sj);
  r.sound.PlaySe("カーソルSE"_sj);  // dropped: the save sound plays on
  EXPECT_EQ(r.game.frameClockResets, starts + 1);
  r.sound.PlaySe("決定SE"_sj);
  r.sound.PlaySe("カーソルSE"_sj);  // cuts any other interface sound
  // Three starts in all: the save sound, the decision sound that cut it, and the cursor sound that
  // cut that one.
  EXPECT_EQ(r.game.frameClockResets, starts + 3);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_SYSTEM_SE));
  r.sound.PlaySe("ページSE"_sj);  // no such setting: nothing
  EXPECT_EQ(r.game.frameClockResets, starts + 3);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_SYSTEM_SE));

  r.sound.PlayBgm("タイトルBGM"_sj);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  EXPECT_EQ(r.sound.LoopingFiles().at(CHANNEL_BGM), "bgm\\a.wav");
  r.sound.PlayBgm("なし"_sj);  // an empty setting fades the music out
  EXPECT_EQ(r.Ch(CHANNEL_BGM).fadeOutLength, 30);

  r.game.systemVoiceClasses[2] = {"x", "voice\\sys\\"};
  // Picks system voice class 2, whose prefix "voice\sys\" is put before the setting's "menu.wav"
  // to form the path that is played and marked.
  r.game.systemVoice = 2;
  r.game.settings["voice:メニュー:セーブ"_sj] = "menu.wav";
  r.sound.PlaySystemVoice("メニュー:セーブ"_sj);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_VOICE));
  EXPECT_EQ(r.game.seen.back(), "voice\\sys\\menu.wav");
}

TEST(SoundChannels, OneShotEndsAndTheWorkerRefills) {
  Rig r;
  r.sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, false, 0, 100, true);  // 0.2 s
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);   // 2 s, looping
  EXPECT_EQ(r.game.frameClockResets, 2);
  // 264 pulls of 1000 frames are about 5.99 s at 44100 Hz, so seven 0.75 s segments finish and the
  // eighth does not. Small pulls let the worker refill between segments.
  for (int i = 0; i < 6 * 44; ++i) r.Play(1000);  // six seconds
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE));
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  EXPECT_GE(r.sound.RefillCount(CHANNEL_BGM), 7u);  // one per 0.75 s segment
  EXPECT_EQ(r.sound.FailedRefills(), 0u);
  // A file that is missing or does not decode plays nothing.
  r.folder.Write("se/bad.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  r.sound.PlayAudio("se\\bad.wav", CHANNEL_SE2, false, false, 0, 100, true);
  r.sound.PlayAudio("se\\none.wav", CHANNEL_VOICE, false, false, 0, 100, true);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE2));
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_VOICE));
}

// A decoder that fails once its stream has been refilled a few times.
class FailingDecoder final : public CAudioDecoder {
 public:
  explicit FailingDecoder(int okReads) : okReads_(okReads), format_(SoundFormat::Pcm(1, 8000, 16)) {}
  SoundResult Open(std::vector<std::uint8_t>) override { return SoundResult::kOk; }
  SoundResult Close() override { return SoundResult::kOk; }
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override {
    // The count is tested before it drops, so FailingDecoder(3) serves three reads and fails from
    // the fourth on, reporting zero bytes.
    if (okReads_-- <= 0) return *got = 0, SoundResult::kFail;
    std::fill(out, out + bytes, 0);
    *got = bytes;
    return SoundResult::kOk;
  }
  // At 16000 bytes per second this size lasts for hours, so the channel cannot stop merely because
  // its sound has ended.
  std::uint32_t GetSize() override { return 1u << 30; }
  SoundResult Rewind() override { return SoundResult::kOk; }
  const SoundFormat* GetFormat() override { return &format_; }

 private:
  int okReads_;
  SoundFormat format_;
};

TEST(SoundChannels, FailingRefillStopsOnlyItsChannel) {
  Rig r;
  r.sound.StartDecoder(std::make_unique<FailingDecoder>(3), CHANNEL_SE2, true);
  r.sound.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
  ASSERT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_SE2));
  // About 5 s of audio, long enough for the refills to use up the three good reads.
  for (int i = 0; i < 5 * 44; ++i) r.Play(1000);
  EXPECT_FALSE(r.sound.IsChannelPlayingLocked(CHANNEL_SE2));
  // Exactly one failure: once stopped, the channel is not refilled again.
  EXPECT_EQ(r.sound.FailedRefills(), 1u);
  EXPECT_TRUE(r.sound.IsChannelPlayingLocked(CHANNEL_BGM));
  std::uint64_t before = r.sound.RefillCount(CHANNEL_BGM);
  // Another 2 s or so must bring more music refills, which proves that the worker outlived the
  // other channel's failure.
  for (int i = 0; i < 2 * 44; ++i) r.Play(1000);
  EXPECT_GT(r.sound.RefillCount(CHANNEL_BGM), before);
}

TEST(SoundChannels, WithoutAnOutputTheGameGoesOnSilently) {
  test::TempGameFolder folder;
  folder.Write("se/click.wav", Tone(22050, 0.2));
  TestGame game;
  host::FakeAudioOutput output;
  output.failStart = true;
  CSoundChannels sound(game);
  // Reports success although the output refuses to start, so a machine without sound can still run
  // the game.
  EXPECT_TRUE(sound.StartSound(&output));
  sound.PlayAudio("se\\click.wav", CHANNEL_SE, false, true, 0, 100, true);
  EXPECT_FALSE(sound.IsChannelPlayingLocked(CHANNEL_SE));
  EXPECT_EQ(game.soundWaits.size(), 1u);  // the wait is entered and ends at once
  // Fades and stops must also cope with channels that never received a stream.
  sound.StepFades(10);
  sound.StopSound();
  sound.StopSound();  // twice is harmless
}

}  // namespace
