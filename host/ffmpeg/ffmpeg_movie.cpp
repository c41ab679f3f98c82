/*
 * Decodes movies through FFmpeg from a caller's input into 32-bit pictures of the requested size
 * and 44100 Hz 16-bit stereo sound, timed in microseconds. Open reads the container and picks at
 * most one video and one audio stream. A read then runs NextFrame, which feeds the codec from
 * NextPacket, followed by FrameTimeUs and a conversion. Both streams share one demuxer, packet and
 * frame, so packets met for the other stream wait in its queue and two reads must not overlap.
 * Interrupt only sets an atomic flag, which the loops and FFmpeg's callback poll.
 */
#include "host/ffmpeg/ffmpeg_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>

namespace host {

namespace {

// Container formats of movies; none of them opens another file.
constexpr const char* kFormats = "avi,asf,mpeg,mpegts,mpegvideo,m4v,mov,matroska,ogg,flv";
constexpr int kIoBufferSize = 1 << 15;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;  // as the picture loaders allow
// Packets of one stream kept while the other is looked for: past these the oldest are dropped.
constexpr std::size_t kMaxQueuedBytes = 16u << 20;
constexpr std::size_t kMaxQueuedPackets = 4096;
constexpr int kMaxSoundFrames = 4 * 44100;  // one piece of sound at most
// About 35 years. Times are clamped to it so that adding or subtracting them cannot overflow 64
// bits, whatever timestamps a file holds.
constexpr std::int64_t kTimeLimitUs = std::int64_t{1} << 50;

// FFmpeg's read callback. It expects AVERROR_EOF at the end, not 0, so a read of no bytes is
// translated.
int ReadInput(void* opaque, std::uint8_t* buffer, int size) {
  const std::size_t n = static_cast<IMovieInput*>(opaque)->Read(buffer, static_cast<std::size_t>(std::max(size, 0)));
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

// FFmpeg's seek callback. AVSEEK_SIZE asks for the length without moving, and AVSEEK_FORCE is a
// flag to strip before whence is compared. In a 1000-byte input, -100 from the end becomes 900;
// the end itself is a valid target.
std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
  auto* input = static_cast<IMovieInput*>(opaque);
  const std::int64_t size = static_cast<std::int64_t>(input->Size());
  if (whence & AVSEEK_SIZE) return size;
  whence &= ~AVSEEK_FORCE;
  if (whence == SEEK_END) offset += size;
  else if (whence != SEEK_SET) return AVERROR(EINVAL);
  if (offset < 0 || offset > size || !input->Seek(static_cast<std::uint64_t>(offset))) return AVERROR(EIO);
  return offset;
}

// A format that asks to open anything more (a playlist's entries, a reference) is refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns its packets in arrival order until Pop hands one to the caller, who must free it. bytes_ is
// the sum of the queued sizes, so a packet's size must not change while it waits.
class PacketQueue {
 public:
  ~PacketQueue() { Clear(); }
  void Push(AVPacket* packet) {
    // Room is made before the packet is added. The test for an empty queue lets in a single packet
    // above the byte limit and keeps Pop from giving null here.
    while (!packets_.empty() && (packets_.size() >= kMaxQueuedPackets || bytes_ + packet->size > kMaxQueuedBytes)) {
      AVPacket* old = Pop();
      av_packet_free(&old);
    }
    bytes_ += static_cast<std::size_t>(packet->size);
    packets_.push_back(packet);
  }
  AVPacket* Pop() {
    if (packets_.empty()) return nullptr;
    AVPacket* p = packets_.front();
    packets_.pop_front();
    bytes_ -= static_cast<std::size_t>(p->size);
    return p;
  }
  void Clear() {
    while (AVPacket* p = Pop()) av_packet_free(&p);
  }

 private:
  std::deque<AVPacket*> packets_;
  std::size_t bytes_ = 0;
};

// One decoded stream: its decoder, the packets read ahead for it, whether it has been flushed.
struct Stream {
  int index = -1;
  AVCodecContext* codec = nullptr;
  AVRational timeBase{1, 1};
  PacketQueue queue;
  // Set when a null packet goes to the decoder; needing yet another packet after that means the
  // end.
  bool flushed = false;
  std::int64_t nextUs = 0;  // where the next frame begins when it carries no time
  ~Stream() { avcodec_free_context(&codec); }
  bool Open() const { return codec != nullptr; }
};

class FfmpegMovieSource final : public IMovieSource {
 public:
  FfmpegMovieSource(std::unique_ptr<IMovieInput> input, int width, int height)
      : input_(std::move(input)), width_(width), height_(height), frame_(av_frame_alloc()), packet_(av_packet_alloc()) {}
  ~FfmpegMovieSource() override;

  bool Open(std::string* error);
  bool HasPicture() const override { return video_.Open(); }
  bool HasSound() const override { return audio_.Open(); }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  MovieRead ReadPicture(std::uint32_t* pixels, std::int64_t* timeUs) override;
  MovieRead ReadSound(std::vector<std::int16_t>* samples, std::int64_t* timeUs) override;
  void Interrupt() override { interrupted_ = true; }

 private:
  static int Interrupted(void* self) { return static_cast<FfmpegMovieSource*>(self)->interrupted_.load() ? 1 : 0; }
  bool OpenContainer(std::string* error);
  void OpenStream(Stream& stream, AVMediaType type);
  // The next frame of a stream into frame_: kOk, kEnd once flushed out, kError.
  MovieRead NextFrame(Stream& stream);
  // The next packet of a stream, read ahead past the other's (queued for it); null at the end.
  AVPacket* NextPacket(Stream& stream);
  std::int64_t FrameTimeUs(Stream& stream, std::int64_t durationUs);
  bool ConvertPicture(std::uint32_t* pixels);
  // The resampler made (again) for the frame's sound format; false when it cannot be.
  bool FollowSoundFormat();
  bool ConvertSound(std::vector<std::int16_t>* samples);

  std::unique_ptr<IMovieInput> input_;
  const int width_, height_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  Stream video_, audio_;
  AVFrame* frame_;
  AVPacket* packet_;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVChannelLayout resamplerLayout_{};
  int resamplerRate_ = 0, resamplerFormat_ = -1;
  // The time that counts as zero, from the container or else the first timed frame of either
  // stream. Both streams subtract the same value, which keeps them in step with each other.
  std::int64_t originUs_ = AV_NOPTS_VALUE;
  bool demuxEnded_ = false;
  std::atomic<bool> interrupted_{false};
};

// The body runs before the members are destroyed, so input_ is still alive while FFmpeg closes.
// avformat_close_input leaves custom I/O alone, hence the separate frees after it. The buffer is
// reached through io_ because FFmpeg may have replaced the one first allocated.
FfmpegMovieSource::~FfmpegMovieSource() {
  sws_freeContext(scaler_);
  swr_free(&resampler_);
  av_channel_layout_uninit(&resamplerLayout_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avformat_close_input(&format_);
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

bool FfmpegMovieSource::OpenContainer(std::string* error) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  io_ = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, input_.get(), &ReadInput, nullptr, &SeekInput) : nullptr;
  format_ = avformat_alloc_context();
  if (!io_ || !format_) {
    if (!io_) av_free(buffer);
    *error = "out of memory";
    return false;
  }
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->io_open = &RefuseOpen;
  format_->interrupt_callback = {&Interrupted, this};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  int r = avformat_open_input(&format_, "", nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    *error = "not a movie: " + ErrorText(r);  // the context is freed on failure
    return false;
  }
  r = avformat_find_stream_info(format_, nullptr);
  if (r < 0) *error = "no streams: " + ErrorText(r);
  return r >= 0;
}

// A failure leaves the stream unopened and is not reported, so a movie whose sound cannot be
// decoded still shows its picture. The fields are set last: codec is non-null only for a decoder
// that opened.
void FfmpegMovieSource::OpenStream(Stream& stream, AVMediaType type) {
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format_, type, -1, -1, &codec, 0);
  if (index < 0 || !codec) return;
  const AVCodecParameters* p = format_->streams[index]->codecpar;
  if (type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0 || std::int64_t{p->width} * p->height > kMaxPixels))
    return;
  if (type == AVMEDIA_TYPE_AUDIO && (p->sample_rate < 1000 || p->sample_rate > 768000 || p->ch_layout.nb_channels < 1 ||
                                     p->ch_layout.nb_channels > 32))
    return;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c || avcodec_parameters_to_context(c, p) < 0) return avcodec_free_context(&c);
  // The container's size was checked above, but the coded data can state another, so the decoder
  // gets the same limit.
  c->max_pixels = kMaxPixels;
  c->thread_count = 2;
  if (avcodec_open2(c, codec, nullptr) < 0) return avcodec_free_context(&c);
  stream.index = index;
  stream.codec = c;
  stream.timeBase = format_->streams[index]->time_base;
}

bool FfmpegMovieSource::Open(std::string* error) {
  if (!frame_ || !packet_) {
    *error = "out of memory";
    return false;
  }
  if (!OpenContainer(error)) return false;
  OpenStream(video_, AVMEDIA_TYPE_VIDEO);
  OpenStream(audio_, AVMEDIA_TYPE_AUDIO);
  if (!video_.Open() && !audio_.Open()) {
    *error = "no picture or sound that can be decoded";
    return false;
  }
  // Packets of the discarded streams need not be read and thrown away later. A stream that did not
  // open has index -1, which matches none here.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const int index = static_cast<int>(i);
    if (index != video_.index && index != audio_.index) format_->streams[i]->discard = AVDISCARD_ALL;
  }
  if (format_->start_time != AV_NOPTS_VALUE) originUs_ = std::clamp(format_->start_time, -kTimeLimitUs, kTimeLimitUs);
  return true;
}

AVPacket* FfmpegMovieSource::NextPacket(Stream& stream) {
  if (AVPacket* queued = stream.queue.Pop()) return queued;
  Stream& other = &stream == &video_ ? audio_ : video_;
  while (!demuxEnded_ && !interrupted_) {
    // A damaged or cut file ends where it can no longer be read.
    if (av_read_frame(format_, packet_) < 0) {
      demuxEnded_ = true;
      break;
    }
    if (packet_->stream_index == stream.index) {
      // The clone holds its own reference to the data, so packet_ can be released and reused for
      // the next read.
      AVPacket* p = av_packet_clone(packet_);
      av_packet_unref(packet_);
      return p;
    }
    if (other.Open() && packet_->stream_index == other.index) {
      if (AVPacket* p = av_packet_clone(packet_)) other.queue.Push(p);
    }
    av_packet_unref(packet_);
  }
  return nullptr;
}

// Takes a frame if one is ready, otherwise feeds one packet and tries again, since a packet may
// yield no frame or several. Emptying the output first is what makes the decoder ready to accept
// input.
MovieRead FfmpegMovieSource::NextFrame(Stream& stream) {
  for (;;) {
    // An interrupted NextPacket gives null, which starts a drain like the end of the file; this
    // test then answers kError before leftover frames come out.
    if (interrupted_) return MovieRead::kError;
    const int r = avcodec_receive_frame(stream.codec, frame_);
    if (r == 0) return MovieRead::kOk;
    if (r == AVERROR_EOF) return MovieRead::kEnd;
    if (r != AVERROR(EAGAIN)) return MovieRead::kError;
    AVPacket* packet = NextPacket(stream);
    if (!packet && stream.flushed) return MovieRead::kEnd;
    stream.flushed = packet == nullptr;
    const int sent = avcodec_send_packet(stream.codec, packet);  // null drains the decoder
    av_packet_free(&packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) return MovieRead::kError;
  }
}

// Gives the frame's start relative to originUs_ and predicts the next start from the duration. A
// frame without a timestamp takes the prediction: after one at 1,000,000 lasting 40,000, it begins
// at 1,040,000.
std::int64_t FfmpegMovieSource::FrameTimeUs(Stream& stream, std::int64_t durationUs) {
  std::int64_t us = stream.nextUs;
  if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
    // With a time base of 1/90000, a timestamp of 180000 becomes 2,000,000 microseconds.
    us = std::clamp(av_rescale_q(frame_->best_effort_timestamp, stream.timeBase, AV_TIME_BASE_Q), -kTimeLimitUs,
                    kTimeLimitUs);
    if (originUs_ == AV_NOPTS_VALUE) originUs_ = us;
    us -= originUs_;
  }
  stream.nextUs = std::clamp(us + durationUs, -kTimeLimitUs, kTimeLimitUs);
  return us;
}

bool FfmpegMovieSource::ConvertPicture(std::uint32_t* pixels) {
  if (frame_->width <= 0 || frame_->height <= 0 || frame_->format < 0) return false;
  // The scaler is reused while the frame's size and format stay the same and replaced when they
  // change. The old pointer may be freed in the call, so the result must be stored back.
  scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                 width_, height_, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int strides[4] = {width_ * 4, 0, 0, 0};
  if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) <= 0) return false;
  const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  for (std::size_t i = 0; i < n; ++i) pixels[i] |= 0xFF000000u;
  return true;
}

MovieRead FfmpegMovieSource::ReadPicture(std::uint32_t* pixels, std::int64_t* timeUs) {
  if (!video_.Open()) return MovieRead::kEnd;
  const MovieRead r = NextFrame(video_);
  if (r != MovieRead::kOk) return r;
  // The rate only serves to predict when a following picture without a timestamp begins; with none
  // known, 30 fps gives 33,333 microseconds.
  const AVRational rate = video_.codec->framerate.num > 0 ? video_.codec->framerate : AVRational{30, 1};
  *timeUs = FrameTimeUs(video_, av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q));
  const bool converted = ConvertPicture(pixels);
  av_frame_unref(frame_);
  return converted ? MovieRead::kOk : MovieRead::kError;
}

bool FfmpegMovieSource::FollowSoundFormat() {
  AVChannelLayout in{};
  if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
  else if (av_channel_layout_copy(&in, &frame_->ch_layout) < 0) return false;
  const bool same = resampler_ && av_channel_layout_compare(&in, &resamplerLayout_) == 0 &&
                    frame_->sample_rate == resamplerRate_ && frame_->format == resamplerFormat_;
  // One exit for two cases: an unchanged format answers true, and an unusable one answers false,
  // since no resampler is ever built for it.
  if (same || in.nb_channels < 1 || in.nb_channels > 32 || frame_->sample_rate < 1000 || frame_->sample_rate > 768000) {
    av_channel_layout_uninit(&in);
    return same;
  }
  swr_free(&resampler_);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, 44100, &in,
                          static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    av_channel_layout_uninit(&in);
    swr_free(&resampler_);
    return false;
  }
  av_channel_layout_uninit(&resamplerLayout_);
  // A plain struct copy hands the layout over, so in must not be uninitialised after this.
  resamplerLayout_ = in;
  resamplerRate_ = frame_->sample_rate;
  resamplerFormat_ = frame_->format;
  return true;
}

bool FfmpegMovieSource::ConvertSound(std::vector<std::int16_t>* samples) {
  if (!FollowSoundFormat()) return false;
  // An upper bound that includes samples the resampler holds back; the vector is trimmed to the
  // real count below. 1024 frames at 22050 Hz become about 2048, or 4096 values.
  const int room = std::clamp(swr_get_out_samples(resampler_, frame_->nb_samples), 0, kMaxSoundFrames);
  samples->resize(static_cast<std::size_t>(room) * 2);
  std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples->data())};
  const auto** in = const_cast<const std::uint8_t**>(frame_->extended_data);
  const int n = swr_convert(resampler_, out, room, in, frame_->nb_samples);
  if (n < 0) return false;
  samples->resize(static_cast<std::size_t>(n) * 2);
  return true;
}

MovieRead FfmpegMovieSource::ReadSound(std::vector<std::int16_t>* samples, std::int64_t* timeUs) {
  if (!audio_.Open()) return MovieRead::kEnd;
  for (;;) {
    const MovieRead r = NextFrame(audio_);
    if (r != MovieRead::kOk) return r;
    const int rate = std::max(frame_->sample_rate, 1);
    *timeUs = FrameTimeUs(audio_, av_rescale(frame_->nb_samples, AV_TIME_BASE, rate));
    const bool converted = ConvertSound(samples);
    av_frame_unref(frame_);
    if (!converted) return MovieRead::kError;
    // The resampler may take in a frame and give nothing yet. The next frame is then read, so kOk
    // comes with at least one sample pair.
    if (!samples->empty()) return MovieRead::kOk;
  }
}

}  // namespace

// FFmpeg's log level is global, so the decoder made last sets it for the whole process.
FfmpegMovieDecoder::FfmpegMovieDecoder(bool quiet) { av_log_set_level(quiet ? AV_LOG_QUIET : AV_LOG_ERROR); }

// Takes over the input, which is destroyed if opening fails. When error is given it is written on
// success too, as an empty string.
std::unique_ptr<IMovieSource> FfmpegMovieDecoder::Open(std::unique_ptr<IMovieInput> input, int width, int height,
                                                       std::string* error) {
  std::string why;
  std::unique_ptr<FfmpegMovieSource> source;
  if (!input) why = "no input";
  else if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPixels) why = "bad picture size";
  else source = std::make_unique<FfmpegMovieSource>(std::move(input), width, height);
  if (source && !source->Open(&why)) source.reset();
  if (error) *error = why;
  return source;
}

}  // namespace host
