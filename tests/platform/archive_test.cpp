#include <gtest/gtest.h>

#include <random>

#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/lzss.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace {

std::vector<std::uint8_t> Expand(const std::vector<std::uint8_t>& stream, std::size_t size) {
  return LzssExpandBuffer(stream.data(), stream.size(), size);
}

std::vector<std::uint8_t> SampleData(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> d(n);
  for (std::size_t i = 0; i < n; ++i) d[i] = (i % 97 < 40) ? static_cast<std::uint8_t>(rng() & 7) : static_cast<std::uint8_t>(i);
  return d;
}

TEST(Lzss, CompressorRoundTrips) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 17u, 18u, 19u, 4095u, 4096u, 4097u, 70000u}) {
    auto data = SampleData(n, static_cast<unsigned>(n));
    auto packed = LzssCompress(data);
    EXPECT_EQ(Expand(packed, data.size()), data) << n;
  }
  std::vector<std::uint8_t> zeros(100000, 0);
  auto packed = LzssCompress(zeros);
  EXPECT_LT(packed.size(), zeros.size() / 8);  // long runs become references
  EXPECT_EQ(Expand(packed, zeros.size()), zeros);
}

TEST(Lzss, HandMadeStreams) {
  // Flags 0b01: a literal 'A' (stored inverted), then a reference to ring position 4078 of
  // length 5, which overlaps the bytes it produces.
  const std::vector<std::uint8_t> overlap = {0x01, static_cast<std::uint8_t>(~'A'), 0xEE, 0xF2};
  EXPECT_EQ(Expand(overlap, 6), test::Bytes("AAAAAA"));
  // The same reference cut at the entry's size stops exactly there.
  EXPECT_EQ(Expand(overlap, 3), test::Bytes("AAA"));
  // A reference into the ring's untouched start reads zeros.
  const std::vector<std::uint8_t> zeros = {0x00, 0x00, 0x00};
  EXPECT_EQ(Expand(zeros, 3), (std::vector<std::uint8_t>{0, 0, 0}));
  // A stream that ends early leaves the rest zeroed.
  const std::vector<std::uint8_t> truncated = {0xFF, static_cast<std::uint8_t>(~'x'), static_cast<std::uint8_t>(~'y')};
  EXPECT_EQ(Expand(truncated, 5), (std::vector<std::uint8_t>{'x', 'y', 0, 0, 0}));
  EXPECT_EQ(Expand({0x00, 0xEE}, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));  // half a reference
  EXPECT_TRUE(Expand({}, 0).empty());
}

// The expansion as the format states it: a 4,096-byte ring, zero-filled, written from 4078.
std::vector<std::uint8_t> RingExpand(const std::vector<std::uint8_t>& in, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  std::uint8_t ring[4096] = {};
  std::size_t r = 4078, produced = 0, i = 0;
  unsigned flags = 0;
  while (produced < size) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (i >= in.size()) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= in.size()) break;
      out[produced++] = ring[r] = static_cast<std::uint8_t>(~in[i++]);
      r = (r + 1) & 4095;
    } else {
      if (i + 2 > in.size()) break;
      const std::size_t pos = in[i] | ((in[i + 1] & 0xF0u) << 4), len = (in[i + 1] & 0x0Fu) + 3;
      i += 2;
      for (std::size_t k = 0; k < len && produced < size; ++k) {
        out[produced++] = ring[r] = ring[(pos + k) & 4095];
        r = (r + 1) & 4095;
      }
    }
  }
  return out;
}

// Random streams (references anywhere in the ring: into its zeros, overlapping what they write,
// a whole ring back), whole and cut short, expand as the ring does, from memory and streamed.
TEST(Lzss, CopyingFromTheOutputMatchesTheRing) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(rng() % 3000));
    const bool nearRefs = rng() % 2 == 0;
    for (std::size_t k = 0; k < stream.size(); ++k) {
      stream[k] = static_cast<std::uint8_t>(rng());
      // Mostly references close behind the write position, in half the rounds.
      if (nearRefs && k % 17 == 0) stream[k] &= 0x0F;
    }
    const std::size_t size = static_cast<std::size_t>(rng() % 12000);
    const std::vector<std::uint8_t> expected = RingExpand(stream, size);
    ASSERT_EQ(LzssExpandBuffer(stream.data(), stream.size(), size), expected) << "round " << round;
    std::vector<std::uint8_t> streamed(size, 0);
    LzssMemorySource source{stream.data(), stream.data() + stream.size()};
    LzssExpand(source, streamed.data(), size);
    ASSERT_EQ(streamed, expected) << "round " << round;
  }
}

TEST(Lzss, MaxExpansionBoundsEveryStream) {
  // All references of length 18: a flag byte and eight two-byte references per 17 bytes.
  std::vector<std::uint8_t> stream;
  for (int group = 0; group < 3; ++group) {
    stream.push_back(0);
    for (int i = 0; i < 8; ++i) stream.insert(stream.end(), {0x00, 0x0F});
  }
  EXPECT_EQ(LzssMaxExpansion(stream.size()), 3u * 8 * 18);
  EXPECT_EQ(LzssMaxExpansion(stream.size() + 3), 3u * 8 * 18 + 18);
  EXPECT_EQ(LzssMaxExpansion(2), 1u);  // a flag byte and one literal
  EXPECT_EQ(LzssMaxExpansion(1), 0u);
  for (std::size_t n = 0; n < 40; ++n) {  // the compressor never needs more than the bound allows
    auto data = SampleData(n, 3);
    EXPECT_LE(n, LzssMaxExpansion(LzssCompress(data).size())) << n;
  }
}

class ArchiveTest : public ::testing::Test {
 protected:
  void WriteArchive(const std::string& file, const std::vector<ArcEntry>& entries) {
    game_.Write(file, BuildArchive(entries));
  }
  CArcManager& arc_ = CArcManager::Instance();
  test::TempGameFolder game_;
};

TEST_F(ArchiveTest, EntriesRoundTripByKind) {
  const std::string csv = "項目,パラメータ\r\nタイトル,テスト\r\n"_sj;
  std::vector<std::uint8_t> png(300);
  for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 7);
  const std::string ogg = "OggS and the rest of a sound file";
  WriteArchive("system", {{"setting.csv", test::Bytes(csv)}, {"X.PNG", png}, {"bgm\\Theme.ogg", test::Bytes(ogg)}});
  ASSERT_TRUE(arc_.AddArchive("system", "system"));

  EXPECT_EQ(arc_.LoadEntry("system\\setting.csv"), test::Bytes(csv));  // LZSS
  EXPECT_EQ(arc_.LoadEntry("SYSTEM\\x.png"), png);                     // inverted; any case
  auto raw = arc_.OpenRaw("system\\BGM\\theme.OGG");                  // as stored
  ASSERT_TRUE(raw);
  std::string got(raw->Size(), '\0');
  EXPECT_EQ(raw->Read(got.data(), got.size()), ogg.size());
  EXPECT_EQ(got, ogg);
  EXPECT_EQ(raw->Read(got.data(), 1), 0u);  // never past the entry
  auto file = arc_.OpenFile("system\\setting.csv");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Length(), csv.size());
  EXPECT_TRUE(arc_.Exists("system\\X.png"));
  EXPECT_FALSE(arc_.LoadEntry("setting.csv"));  // below the prefix only
}

TEST_F(ArchiveTest, ExtensionOverridesSystemAndLooseFilesComeLast) {
  WriteArchive("system", {{"a.csv", test::Bytes("from system")}, {"b.csv", test::Bytes("only in system")}});
  WriteArchive("system_extension.dat", {{"SYSTEM\\A.CSV", test::Bytes("from extension")}});
  ASSERT_TRUE(arc_.AddArchive("system_extension.dat", ""));
  ASSERT_TRUE(arc_.AddArchive("system", "system"));
  game_.Write("loose/c.txt", "loose file");

  EXPECT_EQ(arc_.LoadFile("system\\a.csv"), test::Bytes("from extension"));
  EXPECT_EQ(arc_.LoadFile("system\\b.csv"), test::Bytes("only in system"));
  EXPECT_EQ(arc_.LoadFile("Loose\\C.TXT"), test::Bytes("loose file"));
  EXPECT_FALSE(arc_.LoadEntry("loose\\c.txt"));
  EXPECT_TRUE(arc_.Exists("loose\\c.txt"));
  auto loose = arc_.OpenFile("loose\\c.txt");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->ReadAll(), test::Bytes("loose file"));
  EXPECT_FALSE(arc_.LoadFile("nowhere.txt"));
  EXPECT_FALSE(arc_.OpenFile("nowhere.txt"));
  EXPECT_FALSE(arc_.OpenRaw("nowhere.txt"));
  EXPECT_FALSE(arc_.Exists("nowhere.txt"));
}

TEST_F(ArchiveTest, NamesSizesAndDuplicates) {
  const std::string hyou = "表"_sj;  // trail byte '\'
  WriteArchive("names.arc", {{"dup.csv", test::Bytes("first")},
                             {"Dup.CSV", test::Bytes("second")},
                             {"empty.csv", {}},
                             {"dir\\" + hyou + ".csv", test::Bytes("kanji")},
                             {"abc" + std::string("ア"_sj) + ".txt", test::Bytes("mixed")}});
  ASSERT_TRUE(arc_.AddArchive("names.arc", "data"));
  EXPECT_EQ(arc_.LoadEntry("data\\DUP.csv"), test::Bytes("second"));  // the later record wins
  auto empty = arc_.LoadEntry("data\\empty.csv");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(arc_.LoadEntry("data\\DIR\\" + hyou + ".CSV"), test::Bytes("kanji"));
  // Upper-casing leaves the trail byte of ア (0x41, 'A') alone, and lower-case 'abc' matches.
  EXPECT_EQ(arc_.LoadEntry("DATA\\ABC" + std::string("ア"_sj) + ".TXT"), test::Bytes("mixed"));
}

TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
  auto good = BuildArchive({{"a.csv", test::Bytes("hello hello hello")}, {"b.png", test::Bytes("img")}});
  auto put32 = [](std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Record 0 starts at 8: offset, size, name length (5), name; record 1 at 8 + 14.
  struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  } damages[] = {
      {"wrong magic", [](auto& d) { d[3] = '3'; }},
      {"too short", [](auto& d) { d.resize(6); }},
      {"huge count", [&](auto& d) { put32(d, 4, 0xFFFFFFF0u); }},
      {"count beyond directory", [&](auto& d) { put32(d, 4, 3); }},
      {"offset past end", [&](auto& d) { put32(d, 8, static_cast<std::uint32_t>(d.size() + 1)); }},
      {"png size past end", [&](auto& d) { put32(d, 8 + 14 + 4, 1000); }},
      {"lzss size beyond any expansion", [&](auto& d) { put32(d, 12, 0x7FFFFFFF); }},
      {"name past end", [](auto& d) { d.resize(8 + 14 + 9 + 2); }},
  };
  for (const auto& damage : damages) {
    auto bytes = good;
    damage.apply(bytes);
    game_.Write("bad.arc", bytes);
    EXPECT_FALSE(arc_.AddArchive("bad.arc", "x")) << damage.what;
  }
  EXPECT_FALSE(arc_.Exists("x\\a.csv"));  // nothing was added
  game_.Write("good.arc", good);
  EXPECT_TRUE(arc_.AddArchive("good.arc", "x"));
  EXPECT_FALSE(arc_.AddArchive("missing.arc", "y"));
}

TEST_F(ArchiveTest, AnArchiveThatShrankGivesZeroesNotGarbage) {
  auto bytes = BuildArchive({{"a.png", test::Bytes("0123456789")}});
  game_.Write("s.arc", bytes);
  ASSERT_TRUE(arc_.AddArchive("s.arc", "p"));
  bytes.resize(bytes.size() - 4);
  game_.Write("s.arc", bytes);
  auto entry = arc_.LoadEntry("p\\a.png");
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, (std::vector<std::uint8_t>{'0', '1', '2', '3', '4', '5', 0, 0, 0, 0}));
}

}  // namespace
