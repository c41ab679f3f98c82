// Sound files decoded on demand into PCM: RIFF WAVE, Ogg Vorbis and "SShd" PS-ADPCM. A decoder
// owns the whole file in memory; the streams pull PCM from it segment by segment and rewind it
// to loop. A file that does not parse gives a decoder of size 0, which nothing plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Results of the sound layer's operations.
enum class SoundResult {
  kOk,
  kFalse,           // success, with nothing to do
  kNotInitialized,  // an object or buffer is missing
  kInvalidArg,
  kOutOfMemory,
  kFail,
  kUnexpected,
};
inline bool Failed(SoundResult r) { return r != SoundResult::kOk && r != SoundResult::kFalse; }

constexpr std::uint16_t kWaveFormatPcm = 1;

// The format of PCM data (the fields of a WAVE "fmt " chunk).
struct SoundFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::vector<std::uint8_t> extra;  // bytes after the 18-byte header (non-PCM formats)

  // PCM that the mixer plays: 8 or 16 bits, mono or stereo, a sane rate and a matching block align.
  bool IsPlayablePcm() const;
  static SoundFormat Pcm(int channels, int rate, int bits);
};

// Rates outside 1..kMaxSoundRate are refused by every decoder.
constexpr std::uint32_t kMaxSoundRate = 384000;

class CAudioDecoder {
 public:
  virtual ~CAudioDecoder() = default;
  // Takes the whole file and parses it.
  virtual SoundResult Open(std::vector<std::uint8_t> data) = 0;
  // Frees the decoding state and the data.
  virtual SoundResult Close() = 0;
  // The next PCM bytes; *got = how many were written (fewer at the end).
  virtual SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) = 0;
  // Total PCM bytes of the sound (0 for a file that did not open).
  virtual std::uint32_t GetSize() = 0;
  // Back to the first sample.
  virtual SoundResult Rewind() = 0;
  // The PCM format of the output.
  virtual const SoundFormat* GetFormat() = 0;
};

// RIFF WAVE, parsed by our own chunk reader.
class CWaveDecoder final : public CAudioDecoder {
 public:
  SoundResult Open(std::vector<std::uint8_t> data) override;
  SoundResult Close() override;
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override;
  std::uint32_t GetSize() override { return dataSize_; }
  SoundResult Rewind() override;
  const SoundFormat* GetFormat() override { return &format_; }

 private:
  std::vector<std::uint8_t> data_;
  SoundFormat format_;
  std::size_t dataOffset_ = 0;   // start of the "data" chunk's bytes
  std::uint32_t dataSize_ = 0;   // clamped to the file, whole frames
  std::uint32_t remaining_ = 0;  // bytes still to read
};

// Ogg Vorbis through libvorbisfile, reading from memory.
class COggDecoder final : public CAudioDecoder {
 public:
  COggDecoder();
  ~COggDecoder() override;
  SoundResult Open(std::vector<std::uint8_t> data) override;
  SoundResult Close() override;
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override;
  std::uint32_t GetSize() override { return totalBytes_; }
  SoundResult Rewind() override;
  const SoundFormat* GetFormat() override { return &format_; }

  // The memory callbacks (public for the C callback table).
  std::size_t CbRead(void* ptr, std::size_t size, std::size_t count);
  int CbSeek(std::int64_t offset, int whence);
  long CbTell() const { return static_cast<long>(position_); }

 private:
  struct State;
  std::vector<std::uint8_t> data_;
  std::size_t position_ = 0;
  SoundFormat format_;
  std::unique_ptr<State> state_;  // the vorbisfile stream while open
  std::uint8_t staging_[4096];
  std::size_t stagingPos_ = 0, stagingLeft_ = 0;
  std::uint32_t totalBytes_ = 0;
};

// "SShd" PS-ADPCM: a 40-byte header, then 16-byte blocks, stereo interleaved by units.
class CAdpcmDecoder final : public CAudioDecoder {
 public:
  static constexpr std::size_t kHeaderSize = 40;
  static constexpr std::uint32_t kMaxInterleave = 0x10000;  // bytes per channel in one unit

  SoundResult Open(std::vector<std::uint8_t> data) override;
  SoundResult Close() override;
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override;
  std::uint32_t GetSize() override { return size_; }
  SoundResult Rewind() override;
  const SoundFormat* GetFormat() override { return &format_; }

  std::size_t UnitBufferSize() const { return unit_.size(); }

 private:
  void DecodeUnit();
  std::vector<std::uint8_t> data_;
  SoundFormat format_;
  std::size_t readPos_ = kHeaderSize;
  std::uint32_t interleave_ = 0;
  double s1_[2] = {0, 0}, s2_[2] = {0, 0};
  std::vector<std::uint8_t> unit_;
  std::size_t unitPos_ = 0;
  std::uint32_t size_ = 0;     // total PCM bytes
  std::uint32_t emitted_ = 0;  // PCM bytes handed out since the last rewind
};

// Chooses the decoder by the first four bytes ("RIFF", "SShd", else Ogg) and opens it with the
// bytes. Never null.
std::unique_ptr<CAudioDecoder> OpenAudioDecoder(std::vector<std::uint8_t> data);
// The file as stored (CArcManager::OpenRaw), read whole; null when there is no such file.
std::unique_ptr<CAudioDecoder> OpenAudioDecoder(const std::string& path);
