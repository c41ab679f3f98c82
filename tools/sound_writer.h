// Writers of the sound formats the engine plays, for the demo's generators, the tests and the
// benchmarks: RIFF WAVE, "SShd" PS-ADPCM (with our own encoder) and Ogg Vorbis (libvorbisenc).
#pragma once

#include <cstdint>
#include <vector>

namespace soundwriter {

// A canonical WAVE file: "fmt " (PCM) and "data".
std::vector<std::uint8_t> MakeWave(int channels, int rate, int bits, const std::vector<std::uint8_t>& pcm);
std::vector<std::uint8_t> MakeWave16(int channels, int rate, const std::vector<std::int16_t>& samples);

// "SShd" PS-ADPCM of interleaved 16-bit samples; stereo is interleaved by units of
// interleave bytes per channel. Each block picks the filter and shift with the least error,
// tracking the decoder's own arithmetic.
std::vector<std::uint8_t> EncodeSShd(const std::vector<std::int16_t>& samples, int channels, int rate,
                                     std::uint32_t interleave = 0x800);
// One 16-byte block of 28 samples for one channel; s1, s2 are the decoder's history, updated.
void EncodeAdpcmBlock(const std::int16_t* samples, int stride, std::uint8_t out[16], double* s1, double* s2);

// Ogg Vorbis at a VBR quality (-0.1 .. 1.0). Empty on an encoder error.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                                          float quality = 0.3f);

}  // namespace soundwriter
