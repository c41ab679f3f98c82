// The three decoders on fixtures built here: WAVE chunk layouts, PS-ADPCM blocks with known
// values, Ogg Vorbis encoded with libvorbisenc, and damaged headers of each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio_decoder.h"
#include "test_support.h"
#include "tools/sound_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void Put32(Bytes& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
void PutTag(Bytes& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}
// A negative sizeField writes the true body size; another value lets a test put a false size in
// the header while the body stays as given. An odd body gets a pad byte that the size field does
// not count, so LIST with 5 bytes says 5 and takes 6.
void Chunk(Bytes& v, const char* tag, const Bytes& body, std::int64_t sizeField = -1) {
  PutTag(v, tag);
  Put32(v, sizeField < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(sizeField));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}
// With extra below 0 the extra-size field is left out and the body is 16 bytes. From 0 up the
// field is written, followed by that many bytes counting from 0xA0, so extra 4 gives 22 bytes
// ending in A0 A1 A2 A3.
Bytes Fmt(int tag, int channels, int rate, int align, int bits, int extra = -1) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * align);
  Put16(f, align);
  Put16(f, bits);
  if (extra >= 0) {
    Put16(f, extra);
    for (int i = 0; i < extra; ++i) f.push_back(static_cast<std::uint8_t>(0xA0 + i));
  }
  return f;
}
// The 4 in the size counts the WAVE tag, which lies inside the RIFF body; the 8 bytes of tag and
// size are not counted.
Bytes Riff(const Bytes& chunks, std::int64_t sizeField = -1) {
  Bytes v;
  PutTag(v, "RIFF");
  Put32(v, sizeField < 0 ? static_cast<std::uint32_t>(4 + chunks.size()) : static_cast<std::uint32_t>(sizeField));
  PutTag(v, "WAVE");
  v.insert(v.end(), chunks.begin(), chunks.end());
  return v;
}
// Grows the buffer by one step, reads into the new part and trims it to what arrived. A short read
// does not end the loop, only a read of nothing does, so tests can pass odd steps to cut frames
// and units anywhere.
Bytes ReadAll(CAudioDecoder& d, std::uint32_t step = 1000) {
  Bytes out;
  for (;;) {
    std::size_t at = out.size();
    out.resize(at + step);
    std::uint32_t got = 0;
    d.Read(out.data() + at, step, &got);
    out.resize(at + got);
    if (got == 0) return out;
  }
}
// The index counts 16-bit samples, not bytes or frames: in stereo, frame f of channel c is sample
// f * 2 + c.
std::int16_t S16(const Bytes& b, std::size_t sample) {
  return static_cast<std::int16_t>(b[sample * 2] | (b[sample * 2 + 1] << 8));
}

TEST(WaveDecoder, ChunkLayouts) {
  // Ten bytes hold two whole 4-byte frames and half of a third. The odd half is dropped, hence the
  // size of 8 in all four cases.
  const Bytes pcm = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Bytes listThenFmt;
  Chunk(listThenFmt, "LIST", Bytes{'I', 'N', 'F', 'O', 'x'});  // odd: a pad byte follows
  Chunk(listThenFmt, "fmt ", Fmt(1, 2, 22050, 4, 16));
  Chunk(listThenFmt, "junk", Bytes(3, 0xEE));
  Chunk(listThenFmt, "data", pcm);
  Bytes dataFirst;
  Chunk(dataFirst, "data", pcm);
  Chunk(dataFirst, "fmt ", Fmt(1, 2, 22050, 4, 16));
  Bytes oversized;  // the data size runs past the file: clamped to what is there
  Chunk(oversized, "fmt ", Fmt(1, 2, 22050, 4, 16));
  Chunk(oversized, "data", pcm, 100000);
  struct Case {
    const char* name;
    Bytes file;
    std::uint32_t size;
  } cases[] = {
      {"list and odd chunks before fmt", Riff(listThenFmt), 8},
      {"data before fmt", Riff(dataFirst), 8},
      {"data size past the end", Riff(oversized), 8},
      {"riff size past the end", Riff(listThenFmt, 0x7FFFFFFF), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(c.file);
    ASSERT_EQ(d->GetSize(), c.size);  // whole frames of 4 bytes
    EXPECT_EQ(d->GetFormat()->channels, 2);
    EXPECT_EQ(d->GetFormat()->samplesPerSec, 22050u);
    EXPECT_TRUE(d->GetFormat()->IsPlayablePcm());
    // Steps of 3 bytes never match the 4-byte frame, so a read has to be able to stop inside a
    // frame and go on from there.
    Bytes got = ReadAll(*d, 3);
    EXPECT_EQ(got, Bytes(pcm.begin(), pcm.begin() + 8));
    d->Rewind();
    EXPECT_EQ(ReadAll(*d), got);
  }
}

// A damaged file still gives a decoder, one of size 0, and not a null pointer: the test calls
// GetSize on the result without a check.
TEST(WaveDecoder, DamagedFilesAreEmpty) {
  const Bytes pcm(16, 0x40);
  // Puts the given fmt beside a good data chunk, so that a refusal can come only from the fmt.
  auto with = [&](const Bytes& fmt) {
    Bytes c;
    Chunk(c, "fmt ", fmt);
    Chunk(c, "data", pcm);
    return Riff(c);
  };
  Bytes noData;
  Chunk(noData, "fmt ", Fmt(1, 1, 8000, 1, 8));
  Bytes noFmt;
  Chunk(noFmt, "data", pcm);
  Bytes shortFmt;
  Chunk(shortFmt, "fmt ", Bytes(12, 1));
  Chunk(shortFmt, "data", pcm);
  Bytes notWave = with(Fmt(1, 1, 8000, 1, 8));
  // Offset 8 holds the form tag, after RIFF and its size. The rest of the file stays valid, so the
  // tag alone must cause the refusal.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"block align 0", with(Fmt(1, 1, 8000, 0, 8))},
      {"no channels", with(Fmt(1, 0, 8000, 1, 8))},
      {"rate 0", with(Fmt(1, 1, 0, 1, 8))},
      {"no data chunk", Riff(noData)},
      {"no fmt chunk", Riff(noFmt)},
      {"fmt shorter than 16", Riff(shortFmt)},
      {"not WAVE", notWave},
      {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0}},
      {"extra size past the chunk", with(Fmt(2, 1, 8000, 1, 8, 0) /* extra size 0 fits */)},
  };
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(OpenAudioDecoder(cases[i].file)->GetSize(), 0u);
  }
  // A non-PCM format keeps its extra bytes; one whose extra size runs past the chunk is refused.
  std::unique_ptr<CAudioDecoder> adpcm = OpenAudioDecoder(with(Fmt(2, 1, 8000, 1, 8, 4)));
  // The data size is reported even though the format is not PCM, so a nonzero size does not mean
  // the bytes can be played; IsPlayablePcm tells that.
  EXPECT_EQ(adpcm->GetSize(), 16u);
  EXPECT_EQ(adpcm->GetFormat()->extra, (Bytes{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_FALSE(adpcm->GetFormat()->IsPlayablePcm());
  Bytes bad = Fmt(2, 1, 8000, 1, 8, 0);
  // Byte 16 is the low byte of the extra-size field, right after the 16 fixed bytes; the high byte
  // stays 0.
  bad[16] = 50;  // extra size 50 in a chunk of 18
  EXPECT_EQ(OpenAudioDecoder(with(bad))->GetSize(), 0u);
}

// One PS-ADPCM block: shift, filter, flags and 28 nibbles.
Bytes Block(int shift, int filter, const std::vector<int>& nibbles, int flags = 0) {
  // The 14 bytes after the two header bytes hold the 28 nibbles, low half first: nibble 0 is the
  // low half of b[2], nibble 27 the high half of b[15]. Missing nibbles stay 0, and a negative one
  // is masked to four bits, so -2 is stored as 0xE.
  Bytes b(16, 0);
  b[0] = static_cast<std::uint8_t>((filter << 4) | shift);
  b[1] = static_cast<std::uint8_t>(flags);
  for (std::size_t i = 0; i < nibbles.size() && i < 28; ++i)
    b[2 + i / 2] |= static_cast<std::uint8_t>((nibbles[i] & 0xF) << ((i & 1) ? 4 : 0));
  return b;
}
// The six fields fill 24 bytes, with the rate at offset 12, the mode at 16 and the interleave at
// 20. Zeros pad the header to 40, where the blocks begin. The tests use mode 1 for mono and 2 for
// stereo.
Bytes SShd(int rate, int mode, std::uint32_t interleave, const std::vector<Bytes>& blocks) {
  Bytes v;
  PutTag(v, "SShd");
  Put32(v, 24);
  Put32(v, 16);
  Put32(v, rate);
  Put32(v, mode);
  Put32(v, interleave);
  v.resize(40, 0);
  for (const Bytes& b : blocks) v.insert(v.end(), b.begin(), b.end());
  return v;
}

TEST(AdpcmDecoder, WorkedValues) {
  // shift 12, filter 0, nibble 7 gives 7; shift 0, nibble 8 gives -32767 (-32768 + 0.5, truncated).
  Bytes file = SShd(22050, 1, 16, {Block(12, 0, {7}), Block(0, 0, {8})});
  std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(file);
  ASSERT_EQ(d->GetSize(), 112u);  // 40 + 32 bytes, mono: 56 samples
  EXPECT_EQ(d->GetFormat()->channels, 1);
  EXPECT_EQ(d->GetFormat()->blockAlign, 2);
  // An odd step cuts samples in half, so the two bytes of one sample may come from different
  // reads.
  Bytes pcm = ReadAll(*d, 7);
  ASSERT_EQ(pcm.size(), 112u);
  EXPECT_EQ(S16(pcm, 0), 7);
  EXPECT_EQ(S16(pcm, 1), 0);
  EXPECT_EQ(S16(pcm, 28), -32767);

  // Filter 1 after a sample of exactly 1000: 937.5 inside, stored as 938.
  std::vector<int> ones(28, 1);
  // Nibble 1 at shift 2 is 4096 / 4 = 1024, which leaves 1024 as history for the next block. There
  // nibble 5 at shift 9 is 5 x 4096 / 512 = 40, and 40 + 960 gives the exact 1000.
  Bytes f2 = SShd(22050, 1, 16, {Block(2, 0, ones), Block(9, 1, {5, 0})});
  d = OpenAudioDecoder(f2);
  pcm = ReadAll(*d);
  EXPECT_EQ(S16(pcm, 27), 1024);
  EXPECT_EQ(S16(pcm, 28), 1000);  // 40 + 1024 x 0.9375
  EXPECT_EQ(S16(pcm, 29), 938);
  EXPECT_EQ(S16(pcm, 30), 879);   // 878.90625 rounds up

  // A filter outside the table decodes as filter 0.
  d = OpenAudioDecoder(SShd(22050, 1, 16, {Block(2, 0, ones), Block(12, 9, {3})}));
  pcm = ReadAll(*d);
  // The history still holds 1024 here, so any prediction would show on top of the plain 3.
  EXPECT_EQ(S16(pcm, 28), 3);
}

TEST(AdpcmDecoder, StereoUnitsEndMarksAndRewind) {
  // Interleave 32: two left blocks, then two right blocks, per unit.
  std::vector<Bytes> blocks = {Block(12, 0, {1}), Block(12, 0, {2}), Block(12, 0, {3}), Block(12, 0, {4}),
                               Block(12, 0, {5}), Block(12, 0, {6}, 7), Block(12, 0, {7}), Block(12, 0, {-2})};
  // The eight blocks make two units of 64 bytes. The first holds 1 and 2 for the left and 3 and 4
  // for the right; in the second the end mark sits on the left channel's last block.
  Bytes file = SShd(44100, 2, 32, blocks);
  CAdpcmDecoder d;
  d.Open(file);
  // A block decodes to 28 samples, or 56 bytes; a unit is two channels of two blocks, 224 bytes.
  EXPECT_EQ(d.UnitBufferSize(), 2u * 2 * 56);
  ASSERT_EQ(d.GetSize(), 8u * 56);
  Bytes pcm = ReadAll(d, 100);  // reads that cut units
  ASSERT_EQ(pcm.size(), 8u * 56);
  // A unit holds 56 frames, so frame 56 is the first of the second unit and frame 84 starts the
  // second block in it.
  auto at = [&](int frame, int channel) { return S16(pcm, static_cast<std::size_t>(frame) * 2 + channel); };
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(28, 0), 2);
  EXPECT_EQ(at(0, 1), 3);
  EXPECT_EQ(at(28, 1), 4);
  EXPECT_EQ(at(56, 0), 5);
  EXPECT_EQ(at(84, 0), 0);  // the end mark silences its block and the rest of the channel's unit
  EXPECT_EQ(at(56, 1), 7);
  EXPECT_EQ(at(84, 1), -1);  // -2 + 0.5 truncates towards zero
  d.Rewind();
  // Another read size after the rewind must give the same bytes: the output may not depend on
  // where the reads cut a unit.
  EXPECT_EQ(ReadAll(d, 333), pcm);

  CAdpcmDecoder big;
  // Interleave 0x800 is 128 blocks a channel, so the unit buffer is 2 x 128 x 56 = 14336 bytes. It
  // follows from the header, however short the file is.
  big.Open(SShd(44100, 2, 0x800, {Block(12, 0, {1})}));
  EXPECT_EQ(big.UnitBufferSize(), 14336u);
  // The file ends inside its first unit: the sound is its one block, the rest is never read.
  EXPECT_EQ(big.GetSize(), 56u);
  Bytes one = ReadAll(big);
  EXPECT_EQ(one.size(), 56u);
}

TEST(AdpcmDecoder, DamagedHeadersAreEmpty) {
  Bytes good = SShd(22050, 1, 16, {Block(12, 0, {1})});
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"shorter than the header", Bytes(good.begin(), good.begin() + 39)},
      {"interleave under 16", SShd(22050, 1, 8, {Block(12, 0, {1})})},
      {"interleave 0", SShd(22050, 1, 0, {Block(12, 0, {1})})},
      {"absurd interleave", SShd(22050, 2, 0x40000000, {Block(12, 0, {1})})},
      {"rate 0", SShd(0, 1, 16, {Block(12, 0, {1})})},
      {"absurd rate", SShd(0x7FFFFFFF, 1, 16, {Block(12, 0, {1})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(c.file);
    EXPECT_EQ(d->GetSize(), 0u);
    std::uint8_t buf[64];
    // Starts at a value that cannot be right, so a Read that leaves the count unset fails the
    // test.
    std::uint32_t got = 99;
    d->Read(buf, sizeof buf, &got);
    EXPECT_EQ(got, 0u);
  }
  // A header with no blocks is a valid empty sound; a trailing partial block is not read.
  Bytes partial = good;
  // One whole block and nine bytes of a second. The filler is not zero, and the size must count
  // just the first block's 28 samples.
  partial.resize(40 + 16 + 9, 0x77);
  std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(partial);
  EXPECT_EQ(d->GetSize(), 56u);
  EXPECT_EQ(ReadAll(*d).size(), 56u);
}

// Channel c sounds at hz * (c + 1), so swapped or mixed channels cannot pass the comparison with
// the source. The frame count is cut to a whole number: 22050 x 1.25 gives 27562.
std::vector<std::int16_t> Tone(int channels, int rate, double seconds, double hz) {
  std::vector<std::int16_t> s;
  int frames = static_cast<int>(rate * seconds);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * (c + 1) * i / rate)));
  return s;
}

TEST(OggDecoder, DecodesWhatWasEncoded) {
  struct Case {
    int channels, rate;
  } cases[] = {{2, 44100}, {1, 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    std::vector<std::int16_t> tone = Tone(c.channels, c.rate, 1.25, 440);
    Bytes ogg = soundwriter::EncodeOggVorbis(tone, c.channels, c.rate, 0.5f);
    ASSERT_FALSE(ogg.empty());
    std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(ogg);
    // Vorbis loses detail but not length: 1.25 seconds of stereo at 44100 must come back as
    // exactly 55125 frames, 220500 bytes.
    ASSERT_EQ(d->GetSize(), tone.size() * 2);
    EXPECT_EQ(d->GetFormat()->channels, c.channels);
    EXPECT_EQ(d->GetFormat()->samplesPerSec, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(d->GetFormat()->blockAlign, 2 * c.channels);
    Bytes pcm = ReadAll(*d, 3001);  // odd reads keep bytes in the staging buffer
    ASSERT_EQ(pcm.size(), d->GetSize());
    // Compares the summed energy of error and signal, since a lossy codec gives no useful bound
    // for a single sample. A shift in time would raise the error as well.
    double err = 0, sig = 0;
    for (std::size_t i = 0; i < tone.size(); ++i) {
      double e = S16(pcm, i) - tone[i];
      err += e * e;
      sig += static_cast<double>(tone[i]) * tone[i];
    }
    EXPECT_LT(err / sig, 0.01);  // better than 20 dB
    d->Rewind();
    EXPECT_EQ(ReadAll(*d, 4096), pcm);
  }
}

TEST(OggDecoder, BadStreamsAreEmpty) {
  EXPECT_EQ(OpenAudioDecoder(Bytes{'O', 'g', 'g'})->GetSize(), 0u);  // 3 bytes go to the Ogg decoder
  EXPECT_EQ(OpenAudioDecoder(Bytes(5000, 0x55))->GetSize(), 0u);
  // More than two channels is refused.
  std::vector<std::int16_t> three = Tone(3, 22050, 0.3, 300);
  Bytes ogg3 = soundwriter::EncodeOggVorbis(three, 3, 22050, 0.2f);
  // Without this check a failed encoding would pass as a refusal by the decoder.
  ASSERT_FALSE(ogg3.empty());
  EXPECT_EQ(OpenAudioDecoder(ogg3)->GetSize(), 0u);
  // A stream cut short decodes what it holds and never reads past its bytes.
  Bytes ogg = soundwriter::EncodeOggVorbis(Tone(2, 44100, 1.0, 220), 2, 44100, 0.3f);
  for (std::size_t cut : {ogg.size() / 2, ogg.size() - 7, std::size_t{200}}) {
    std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(cut)));
    Bytes pcm = ReadAll(*d);
    // One second of 16-bit stereo is 176400 bytes, and 8192 more are allowed. There is no lower
    // bound, as a stream cut at 200 bytes may hold no sound at all.
    EXPECT_LE(pcm.size(), 44100u * 4 + 8192);
  }
}

TEST(OpenAudioDecoder, ByPathFromTheGameFolder) {
  test::TempGameFolder folder;
  folder.Write("se/click.wav", soundwriter::MakeWave16(1, 11025, std::vector<std::int16_t>(100, 5)));
  std::unique_ptr<CAudioDecoder> d = OpenAudioDecoder(std::string("se\\click.wav"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetSize(), 200u);
  // A missing file gives null, unlike a damaged one, which gives a decoder of size 0. Callers that
  // open by path have to check the pointer first.
  EXPECT_EQ(OpenAudioDecoder(std::string("se\\missing.wav")), nullptr);
}

}  // namespace
