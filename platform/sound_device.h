// The sound device and its buffers. CSoundDevice is the mixer behind the machine's audio
// output: it plays CMixBuffer objects, each a ring of PCM in its own format with a play cursor
// counted in source bytes. CSoundBuffer ties buffers to the decoder that fills them; a
// CSoundStream is one looping buffer cut into segments, refilled behind the play cursor each
// time the cursor leaves a segment.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/audio.h"
#include "platform/audio_decoder.h"

// A counted notification: every Signal is one count, none is merged with another. Signal is
// lock-free (the audio thread calls it); it also bumps and wakes the shared wake word, on which
// a worker waits for any of several events.
class CSoundEvent {
 public:
  explicit CSoundEvent(std::atomic<std::uint32_t>* wake = nullptr) : wake_(wake) {}
  void Signal();
  // Every Signal since creation.
  std::uint64_t Signalled() const { return total_.load(std::memory_order_acquire); }
  // The counts since the last Take, cleared.
  std::uint32_t Take() { return count_.exchange(0, std::memory_order_acq_rel); }
  std::uint32_t Pending() const { return count_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::uint32_t> count_{0};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint32_t>* wake_;
};

// Buffer capabilities.
enum SoundBufferFlags : std::uint32_t {
  kBufferCtrlVolume = 0x0080,
  kBufferCtrlPositionNotify = 0x0100,
  kBufferGetCurrentPosition2 = 0x10000,
  kBufferGlobalFocus = 0x8000,
};
constexpr std::uint32_t kPlayLooping = 1;
constexpr int kVolumeMin = -10000;  // hundredths of a decibel: silence

class CSoundDevice;

// The gain (Q16 amplitude) of a volume in hundredths of a decibel: 0 at kVolumeMin and below.
std::int32_t GainOfCentibels(int centibels);

// What the mixer plays: a buffer of PCM, or a ring fed while it plays (platform/mix_ring.h).
class CMixVoice {
 public:
  virtual ~CMixVoice() = default;

 protected:
  friend class CSoundDevice;
  // Audio thread, under the device's mix lock: adds frames of the voice into acc (stereo, at
  // the output's rate). False once the voice has ended: it leaves the mixer.
  virtual bool MixInto(std::int32_t* acc, std::size_t frames, int outputRate) = 0;
};

// One PCM ring that the mixer plays. The owner writes into it between Lock and Unlock, behind the
// play cursor; the audio thread only reads it.
class CMixBuffer final : public CMixVoice {
 public:
  ~CMixBuffer() override;
  CMixBuffer(const CMixBuffer&) = delete;
  CMixBuffer& operator=(const CMixBuffer&) = delete;

  std::uint32_t Size() const { return size_; }
  const SoundFormat& Format() const { return format_; }
  // Two parts when the range wraps; the second is null/0 otherwise.
  SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** p1, std::uint32_t* n1,
                   std::uint8_t** p2, std::uint32_t* n2);
  SoundResult Unlock();  // publishes what was written to the audio thread
  std::uint32_t GetCurrentPosition() const;  // play cursor, bytes
  SoundResult SetCurrentPosition(std::uint32_t bytes);
  SoundResult Play(std::uint32_t flags);
  SoundResult Stop();
  bool IsPlaying() const { return playing_.load(std::memory_order_acquire); }
  bool IsLost() const { return lost_.load(); }
  SoundResult Restore();
  SoundResult SetVolume(int centibels);
  int GetVolume() const { return volume_.load(); }
  // The event is signalled each time the cursor passes one of the offsets.
  SoundResult SetNotificationPositions(const std::vector<std::uint32_t>& offsets, CSoundEvent* event);

  // Tests: pretend the device lost the buffer's memory.
  void MarkLost() { lost_ = true; }

 private:
  friend class CSoundDevice;
  CMixBuffer(CSoundDevice* device, const SoundFormat& format, std::uint32_t size, std::uint32_t flags);
  bool MixInto(std::int32_t* acc, std::size_t frames, int outputRate) override;

  CSoundDevice* device_;
  SoundFormat format_;
  std::uint32_t size_, flags_, frames_;
  std::unique_ptr<std::uint8_t[]> data_;
  std::atomic<std::uint32_t> published_{0};
  std::atomic<std::uint64_t> cursor_{0};  // frame << 32 | fraction; written under the mix lock
  std::atomic<bool> playing_{false}, lost_{false};
  bool looping_ = false;
  std::atomic<int> volume_{0};
  std::atomic<std::int32_t> gain_{1 << 16};  // Q16 amplitude of volume_
  std::vector<std::uint32_t> notify_;  // sorted byte offsets
  CSoundEvent* event_ = nullptr;
};

class CSoundStream;

class CSoundDevice final : public host::IAudioSource {
 public:
  CSoundDevice() = default;
  ~CSoundDevice() override;
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;

  // Starts the output feeding the mixer. The output mixes at 44100 Hz, 16-bit stereo.
  SoundResult Init(host::IAudioOutput* output, int channels, int sampleRate, int bits);
  SoundResult SetPrimaryFormat(int channels, int sampleRate, int bits);
  bool IsInitialized() const { return output_ != nullptr; }

  SoundResult CreateBuffer(std::unique_ptr<CMixBuffer>* out, const SoundFormat& format, std::uint32_t bytes,
                           std::uint32_t flags);
  // A stream of segmentCount x segmentSize bytes in the decoder's format, with a notification
  // at the last byte of each segment; the stream owns the decoder.
  SoundResult CreateStream(std::unique_ptr<CSoundStream>* out, std::unique_ptr<CAudioDecoder>& decoder,
                           std::uint32_t flags, int segmentCount, int segmentSize, CSoundEvent* event);

  // The mixing callback (audio thread).
  void Mix(std::int16_t* out, std::size_t frames) override;
  // Pauses the output while no voice plays (the frame tick asks); the next voice that starts
  // unpauses it, within one buffer of the output.
  void PauseWhenSilent();
  bool IsOutputPaused();

  static constexpr std::size_t kMaxVoices = 32;

 private:
  friend class CMixBuffer;
  friend class CMixRing;
  bool AddVoice(CMixVoice* voice);     // under mixLock_
  // After a voice was added (mixLock_ released): the output plays again.
  void ResumeOutput();
  void RemoveVoice(CMixVoice* voice);  // under mixLock_

  host::IAudioOutput* output_ = nullptr;
  int rate_ = host::kAudioRate;
  // Held by the audio thread while it mixes and by play, stop and cursor changes: short, and
  // never the game's sound lock.
  std::mutex mixLock_;
  // Taken before mixLock_ (never while it is held): the output's pause follows the voices.
  std::mutex pauseLock_;
  bool paused_ = false;
  std::array<CMixVoice*, kMaxVoices> voices_{};
  std::size_t voiceCount_ = 0;
};

// Buffers played from one decoder.
class CSoundBuffer {
 public:
  CSoundBuffer(std::vector<std::unique_ptr<CMixBuffer>> buffers, std::uint32_t bufferSize,
               std::unique_ptr<CAudioDecoder> decoder);
  virtual ~CSoundBuffer();
  CSoundBuffer(const CSoundBuffer&) = delete;
  CSoundBuffer& operator=(const CSoundBuffer&) = delete;

  // Fills a whole buffer from the start of the sound; with repeat a short sound is repeated.
  SoundResult Fill(CMixBuffer* buffer, bool repeat);
  SoundResult RestoreBuffer(CMixBuffer* buffer, bool* restored);
  CMixBuffer* GetFreeBuffer();
  CMixBuffer* GetBuffer(int index);
  SoundResult Play(std::uint32_t priority, std::uint32_t flags);
  SoundResult Stop();
  SoundResult Rewind();
  bool IsPlaying() const;
  CAudioDecoder* Decoder() { return decoder_.get(); }

 protected:
  // Reads up to n bytes, rewinding and reading again with repeat until n are out or the decoder
  // gives nothing; the rest is silence. Returns the decoder bytes written; sets *ended when the
  // decoder ran out without repeat (or gave nothing after a rewind), *error to a decoder failure.
  std::uint32_t FillFromDecoder(std::uint8_t* p, std::uint32_t n, bool repeat, bool* ended, SoundResult* error);

  std::vector<std::unique_ptr<CMixBuffer>> buffers_;
  std::uint32_t bufferSize_;
  std::unique_ptr<CAudioDecoder> decoder_;
  std::uint64_t decodedBytes_ = 0;  // decoder bytes written since the last whole fill
};

class CSoundStream final : public CSoundBuffer {
 public:
  CSoundStream(std::unique_ptr<CMixBuffer> buffer, std::uint32_t bufferSize, std::unique_ptr<CAudioDecoder> decoder,
               std::uint32_t segmentSize);
  // The notification handler: writes the next segment behind the play cursor.
  SoundResult Refill(bool loop);

  std::uint64_t PlayedBytes() const { return playedBytes_; }
  std::uint32_t WriteOffset() const { return writeOffset_; }
  std::uint32_t SegmentSize() const { return segmentSize_; }
  bool Ended() const { return end_; }

 private:
  std::uint32_t lastPlayPosition_ = 0;
  std::uint64_t playedBytes_ = 0;
  std::uint32_t segmentSize_;
  std::uint32_t writeOffset_ = 0;
  bool end_ = false;
};

// Silence of a PCM format: 0x80 for 8 bits, 0 otherwise.
inline std::uint8_t SilenceByte(const SoundFormat& f) { return f.bitsPerSample == 8 ? 0x80 : 0; }
