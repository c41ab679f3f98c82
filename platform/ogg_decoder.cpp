// Ogg Vorbis through libvorbisfile, with callbacks that read the file from memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/audio_decoder.h"

// Keeps the libvorbisfile handle together with the channel count found at opening, which Read
// compares against later sections.
struct COggDecoder::State {
  OggVorbis_File file;
  int channels = 0;
};

namespace {

// The source pointer is the decoder itself, as handed to ov_open_callbacks, so the object must
// stay at one address while a stream is open.
std::size_t ReadCb(void* ptr, std::size_t size, std::size_t count, void* source) {
  return static_cast<COggDecoder*>(source)->CbRead(ptr, size, count);
}
int SeekCb(void* source, ogg_int64_t offset, int whence) {
  return static_cast<COggDecoder*>(source)->CbSeek(offset, whence);
}
// There is nothing to close here: the bytes belong to data_, which Close releases.
int CloseCb(void*) { return 0; }
long TellCb(void* source) { return static_cast<COggDecoder*>(source)->CbTell(); }

const ov_callbacks kCallbacks = {ReadCb, SeekCb, CloseCb, TellCb};

}  // namespace

COggDecoder::COggDecoder() = default;
COggDecoder::~COggDecoder() { Close(); }

std::size_t COggDecoder::CbRead(void* ptr, std::size_t size, std::size_t count) {
  if (size == 0 || position_ >= data_.size()) return 0;
  // Only whole items are delivered: with 10 bytes left and size 4, two items are copied and the
  // position moves by 8.
  std::size_t items = std::min(count, (data_.size() - position_) / size);
  std::memcpy(ptr, data_.data() + position_, items * size);
  position_ += items * size;
  return items;
}

// Every seek is checked: a target before the start or past the end fails and moves nothing.
int COggDecoder::CbSeek(std::int64_t offset, int whence) {
  std::int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case SEEK_END: base = static_cast<std::int64_t>(data_.size()); break;
    default: return -1;
  }
  const std::int64_t size = static_cast<std::int64_t>(data_.size());
  // A forward offset is compared with the room left, because base + offset could overflow. At
  // position 90 of 100, an offset of 20 fails, while 10 lands on the end and the next read returns
  // 0.
  if ((offset > 0 && offset > size - base) || (offset < 0 && -offset > base)) return -1;
  position_ = static_cast<std::size_t>(base + offset);
  return 0;
}

SoundResult COggDecoder::Open(std::vector<std::uint8_t> data) {
  Close();
  data_ = std::move(data);
  position_ = 0;
  auto state = std::make_unique<State>();
  // On failure state_ stays empty, so a later Close does not call ov_clear on a handle that never
  // opened.
  if (ov_open_callbacks(this, &state->file, nullptr, 0, kCallbacks) != 0) {
    data_.clear();
    data_.shrink_to_fit();
    return SoundResult::kFalse;
  }
  // Stored before the format checks so that Close can clear the opened handle if they refuse the
  // stream.
  state_ = std::move(state);
  vorbis_info* info = ov_info(&state_->file, -1);
  ogg_int64_t total = ov_pcm_total(&state_->file, -1);
  // More than two channels would need a downmix the mixer does not have; refuse them.
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
      info->rate > static_cast<long>(kMaxSoundRate) || total < 0) {
    Close();
    return SoundResult::kFail;
  }
  state_->channels = info->channels;
  format_ = SoundFormat::Pcm(info->channels, static_cast<int>(info->rate), 16);
  std::uint64_t bytes = static_cast<std::uint64_t>(total) * format_.blockAlign;
  // The largest whole number of frames that fits in 32 bits: for a blockAlign of 4 it is
  // 0xFFFFFFFC.
  std::uint64_t cap = 0xFFFFFFFFull - 0xFFFFFFFFull % format_.blockAlign;
  // Comparing the frame count itself also catches totals so large that the multiplication above
  // would have wrapped.
  if (total > static_cast<ogg_int64_t>(cap)) bytes = cap;
  totalBytes_ = static_cast<std::uint32_t>(std::min(bytes, cap));
  stagingPos_ = stagingLeft_ = 0;
  return SoundResult::kOk;
}

SoundResult COggDecoder::Close() {
  // The handle is cleared while data_ still exists, since its callbacks refer to this object. With
  // no state_ the call just resets the fields, so closing twice does no harm.
  if (state_) {
    ov_clear(&state_->file);
    state_.reset();
  }
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
  format_ = SoundFormat();
  totalBytes_ = 0;
  stagingPos_ = stagingLeft_ = 0;
  return SoundResult::kOk;
}

SoundResult COggDecoder::Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) {
  std::uint32_t done = 0;
  if (state_) {
    while (done < bytes) {
      // Decoded chunks rarely match the request, so the surplus waits in staging_. If 100 bytes
      // are wanted and 60 are held, those 60 are copied, another chunk is decoded and its first 40
      // bytes follow.
      if (stagingLeft_ == 0) {
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the format
        // set in Open.
        long n = ov_read(&state_->file, reinterpret_cast<char*>(staging_), sizeof staging_, 0, 2, 1, &section);
        // Both the end of the stream and a decoding error stop the loop. The result is still kOk,
        // so the caller learns of a short read from got.
        if (n <= 0) break;
        // A chained stream that changes its channel count mid-way ends the sound here.
        vorbis_info* info = ov_info(&state_->file, section);
        if (info == nullptr || info->channels != state_->channels) break;
        stagingPos_ = 0;
        stagingLeft_ = static_cast<std::size_t>(n);
      }
      std::size_t k = std::min<std::size_t>(stagingLeft_, bytes - done);
      std::memcpy(out + done, staging_ + stagingPos_, k);
      stagingPos_ += k;
      stagingLeft_ -= k;
      done += static_cast<std::uint32_t>(k);
    }
  }
  if (got != nullptr) *got = done;
  return SoundResult::kOk;
}

SoundResult COggDecoder::Rewind() {
  // Staged samples come from the old position and would otherwise be heard before the start of the
  // sound.
  stagingPos_ = stagingLeft_ = 0;
  if (!state_) return SoundResult::kNotInitialized;
  return ov_raw_seek(&state_->file, 0) == 0 ? SoundResult::kOk : SoundResult::kFail;
}
