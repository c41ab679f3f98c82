/*
 * Mixes PCM voices into the 16-bit stereo blocks that the audio output pulls, and keeps the
 * buffers behind those voices filled from decoders. Playing a buffer enters it in the device's
 * voice list and unpauses the output; Mix then sums the listed voices and drops one that reports
 * its end. Notification offsets crossed while mixing signal an event, the cue to call Refill for a
 * stream's next segment. The voice list and the play cursors change under mixLock_, and pauseLock_
 * must be taken before it. Init has to succeed before a buffer or stream can be created.
 */
#include "platform/sound_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/random.h"

void CSoundEvent::Signal() {
  total_.fetch_add(1, std::memory_order_acq_rel);
  count_.fetch_add(1, std::memory_order_acq_rel);
  if (wake_ != nullptr) {
    // The word changes before the notify, because an atomic wait goes on sleeping while it still
    // sees the value it was given.
    wake_->fetch_add(1, std::memory_order_acq_rel);
    wake_->notify_all();
  }
}

// ---- CMixBuffer ----

namespace {
// 64 MiB, the cap on one buffer and on a stream's whole ring; under it the segment offsets
// computed in CreateStream fit in an int.
constexpr std::uint32_t kMaxBufferBytes = 64u << 20;
}  // namespace

// Amplitude is 10^(centibels / 2000), since 20 dB is a factor of ten: -2000 gives 0.1 x 65536,
// rounded to 6554. Positive values are held at unity gain.
std::int32_t GainOfCentibels(int centibels) {
  if (centibels <= kVolumeMin) return 0;
  if (centibels >= 0) return 1 << 16;
  return static_cast<std::int32_t>(std::lround(std::pow(10.0, centibels / 2000.0) * 65536.0));
}

CMixBuffer::CMixBuffer(CSoundDevice* device, const SoundFormat& format, std::uint32_t size, std::uint32_t flags)
    : device_(device), format_(format), size_(size), flags_(flags), frames_(size / format.blockAlign),
      data_(std::make_unique<std::uint8_t[]>(size)) {
  // 8-bit PCM is unsigned around 0x80, so the zeroes left by make_unique would be a full negative
  // level, not silence.
  std::memset(data_.get(), SilenceByte(format_), size_);
}

// Taking the mix lock waits out a pass that may be reading data_; after the removal the mixer
// holds no pointer to this buffer. The device must outlive its buffers.
CMixBuffer::~CMixBuffer() {
  std::lock_guard<std::mutex> lock(device_->mixLock_);
  device_->RemoveVoice(this);
}

// Takes no mutex, it only hands out pointers into the ring. With size 1000, offset 900 and 300
// bytes, the first part is 100 bytes at 900 and the second 200 bytes at the start.
SoundResult CMixBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** p1, std::uint32_t* n1,
                             std::uint8_t** p2, std::uint32_t* n2) {
  if (p1 == nullptr || n1 == nullptr || offset >= size_ || bytes > size_ || bytes == 0) return SoundResult::kInvalidArg;
  std::uint32_t first = std::min(bytes, size_ - offset);
  *p1 = data_.get() + offset;
  *n1 = first;
  std::uint32_t second = bytes - first;
  if (p2 != nullptr) *p2 = second != 0 ? data_.get() : nullptr;
  if (n2 != nullptr) *n2 = second;
  if (second != 0 && (p2 == nullptr || n2 == nullptr)) return SoundResult::kInvalidArg;
  return SoundResult::kOk;
}

SoundResult CMixBuffer::Unlock() {
  // The release half of this increment pairs with the acquire load in MixInto: a pass that sees
  // the new count also sees the bytes written before it. The count itself carries no meaning.
  published_.fetch_add(1, std::memory_order_acq_rel);
  return SoundResult::kOk;
}

std::uint32_t CMixBuffer::GetCurrentPosition() const {
  return static_cast<std::uint32_t>(cursor_.load(std::memory_order_acquire) >> 32) * format_.blockAlign;
}

// Rounds down to a whole frame and clears the fraction: byte 10 with 4-byte frames becomes frame
// 2. The lock is needed because MixInto loads the cursor at its start and stores it at its end,
// which would overwrite a change made in between.
SoundResult CMixBuffer::SetCurrentPosition(std::uint32_t bytes) {
  if (bytes >= size_) return SoundResult::kInvalidArg;
  std::lock_guard<std::mutex> lock(device_->mixLock_);
  cursor_.store(static_cast<std::uint64_t>(bytes / format_.blockAlign) << 32, std::memory_order_release);
  return SoundResult::kOk;
}

// Leaves the cursor alone, so a stopped buffer goes on from where it was. Playing one that is
// already listed succeeds and just updates the looping flag.
SoundResult CMixBuffer::Play(std::uint32_t flags) {
  if (lost_) return SoundResult::kFail;
  {
    // This scope must close before ResumeOutput, which takes pauseLock_; PauseWhenSilent takes the
    // two locks in the opposite order, and holding this one would allow a deadlock.
    std::lock_guard<std::mutex> lock(device_->mixLock_);
    looping_ = (flags & kPlayLooping) != 0;
    if (!device_->AddVoice(this)) return SoundResult::kFail;
    playing_.store(true, std::memory_order_release);
  }
  device_->ResumeOutput();
  return SoundResult::kOk;
}

SoundResult CMixBuffer::Stop() {
  std::lock_guard<std::mutex> lock(device_->mixLock_);
  playing_.store(false, std::memory_order_release);
  device_->RemoveVoice(this);
  return SoundResult::kOk;
}

// Clears the flag only. The samples are written again by the caller, as CSoundBuffer::Play and
// CSoundStream::Refill do.
SoundResult CMixBuffer::Restore() {
  lost_ = false;
  return SoundResult::kOk;
}

SoundResult CMixBuffer::SetVolume(int centibels) {
  if ((flags_ & kBufferCtrlVolume) == 0) return SoundResult::kFail;
  if (centibels < kVolumeMin || centibels > 0) return SoundResult::kInvalidArg;
  volume_.store(centibels);
  // Converted here so that the audio thread does no pow. MixInto reads the gain once per call, so
  // a change is heard from the next chunk without taking the mix lock.
  gain_.store(GainOfCentibels(centibels), std::memory_order_release);
  return SoundResult::kOk;
}

// The offsets are checked before anything changes, so a bad one leaves the old set in place. The
// event is kept as a bare pointer and must live as long as this buffer can be mixed.
SoundResult CMixBuffer::SetNotificationPositions(const std::vector<std::uint32_t>& offsets, CSoundEvent* event) {
  for (std::uint32_t o : offsets)
    if (o >= size_) return SoundResult::kInvalidArg;
  std::lock_guard<std::mutex> lock(device_->mixLock_);
  notify_ = offsets;
  std::sort(notify_.begin(), notify_.end());
  event_ = event;
  return SoundResult::kOk;
}

// Resamples by linear interpolation with a 32.32 fixed-point position in source frames. A 22050 Hz
// buffer on a 44100 Hz output has a step of 0x80000000, half a frame per output frame.
bool CMixBuffer::MixInto(std::int32_t* acc, std::size_t frames, int outputRate) {
  const std::uint64_t step =
      (static_cast<std::uint64_t>(format_.samplesPerSec) << 32) / static_cast<std::uint64_t>(outputRate);
  (void)published_.load(std::memory_order_acquire);  // sees every byte written before Unlock
  const std::uint8_t* data = data_.get();
  const std::uint64_t end = static_cast<std::uint64_t>(frames_) << 32;
  const std::int32_t gain = gain_.load(std::memory_order_acquire);
  const bool eight = format_.bitsPerSample == 8;
  const bool stereo = format_.channels == 2;
  const std::uint32_t align = format_.blockAlign;
  // Gives both depths the signed 16-bit range: 8-bit 0x80 becomes 0 and 0xFF becomes 32512. For
  // mono, channel 1 reads the same sample as channel 0, which puts the sound on both sides.
  auto sample = [&](std::uint32_t frame, int ch) -> std::int32_t {
    const std::uint8_t* p = data + static_cast<std::size_t>(frame) * align + (stereo ? ch * (eight ? 1 : 2) : 0);
    if (eight) return (static_cast<std::int32_t>(*p) - 128) * 256;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
  };

  std::uint64_t pos = cursor_.load(std::memory_order_relaxed);
  const std::uint32_t startFrame = static_cast<std::uint32_t>(pos >> 32);
  std::uint64_t advanced = 0;  // whole frames passed
  bool stopped = false;
  for (std::size_t i = 0; i < frames; ++i) {
    std::uint32_t f = static_cast<std::uint32_t>(pos >> 32);
    // The last frame blends toward frame 0 in a loop, to join the ends, and toward itself
    // otherwise, so nothing past the buffer is read.
    std::uint32_t next = f + 1 < frames_ ? f + 1 : (looping_ ? 0 : f);
    // 15 bits keep the products below within 32 bits: the widest difference, 65535, times 32767 is
    // 2147385345, just under the int32 limit.
    std::int32_t t = static_cast<std::int32_t>((pos & 0xFFFFFFFFu) >> 17);  // 15-bit fraction
    std::int32_t l0 = sample(f, 0), r0 = sample(f, 1);
    std::int32_t l = l0 + (((sample(next, 0) - l0) * t) >> 15);
    std::int32_t r = r0 + (((sample(next, 1) - r0) * t) >> 15);
    acc[2 * i] += static_cast<std::int32_t>((static_cast<std::int64_t>(l) * gain) >> 16);
    acc[2 * i + 1] += static_cast<std::int32_t>((static_cast<std::int64_t>(r) * gain) >> 16);
    std::uint64_t before = pos >> 32;
    pos += step;
    advanced += (pos >> 32) - before;
    if (pos >= end) {
      if (looping_) {
        pos -= end;
      } else {
        // Frames stepped over beyond the end do not count. With 5 frames and a step of 2 the
        // position goes 2, 4, 6, so advanced is 6 - 1 = 5. The cursor then returns to 0 for the
        // next Play.
        advanced -= (pos >> 32) - frames_;
        pos = 0;
        stopped = true;
        break;
      }
    }
  }
  cursor_.store(pos, std::memory_order_release);

  // Each notification offset passed counts once per pass.
  if (event_ != nullptr && advanced != 0) {
    const std::uint64_t start = static_cast<std::uint64_t>(startFrame) * align;
    const std::uint64_t length = advanced * align;
    for (std::uint32_t o : notify_) {
      // d is how far ahead of the start the offset lies around the ring. With size 1000, start 900
      // and offset 99 it is 199: a pass of 200 bytes signals once, one of 1200 bytes (1200 - 199 -
      // 1) / 1000 + 1 = 2 times.
      std::uint64_t d = (o + static_cast<std::uint64_t>(size_) - start % size_) % size_;
      if (length > d) {
        std::uint64_t n = (length - d - 1) / size_ + 1;
        while (n-- != 0) event_->Signal();
      }
    }
  }
  // Cleared after the cursor is reset and the event signalled, so a thread that sees the buffer
  // idle also sees it rewound. The false result makes Mix drop the voice.
  if (stopped) playing_.store(false, std::memory_order_release);
  return IsPlaying();
}

// ---- CSoundDevice ----

CSoundDevice::~CSoundDevice() {
  // The output was given this device as its source, so it is stopped before the lock and the voice
  // list are destroyed.
  if (output_ != nullptr) output_->Stop();
}

SoundResult CSoundDevice::SetPrimaryFormat(int channels, int sampleRate, int bits) {
  // The machine's output mixes in one format.
  if (channels != host::kAudioChannels || sampleRate != host::kAudioRate || bits != 16) return SoundResult::kInvalidArg;
  rate_ = sampleRate;
  return SoundResult::kOk;
}

// May be called again: the old output is stopped first. output_ is set only once Start has
// succeeded, so after a failure the device counts as uninitialized and creates no buffers.
SoundResult CSoundDevice::Init(host::IAudioOutput* output, int channels, int sampleRate, int bits) {
  if (output_ != nullptr) {
    output_->Stop();
    output_ = nullptr;
  }
  if (output == nullptr) return SoundResult::kNotInitialized;
  SoundResult r = SetPrimaryFormat(channels, sampleRate, bits);
  if (Failed(r)) return r;
  if (!output->Start(this)) return SoundResult::kFail;
  output_ = output;
  // Nothing plays yet: the output waits paused (no device work, no thread woken) until the
  // first sound unpauses it.
  output_->SetPaused(true);
  paused_ = true;
  return SoundResult::kOk;
}

SoundResult CSoundDevice::CreateBuffer(std::unique_ptr<CMixBuffer>* out, const SoundFormat& format,
                                       std::uint32_t bytes, std::uint32_t flags) {
  if (output_ == nullptr) return SoundResult::kNotInitialized;
  if (out == nullptr || !format.IsPlayablePcm() || bytes == 0 || bytes > kMaxBufferBytes ||
      bytes % format.blockAlign != 0)
    return SoundResult::kInvalidArg;
  // The constructor is private and open to this class as a friend, which make_unique could not
  // use.
  out->reset(new CMixBuffer(this, format, bytes, flags));
  return SoundResult::kOk;
}

// The decoder is moved from only in the last step, so on a failure the caller still owns it.
SoundResult CSoundDevice::CreateStream(std::unique_ptr<CSoundStream>* out, std::unique_ptr<CAudioDecoder>& decoder,
                                       std::uint32_t flags, int segmentCount, int segmentSize, CSoundEvent* event) {
  if (output_ == nullptr) return SoundResult::kNotInitialized;
  if (!decoder || out == nullptr || event == nullptr || segmentCount <= 0 || segmentSize <= 0 ||
      static_cast<std::uint64_t>(segmentCount) * static_cast<std::uint64_t>(segmentSize) > kMaxBufferBytes)
    return SoundResult::kInvalidArg;
  const std::uint32_t bytes = static_cast<std::uint32_t>(segmentCount) * static_cast<std::uint32_t>(segmentSize);
  std::unique_ptr<CMixBuffer> buffer;
  SoundResult r = CreateBuffer(&buffer, *decoder->GetFormat(), bytes, flags | kBufferCtrlPositionNotify | kBufferGetCurrentPosition2);
  if (Failed(r)) return r;
  std::vector<std::uint32_t> positions;
  // Four segments of 1000 bytes give 999, 1999, 2999 and 3999: the event comes when a segment's
  // last byte has been mixed, and its space can then be refilled.
  for (int i = 0; i < segmentCount; ++i) positions.push_back(static_cast<std::uint32_t>((i + 1) * segmentSize - 1));
  r = buffer->SetNotificationPositions(positions, event);
  if (Failed(r)) return r;
  *out = std::make_unique<CSoundStream>(std::move(buffer), bytes, std::move(decoder), static_cast<std::uint32_t>(segmentSize));
  return SoundResult::kOk;
}

bool CSoundDevice::AddVoice(CMixVoice* voice) {
  // A voice listed twice would be mixed twice per pass and run at double speed.
  for (std::size_t i = 0; i < voiceCount_; ++i)
    if (voices_[i] == voice) return true;
  if (voiceCount_ == kMaxVoices) return false;
  voices_[voiceCount_++] = voice;
  return true;
}

void CSoundDevice::ResumeOutput() {
  std::lock_guard<std::mutex> lock(pauseLock_);
  if (!paused_ || output_ == nullptr) return;
  output_->SetPaused(false);
  paused_ = false;
}

void CSoundDevice::PauseWhenSilent() {
  std::lock_guard<std::mutex> lock(pauseLock_);
  if (paused_ || output_ == nullptr) return;
  bool silent;
  {
    // Held just for the count, so the mixer is not blocked while the output is being paused.
    std::lock_guard<std::mutex> mix(mixLock_);
    silent = voiceCount_ == 0;
  }
  // A voice added now unpauses after this (it waits for pauseLock_).
  if (!silent) return;
  output_->SetPaused(true);
  paused_ = true;
}

bool CSoundDevice::IsOutputPaused() {
  std::lock_guard<std::mutex> lock(pauseLock_);
  return paused_;
}

// The last voice fills the gap, as order does not matter to a sum. A voice that is not listed is
// ignored, which lets Stop and the destructor call this at any time.
void CSoundDevice::RemoveVoice(CMixVoice* voice) {
  for (std::size_t i = 0; i < voiceCount_; ++i) {
    if (voices_[i] == voice) {
      voices_[i] = voices_[--voiceCount_];
      voices_[voiceCount_] = nullptr;
      return;
    }
  }
}

// Works in chunks that fit a stack accumulator, 1200 frames as 512, 512 and 176. Voices are summed
// in 32 bits and clamped once at the end, so loud voices that cancel out are not clipped first.
void CSoundDevice::Mix(std::int16_t* out, std::size_t frames) {
  constexpr std::size_t kChunk = 512;
  std::int32_t acc[kChunk * 2];
  std::lock_guard<std::mutex> lock(mixLock_);
  for (std::size_t done = 0; done < frames;) {
    std::size_t n = std::min(kChunk, frames - done);
    std::memset(acc, 0, n * 2 * sizeof(std::int32_t));
    // v stays put after a removal, because the last voice has moved into that slot and still needs
    // mixing.
    for (std::size_t v = 0; v < voiceCount_;) {
      if (!voices_[v]->MixInto(acc, n, rate_)) {
        voices_[v] = voices_[--voiceCount_];  // a one-shot buffer ended
        voices_[voiceCount_] = nullptr;
      } else {
        ++v;
      }
    }
    for (std::size_t i = 0; i < n * 2; ++i)
      out[done * 2 + i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
    done += n;
  }
}

// ---- CSoundBuffer ----

CSoundBuffer::CSoundBuffer(std::vector<std::unique_ptr<CMixBuffer>> buffers, std::uint32_t bufferSize,
                           std::unique_ptr<CAudioDecoder> decoder)
    : buffers_(std::move(buffers)), bufferSize_(bufferSize), decoder_(std::move(decoder)) {
  if (!buffers_.empty()) Fill(buffers_[0].get(), false);
  for (auto& b : buffers_) b->SetCurrentPosition(0);
}

CSoundBuffer::~CSoundBuffer() {
  for (auto& b : buffers_) b->Stop();
}

// With n = 1000 and a sound of 300 bytes, no repeat gives 300 bytes, 700 of silence and ended;
// repeat rewinds three times and fills all 1000. A sound that ends exactly at n does not set
// ended, so its end shows on the next call.
std::uint32_t CSoundBuffer::FillFromDecoder(std::uint8_t* p, std::uint32_t n, bool repeat, bool* ended,
                                            SoundResult* error) {
  std::uint32_t total = 0, got = 0;
  *error = SoundResult::kOk;
  if (decoder_) {
    SoundResult r = decoder_->Read(p, n, &got);
    total = Failed(r) ? 0 : std::min(got, n);
    if (Failed(r)) *error = r;
    // A decoder that yields nothing after a rewind ends the repeat: never spin here.
    while (repeat && total < n && !Failed(*error)) {
      decoder_->Rewind();
      got = 0;
      r = decoder_->Read(p + total, n - total, &got);
      if (Failed(r)) *error = r;
      if (Failed(r) || got == 0) break;
      total += std::min(got, n - total);
    }
  }
  if (total < n) std::memset(p + total, decoder_ ? SilenceByte(*decoder_->GetFormat()) : 0, n - total);
  *ended = total < n;
  return total;
}

SoundResult CSoundBuffer::Fill(CMixBuffer* buffer, bool repeat) {
  if (buffer == nullptr) return SoundResult::kNotInitialized;
  bool restored = false;
  SoundResult r = RestoreBuffer(buffer, &restored);
  if (Failed(r)) return r;
  std::uint8_t *p1 = nullptr, *p2 = nullptr;
  std::uint32_t n1 = 0, n2 = 0;
  // Starting at 0 with the full size never wraps, so the first part is the whole buffer.
  r = buffer->Lock(0, buffer->Size(), &p1, &n1, &p2, &n2);
  if (Failed(r)) return r;
  if (decoder_) decoder_->Rewind();
  bool ended = false;
  SoundResult error = SoundResult::kOk;
  decodedBytes_ = FillFromDecoder(p1, n1, repeat, &ended, &error);
  buffer->Unlock();
  return error;
}

// Returns kFalse when nothing was lost. The flag tells Play and Refill that the samples must be
// written again.
SoundResult CSoundBuffer::RestoreBuffer(CMixBuffer* buffer, bool* restored) {
  if (buffer == nullptr) return SoundResult::kNotInitialized;
  if (restored != nullptr) *restored = false;
  if (!buffer->IsLost()) return SoundResult::kFalse;
  SoundResult r = buffer->Restore();
  if (Failed(r)) return r;
  if (restored != nullptr) *restored = true;
  return SoundResult::kOk;
}

CMixBuffer* CSoundBuffer::GetFreeBuffer() {
  if (buffers_.empty()) return nullptr;
  for (auto& b : buffers_)
    if (!b->IsPlaying()) return b.get();
  // With every buffer busy a random one is given out, so null means that there are no buffers at
  // all.
  return buffers_[static_cast<std::size_t>(host::Random()) % buffers_.size()].get();
}

CMixBuffer* CSoundBuffer::GetBuffer(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= buffers_.size()) return nullptr;
  return buffers_[static_cast<std::size_t>(index)].get();
}

SoundResult CSoundBuffer::Play(std::uint32_t priority, std::uint32_t flags) {
  CMixBuffer* b = GetFreeBuffer();
  if (b == nullptr) return SoundResult::kFail;
  bool restored = false;
  SoundResult r = RestoreBuffer(b, &restored);
  if (Failed(r)) return r;
  if (restored) {
    Fill(b, false);
    Rewind();
  }
  return b->Play(flags);
}

// Goes on past a failure so the remaining buffers are stopped too, and returns the last failure.
SoundResult CSoundBuffer::Stop() {
  SoundResult result = SoundResult::kOk;
  for (auto& b : buffers_) {
    SoundResult r = b->Stop();
    if (Failed(r)) result = r;
  }
  return result;
}

SoundResult CSoundBuffer::Rewind() {
  SoundResult result = SoundResult::kOk;
  for (auto& b : buffers_) {
    SoundResult r = b->SetCurrentPosition(0);
    if (Failed(r)) result = r;
  }
  return result;
}

bool CSoundBuffer::IsPlaying() const {
  for (const auto& b : buffers_)
    if (b->IsPlaying()) return true;
  return false;
}

// ---- CSoundStream ----

CSoundStream::CSoundStream(std::unique_ptr<CMixBuffer> buffer, std::uint32_t bufferSize,
                           std::unique_ptr<CAudioDecoder> decoder, std::uint32_t segmentSize)
    : CSoundBuffer(
          [&] {
            // An initializer list would have to copy the unique_ptr, so the one-element vector is
            // built by moving.
            std::vector<std::unique_ptr<CMixBuffer>> v;
            v.push_back(std::move(buffer));
            return v;
          }(),
          bufferSize, std::move(decoder)),
      segmentSize_(segmentSize) {}

// Writes at most one segment per call, then brings the played count up to date and stops the
// buffer once the sound has been heard out.
SoundResult CSoundStream::Refill(bool loop) {
  CMixBuffer* b = buffers_.empty() ? nullptr : buffers_[0].get();
  if (b == nullptr || !decoder_) return SoundResult::kNotInitialized;
  bool restored = false;
  SoundResult r = RestoreBuffer(b, &restored);
  if (Failed(r)) return r;
  if (restored) return Fill(b, false);  // a lost buffer starts its sound again

  const std::uint32_t size = b->Size();
  std::uint32_t p = b->GetCurrentPosition();
  std::uint32_t locked = 0;
  SoundResult error = SoundResult::kOk;
  // The distance from the write offset to the play cursor, around the ring; a full segment means
  // it has been played. With size 4000, segment 1000, write offset 3000 and cursor 50 it is 1050,
  // so bytes 3000 to 3999 are refilled.
  if ((static_cast<std::uint64_t>(size) + p - writeOffset_) % size >= segmentSize_) {
    std::uint8_t *p1 = nullptr, *p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    r = b->Lock(writeOffset_, segmentSize_, &p1, &n1, &p2, &n2);
    if (Failed(r)) return r;
    // Writes advance by whole segments in a ring made of whole segments, so a range that wraps
    // means the offset has lost its alignment.
    if (p2 != nullptr) {
      b->Unlock();
      return SoundResult::kUnexpected;
    }
    // The ring keeps looping after the decoder's end, so played segments are overwritten with
    // silence or old sound would be heard again.
    if (end_) {
      std::memset(p1, SilenceByte(b->Format()), n1);
    } else {
      bool ended = false;
      decodedBytes_ += FillFromDecoder(p1, n1, loop, &ended, &error);
      if (ended) end_ = true;
    }
    b->Unlock();
    locked = n1;
  }
  std::uint32_t now = b->GetCurrentPosition();
  // A cursor behind the last one has wrapped: from 3900 to 100 in 4000 bytes is 200 played. A full
  // lap between two calls would not be noticed, so Refill must run more often than that.
  playedBytes_ += now >= lastPlayPosition_ ? now - lastPlayPosition_ : size + now - lastPlayPosition_;
  lastPlayPosition_ = now;
  // Heard out: the sound's length, or what the decoder really gave when that is less.
  if (end_ && playedBytes_ >= std::min<std::uint64_t>(decoder_->GetSize(), decodedBytes_)) b->Stop();
  writeOffset_ = (writeOffset_ + locked) % size;
  return error;
}
