// An outside check of our PS-ADPCM decoding: FFmpeg's decoder of the same blocks. The two round
// differently (FFmpeg filters in integers), so samples may differ by a step or two.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstdlib>

#include "platform/audio_decoder.h"
#include "tools/sound_writer.h"

namespace {

// Decodes the SShd body with FFmpeg's PS-ADPCM decoder; interleaved 16-bit output.
std::vector<std::int16_t> FfmpegDecode(const std::vector<std::uint8_t>& sshd, int channels, int interleave) {
  std::vector<std::int16_t> out;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_PSX);
  if (codec == nullptr) return out;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->sample_rate = 22050;
  ctx->block_align = interleave * channels;
  if (avcodec_open2(ctx, codec, nullptr) < 0) return avcodec_free_context(&ctx), out;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const std::size_t unit = static_cast<std::size_t>(interleave) * channels;
  for (std::size_t at = 40; at + unit <= sshd.size(); at += unit) {
    av_new_packet(pkt, static_cast<int>(unit));
    std::copy(sshd.begin() + static_cast<std::ptrdiff_t>(at), sshd.begin() + static_cast<std::ptrdiff_t>(at + unit), pkt->data);
    if (avcodec_send_packet(ctx, pkt) == 0) {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        for (int i = 0; i < frame->nb_samples; ++i)
          for (int c = 0; c < channels; ++c)
            out.push_back(reinterpret_cast<const std::int16_t*>(frame->extended_data[c])[i]);  // planar s16
      }
    }
    av_packet_unref(pkt);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  return out;
}

// Our samples of one decoded file, interleaved.
std::vector<std::int16_t> OurDecode(const std::vector<std::uint8_t>& file) {
  std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(file);
  std::vector<std::uint8_t> bytes(d->GetSize());
  std::uint32_t got = 0;
  d->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &got);
  std::vector<std::int16_t> s(got / 2);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return s;
}

// Blocks from a fresh history, every filter and shift. Without prediction (filter 0) the two agree
// within a step. The predicting filters feed the other decoder's integer truncation (under one
// step a sample) back with their gain: 16 for filter 1, more for the resonant 2 to 4, so there the
// difference stays under that gain, or small beside the signal.
TEST(AdpcmDecoder, BlocksAgreeWithFfmpeg) {
  std::srand(5);
  int worst[5] = {0, 0, 0, 0, 0};
  double diff[5] = {0, 0, 0, 0, 0}, signal[5] = {0, 0, 0, 0, 0};
  for (int n = 0; n < 1000; ++n) {
    const int channels = 1 + n % 2;
    const int filter = (n / 2) % 5;
    std::vector<std::uint8_t> file = soundwriter::EncodeSShd({}, channels, 22050, 16);
    for (int b = 0; b < channels * 2; ++b) {  // two units: the history carries once
      file.push_back(static_cast<std::uint8_t>(filter << 4 | (std::rand() % 13)));
      file.push_back(0);
      for (int i = 0; i < 14; ++i) file.push_back(static_cast<std::uint8_t>(std::rand() & 0x33));
    }
    std::vector<std::int16_t> ours = OurDecode(file);
    std::vector<std::int16_t> theirs = FfmpegDecode(file, channels, 16);
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      worst[filter] = std::max(worst[filter], std::abs(ours[i] - theirs[i]));
      diff[filter] += std::pow(ours[i] - theirs[i], 2);
      signal[filter] += std::pow(theirs[i], 2);
    }
  }
  EXPECT_LE(worst[0], 1);
  EXPECT_LE(worst[1], 24);  // 1.5 steps x the filter's gain of 16
  for (int f = 1; f < 5; ++f) EXPECT_LT(diff[f] / signal[f], 1e-5) << "filter " << f << ", worst step " << worst[f];
}

// A long encoded sweep: the integer filter of the other decoder drifts from ours over many blocks,
// but the two stay close in the sense that matters, the sound.
TEST(AdpcmDecoder, StreamsAgreeWithFfmpeg) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    std::vector<std::int16_t> pcm;
    std::srand(3);
    for (int i = 0; i < 22050; ++i)
      for (int c = 0; c < channels; ++c) {
        double t = i / 22050.0;
        pcm.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * (100 + 3000 * t) * t * (c + 1)) +
                                                (std::rand() % 401 - 200)));
      }
    const int interleave = 0x100;
    std::vector<std::uint8_t> file = soundwriter::EncodeSShd(pcm, channels, 22050, interleave);
    std::vector<std::int16_t> theirs = FfmpegDecode(file, channels, interleave);
    std::vector<std::int16_t> ours = OurDecode(file);
    ASSERT_EQ(theirs.size(), ours.size());
    double diff = 0, noise = 0, signal = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      diff += std::pow(ours[i] - theirs[i], 2);
      if (i < pcm.size()) {
        noise += std::pow(ours[i] - pcm[i], 2);
        signal += std::pow(pcm[i], 2);
      }
    }
    EXPECT_LT(diff / signal, 1e-4);   // the decoders: more than 40 dB apart
    EXPECT_LT(noise / signal, 1e-2);  // the encoder of the tools: better than 20 dB
  }
}

}  // namespace
