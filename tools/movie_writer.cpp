/*
 * Encodes pictures and sound into a complete movie file held in memory. EncodeMovie makes one
 * Writer for the recipe; its Run opens the container and the encoders, writes the header, feeds
 * frames in time order, flushes and hands over the buffer. Encoders must be opened before the
 * header is written, because the header describes their streams. Both streams share one frame and
 * one packet, so each frame is sent and drained before the next is filled.
 */
#include "tools/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace moviewriter {

namespace {

// Owns the codec context; the stream belongs to the output context. A null codec means the movie
// lacks this stream, and Done() then counts it as finished.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  std::int64_t next = 0;  // pts of the next frame, in the codec's time base
  std::int64_t count = 0;  // frames to encode
  ~Encoder() { avcodec_free_context(&codec); }
  bool Done() const { return !codec || next >= count; }
};

class Writer {
 public:
  explicit Writer(const MovieRecipe& recipe) : spec_(recipe) {}
  ~Writer();
  std::vector<std::uint8_t> Run(std::string* error);

 private:
  bool OpenVideo();
  bool OpenAudio();
  bool Open(Encoder& e, AVCodecContext* c);
  bool Drain(Encoder& e);                   // writes what the encoder has ready
  bool Send(Encoder& e, const AVFrame* f);  // null flushes
  bool WritePicture();
  bool WriteSound();

  // A reference, so the recipe must outlive the writer.
  const MovieRecipe& spec_;
  AVFormatContext* out_ = nullptr;
  Encoder video_, audio_;
  AVFrame* frame_ = av_frame_alloc();
  AVPacket* packet_ = av_packet_alloc();
  SwsContext* scaler_ = nullptr;
  std::vector<std::uint32_t> rgb_;
};

Writer::~Writer() {
  sws_freeContext(scaler_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  // Reached with a buffer only when Run failed after opening it, since success clears pb. Closing
  // hands over the bytes, which then need their own free.
  if (out_ && out_->pb) {
    std::uint8_t* bytes = nullptr;
    avio_close_dyn_buf(out_->pb, &bytes);
    av_free(bytes);
  }
  avformat_free_context(out_);
}

// Takes ownership of c before anything can fail, so the Encoder's destructor frees it on every
// path.
bool Writer::Open(Encoder& e, AVCodecContext* c) {
  // Must be set before the codec opens: such containers keep the codec's headers in the stream
  // description, not in the packets.
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  e.codec = c;
  if (avcodec_open2(c, c->codec, nullptr) < 0) return false;
  e.stream = avformat_new_stream(out_, nullptr);
  if (!e.stream || avcodec_parameters_from_context(e.stream->codecpar, c) < 0) return false;
  e.stream->time_base = c->time_base;
  // The encoder's buffer sizes go with the stream: the program stream's muxer sizes its
  // buffers by them.
  for (int i = 0; i < c->nb_coded_side_data; ++i) {
    const AVPacketSideData& d = c->coded_side_data[i];
    std::uint8_t* copy = av_stream_new_side_data(e.stream, d.type, d.size);
    if (copy) std::memcpy(copy, d.data, d.size);
  }
  return true;
}

bool Writer::OpenVideo() {
  AVCodecContext* c = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO));
  if (!c) return false;
  c->width = spec_.width;
  c->height = spec_.height;
  // One tick per picture, so a picture's index is its pts.
  c->time_base = {1, spec_.framesPerSecond};
  c->framerate = {spec_.framesPerSecond, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->bit_rate = 3000000;
  c->rc_buffer_size = 4000000;
  c->rc_max_rate = 6000000;
  c->gop_size = 12;
  c->thread_count = 0;  // slices on every core
  video_.count = spec_.pictures;
  rgb_.resize(static_cast<std::size_t>(spec_.width) * spec_.height);
  return Open(video_, c);
}

bool Writer::OpenAudio() {
  AVCodecContext* c = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MP2));
  if (!c) return false;
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = 44100;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&c->ch_layout, &stereo);
  c->bit_rate = 192000;
  c->time_base = {1, 44100};
  // Counts stereo pairs, as pts does: 88200 values are 44100 pairs, one second.
  audio_.count = static_cast<std::int64_t>(spec_.sound.size() / 2);
  return Open(audio_, c);
}

bool Writer::Drain(Encoder& e) {
  for (;;) {
    const int r = avcodec_receive_packet(e.codec, packet_);
    // Both are normal ends: the encoder wants more input, or it has been flushed empty.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // The muxer may replace the stream's time base when it writes the header. Picture 3 at 1/30
    // becomes 9000 in a 1/90000 base.
    av_packet_rescale_ts(packet_, e.codec->time_base, e.stream->time_base);
    packet_->stream_index = e.stream->index;
    // Takes over the packet's data and leaves packet_ blank for the next round.
    if (av_interleaved_write_frame(out_, packet_) < 0) return false;
  }
}

bool Writer::Send(Encoder& e, const AVFrame* f) { return avcodec_send_frame(e.codec, f) >= 0 && Drain(e); }

bool Writer::WritePicture() {
  const int w = spec_.width, h = spec_.height;
  spec_.draw(static_cast<int>(video_.next), rgb_.data());
  // The encoder may still hold the last picture's buffer, so each picture gets a new one instead
  // of overwriting it.
  av_frame_unref(frame_);
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = w;
  frame_->height = h;
  if (av_frame_get_buffer(frame_, 0) < 0) return false;
  scaler_ = sws_getCachedContext(scaler_, w, h, AV_PIX_FMT_RGB32, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                 nullptr, nullptr);
  if (!scaler_) return false;
  const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(rgb_.data()), nullptr, nullptr, nullptr};
  const int stride[4] = {w * 4, 0, 0, 0};
  sws_scale(scaler_, src, stride, 0, h, frame_->data, frame_->linesize);
  frame_->pts = video_.next++;
  return Send(video_, frame_);
}

bool Writer::WriteSound() {
  const int n = audio_.codec->frame_size > 0 ? audio_.codec->frame_size : 1152;
  av_frame_unref(frame_);
  frame_->format = AV_SAMPLE_FMT_S16;
  frame_->sample_rate = 44100;
  frame_->nb_samples = n;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&frame_->ch_layout, &stereo);
  if (av_frame_get_buffer(frame_, 0) < 0) return false;
  auto* out = reinterpret_cast<std::int16_t*>(frame_->data[0]);
  const std::size_t from = static_cast<std::size_t>(audio_.next) * 2;
  // With 2000 pairs and n = 1152, the second frame starts at value 2304 and takes the remaining
  // 1696; the other 608 stay zero.
  const std::size_t take = std::min(spec_.sound.size() - from, static_cast<std::size_t>(n) * 2);
  std::fill(out, out + static_cast<std::size_t>(n) * 2, std::int16_t{0});  // the last frame is padded
  std::copy(spec_.sound.begin() + static_cast<std::ptrdiff_t>(from),
            spec_.sound.begin() + static_cast<std::ptrdiff_t>(from + take), out);
  frame_->pts = audio_.next;
  audio_.next += n;
  return Send(audio_, frame_);
}

std::vector<std::uint8_t> Writer::Run(std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::vector<std::uint8_t>();
  };
  if (!frame_ || !packet_ || avformat_alloc_output_context2(&out_, nullptr, spec_.container.c_str(), nullptr) < 0 ||
      !out_)
    return fail("no such container");
  if (spec_.pictures > 0 && (!spec_.draw || !OpenVideo())) return fail("no MPEG-1 video encoder");
  if (!spec_.sound.empty() && !OpenAudio()) return fail("no MPEG audio encoder");
  if (!video_.codec && !audio_.codec) return fail("neither pictures nor sound");
  if (avio_open_dyn_buf(&out_->pb) < 0 || avformat_write_header(out_, nullptr) < 0) return fail("no header");
  // Pictures and sound in the order of their times, so that the muxer interleaves them closely.
  while (!video_.Done() || !audio_.Done()) {
    // The earlier stream goes next, and a tie goes to the picture. At 30 pictures a second,
    // picture 1 is due at 33.3 ms and sound frames at 0, 26.1 and 52.2 ms, so two sound frames
    // precede it. The Done() tests also keep the comparison from touching a null codec.
    const bool picture = audio_.Done() || (!video_.Done() && av_compare_ts(video_.next, video_.codec->time_base,
                                                                           audio_.next, audio_.codec->time_base) <= 0);
    if (!(picture ? WritePicture() : WriteSound())) return fail("encoding failed");
  }
  // Encoders hold frames back, so both are flushed before the trailer closes the file.
  if ((video_.codec && !Send(video_, nullptr)) || (audio_.codec && !Send(audio_, nullptr)) || av_write_trailer(out_) < 0)
    return fail("encoding failed");
  std::uint8_t* bytes = nullptr;
  const int size = avio_close_dyn_buf(out_->pb, &bytes);
  // Keeps the destructor from closing the buffer a second time.
  out_->pb = nullptr;
  std::vector<std::uint8_t> file(bytes, bytes + std::max(size, 0));
  av_free(bytes);
  return file;
}

}  // namespace

std::vector<std::uint8_t> EncodeMovie(const MovieRecipe& recipe, std::string* error) {
  av_log_set_level(AV_LOG_ERROR);  // not the muxer's advice on buffer sizes
  return Writer(recipe).Run(error);
}

}  // namespace moviewriter
