// "SShd" PS-ADPCM. Each 16-byte block holds 28 four-bit samples with a shift and a prediction
// filter; the decoder works one unit (interleave bytes of every channel) at a time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_decoder.h"
#include "platform/byte_reader.h"

namespace {

// Weights of the previous two samples, one row per filter number.
constexpr double kFilter[5][2] = {
    {0.0, 0.0}, {0.9375, 0.0}, {1.796875, -0.8125}, {1.53125, -0.859375}, {1.90625, -0.9375}};

constexpr std::size_t kBlock = 16;
// Two header bytes leave 14 data bytes of two samples each: 28.
constexpr std::uint32_t kSamplesPerBlock = 28;

// Adds one half and cuts toward zero, so 2.6 gives 3. The limits come before the cast, which is
// undefined for a double outside the 16-bit range.
std::int16_t Store(double sample) {
  double v = std::trunc(sample + 0.5);
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  return static_cast<std::int16_t>(v);
}

}  // namespace

SoundResult CAdpcmDecoder::Open(std::vector<std::uint8_t> data) {
  // Closing first means that a refused file leaves the decoder empty, not holding the sound before
  // it.
  Close();
  CByteReader r(data.data(), data.size());
  std::string magic = r.Bytes(4);
  r.Seek(12);
  std::uint32_t rate = r.U32();
  std::uint32_t mode = r.U32();
  std::uint32_t interleave = r.U32();
  if (!r.Ok() || data.size() < kHeaderSize || magic != "SShd") return SoundResult::kFail;
  // Interleaves under one block would decode nothing per unit; huge ones would ask for huge buffers.
  if (rate == 0 || rate > kMaxSoundRate || interleave < kBlock || interleave > kMaxInterleave)
    return SoundResult::kFail;
  // Every mode other than 2 is played as mono.
  int channels = mode == 2 ? 2 : 1;
  data_ = std::move(data);
  format_ = SoundFormat::Pcm(channels, static_cast<int>(rate), 16);
  interleave_ = interleave;
  // PCM bytes of one unit: stereo with interleave 32 gives 2 channels x 2 blocks x 28 samples x 2
  // bytes = 224.
  unit_.assign(static_cast<std::size_t>(channels) * (interleave / kBlock) * kSamplesPerBlock * 2, 0);
  // Counts whole blocks of all channels together, 56 PCM bytes each, in 64 bits so that the
  // product cannot wrap.
  std::uint64_t size = static_cast<std::uint64_t>((data_.size() - kHeaderSize) / kBlock) * kSamplesPerBlock * 2;
  // The largest 32-bit size that still ends on a whole sample frame: 0xFFFFFFFC when blockAlign is
  // 4.
  std::uint64_t cap = 0xFFFFFFFFull - 0xFFFFFFFFull % format_.blockAlign;
  size_ = static_cast<std::uint32_t>(std::min(size, cap));
  return Rewind();
}

SoundResult CAdpcmDecoder::Close() {
  data_.clear();
  data_.shrink_to_fit();
  unit_.clear();
  unit_.shrink_to_fit();
  format_ = SoundFormat();
  size_ = 0;
  interleave_ = 0;
  return Rewind();
}

SoundResult CAdpcmDecoder::Rewind() {
  readPos_ = kHeaderSize;
  // Each sample is predicted from the two before it, so a replay must start from the same zero
  // history as the first play.
  s1_[0] = s1_[1] = s2_[0] = s2_[1] = 0.0;
  unitPos_ = 0;
  emitted_ = 0;
  return SoundResult::kOk;
}

void CAdpcmDecoder::DecodeUnit() {
  const int channels = format_.channels;
  const std::uint32_t blocks = interleave_ / kBlock;
  auto* out = reinterpret_cast<std::uint8_t*>(unit_.data());
  for (int c = 0; c < channels; ++c) {
    bool ended = false;
    // readPos_ advances for silent blocks as well, so the next channel still starts at its own run
    // of interleave bytes.
    for (std::uint32_t b = 0; b < blocks; ++b, readPos_ += kBlock) {
      std::size_t frame0 = static_cast<std::size_t>(b) * kSamplesPerBlock;
      // A block past the end of the file, or after the end mark, is silence.
      bool present = readPos_ <= data_.size() && data_.size() - readPos_ >= kBlock;
      // The block that carries the end mark is itself silent, as is the rest of this channel's run
      // in the unit.
      if (present && data_[readPos_ + 1] == 7) ended = true;
      if (!present || ended) {
        for (std::uint32_t i = 0; i < kSamplesPerBlock; ++i) {
          std::size_t at = ((frame0 + i) * channels + c) * 2;
          out[at] = out[at + 1] = 0;
        }
        continue;
      }
      const std::uint8_t* block = data_.data() + readPos_;
      int shift = block[0] & 0x0F;
      int filter = block[0] >> 4;
      if (filter > 4) filter = 0;  // no coefficients beyond the table
      const double k0 = kFilter[filter][0], k1 = kFilter[filter][1];
      double s1 = s1_[c], s2 = s2_[c];
      for (std::uint32_t i = 0; i < kSamplesPerBlock; ++i) {
        // The low half of a byte is the earlier sample.
        int nibble = (i & 1) ? block[2 + i / 2] >> 4 : block[2 + i / 2] & 0x0F;
        // Sign-extends the nibble and moves it to the top of 16 bits: 15 becomes -1, then -4096,
        // and a shift of 4 makes that -256.
        int value = ((nibble ^ 8) - 8) * 4096;
        int raw = value >> shift;  // arithmetic shift of the signed value
        double sample = raw + s1 * k0 + s2 * k1;
        s2 = s1;
        // The history keeps the unrounded, unlimited value; only the stored copy goes through
        // Store.
        s1 = sample;
        std::int16_t v = Store(sample);
        std::size_t at = ((frame0 + i) * channels + c) * 2;
        out[at] = static_cast<std::uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
      }
      s1_[c] = s1;
      s2_[c] = s2;
    }
  }
}

// Serves requests of any length: first what the last unit left over, then fresh units. With
// 224-byte units a first read of 300 takes 224 + 76 bytes and leaves unitPos_ at 76.
SoundResult CAdpcmDecoder::Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) {
  // A closed decoder has size_ 0, so n is 0 and the empty unit_ is never used as a divisor.
  std::uint32_t n = std::min(bytes, size_ - emitted_);  // the last partial unit ends at the sound's size
  std::uint32_t done = 0;
  if (n != 0 && unitPos_ != 0) {
    std::uint32_t k = static_cast<std::uint32_t>(std::min<std::size_t>(unit_.size() - unitPos_, n));
    std::memcpy(out, unit_.data() + unitPos_, k);
    // Wraps to 0 when the unit is used up, and 0 means that nothing is left over.
    unitPos_ = (unitPos_ + k) % unit_.size();
    done = k;
  }
  while (done < n && readPos_ < data_.size()) {
    DecodeUnit();
    std::uint32_t k = static_cast<std::uint32_t>(std::min<std::size_t>(unit_.size(), n - done));
    std::memcpy(out + done, unit_.data(), k);
    unitPos_ = k % unit_.size();
    done += k;
  }
  emitted_ += done;
  if (got != nullptr) *got = done;
  return SoundResult::kOk;
}
