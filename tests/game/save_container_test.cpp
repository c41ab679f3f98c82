// The SAV2 container byte for byte, its reader against damaged files, the snapshot ring, and
// the safe file writes under it.
#include "game/save_container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/safe_file.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v low byte first, overwriting four bytes already in b. It does not grow the vector, so at
// + 4 must not exceed its size.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A file from a body, its checksum recomputed: damage that the checksum cannot see.
Bytes FileOf(const Bytes& body) {
  // The last four bytes hold the place of the checksum. The sum covers the body alone, so it can
  // be filled in once the body is appended.
  Bytes file = {'S', 'A', 'V', '2', 0, 0, 0, 0};
  file.insert(file.end(), body.begin(), body.end());
  PutU32(file, 4, SaveChecksum(body.data(), body.size()));
  return file;
}

const Bytes kEndChunk = {0xBA, 0xB1, 0xBB, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF};  // ~"END ", ~0

TEST(InvertedFields, StoreEveryByteComplemented) {
  Bytes out;
  WriteInvertedInt(out, 1);
  WriteInvertedInt(out, -1);
  WriteInvertedString(out, "");
  WriteInvertedString(out, "AB");
  // Integers are low byte first. A string is one inverted length byte and its inverted text, with
  // no terminator: "" is just ~0 = 0xFF, and "AB" is ~2 = 0xFD, then 0xBE and 0xBD.
  EXPECT_EQ(out, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFD, 0xBE, 0xBD}));

  // Longer text is cut to 255 bytes on a character boundary: 127 two-byte characters, not a lead byte.
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += "\x88\xA0";
  Bytes s;
  WriteInvertedString(s, kanji);
  ASSERT_EQ(s.size(), 1u + 254u);
  EXPECT_EQ(s[0], static_cast<std::uint8_t>(~254));
}

TEST(SaveContainer, EmptyBodyIsTheEndChunkAndItsWordSum) {
  CSaveWriter w;
  w.EmptyChunk(kEndTag);
  EXPECT_EQ(w.Body(), kEndChunk);
  Bytes expected = {'S', 'A', 'V', '2', 0, 0, 0, 0};
  // The two words of the end chunk, read low byte first. Their unsigned sum wraps to 0xDFBBB1B9.
  PutU32(expected, 4, 0xDFBBB1BAu + 0xFFFFFFFFu);
  expected.insert(expected.end(), kEndChunk.begin(), kEndChunk.end());
  EXPECT_EQ(w.FileBytes(), expected);
  auto reader = CSaveReader::FromFileBytes(expected);
  ASSERT_TRUE(reader);
  // The end chunk closes the walk and is not listed among the chunks.
  EXPECT_TRUE(reader->Chunks().empty());
}

TEST(SaveContainer, OneVariableChunkByteForByte) {
  CSaveWriter w;
  // In an empty body the payload starts at 8, behind the four-byte tag and the four-byte length.
  EXPECT_EQ(w.BeginChunk(MakeSaveTag("VAR ")), 8u);
  w.String("A");
  w.Int(5);
  // The length is settled here: two bytes of string and four of integer make 6, stored as ~6.
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  Bytes body = {0xA9, 0xBE, 0xAD, 0xDF,  // ~"VAR "
                0xF9, 0xFF, 0xFF, 0xFF,  // ~6
                0xFE, 0xBE,              // ~1, ~'A'
                0xFA, 0xFF, 0xFF, 0xFF};  // ~5
  // Chunks are not padded. The end chunk starts at byte 14, so its tag straddles two checksum
  // words.
  body.insert(body.end(), kEndChunk.begin(), kEndChunk.end());
  EXPECT_EQ(w.Body(), body);
  // 22 bytes: the last word is bytes 20 and 21 in its low half.
  std::uint32_t sum = 0xDFADBEA9u + 0xFFFFFFF9u + 0xFFFABEFEu + 0xB1BAFFFFu + 0xFFFFDFBBu + 0x0000FFFFu;
  EXPECT_EQ(SaveChecksum(body.data(), body.size()), sum);
  EXPECT_EQ(w.FileBytes(), FileOf(body));

  auto reader = CSaveReader::FromFileBytes(w.FileBytes());
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->Chunks().size(), 1u);
  EXPECT_EQ(reader->Chunks()[0].tag, MakeSaveTag("VAR "));
  CByteReader in = reader->Payload(reader->Chunks()[0]);
  // Fields carry no type or name, so they must be read in the order they were written.
  EXPECT_EQ(ReadInvertedString(in), "A");
  EXPECT_EQ(ReadInvertedInt(in), 5);
  // The payload ends with its chunk: nothing of the end chunk can be read through it.
  ReadInvertedInt(in);
  EXPECT_FALSE(in.Ok());
}

TEST(SaveContainer, ChecksumOfShortLastWords) {
  const Bytes body = {1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12};
  // Two full words give 1 + 2 = 3. The two bytes left over count as a low-first word with zeros
  // above, 0x1234.
  EXPECT_EQ(SaveChecksum(body.data(), body.size()), 3u + 0x1234u);
  const Bytes odd = {0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  EXPECT_EQ(SaveChecksum(odd.data(), odd.size()), 0u);  // wraps modulo 2^32
}

TEST(SaveContainer, UnknownChunksAreSkippedByTheirLength) {
  CSaveWriter w;
  w.BeginChunk(MakeSaveTag("ZZZZ"));
  w.Bytes("\x01\x02\x03", 3);
  w.EndChunk();
  w.BeginChunk(MakeSaveTag("FILE"));
  w.Int(7);
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  auto reader = CSaveReader::FromFileBytes(w.FileBytes());
  ASSERT_TRUE(reader);
  // The first chunk has 8 + 3 bytes, so the walk must find the next head at byte 11, whatever the
  // tag before it.
  ASSERT_EQ(reader->Chunks().size(), 2u);
  CByteReader in = reader->Payload(reader->Chunks()[1]);
  EXPECT_EQ(reader->Chunks()[1].tag, MakeSaveTag("FILE"));
  EXPECT_EQ(ReadInvertedInt(in), 7);
}

TEST(SaveContainer, DamagedFilesAreRejected) {
  CSaveWriter w;
  w.BeginChunk(MakeSaveTag("TITL"));
  w.String("title");
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  const Bytes good = w.FileBytes();
  // The undamaged file has to open first, or the rejections below would prove nothing.
  ASSERT_TRUE(CSaveReader::FromFileBytes(good));

  // Every truncation, including a 7-byte file.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(CSaveReader::FromFileBytes(Bytes(good.begin(), good.begin() + static_cast<long>(n)))) << n;
  Bytes lastByte = good;
  lastByte.back() ^= 1;
  EXPECT_FALSE(CSaveReader::FromFileBytes(lastByte));
  Bytes magic = good;
  magic[3] = '3';
  EXPECT_FALSE(CSaveReader::FromFileBytes(magic));
  Bytes sum = good;
  sum[4] ^= 0x80;
  EXPECT_FALSE(CSaveReader::FromFileBytes(sum));

  // Damage behind a valid checksum.
  const Bytes body(good.begin() + 8, good.end());
  Bytes longChunk = body;
  // The body has 22 bytes: 14 of title chunk and 8 of end chunk. A payload of 22 starting at byte
  // 8 would end at 30.
  PutU32(longChunk, 4, ~static_cast<std::uint32_t>(body.size()));  // past the end of the body
  EXPECT_FALSE(CSaveReader::FromFileBytes(FileOf(longChunk)));
  Bytes hugeChunk = body;
  // Added to the payload offset 8 in 32 bits, this length wraps to 7, which a plain
  // end-against-size comparison would let through.
  PutU32(hugeChunk, 4, 0);  // ~0xFFFFFFFF
  EXPECT_FALSE(CSaveReader::FromFileBytes(FileOf(hugeChunk)));
  // The title chunk stays whole, so the walk arrives exactly at the end of the body without having
  // met an end chunk.
  Bytes noEnd(body.begin(), body.end() - 8);
  EXPECT_FALSE(CSaveReader::FromFileBytes(FileOf(noEnd)));
  Bytes halfHead = noEnd;
  // The end tag without its length: four bytes of an eight-byte head.
  halfHead.insert(halfHead.end(), {0xBA, 0xB1, 0xBB, 0xDF});
  EXPECT_FALSE(CSaveReader::FromFileBytes(FileOf(halfHead)));
  EXPECT_FALSE(CSaveReader::FromFileBytes(FileOf({})));
  EXPECT_FALSE(CSaveReader::FromSnapshot(SaveSnapshot{}));
}

TEST(SaveContainer, BitArraysAreBoundedByTheirChunkBeforeAllocating) {
  struct Case {
    std::int32_t count;
    std::size_t bytesPresent;
    BitBytes rounding;
    bool ok;
  };
  // Nine bits need (9 + 7) / 8 = 2 bytes rounded up but 9 / 8 = 1 rounded down. In 32 bits,
  // 0x7FFFFFFF + 7 would overflow. 1 << 27 is below the 1 << 28 passed in, but needs 16 MiB where
  // 8 bytes are present.
  const Case cases[] = {
      {9, 2, BitBytes::kRoundUp, true},       {9, 1, BitBytes::kRoundUp, false},
      {9, 1, BitBytes::kRoundDown, true},     {0, 0, BitBytes::kRoundUp, true},
      {-1, 8, BitBytes::kRoundUp, false},     {0x7FFFFFFF, 8, BitBytes::kRoundUp, false},
      {1 << 27, 8, BitBytes::kRoundDown, false},
  };
  for (const Case& c : cases) {
    Bytes payload;
    WriteInvertedInt(payload, c.count);
    payload.insert(payload.end(), c.bytesPresent, 0x00);  // all bits set
    CByteReader in(payload.data(), payload.size());
    auto bits = ReadSavedBits(in, c.rounding, 1 << 28);
    ASSERT_EQ(bits.has_value(), c.ok) << c.count;
    if (bits) {
      EXPECT_EQ(bits->bitCount, c.count);
      // Rounded down, nine bits yield one byte while bitCount stays 9, so code indexing by
      // bitCount must check the byte vector's size too.
      EXPECT_EQ(bits->bytes.size(), c.rounding == BitBytes::kRoundUp ? (c.count + 7) / 8 : c.count / 8);
      for (auto b : bits->bytes) EXPECT_EQ(b, 0xFF);
    }
  }
}

TEST(SnapshotRing, KeepsTheNewestEightAndStepsBack) {
  CSnapshotRing ring;
  // The ninth push drops the oldest entry, 1, leaving 2 to 9.
  for (std::uint8_t i = 1; i <= 9; ++i) ring.Push({i});
  EXPECT_EQ(ring.Count(), 8);
  for (std::uint8_t i = 9; i >= 2; --i) {
    ASSERT_FALSE(ring.Empty());
    // Entry 0 is the newest, and Pop removes that one, so the bodies come back as 9, 8 and so on
    // down to 2.
    EXPECT_EQ(ring.Entry(0).body, Bytes{i});
    ring.Pop();
  }
  EXPECT_TRUE(ring.Empty());
  EXPECT_EQ(ring.Count(), 0);
  ring.Push({1});
  ring.Clear();
  EXPECT_TRUE(ring.Empty());
}

TEST(SaveContainer, SnapshotBodiesReadWithoutMagicOrChecksum) {
  CSaveWriter w;
  w.BeginChunk(MakeSaveTag("FILE"));
  w.Int(3);
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  SaveSnapshot snapshot{w.Detach()};
  // Detach hands the body over and leaves the writer empty.
  EXPECT_TRUE(w.Body().empty());
  auto reader = CSaveReader::FromSnapshot(snapshot);
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->Chunks().size(), 1u);
  // This leaves seven bytes of the end chunk's head. A snapshot has no checksum, so the chunk walk
  // itself has to notice.
  snapshot.body.resize(snapshot.body.size() - 1);
  EXPECT_FALSE(CSaveReader::FromSnapshot(snapshot));
}

// --- Writing files ---

class SafeWrite : public ::testing::Test {
 protected:
  // The hook is not tied to a test object. Left set, it would fail writes in later tests and could
  // call a lambda whose captured locals are gone.
  void TearDown() override { host::SetWriteFaultHook(nullptr); }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.Root())) names.push_back(e.path().filename());
    // Directory iteration has no specified order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
  }
  test::TempGameFolder folder_;
};

TEST_F(SafeWrite, EveryFailedStepLeavesTheOldFileAsItWas) {
  const std::string old = "the old save";
  // Longer than 4096 bytes, so the fault after 4096 falls in the middle of the data.
  Bytes big(10000, 0x5A);
  const std::pair<host::WriteStep, std::size_t> faults[] = {{host::WriteStep::kOpen, 0},
                                                            {host::WriteStep::kWrite, 0},
                                                            {host::WriteStep::kWrite, 4096},  // a full disk
                                                            {host::WriteStep::kSync, 0},
                                                            {host::WriteStep::kRename, 0}};
  for (const auto& [failing, after] : faults) {
    {
      folder_.Write("save.dat", old);
      host::SetWriteFaultHook([&](host::WriteStep step, std::size_t written) {
        // Returning false fails the step. For the pair kWrite and 4096, a write at 0 bytes passes,
        // and one with 4096 or more already written fails.
        return !(step == failing && written >= after);
      });
      EXPECT_FALSE(host::WriteFileSafely("save.dat", big.data(), big.size()));
      host::SetWriteFaultHook(nullptr);
      EXPECT_EQ(folder_.Read("save.dat"), old);
      EXPECT_EQ(FolderEntries(), std::vector<std::string>{"save.dat"}) << "no temporary file is left";
    }
  }
  // The same data goes through without the hook, so the failures above came from the injected
  // faults.
  ASSERT_TRUE(host::WriteFileSafely("save.dat", big.data(), big.size()));
  EXPECT_TRUE(folder_.Read("save.dat") == std::string(big.begin(), big.end()));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"save.dat"});
}

TEST_F(SafeWrite, FlushReportsFailureAndKeepsTheBody) {
  folder_.Write("qsave.dat", "old");
  CSaveWriter w("qsave.dat");
  w.EmptyChunk(kEndTag);
  host::SetWriteFaultHook([](host::WriteStep step, std::size_t) { return step != host::WriteStep::kWrite; });
  EXPECT_FALSE(w.Flush());
  EXPECT_EQ(folder_.Read("qsave.dat"), "old");
  host::SetWriteFaultHook(nullptr);
  // No chunk is written again before this retry: the failed Flush kept both body and path. Success
  // then clears the path.
  ASSERT_TRUE(w.Flush());
  EXPECT_TRUE(CSaveReader::OpenFile("qsave.dat"));
  EXPECT_TRUE(w.Path().empty());
}

TEST_F(SafeWrite, ReadOnlyFolderFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  std::filesystem::create_directory(folder_.Root() / "ro");
  folder_.Write("ro/system.dat", "old");
  ::chmod((folder_.Root() / "ro").c_str(), 0555);
  const Bytes data(10, 1);
  // EXPECT, not ASSERT: the test must run on to restore the mode, since entries cannot be removed
  // from a folder left at 0555.
  EXPECT_FALSE(host::WriteFileSafely("ro/system.dat", data.data(), data.size()));
  ::chmod((folder_.Root() / "ro").c_str(), 0755);
  EXPECT_EQ(folder_.Read("ro/system.dat"), "old");
}

TEST_F(SafeWrite, FoldersBelowMatchCaseAndAreMade) {
  std::filesystem::create_directories(folder_.Root() / "Save");
  // The result takes the spelling found on disk and drops the trailing separator.
  EXPECT_EQ(host::FolderBelow("", "save\\", false), "Save");
  EXPECT_EQ(host::FolderBelow("", "save\\sub\\", false), std::nullopt);
  // The existing part keeps its case on disk, while the new folder takes the spelling asked for.
  EXPECT_EQ(host::FolderBelow("", "save\\sub\\", true), "Save/sub");
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Root() / "Save/sub"));
  // A parent step is refused even when folders may be made.
  EXPECT_EQ(host::FolderBelow("", "..\\x", true), std::nullopt);
  const std::string user = (folder_.Root() / "user/data").string();
  // A base that is not empty is put in front of the result. Here the base does not exist yet
  // either and is made along with the rest.
  EXPECT_EQ(host::FolderBelow(user, "Studio\\Game\\", true), user + "/Studio/Game");
  EXPECT_TRUE(std::filesystem::is_directory(user + "/Studio/Game"));
}

}  // namespace
