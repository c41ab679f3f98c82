// The game's five sound channels: music, effects and voices, each a stream fed by a decoder and
// refilled by one worker thread, with fades, a BGM cross-fade through a queued file, voice
// classes and the volume law. The game object embeds one CSoundChannels and answers its
// questions through ISoundGame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound_device.h"

namespace host {
class IAudioOutput;
}

enum SoundChannelId : int {
  CHANNEL_SE = 0,         // script sound effects
  CHANNEL_BGM = 1,        // music
  CHANNEL_SE2 = 2,        // second script sound effect
  CHANNEL_VOICE = 3,      // voices and system voices
  CHANNEL_SYSTEM_SE = 4,  // interface sounds
  CHANNEL_COUNT = 5,
};

// Which configuration volume a channel follows.
enum class SoundVolumeClass { kSe, kBgm, kVoice };

// A (name, file prefix) pair of the voice-class and system-voice-class tables.
struct SoundClassEntry {
  std::string name;
  std::string prefix;
};

// What the channels ask of the game. All calls come from the main thread.
class ISoundGame {
 public:
  virtual ~ISoundGame() = default;
  // The setting of key ("項目" column), or empty when there is none (GetSetting(key, "")).
  virtual std::string GetSetting(const std::string& key) = 0;
  // The value of the first row whose key is key and whose class cell is cls, or empty
  // (GetClassSetting(key, cls, "")).
  virtual std::string GetClassSetting(const std::string& key, const std::string& cls) = 0;
  // The configuration volume of the class, 0 to 256 (CFG_VOLUME_SE, CFG_VOLUME_BGM, CFG_VOLUME_VOICE).
  virtual int GetClassVolume(SoundVolumeClass volumeClass) = 0;
  // CGame::IsSkipping.
  virtual bool IsSkipping() = 0;
  // The wait-cancel flag: the player has clicked through the current wait.
  virtual bool IsWaitCancelled() = 0;
  // Voice class c (0..31) of the settings' "ボイス分類" rows; empty name and prefix when unset.
  virtual SoundClassEntry GetVoiceClass(int c) = 0;
  // System-voice class c (0..31) of the "システムボイス分類" rows.
  virtual SoundClassEntry GetSystemVoiceClass(int c) = 0;
  // Bit c of the voice-class switch mask.
  virtual bool IsVoiceClassOn(int c) = 0;
  // CFG_SYSTEM_VOICE: the current system-voice class.
  virtual int GetSystemVoice() = 0;
  virtual void SetSystemVoice(int c) = 0;
  // Sound-wait mask := channelMask and SetMode(MODE_WAIT_SOUND).
  virtual void BeginSoundWait(std::uint32_t channelMask) = 0;
  // MarkListSeen(LIST_MUSIC, path).
  virtual void MarkMusicSeen(const std::string& path) = 0;
  // ResetFrameClock: the time spent loading a sound is kept out of the animations.
  virtual void ResetFrameClock() = 0;
};

// One channel's record.
struct SoundChannel {
  std::unique_ptr<CSoundStream> stream;  // kept after a stop until the next start
  bool loop = false;
  int effectiveVolume = 0;  // class volume x channel volume / 100, 0..256, as last applied
  int channelVolume = 100;  // percent of the class volume
  int fadeStartVolume = 0;
  int targetVolume = 100;
  int fadeOutElapsed = 0, fadeOutLength = 0;  // frames; length 0 = none
  int fadeInElapsed = 0, fadeInLength = 0;
  bool queuedLoop = false;
  std::string queuedFile;  // started when the fade-out ends
};

class CSoundChannels {
 public:
  explicit CSoundChannels(ISoundGame& game);
  ~CSoundChannels();  // StopSound
  CSoundChannels(const CSoundChannels&) = delete;
  CSoundChannels& operator=(const CSoundChannels&) = delete;

  // Opens the device on the output (44100 Hz, 16-bit stereo; a failure leaves a device that
  // plays nothing) and starts the worker. Always true.
  bool StartSound(host::IAudioOutput* output);
  // Ends the worker, frees every channel's stream, closes the device.
  void StopSound();

  void PlayAudio(const std::string& path, int channel, bool loop, bool wait, int fadeFrames, int volume,
                 bool scriptCommand);
  void PlaySe(const std::string& key);
  void PlayBgm(const std::string& key);
  // key is already formatted by the caller (the printf-style arguments of the game's form).
  void PlaySystemVoice(const std::string& key);
  void FadeOutChannel(int channel, int frames);
  void StartChannel(const std::string& path, int channel, bool loop);
  // The part of StartChannel after the file is opened: plays the decoder on the channel now.
  void StartDecoder(std::unique_ptr<CAudioDecoder> decoder, int channel, bool loop);
  void StopChannel(int channel);
  // The channel has a stream and it plays. Callers that must not race the worker hold SoundLock().
  bool IsChannelPlaying(int channel) const;
  // The same, under the sound lock.
  bool IsChannelPlayingLocked(int channel);
  void ApplyChannelVolume(int channel);
  // The frame tick: advances the fades of the five channels by the elapsed frames.
  void StepFades(int frames);
  // Drops every channel's fade and queued file, so that nothing starts or changes volume later
  // (a game torn down mid cross-fade).
  void ClearFades();

  // The volume law: hundredths of a decibel for an effective volume 0..256.
  static int VolumeToCentibels(int volume);

  std::recursive_mutex& SoundLock() { return lock_; }
  const SoundChannel& Channel(int channel) const { return channels_[static_cast<std::size_t>(channel)]; }
  bool HasDevice() const { return device_ != nullptr; }
  // The mixer, for sounds that are not the channels' (a movie's); null before StartSound.
  CSoundDevice* Device() const { return device_.get(); }

  // Channel -> looping file last started on it (saved with a game).
  const std::map<int, std::string>& LoopingFiles() const { return loopingFiles_; }
  void SetLoopingFiles(std::map<int, std::string> files) { loopingFiles_ = std::move(files); }
  // The last voice file of the script.
  const std::string& CurrentVoiceFile() const { return currentVoiceFile_; }
  void SetCurrentVoiceFile(std::string path) { currentVoiceFile_ = std::move(path); }

  // Counters for diagnostics and tests.
  // The interface sounds started, and the settings key of the last one.
  std::uint64_t SystemSeCount() const { return systemSeCount_; }
  const std::string& LastSystemSeKey() const { return lastSystemSeKey_; }
  std::uint64_t RefillCount(int channel) const { return refills_[static_cast<std::size_t>(channel)].load(); }
  std::uint32_t PendingNotifications(int channel) const { return events_[static_cast<std::size_t>(channel)].Pending(); }
  // Notifications signalled by the mixer and those the worker has finished with.
  std::uint64_t SignalledNotifications(int channel) const { return events_[static_cast<std::size_t>(channel)].Signalled(); }
  std::uint64_t HandledNotifications(int channel) const { return handled_[static_cast<std::size_t>(channel)].load(); }
  std::uint64_t FailedRefills() const { return failedRefills_.load(); }

 private:
  static bool ValidChannel(int channel) { return channel >= 0 && channel < CHANNEL_COUNT; }
  int ClassVolume(int channel);
  void SoundThreadProc();

  ISoundGame& game_;
  std::unique_ptr<CSoundDevice> device_;
  std::array<SoundChannel, CHANNEL_COUNT> channels_;
  std::atomic<std::uint32_t> wake_{0};
  std::array<CSoundEvent, CHANNEL_COUNT> events_;
  std::atomic<bool> quit_{false};
  std::thread worker_;
  std::recursive_mutex lock_;  // the sound lock: re-entrant (StartChannel applies the volume)
  std::map<int, std::string> loopingFiles_;
  std::string lastSystemSeKey_;
  std::uint64_t systemSeCount_ = 0;
  std::string currentVoiceFile_;
  std::array<std::atomic<std::uint64_t>, CHANNEL_COUNT> refills_{};
  std::array<std::atomic<std::uint64_t>, CHANNEL_COUNT> handled_{};
  std::atomic<std::uint64_t> failedRefills_{0};
};
