// Save slots: headers and thumbnails read from slot files, the thumbnail reduction, the
// snapshot ring and single snapshot, and slot files that survive failed and killed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/game_fixture.h"
#include "game/game_save.h"
#include "host/safe_file.h"

namespace {

using test::Sj;
using Bytes = std::vector<std::uint8_t>;

// Builds the bytes of a whole slot file for the header tests. Text chunk k stands for line k; only
// chunks 0 and 32 carry text, so 33 chunks put one line more in the file than the 32 that the
// tests look at.
Bytes SlotFile(const std::string& title, int caseNumber, bool windowVisible, int textChunks) {
  using namespace game_save;
  CSaveWriter w;
  w.BeginChunk(kVariables);
  w.String("x"), w.Int(1);
  w.EndChunk();
  for (int k = 0; k < textChunks; ++k) {
    w.BeginChunk(kText);
    // The first line is two runs. The header is expected to join their first strings and to leave
    // out the second string of each, here "じけん".
    if (k == 0) {
      w.String(Sj("事件は")), w.String(Sj("じけん")), w.Int(100), w.Int(-1);
      w.String(Sj("終わった")), w.String(""), w.Int(150), w.Int(0xFF0000);
    } else if (k == 32) {
      w.String("beyond"), w.String(""), w.Int(100), w.Int(-1);
    }
    w.EndChunk();
  }
  w.BeginChunk(kWindow);
  w.Int(windowVisible ? 1 : 0), w.Int(0), w.String(Sj("探偵"));
  w.EndChunk();
  w.BeginChunk(kDate);
  for (int v : {2001, 2, 3, 4, 5}) w.Int(v);
  w.EndChunk();
  w.BeginChunk(kTitle);
  w.String(title);
  w.EndChunk();
  // A caseNumber of 0 leaves the chunk out altogether, which is how a slot without one is made;
  // the header then reports case 1.
  if (caseNumber > 0) {
    w.BeginChunk(kCase);
    w.Int(caseNumber);
    w.EndChunk();
  }
  w.BeginChunk(kThumbnail);
  // Width, height, then one 32-bit value per pixel. The values lie above the signed range, so the
  // casts carry their bits through Int.
  w.Int(2), w.Int(1), w.Int(static_cast<std::int32_t>(0xFF102030u)), w.Int(static_cast<std::int32_t>(0xFF405060u));
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  return w.FileBytes();
}

// The expected body of a ring snapshot. It must repeat the chunk calls of the ring test exactly,
// because the two are compared byte for byte.
Bytes Body(std::uint8_t marker) {
  CSaveWriter w;
  w.BeginChunk(game_save::kTitle);
  w.Bytes(&marker, 1);
  w.EndChunk();
  w.EmptyChunk(kEndTag);
  return w.Detach();
}

class SaveSlots : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
  // used in a constructor.
  SaveSlots() : f_("") { EXPECT_TRUE(f_.game->LoadSettings()); }
  // The hook is set through a free function and outlives the fixture, so it is cleared here even
  // if a test ends early.
  void TearDown() override { host::SetWriteFaultHook(nullptr); }
  CGame& G() { return *f_.game; }
  test::GameFixture f_;
};

TEST_F(SaveSlots, HeadersComeFromTheSlotFiles) {
  f_.folder.Write("save/save3.dat", SlotFile(Sj("第一話"), 2, true, 33));
  f_.folder.Write("save/save5.dat", SlotFile("later", 0, false, 32));
  Bytes damaged = SlotFile("damaged", 1, true, 32);
  // One flipped bit is enough: slot 4 must then read as unused and give no thumbnail.
  damaged[20] ^= 1;
  f_.folder.Write("save/save4.dat", damaged);
  const auto now = std::filesystem::file_time_type::clock::now();
  // Both good files hold the same date chunk, so their file times are set by hand: slot 3 lies an
  // hour behind slot 5, whatever the clock's resolution.
  std::filesystem::last_write_time(f_.folder.Root() / "save/save3.dat", now - std::chrono::hours(1));
  std::filesystem::last_write_time(f_.folder.Root() / "save/save5.dat", now);

  G().ReadSlotTable();
  const auto& slots = G().Saves().slots;
  ASSERT_EQ(slots.size(), 100u);
  EXPECT_EQ(slots[0].used, 0);
  EXPECT_EQ(slots[4].used, 0);
  const SaveSlotInfo& a = slots[3];
  EXPECT_EQ(a.used, 1);
  EXPECT_EQ(a.title, Sj("第一話"));
  EXPECT_EQ(a.caseNumber, 2);
  EXPECT_EQ(a.speaker, Sj("探偵"));
  EXPECT_EQ(a.lines[0], Sj("事件は終わった"));
  EXPECT_EQ(a.lines[1], "");
  // Chunk 31 was empty. The text "beyond" of chunk 32 must not land in the last line.
  EXPECT_EQ(a.lines[31], "");
  EXPECT_EQ((std::array<int, 5>{a.year, a.month, a.day, a.hour, a.minute}), (std::array<int, 5>{2001, 2, 3, 4, 5}));
  const SaveSlotInfo& b = slots[5];
  EXPECT_EQ(b.caseNumber, 1);  // no case chunk
  EXPECT_EQ(b.speaker, "");    // the window was hidden
  EXPECT_EQ(G().Saves().newestSlot, 5);

  // The picture is fetched by a call of its own after the table is read, and shows up in the same
  // slot entry.
  ASSERT_TRUE(G().LoadSlotThumbnail(3));
  const CImage32* t = slots[3].thumbnail.get();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Width(), 2);
  EXPECT_EQ(t->Height(), 1);
  EXPECT_EQ(t->Pixels()[0], 0xFF102030u);
  EXPECT_EQ(t->Pixels()[1], 0xFF405060u);
  EXPECT_FALSE(G().LoadSlotThumbnail(4));
}

TEST(SaveThumbnail, ClaimedSizesAreCheckedAgainstTheChunk) {
  // Each claimed size is followed by two pixels only. 4096 x 4096 would need 16,777,216 and 5000 x
  // 1 would need 5000; 0 x 5 needs none but is refused as well, as is a negative width.
  for (auto [w, h] : {std::pair{4096, 4096}, std::pair{-1, 1}, std::pair{0, 5}, std::pair{5000, 1}}) {
    CSaveWriter writer;
    writer.BeginChunk(game_save::kThumbnail);
    writer.Int(w), writer.Int(h), writer.Int(0), writer.Int(0);
    writer.EndChunk();
    writer.EmptyChunk(kEndTag);
    auto reader = CSaveReader::FromFileBytes(writer.FileBytes());
    ASSERT_TRUE(reader);
    EXPECT_FALSE(ParseSlotThumbnail(*reader)) << w << "x" << h;
  }
}

TEST(SaveThumbnail, BoxAverageOfBlueGreenAndRedWithOpaqueAlpha) {
  // 800 x 600 to 400 x 300: each target pixel is the mean of a 2 x 2 block.
  std::vector<std::uint32_t> screen(800 * 600, 0);
  // With 800 pixels to a row, indices 0, 1, 800 and 801 form the block behind target pixel 0.
  // Their alpha is 0, yet the result must be opaque.
  screen[0] = 0x00040810;
  screen[1] = 0x000C0000;
  screen[800] = 0x00000020;
  screen[801] = 0x00000001;
  auto t = ReduceToThumbnail(screen.data(), 800, 600, 800, 400, 300);
  ASSERT_EQ(t.size(), 400u * 300u);
  EXPECT_EQ(t[0], 0xFF04020Cu);  // r (4+12)/4, g 8/4, b (16+32+1)/4
  EXPECT_EQ(t[1], 0xFF000000u);
  // 3 columns to 2: the first takes column 0, the second columns 1 and 2.
  const std::uint32_t row[3] = {0x00000030, 0x00000010, 0x00000021};
  // The second target pixel is (16 + 33) / 2 = 24.5, rounded down to 24, or 0x18.
  EXPECT_EQ(ReduceToThumbnail(row, 3, 1, 3, 2, 1), (std::vector<std::uint32_t>{0xFF000030u, 0xFF000018u}));
  // A target wider than its source gives an empty result instead of an enlarged picture.
  EXPECT_TRUE(ReduceToThumbnail(row, 3, 1, 3, 4, 1).empty());
}

TEST_F(SaveSlots, RingKeepsEightAndLoadsNewestFirst) {
  // Nine snapshots go into a ring of eight, so the ninth pushes out marker 1.
  for (std::uint8_t i = 1; i <= 9; ++i) {
    CSaveWriter snapshot;
    snapshot.BeginChunk(game_save::kTitle);
    snapshot.Bytes(&i, 1);
    snapshot.EndChunk();
    snapshot.EmptyChunk(kEndTag);
    ASSERT_TRUE(G().StoreSlotBody(SLOT_RING, snapshot));
  }
  // FinishSlotLoad takes the loaded snapshot out of the ring, so the next open finds the one
  // before it. After markers 9 down to 2 the ring is empty.
  for (std::uint8_t i = 9; i >= 2; --i) {
    auto reader = G().OpenSlotBody(SLOT_RING);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Body(), Body(i));
    G().FinishSlotLoad(SLOT_RING);
  }
  EXPECT_FALSE(G().OpenSlotBody(SLOT_RING));
}

TEST_F(SaveSlots, SingleSnapshotBlocksTheRingUntilItIsLoaded) {
  CSaveWriter ring;
  ring.EmptyChunk(kEndTag);
  ASSERT_TRUE(G().StoreSlotBody(SLOT_RING, ring));
  CSaveWriter single;
  single.EmptyChunk(kEndTag);
  ASSERT_TRUE(G().StoreSlotBody(SLOT_SINGLE, single));
  CSaveWriter refused;
  refused.EmptyChunk(kEndTag);
  // While the single snapshot waits, the ring refuses new entries and keeps the one it had.
  EXPECT_FALSE(G().StoreSlotBody(SLOT_RING, refused));
  EXPECT_EQ(G().Saves().ring.Count(), 1);

  ASSERT_TRUE(G().OpenSlotBody(SLOT_SINGLE));
  // Finishing the load uses the single snapshot up, which opens the ring again.
  G().FinishSlotLoad(SLOT_SINGLE);
  EXPECT_FALSE(G().OpenSlotBody(SLOT_SINGLE));
  EXPECT_TRUE(G().StoreSlotBody(SLOT_RING, refused));
  EXPECT_EQ(G().Saves().ring.Count(), 2);
  // Loading a file slot empties the ring.
  G().FinishSlotLoad(SLOT_QUICK);
  EXPECT_EQ(G().Saves().ring.Count(), 0);
}

TEST_F(SaveSlots, SlotFilesAreWrittenSafely) {
  CSaveWriter first;
  first.EmptyChunk(kEndTag);
  ASSERT_TRUE(G().StoreSlotBody(7, first));
  EXPECT_EQ(G().LastSlot(), 7);
  const std::string before = f_.folder.Read("save/save7.dat");
  // The old file is checked as valid first, so finding the same bytes after the failed write
  // proves that a usable save survived.
  EXPECT_TRUE(CSaveReader::CheckFile(test::Bytes(before)));

  CSaveWriter second;
  second.BeginChunk(game_save::kTitle);
  second.String("new");
  second.EndChunk();
  second.EmptyChunk(kEndTag);
  // Returning false makes a step fail. Only the sync step does, so the other steps run normally
  // and the failure comes from that one alone.
  host::SetWriteFaultHook([](host::WriteStep step, std::size_t) { return step != host::WriteStep::kSync; });
  EXPECT_FALSE(G().StoreSlotBody(7, second));
  // The hook goes before the next calls, so that slot 100 is refused for its number and not for
  // the fault.
  host::SetWriteFaultHook(nullptr);
  EXPECT_EQ(f_.folder.Read("save/save7.dat"), before);
  EXPECT_FALSE(G().StoreSlotBody(100, second));  // beyond the slot count
  EXPECT_FALSE(G().QuickSaveExists());
  ASSERT_TRUE(G().StoreSlotBody(SLOT_QUICK, second));
  EXPECT_TRUE(G().QuickSaveExists());
  EXPECT_TRUE(G().OpenSlotBody(SLOT_QUICK));
}

TEST(SafeFileCrash, AWriterKilledMidWriteLeavesAWholeFile) {
  test::TempGameFolder folder;
  // Each megabyte is filled with one value, so a mixed or shortened file cannot pass for either
  // version.
  std::vector<std::uint8_t> old(1 << 20, 0x11), fresh(1 << 20, 0x22);
  ASSERT_TRUE(host::WriteFileSafely("slot.dat", old.data(), old.size()));
  for (int attempt = 0; attempt < 5; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loops until it is killed and so never returns into the test runner's code.
      for (;;) host::WriteFileSafely("slot.dat", fresh.data(), fresh.size());
    }
    // Waits of 5, 12, 19, 26 and 33 ms let the kill land at different points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * attempt));
    ::kill(child, SIGKILL);
    // The child is reaped before the file is read, so no write is still running.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = folder.Read("slot.dat");
    ASSERT_EQ(now.size(), old.size());
    // From the second round on the file may already hold the new bytes, so either version is
    // accepted, but only whole.
    EXPECT_TRUE(now == std::string(old.begin(), old.end()) || now == std::string(fresh.begin(), fresh.end()));
  }
  // What the killed writers left behind goes at the next start; the file itself stays.
  host::RemoveStaleTemporaryFiles(".");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.Root())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"slot.dat"});
}

}  // namespace
