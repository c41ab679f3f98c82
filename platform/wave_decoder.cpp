// RIFF WAVE: the "fmt " and "data" chunks inside "RIFF"/"WAVE", found by walking the chunk list
// (each chunk padded to an even size). Sizes that run past the file are clamped to it.
#include <algorithm>
#include <cstring>

#include "platform/audio_decoder.h"
#include "platform/byte_reader.h"

namespace {

struct Chunk {
  std::size_t body = 0;  // offset of the chunk's bytes
  std::uint32_t size = 0;
};

// Finds the first chunk with the id between start and end; its size is clamped to end.
bool FindChunk(const std::vector<std::uint8_t>& data, std::size_t start, std::size_t end, const char* id, Chunk* out) {
  std::size_t pos = start;
  while (pos + 8 <= end) {
    CByteReader r(data.data() + pos, 8);
    std::string name = r.Bytes(4);
    std::uint32_t size = r.U32();
    std::size_t body = pos + 8;
    if (name == id) {
      out->body = body;
      out->size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, end - body));
      return true;
    }
    std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1);
    if (next > end) return false;
    pos = static_cast<std::size_t>(next);
  }
  return false;
}

}  // namespace

SoundResult CWaveDecoder::Open(std::vector<std::uint8_t> data) {
  Close();
  data_ = std::move(data);
  CByteReader r(data_.data(), data_.size());
  std::string riff = r.Bytes(4);
  std::uint32_t riffSize = r.U32();
  std::string form = r.Bytes(4);
  if (!r.Ok() || riff != "RIFF" || form != "WAVE") return Close(), SoundResult::kFail;
  std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(8ull + riffSize, data_.size()));

  Chunk fmt;
  if (!FindChunk(data_, 12, end, "fmt ", &fmt) || fmt.size < 16) return Close(), SoundResult::kFail;
  CByteReader f(data_.data() + fmt.body, fmt.size);
  SoundFormat format;
  format.formatTag = f.U16();
  format.channels = f.U16();
  format.samplesPerSec = f.U32();
  format.avgBytesPerSec = f.U32();
  format.blockAlign = f.U16();
  format.bitsPerSample = f.U16();
  if (format.formatTag != kWaveFormatPcm) {
    std::uint16_t extraSize = f.U16();
    format.extra.resize(extraSize);
    if (!f.Copy(format.extra.data(), extraSize)) return Close(), SoundResult::kFail;
  }
  // A format that cannot describe any sound gives an empty decoder.
  if (format.channels == 0 || format.blockAlign == 0 || format.samplesPerSec == 0 ||
      format.samplesPerSec > kMaxSoundRate)
    return Close(), SoundResult::kFail;

  Chunk dataChunk;
  if (!FindChunk(data_, 12, end, "data", &dataChunk)) return Close(), SoundResult::kFail;
  format_ = std::move(format);
  dataOffset_ = dataChunk.body;
  // Whole frames only, so that a looping sound never slips by a partial frame.
  dataSize_ = dataChunk.size - dataChunk.size % format_.blockAlign;
  remaining_ = dataSize_;
  return SoundResult::kOk;
}

SoundResult CWaveDecoder::Close() {
  data_.clear();
  data_.shrink_to_fit();
  format_ = SoundFormat();
  dataOffset_ = 0;
  dataSize_ = remaining_ = 0;
  return SoundResult::kOk;
}

SoundResult CWaveDecoder::Rewind() {
  remaining_ = dataSize_;
  return SoundResult::kOk;
}

SoundResult CWaveDecoder::Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) {
  std::uint32_t n = std::min(bytes, remaining_);
  if (n != 0) std::memcpy(out, data_.data() + dataOffset_ + (dataSize_ - remaining_), n);
  remaining_ -= n;
  if (got != nullptr) *got = n;
  return SoundResult::kOk;
}
