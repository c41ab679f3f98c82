/*
 * Picks a decoder from the leading bytes of a sound and hands it the whole data; the path overload
 * first reads the file through CArcManager and then joins the same route. The PCM format helpers
 * here build and check the descriptions of playable data.
 */
#include "platform/audio_decoder.h"

#include <cstring>

#include "platform/arc_manager.h"

bool SoundFormat::IsPlayablePcm() const {
  if (formatTag != kWaveFormatPcm) return false;
  if (channels != 1 && channels != 2) return false;
  if (bitsPerSample != 8 && bitsPerSample != 16) return false;
  if (samplesPerSec == 0 || samplesPerSec > kMaxSoundRate) return false;
  // One block is one sample for every channel: 16-bit stereo needs 2 * 16 / 8 = 4.
  return blockAlign == channels * bitsPerSample / 8;
}

SoundFormat SoundFormat::Pcm(int channels, int rate, int bits) {
  SoundFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = static_cast<std::uint16_t>(channels);
  f.samplesPerSec = static_cast<std::uint32_t>(rate);
  f.bitsPerSample = static_cast<std::uint16_t>(bits);
  f.blockAlign = static_cast<std::uint16_t>(bits / 8 * channels);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
  return f;
}

std::unique_ptr<CAudioDecoder> OpenAudioDecoder(std::vector<std::uint8_t> data) {
  std::unique_ptr<CAudioDecoder> decoder;
  if (data.size() >= 4 && std::memcmp(data.data(), "RIFF", 4) == 0)
    decoder = std::make_unique<CWaveDecoder>();
  else if (data.size() >= 4 && std::memcmp(data.data(), "SShd", 4) == 0)
    decoder = std::make_unique<CAdpcmDecoder>();
  else
    decoder = std::make_unique<COggDecoder>();
  // Callers test GetSize: a decoder that failed to open reports 0.
  decoder->Open(std::move(data));
  return decoder;
}

std::unique_ptr<CAudioDecoder> OpenAudioDecoder(const std::string& path) {
  std::unique_ptr<CRawStream> raw = CArcManager::Instance().OpenRaw(path);
  if (!raw) return nullptr;
  std::vector<std::uint8_t> data;
  // A larger file leaves data empty, which matches neither magic and goes to the Ogg decoder.
  if (raw->Size() <= CArcManager::kMaxLooseFileSize) {
    data.resize(static_cast<std::size_t>(raw->Size()));
    // Drops the tail that a short read did not fill.
    data.resize(raw->Read(data.data(), data.size()));
  }
  return OpenAudioDecoder(std::move(data));
}
