/*
 * Builds WAVE, SShd and Ogg Vorbis files as byte vectors in memory. The Put helpers append
 * little-endian fields for the two RIFF and SShd headers, and MakeWave16 turns its samples into
 * bytes for MakeWave. EncodeSShd cuts padded sound into blocks for EncodeAdpcmBlock, carrying each
 * channel's decoder history from block to block. EncodeOggVorbis instead passes the samples
 * through libvorbis and collects the finished pages.
 */
#include "tools/sound_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace soundwriter {

namespace {

void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
void PutTag(std::vector<std::uint8_t>& v, const char* tag) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Prediction weights for the last sample and the one before it, in 64ths: 0.9375 is 60/64. Filter
// 0 predicts nothing.
constexpr double kK0[5] = {0.0, 0.9375, 1.796875, 1.53125, 1.90625};
constexpr double kK1[5] = {0.0, 0.0, -0.8125, -0.859375, -0.9375};

}  // namespace

std::vector<std::uint8_t> MakeWave(int channels, int rate, int bits, const std::vector<std::uint8_t>& pcm) {
  std::vector<std::uint8_t> v;
  const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
  PutTag(v, "RIFF");
  // Leaves out the first 8 bytes but counts the pad byte, which the data size omits: 3 bytes of
  // pcm give 40 here and 3 there.
  Put32(v, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + pcm.size() + (pcm.size() & 1)));
  PutTag(v, "WAVE");
  PutTag(v, "fmt ");
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, static_cast<std::uint32_t>(channels));
  Put32(v, static_cast<std::uint32_t>(rate));
  Put32(v, static_cast<std::uint32_t>(rate) * align);
  Put16(v, align);
  Put16(v, static_cast<std::uint32_t>(bits));
  PutTag(v, "data");
  Put32(v, static_cast<std::uint32_t>(pcm.size()));
  v.insert(v.end(), pcm.begin(), pcm.end());
  if (pcm.size() & 1) v.push_back(0);
  return v;
}

std::vector<std::uint8_t> MakeWave16(int channels, int rate, const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> pcm;
  pcm.reserve(samples.size() * 2);
  for (std::int16_t s : samples) Put16(pcm, static_cast<std::uint16_t>(s));
  return MakeWave(channels, rate, 16, pcm);
}

// Tries all 65 pairs of filter and shift, then encodes again with the best one to write the block
// and advance the history.
void EncodeAdpcmBlock(const std::int16_t* samples, int stride, std::uint8_t out[16], double* s1, double* s2) {
  double bestErr = -1;
  int bestFilter = 0, bestShift = 12;
  for (int filter = 0; filter < 5; ++filter) {
    for (int shift = 0; shift <= 12; ++shift) {
      double a = *s1, b = *s2, err = 0;
      for (int i = 0; i < 28; ++i) {
        double x = samples[i * stride];
        double predicted = a * kK0[filter] + b * kK1[filter];
        // Inverts the decoder's step of 4096 >> shift. At shift 4 the step is 256, so a residual
        // of 1000 gives 3.9, rounds to 4 and decodes as 1024.
        long n = std::lround((x - predicted) * std::ldexp(1.0, shift) / 4096.0);
        n = std::clamp(n, -8l, 7l);
        double sample = static_cast<double>((static_cast<int>(n) * 4096) >> shift) + predicted;
        // Rounding and clipping count only towards the error; the history keeps the raw sample.
        double stored = std::clamp(std::trunc(sample + 0.5), -32768.0, 32767.0);
        err += (stored - x) * (stored - x);
        b = a;
        a = sample;
        // The error can only grow, so a candidate that has reached the best is dropped. The first
        // one always runs to its end, as bestErr is still negative.
        if (bestErr >= 0 && err >= bestErr) break;
      }
      if (bestErr < 0 || err < bestErr) {
        bestErr = err;
        bestFilter = filter;
        bestShift = shift;
      }
    }
  }
  std::memset(out, 0, 16);
  out[0] = static_cast<std::uint8_t>((bestFilter << 4) | bestShift);
  double a = *s1, b = *s2;
  for (int i = 0; i < 28; ++i) {
    double x = samples[i * stride];
    double predicted = a * kK0[bestFilter] + b * kK1[bestFilter];
    long n = std::clamp(std::lround((x - predicted) * std::ldexp(1.0, bestShift) / 4096.0), -8l, 7l);
    double sample = static_cast<double>((static_cast<int>(n) * 4096) >> bestShift) + predicted;
    // The even sample takes the low nibble: -3 is stored as 0xD, or as 0xD0 for an odd sample. The
    // 28 nibbles fill bytes 2 to 15.
    out[2 + i / 2] |= static_cast<std::uint8_t>((n & 0x0F) << ((i & 1) ? 4 : 0));
    b = a;
    a = sample;
  }
  *s1 = a;
  *s2 = b;
}

std::vector<std::uint8_t> EncodeSShd(const std::vector<std::int16_t>& samples, int channels, int rate,
                                     std::uint32_t interleave) {
  std::vector<std::uint8_t> v;
  PutTag(v, "SShd");
  Put32(v, 24);
  Put32(v, 16);
  Put32(v, static_cast<std::uint32_t>(rate));
  Put32(v, channels == 2 ? 2 : 1);
  Put32(v, interleave);
  v.resize(40, 0);
  // The default 0x800 gives 128 blocks, or 3584 frames, per channel and unit. 5000 frames thus
  // round up to two units, padded with silence to 7168.
  const std::size_t blocksPerUnit = interleave / 16;
  const std::size_t framesPerUnit = blocksPerUnit * 28;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const std::size_t units = (frames + framesPerUnit - 1) / framesPerUnit;
  std::vector<std::int16_t> padded(units * framesPerUnit * static_cast<std::size_t>(channels), 0);
  std::copy(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(frames * channels), padded.begin());
  // Kept per channel across units, because the decoder's history runs on through the whole stream.
  double s1[2] = {0, 0}, s2[2] = {0, 0};
  std::uint8_t block[16];
  for (std::size_t u = 0; u < units; ++u) {
    for (int c = 0; c < channels; ++c) {
      for (std::size_t b = 0; b < blocksPerUnit; ++b) {
        std::size_t frame = u * framesPerUnit + b * 28;
        EncodeAdpcmBlock(&padded[frame * channels + c], channels, block, &s1[c], &s2[c]);
        v.insert(v.end(), block, block + 16);
      }
    }
  }
  return v;
}

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                                          float quality) {
  std::vector<std::uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4B4F56);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  // Copies the page at once, since its memory belongs to the stream state and is reused by later
  // calls.
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page) != 0) append(page);

  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    std::size_t n = std::min<std::size_t>(1024, frames - done);
    if (n == 0) {
      // Zero frames mark the end of the sound. The encoder then releases its last packets, and the
      // final page carries the flag that ends the loop. Empty input comes straight here.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is taken here, because the bitrate manager below hands them out.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Tears down in reverse order of setup, as the block and dsp state depend on vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace soundwriter
