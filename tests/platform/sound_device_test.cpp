// The mixer on a fake output that the test pulls by hand: cursors in source bytes, counted
// notifications, stream fills and refills, the end of a sound and volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/fake/fake_audio.h"
#include "platform/sound_device.h"

namespace {

// PCM whose every frame carries its own index, so a test can tell which bytes were written.
class PatternDecoder final : public CAudioDecoder {
 public:
  PatternDecoder(SoundFormat format, std::uint32_t frames) : format_(std::move(format)), frames_(frames) {}
  SoundResult Open(std::vector<std::uint8_t>) override { return SoundResult::kOk; }
  SoundResult Close() override { return SoundResult::kOk; }
  SoundResult Read(std::uint8_t* out, std::uint32_t bytes, std::uint32_t* got) override {
    ++reads;
    if (failReads) return SoundResult::kFail;
    std::uint32_t align = format_.blockAlign;
    std::uint32_t n = std::min(bytes / align, (emptyAfterRewind && rewinds > 1) ? 0 : frames_ - pos_);
    for (std::uint32_t i = 0; i < n; ++i, ++pos_)
      for (std::uint32_t b = 0; b < align; ++b) out[i * align + b] = ByteOf(pos_, b);
    *got = n * align;
    return SoundResult::kOk;
  }
  std::uint32_t GetSize() override { return frames_ * format_.blockAlign; }
  SoundResult Rewind() override {
    ++rewinds;
    pos_ = 0;
    return SoundResult::kOk;
  }
  const SoundFormat* GetFormat() override { return &format_; }
  static std::uint8_t ByteOf(std::uint32_t frame, std::uint32_t b) { return static_cast<std::uint8_t>(1 + (frame * 7 + b) % 100); }

  int reads = 0, rewinds = 0;
  bool emptyAfterRewind = false, failReads = false;

 private:
  SoundFormat format_;
  std::uint32_t frames_, pos_ = 0;
};

struct Mixer {
  Mixer() { EXPECT_EQ(device.Init(&output, 2, 44100, 16), SoundResult::kOk); }
  ~Mixer() { device.Init(nullptr, 2, 44100, 16); }
  host::FakeAudioOutput output;
  CSoundDevice device;
};

std::vector<std::uint8_t> Contents(CMixBuffer* b) {
  std::uint8_t *p1, *p2;
  std::uint32_t n1, n2;
  b->Lock(0, b->Size(), &p1, &n1, &p2, &n2);
  std::vector<std::uint8_t> v(p1, p1 + n1);
  b->Unlock();
  return v;
}

TEST(SoundDevice, CursorAdvancesInSourceBytesForEveryFormat) {
  struct Case {
    int channels, rate, bits;
  } cases[] = {{1, 22050, 8}, {2, 44100, 8}, {1, 11025, 16}, {2, 44100, 16}, {2, 48000, 16}, {1, 8000, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate << " Hz " << c.bits << " bits");
    Mixer m;
    SoundFormat f = SoundFormat::Pcm(c.channels, c.rate, c.bits);
    std::unique_ptr<CMixBuffer> b;
    ASSERT_EQ(m.device.CreateBuffer(&b, f, f.blockAlign * 20000u, kBufferCtrlVolume), SoundResult::kOk);
    ASSERT_EQ(b->Play(kPlayLooping), SoundResult::kOk);
    std::uint64_t pulled = 0;
    for (std::size_t n : {1u, 1000u, 4410u, 33333u, 7u}) {
      m.output.Pull(n);
      pulled += n;
      std::uint64_t frames = pulled * static_cast<std::uint64_t>(c.rate) / 44100;
      EXPECT_EQ(b->GetCurrentPosition(), frames % 20000 * f.blockAlign);
    }
  }
}

TEST(SoundDevice, MixesFormatsAtTheirVolume) {
  Mixer m;
  auto constant = [&](int channels, int bits, std::uint8_t byte, int rate, std::unique_ptr<CMixBuffer>* out) {
    SoundFormat f = SoundFormat::Pcm(channels, rate, bits);
    ASSERT_EQ(m.device.CreateBuffer(out, f, f.blockAlign * 1000u, kBufferCtrlVolume), SoundResult::kOk);
    std::uint8_t *p1, *p2;
    std::uint32_t n1, n2;
    (*out)->Lock(0, (*out)->Size(), &p1, &n1, &p2, &n2);
    std::memset(p1, byte, n1);
    (*out)->Unlock();
  };
  std::unique_ptr<CMixBuffer> a, b;
  constant(1, 8, 0x80 + 16, 22050, &a);   // 8-bit: (0x90 - 0x80) x 256 = 4096
  constant(2, 16, 0x01, 44100, &b);       // 16-bit: 0x0101 = 257
  a->Play(kPlayLooping);
  b->Play(kPlayLooping);
  std::vector<std::int16_t> out = m.output.Pull(64);
  EXPECT_EQ(out[10], 4096 + 257);
  EXPECT_EQ(out[11], 4096 + 257);
  // -693 hundredths of a decibel: 10^(-6.93/20) of the amplitude.
  ASSERT_EQ(a->SetVolume(-693), SoundResult::kOk);
  out = m.output.Pull(64);
  EXPECT_NEAR(out[10], 4096 * std::pow(10.0, -693 / 2000.0) + 257, 1.0);
  a->SetVolume(kVolumeMin);
  out = m.output.Pull(64);
  EXPECT_EQ(out[10], 257);
  EXPECT_EQ(a->SetVolume(1), SoundResult::kInvalidArg);
  b->Stop();
  a->Stop();
  out = m.output.Pull(64);
  EXPECT_EQ(out[10], 0);
  // A buffer without volume control refuses volume changes.
  std::unique_ptr<CMixBuffer> c;
  m.device.CreateBuffer(&c, SoundFormat::Pcm(1, 8000, 8), 100, 0);
  EXPECT_EQ(c->SetVolume(-100), SoundResult::kFail);
}

// With nothing playing the output is paused (no callbacks for silence), from the start on; a
// buffer that starts unpauses it at once, and once it has been heard out the next tick's check
// pauses it again.
TEST(SoundDevice, TheOutputPausesWhileNothingPlays) {
  Mixer m;
  EXPECT_TRUE(m.output.paused);
  EXPECT_TRUE(m.device.IsOutputPaused());
  m.device.PauseWhenSilent();
  EXPECT_TRUE(m.output.paused);
  SoundFormat f = SoundFormat::Pcm(2, 44100, 16);
  std::unique_ptr<CMixBuffer> b;
  ASSERT_EQ(m.device.CreateBuffer(&b, f, f.blockAlign * 1000u, 0), SoundResult::kOk);
  std::uint8_t *p1, *p2;
  std::uint32_t n1, n2;
  b->Lock(0, b->Size(), &p1, &n1, &p2, &n2);
  std::memset(p1, 0x01, n1);
  b->Unlock();
  ASSERT_EQ(b->Play(0), SoundResult::kOk);
  EXPECT_FALSE(m.output.paused);
  m.device.PauseWhenSilent();  // still playing: stays on
  EXPECT_FALSE(m.output.paused);
  EXPECT_EQ(m.output.Pull(64)[10], 257);
  m.output.Pull(2000);  // heard out
  EXPECT_FALSE(b->IsPlaying());
  m.device.PauseWhenSilent();
  EXPECT_TRUE(m.output.paused);
  EXPECT_EQ(m.output.pauseChanges, 3);
}

TEST(SoundDevice, NotificationsAreCountedNeverMerged) {
  Mixer m;
  std::atomic<std::uint32_t> wake{0};
  CSoundEvent event(&wake);
  SoundFormat f = SoundFormat::Pcm(2, 44100, 16);
  std::unique_ptr<CMixBuffer> b;
  m.device.CreateBuffer(&b, f, 4 * 1000, 0);
  b->SetNotificationPositions({999, 1999, 2999, 3999}, &event);
  b->Play(kPlayLooping);
  m.output.Pull(249);  // bytes 0..995: no offset passed yet
  EXPECT_EQ(event.Pending(), 0u);
  m.output.Pull(1);  // byte 999 passed
  EXPECT_EQ(event.Pending(), 1u);
  EXPECT_EQ(wake.load(), 1u);
  m.output.Pull(2000);  // two whole passes of the 1000-frame buffer in one callback: 8 more
  EXPECT_EQ(event.Take(), 9u);
  EXPECT_EQ(event.Pending(), 0u);
  EXPECT_EQ(event.Signalled(), 9u);
}

// 44100 Hz 16-bit stereo in 4 segments of three quarters of a second.
constexpr std::uint32_t kSegment = 132300;

std::unique_ptr<CSoundStream> MakeStream(Mixer& m, std::unique_ptr<CAudioDecoder> decoder, CSoundEvent* event,
                                         std::uint32_t segment = kSegment) {
  std::unique_ptr<CSoundStream> s;
  EXPECT_EQ(m.device.CreateStream(&s, decoder, kBufferCtrlVolume, 4, static_cast<int>(segment), event), SoundResult::kOk);
  return s;
}

TEST(SoundStream, SegmentsNotifyAtTheirLastByte) {
  Mixer m;
  std::atomic<std::uint32_t> wake{0};
  CSoundEvent event(&wake);
  auto stream = MakeStream(m, std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100 * 10), &event);
  ASSERT_EQ(stream->GetBuffer(0)->Size(), 529200u);
  stream->Play(0, kPlayLooping);
  // Offsets 132299, 264599, 396899, 529199: the frame holding each ends a segment.
  const std::uint32_t frames[] = {33075, 66150, 99225, 132300};
  std::uint32_t at = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    m.output.Pull(frames[i] - 1 - at);
    EXPECT_EQ(event.Signalled(), i);
    m.output.Pull(1);
    EXPECT_EQ(event.Signalled(), i + 1);
    at = frames[i];
  }
  // Missing arguments and an uninitialised device.
  std::unique_ptr<CAudioDecoder> none;
  std::unique_ptr<CSoundStream> s;
  EXPECT_EQ(m.device.CreateStream(&s, none, 0, 4, 100, &event), SoundResult::kInvalidArg);
  std::unique_ptr<CAudioDecoder> d = std::make_unique<PatternDecoder>(SoundFormat::Pcm(1, 8000, 8), 10);
  EXPECT_EQ(m.device.CreateStream(&s, d, 0, 4, 100, nullptr), SoundResult::kInvalidArg);
  CSoundDevice unopened;
  EXPECT_EQ(unopened.CreateStream(&s, d, 0, 4, 100, &event), SoundResult::kNotInitialized);
  EXPECT_TRUE(d);  // a refused stream leaves the decoder with the caller
}

TEST(SoundStream, ShortSoundFillsOnceAndStopsWhenHeard) {
  Mixer m;
  CSoundEvent event;
  auto decoder = std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100);  // one second
  PatternDecoder* dec = decoder.get();
  auto stream = MakeStream(m, std::move(decoder), &event);
  std::vector<std::uint8_t> buf = Contents(stream->GetBuffer(0));
  EXPECT_EQ(buf[0], PatternDecoder::ByteOf(0, 0));
  EXPECT_EQ(buf[44100 * 4 - 1], PatternDecoder::ByteOf(44099, 3));
  EXPECT_EQ(buf[44100 * 4], 0);  // 16-bit silence
  EXPECT_EQ(buf.back(), 0);
  stream->Play(0, kPlayLooping);
  int readsAfterFill = dec->reads;
  for (int seg = 1; seg <= 4 && stream->IsPlaying(); ++seg) {
    m.output.Pull(33075);
    ASSERT_EQ(stream->Refill(false), SoundResult::kOk);
  }
  // The first refill found the decoder empty, entered end mode and read nothing more.
  EXPECT_TRUE(stream->Ended());
  EXPECT_EQ(dec->reads, readsAfterFill + 1);
  EXPECT_EQ(dec->rewinds, 1);
  // Stopped at the first refill after the cursor had travelled the sound's length.
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_EQ(stream->PlayedBytes(), 2u * kSegment);
}

TEST(SoundStream, LoopingSoundRepeatsInTheFirstFill) {
  Mixer m;
  CSoundEvent event;
  auto stream = MakeStream(m, std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100), &event);
  ASSERT_EQ(stream->Fill(stream->GetBuffer(0), true), SoundResult::kOk);
  std::vector<std::uint8_t> buf = Contents(stream->GetBuffer(0));
  for (std::uint32_t rep = 0; rep < 3; ++rep) {
    EXPECT_EQ(buf[rep * 176400], PatternDecoder::ByteOf(0, 0));
    EXPECT_EQ(buf[rep * 176400 + 176399], PatternDecoder::ByteOf(44099, 3));
  }
}

TEST(SoundStream, RefillWritesOneSegmentPerCursorMove) {
  Mixer m;
  CSoundEvent event;
  auto decoder = std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100 * 10);
  PatternDecoder* dec = decoder.get();
  auto stream = MakeStream(m, std::move(decoder), &event);
  stream->Play(0, kPlayLooping);
  stream->Refill(true);  // the cursor has not left segment 0: nothing written
  EXPECT_EQ(stream->WriteOffset(), 0u);
  m.output.Pull(33075);
  int reads = dec->reads;
  stream->Refill(true);
  EXPECT_EQ(stream->WriteOffset(), kSegment);
  stream->Refill(true);  // the same notification again
  EXPECT_EQ(stream->WriteOffset(), kSegment);
  EXPECT_EQ(dec->reads, reads + 1);
  std::vector<std::uint8_t> buf = Contents(stream->GetBuffer(0));
  EXPECT_EQ(buf[0], PatternDecoder::ByteOf(132300, 0));  // the fourth second's first frame... of the stream
  EXPECT_EQ(stream->PlayedBytes(), kSegment);
}

TEST(SoundStream, EmptyAfterRewindFillsSilenceWithoutSpinning) {
  Mixer m;
  CSoundEvent event;
  // An 8-bit sound of 0.1 s whose decoder yields nothing once rewound.
  SoundFormat f = SoundFormat::Pcm(1, 8000, 8);
  auto decoder = std::make_unique<PatternDecoder>(f, 800);
  PatternDecoder* dec = decoder.get();
  dec->emptyAfterRewind = true;
  auto stream = MakeStream(m, std::move(decoder), &event, 6000);
  std::vector<std::uint8_t> buf = Contents(stream->GetBuffer(0));
  EXPECT_EQ(buf[799], PatternDecoder::ByteOf(799, 0));
  EXPECT_EQ(buf[800], 0x80);  // 8-bit silence
  stream->Play(0, kPlayLooping);
  m.output.Pull(44100 * 6000 / 8000 + 1);
  EXPECT_EQ(stream->Refill(true), SoundResult::kOk);  // loop: rewinds once, gets nothing, stops trying
  EXPECT_EQ(dec->rewinds, 2);  // the constructor's fill, then the loop's one rewind
  EXPECT_TRUE(stream->Ended());
  buf = Contents(stream->GetBuffer(0));
  EXPECT_EQ(buf[0], 0x80);
  EXPECT_EQ(buf[5999], 0x80);
}

TEST(SoundStream, DecoderFailureIsReported) {
  Mixer m;
  CSoundEvent event;
  auto decoder = std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100 * 10);
  PatternDecoder* dec = decoder.get();
  auto stream = MakeStream(m, std::move(decoder), &event);
  stream->Play(0, kPlayLooping);
  m.output.Pull(33075);
  dec->failReads = true;
  EXPECT_EQ(stream->Refill(true), SoundResult::kFail);
}

TEST(SoundStream, LostBufferStartsItsSoundAgain) {
  Mixer m;
  CSoundEvent event;
  auto decoder = std::make_unique<PatternDecoder>(SoundFormat::Pcm(2, 44100, 16), 44100 * 10);
  PatternDecoder* dec = decoder.get();
  auto stream = MakeStream(m, std::move(decoder), &event);
  stream->Play(0, kPlayLooping);
  m.output.Pull(33075);
  stream->Refill(true);
  stream->GetBuffer(0)->MarkLost();
  int rewinds = dec->rewinds;
  EXPECT_EQ(stream->Refill(true), SoundResult::kOk);
  EXPECT_EQ(dec->rewinds, rewinds + 1);
  EXPECT_FALSE(stream->GetBuffer(0)->IsLost());
  EXPECT_EQ(Contents(stream->GetBuffer(0))[0], PatternDecoder::ByteOf(0, 0));
}

TEST(SoundDevice, WithoutOutputNothingIsCreated) {
  host::FakeAudioOutput refusing;
  refusing.failStart = true;
  CSoundDevice d;
  EXPECT_EQ(d.Init(&refusing, 2, 44100, 16), SoundResult::kFail);
  EXPECT_FALSE(d.IsInitialized());
  std::unique_ptr<CMixBuffer> b;
  EXPECT_EQ(d.CreateBuffer(&b, SoundFormat::Pcm(1, 8000, 8), 100, 0), SoundResult::kNotInitialized);
  host::FakeAudioOutput out;
  EXPECT_EQ(d.Init(&out, 1, 22050, 8), SoundResult::kInvalidArg);  // the output mixes 44100 Hz stereo 16-bit
}

}  // namespace
