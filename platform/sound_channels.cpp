/*
 * Plays music, effects and voices on five channels, each with its own decoder-fed stream. Requests
 * go through PlayAudio, which settles volume, fades and voice classes, then either starts the file
 * through StartChannel and StartDecoder or queues it behind a fade-out. StepFades, given the
 * elapsed frames, moves the volumes and starts queued files, while a worker thread refills the
 * buffers as events arrive. Both threads reach the streams, so they are replaced, refilled and
 * stopped under lock_; the worker leaves the fade fields alone. StartSound has to run first, since
 * no channel starts without a device.
 */
#include "platform/sound_channels.h"

#include <algorithm>
#include <cmath>

#include "host/cp932_literal.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

constexpr int kClassCount = 32;
constexpr int kSegmentCount = 4;

// A setting's file name resolved against the program folder.
std::string ResolveFromRoot(const std::string& name) {
  BaseFolderScope root(GetRootFolder());
  return ResolvePath(name);
}

}  // namespace

// All five events share wake_, so the worker can wait on one counter for every channel. A new
// channel needs its own initializer here.
CSoundChannels::CSoundChannels(ISoundGame& game)
    : game_(game),
      events_{CSoundEvent(&wake_), CSoundEvent(&wake_), CSoundEvent(&wake_), CSoundEvent(&wake_), CSoundEvent(&wake_)} {}

CSoundChannels::~CSoundChannels() { StopSound(); }

bool CSoundChannels::StartSound(host::IAudioOutput* output) {
  StopSound();
  device_ = std::make_unique<CSoundDevice>();
  // A failed Init is only logged: device_ stays set, so the channel methods still run their
  // course.
  SoundResult r = device_->Init(output, 2, 44100, 16);
  if (Failed(r)) WriteLog("sound: no audio output; sounds are not heard\r\n");
  // Notifications left from an earlier run are counted as handled, so the new worker does not take
  // them for refills.
  for (int n = 0; n < CHANNEL_COUNT; ++n) handled_[static_cast<std::size_t>(n)].fetch_add(events_[static_cast<std::size_t>(n)].Take());
  quit_ = false;
  worker_ = std::thread([this] { SoundThreadProc(); });
  return true;
}

// Can be called repeatedly or before any start. The worker is joined before lock_ is taken,
// because it needs that lock to finish a refill, and the streams go before the device that created
// them.
void CSoundChannels::StopSound() {
  if (worker_.joinable()) {
    // quit_ is set before wake_ changes, so a worker woken by the change finds the request.
    quit_ = true;
    wake_.fetch_add(1, std::memory_order_acq_rel);
    wake_.notify_all();
    worker_.join();
  }
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    for (SoundChannel& ch : channels_) ch.stream.reset();
  }
  device_.reset();
}

// Waits for any channel's notification or the quit request; each notification is one refill.
void CSoundChannels::SoundThreadProc() {
  for (;;) {
    // The counter is read before quit_ and the events are checked. A signal arriving after this
    // read makes it differ from seen, so the wait below returns at once instead of missing it.
    std::uint32_t seen = wake_.load(std::memory_order_acquire);
    if (quit_.load()) break;
    for (int n = 0; n < CHANNEL_COUNT; ++n) {
      const std::size_t i = static_cast<std::size_t>(n);
      for (std::uint32_t k = events_[i].Take(); k != 0; --k) {
        {
          // The lock is taken anew for each refill, so the main thread can get in between two of
          // them.
          std::lock_guard<std::recursive_mutex> lock(lock_);
          SoundChannel& ch = channels_[i];
          if (ch.stream) {
            refills_[i].fetch_add(1);
            if (Failed(ch.stream->Refill(ch.loop))) {
              // Only this channel stops; the others go on being served.
              ch.stream->Stop();
              failedRefills_.fetch_add(1);
            }
          }
        }
        // Counted even when the channel has no stream, so that handled notifications can catch up
        // with the signalled ones.
        handled_[i].fetch_add(1, std::memory_order_acq_rel);
      }
    }
    wake_.wait(seen, std::memory_order_acquire);
  }
}

int CSoundChannels::VolumeToCentibels(int volume) {
  if (volume <= 0) return kVolumeMin;
  int cb = static_cast<int>(std::trunc(1000.0 * std::log(volume / 256.0)));
  return std::clamp(cb, kVolumeMin, 0);
}

int CSoundChannels::ClassVolume(int channel) {
  switch (channel) {
    case CHANNEL_BGM: return game_.GetClassVolume(SoundVolumeClass::kBgm);
    case CHANNEL_VOICE: return game_.GetClassVolume(SoundVolumeClass::kVoice);
    default: return game_.GetClassVolume(SoundVolumeClass::kSe);
  }
}

// Multiplies before dividing to keep precision: class volume 200 at channel volume 50 gives 200 *
// 50 / 100 = 100. The result is stored even when there is no stream; StartDecoder calls this again
// for the new one.
void CSoundChannels::ApplyChannelVolume(int channel) {
  if (!ValidChannel(channel) || !device_) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];
  ch.effectiveVolume = std::clamp(ClassVolume(channel) * ch.channelVolume / 100, 0, 256);
  if (ch.stream) ch.stream->GetBuffer(0)->SetVolume(VolumeToCentibels(ch.effectiveVolume));
}

bool CSoundChannels::IsChannelPlaying(int channel) const {
  if (!ValidChannel(channel)) return false;
  const SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];
  return ch.stream && ch.stream->IsPlaying();
}

bool CSoundChannels::IsChannelPlayingLocked(int channel) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return IsChannelPlaying(channel);
}

void CSoundChannels::StopChannel(int channel) {
  if (!ValidChannel(channel) || !device_) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];
  if (ch.stream) ch.stream->Stop();
}

// The old sound is stopped before the skip test, so a dropped one-shot still silences whatever the
// channel was playing.
void CSoundChannels::StartChannel(const std::string& path, int channel, bool loop) {
  if (!ValidChannel(channel) || !device_) return;
  StopChannel(channel);
  // While skipping, one-shot sounds are dropped, except the interface's own.
  if (game_.IsSkipping() && !loop && channel != CHANNEL_SYSTEM_SE && !game_.IsWaitCancelled()) return;
  std::string relative;
  {
    BaseFolderScope root(GetRootFolder());
    relative = MakeRelativePath(path);
  }
  StartDecoder(OpenAudioDecoder(relative), channel, loop);
}

// Also usable directly with an open decoder. A null or empty decoder leaves the channel's current
// stream as it was, whereas a failed CreateStream leaves the channel without one.
void CSoundChannels::StartDecoder(std::unique_ptr<CAudioDecoder> decoder, int channel, bool loop) {
  if (!ValidChannel(channel) || !device_ || !decoder || decoder->GetSize() == 0) return;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];
    ch.loop = loop;
    ch.stream.reset();
    // Counts of the old stream are dropped; they are handled for the record.
    handled_[static_cast<std::size_t>(channel)].fetch_add(events_[static_cast<std::size_t>(channel)].Take());
    const SoundFormat& f = *decoder->GetFormat();
    // Three quarters of a second per segment, so the four segments hold three seconds. For 16-bit
    // stereo at 44100 Hz that is 4 * 44100 * 3 / 4 = 132300 bytes. The 64-bit product cannot
    // overflow, and the remainder is cut so that a segment ends on a whole sample block.
    std::uint64_t segment = static_cast<std::uint64_t>(f.blockAlign) * f.samplesPerSec * 3 / 4;
    if (f.blockAlign != 0) segment -= segment % f.blockAlign;
    std::unique_ptr<CSoundStream> stream;
    SoundResult r = device_->CreateStream(&stream, decoder, kBufferCtrlVolume | kBufferGlobalFocus, kSegmentCount,
                                          static_cast<int>(std::min<std::uint64_t>(segment, 1u << 24)),
                                          &events_[static_cast<std::size_t>(channel)]);
    if (Failed(r)) return;  // the decoder goes with it
    ch.stream = std::move(stream);
    // Volume and first data are in place before Play, so the sound does not begin at a wrong
    // level. ApplyChannelVolume takes lock_ again, which works because the mutex is recursive.
    ApplyChannelVolume(channel);
    // A short looping sound fills the whole buffer.
    ch.stream->Fill(ch.stream->GetBuffer(0), loop);
    ch.stream->Play(0, kPlayLooping);
  }
  game_.ResetFrameClock();
}

void CSoundChannels::PlayAudio(const std::string& path, int channel, bool loop, bool wait, int fadeFrames, int volume,
                               bool scriptCommand) {
  if (!ValidChannel(channel)) return;  // a script names the channel
  const bool skipping = game_.IsSkipping();
  if (skipping) fadeFrames = 0;
  SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];

  // The same looping sound again (or a script's empty path): only the volume changes.
  auto looping = loopingFiles_.find(channel);
  if ((loop && looping != loopingFiles_.end() && looping->second == path) || (scriptCommand && path.empty())) {
    // An unchanged target leaves a fade already under way alone. Otherwise the new fade begins at
    // the present volume, so there is no jump.
    if (volume != ch.targetVolume) {
      ch.fadeInElapsed = 0;
      ch.fadeInLength = fadeFrames;
      ch.targetVolume = volume;
      ch.fadeStartVolume = ch.channelVolume;
      if (fadeFrames == 0) {
        ch.channelVolume = volume;
        ApplyChannelVolume(channel);
      }
    }
    return;
  }

  loopingFiles_.erase(channel);
  ch.fadeInElapsed = 0;
  ch.fadeInLength = fadeFrames;
  ch.targetVolume = volume;
  if (channel == CHANNEL_VOICE && scriptCommand) currentVoiceFile_ = path;

  // Voice classes: a class switched off keeps its files silent; a speaking class may carry
  // the system voice with it.
  bool play = true;
  const bool followSpeaker = scriptCommand && game_.GetSetting("システムボイス話者"_sj) == "最終話者"_sjv;
  for (int c = 0; c < kClassCount; ++c) {
    SoundClassEntry vc = game_.GetVoiceClass(c);
    if (path.compare(0, vc.prefix.size(), vc.prefix) != 0) continue;
    if (!game_.IsVoiceClassOn(c)) {
      play = false;
      continue;
    }
    // The name test keeps a nameless voice class from matching a system-voice class that is unset
    // and so nameless too.
    if (followSpeaker && !vc.name.empty()) {
      for (int s = 0; s < kClassCount; ++s) {
        if (game_.GetSystemVoiceClass(s).name == vc.name) {
          game_.SetSystemVoice(s);
          break;
        }
      }
    }
  }

  if (play) {
    // A fade-out already running on any channel also queues the file. The running fade keeps its
    // length and a later request replaces the queued file, so the last one wins.
    if ((channel == CHANNEL_BGM && IsChannelPlayingLocked(channel)) || ch.fadeOutLength != 0) {
      // Cross-fade: the new file waits for the old one to fade out.
      if (ch.fadeOutLength == 0) {
        ch.fadeOutElapsed = 0;
        ch.fadeOutLength = skipping ? 10 : 30;
        ch.fadeStartVolume = ch.channelVolume;
      }
      ch.queuedFile = path;
      ch.queuedLoop = loop;
    } else {
      ch.fadeOutElapsed = ch.fadeOutLength = ch.fadeStartVolume = 0;
      // With a fade-in the file starts silent and StepFades raises it from fadeStartVolume, which
      // was just zeroed.
      ch.channelVolume = fadeFrames != 0 ? 0 : volume;
      StartChannel(path, channel, loop);
    }
  }
  // Recorded even if the file is muted by its class or still queued.
  if (loop) loopingFiles_[channel] = path;
  // The mask has one bit per channel: channel 3 gives 8.
  if (wait && !skipping) game_.BeginSoundWait(1u << channel);
  game_.MarkMusicSeen(path);
}

void CSoundChannels::FadeOutChannel(int channel, int frames) {
  if (!ValidChannel(channel)) return;
  loopingFiles_.erase(channel);
  const bool skipping = game_.IsSkipping();
  if (skipping) frames = 0;
  SoundChannel& ch = channels_[static_cast<std::size_t>(channel)];
  // Without frames, a channel is stopped at once unless it is music that is playing.
  if (frames == 0 && !(channel == CHANNEL_BGM && IsChannelPlayingLocked(channel))) {
    ch.queuedFile.clear();
    StopChannel(channel);
    return;
  }
  // Music is never cut: a stop without frames still fades it.
  ch.fadeInElapsed = ch.fadeInLength = 0;
  // A fade-out in progress keeps its pace; clearing the queued file then makes it end in a stop
  // instead of a new start.
  if (ch.fadeOutLength == 0) {
    ch.fadeOutElapsed = 0;
    ch.fadeOutLength = frames != 0 ? frames : (skipping ? 10 : 30);
    ch.fadeStartVolume = ch.channelVolume;
  }
  ch.queuedFile.clear();
}

void CSoundChannels::ClearFades() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (SoundChannel& ch : channels_) {
    ch.fadeOutElapsed = ch.fadeOutLength = ch.fadeInElapsed = ch.fadeInLength = ch.fadeStartVolume = 0;
    ch.queuedFile.clear();
    ch.queuedLoop = false;
  }
}

// A fade-out goes before a fade-in on the same channel, so a queued file's fade-in waits until the
// old sound is gone. Elapsed frames are capped at the length, so a long tick lands exactly on the
// end.
void CSoundChannels::StepFades(int frames) {
  if (frames <= 0) return;
  for (int n = 0; n < CHANNEL_COUNT; ++n) {
    SoundChannel& ch = channels_[static_cast<std::size_t>(n)];
    if (ch.fadeOutLength != 0) {
      const int length = ch.fadeOutLength;
      ch.fadeOutElapsed = std::min(ch.fadeOutElapsed + frames, length);
      if (ch.fadeOutElapsed >= length) {
        // Zeroing the start volume lets the queued file's fade-in climb from silence.
        ch.fadeStartVolume = ch.fadeOutLength = ch.fadeOutElapsed = 0;
        if (!ch.queuedFile.empty()) {
          ch.channelVolume = ch.fadeInLength != 0 ? 0 : ch.targetVolume;
          // The name is moved out and the field cleared first, since a moved-from string has no
          // guaranteed content and a leftover would count as queued.
          std::string file = std::move(ch.queuedFile);
          ch.queuedFile.clear();
          StartChannel(file, n, ch.queuedLoop);
        } else {
          StopChannel(n);
        }
      } else {
        // Halfway through a 30-frame fade from 100 this gives 15 * 100 / 30 = 50.
        ch.channelVolume = (length - ch.fadeOutElapsed) * ch.fadeStartVolume / length;
        ApplyChannelVolume(n);
      }
    } else if (ch.fadeInLength != 0) {
      const int length = ch.fadeInLength;
      ch.fadeInElapsed = std::min(ch.fadeInElapsed + frames, length);
      // Weighted mean of start and target: 5 of 20 frames from 0 to 100 gives 500 / 20 = 25.
      ch.channelVolume = (ch.fadeInElapsed * ch.targetVolume + (length - ch.fadeInElapsed) * ch.fadeStartVolume) / length;
      ApplyChannelVolume(n);
      if (ch.fadeInElapsed >= length) ch.fadeInElapsed = ch.fadeInLength = 0;
    }
  }
}

void CSoundChannels::PlaySe(const std::string& key) {
  std::string value = game_.GetSetting(key);
  if (value.empty()) return;
  std::string path = ResolveFromRoot(value);
  // The cursor sound does not cut the sounds of success, saving and loading.
  if (key == "カーソルSE"_sjv && IsChannelPlayingLocked(CHANNEL_SYSTEM_SE) &&
      (lastSystemSeKey_ == "成功SE"_sjv || lastSystemSeKey_ == "セーブSE"_sjv || lastSystemSeKey_ == "ロードSE"_sjv))
    return;
  lastSystemSeKey_ = key;
  ++systemSeCount_;
  PlayAudio(path, CHANNEL_SYSTEM_SE, false, false, 0, 100, false);
}

// Started as a loop, so asking for the music already recorded on the channel does not restart it.
// A missing setting fades the music out.
void CSoundChannels::PlayBgm(const std::string& key) {
  std::string value = game_.GetSetting(key);
  if (value.empty()) {
    FadeOutChannel(CHANNEL_BGM, 0);
    return;
  }
  PlayAudio(ResolveFromRoot(value), CHANNEL_BGM, true, false, 0, 100, false);
}

void CSoundChannels::PlaySystemVoice(const std::string& key) {
  std::string value = game_.GetClassSetting("システムボイス"_sj, key);
  if (value.empty()) return;
  int current = game_.GetSystemVoice();
  // An index outside the class table gives no prefix, and the value is then used as it stands.
  std::string prefix = current >= 0 && current < kClassCount ? game_.GetSystemVoiceClass(current).prefix : std::string();
  PlayAudio(ResolveFromRoot(prefix + value), CHANNEL_VOICE, false, false, 0, 100, false);
}
