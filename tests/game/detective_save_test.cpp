// The detective state in game saves: a round trip into a new game object keeps it and writes the
// same bytes again, with and without the panels' layouts; which chunks a save writes; damaged
// chunks are rejected, terminated, cut or ignored.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_save.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "host/safe_file.h"

namespace {

using test::Sj;
namespace gs = game_save;

// The panels' layouts; a game may have none of them.
std::vector<ArcEntry> PanelLayouts() {
  // One minimal layout text serves the five panel files, since the tests need the panels to exist
  // and check nothing about how they look.
  const std::vector<std::uint8_t> layout = test::Bytes("SIZE 10 10\r\n");
  return {{"tollbrook\\meter.scn", layout}, {"fern\\sclock.scn", layout}, {"fern\\sclock1.scn", layout},
          {"fern\\smfframe.scn", layout}, {"item\\sitem.scn", layout}};
}

// Wraps the game fixture for save tests. The script is written before Restart builds the game, and
// the folder and fake host outlive each restart, so a slot file saved by one game object can be
// loaded by the next.
struct SaveGameOf {
  explicit SaveGameOf(bool layouts) : f("", layouts ? PanelLayouts() : std::vector<ArcEntry>{}) {
    f.folder.Write("scenario/main.adv", Sj("一行目<KEYWAIT>\n二行目<KEYWAIT>\n"));
    Restart();
  }
  void Restart() {
    // The task is let go while its game object still exists. The explicit reset then destroys the
    // old game before its successor is built; assigning make_unique alone would construct the new
    // one first, with both on the same host.
    if (f.game) f.game->SetTask(nullptr);
    f.game.reset();
    f.game = std::make_unique<CGame>(f.fake.host);
    EXPECT_TRUE(f.game->LoadSettings());
    f.game->CreateMessageWindow();  // loads the panels' layouts
    f.game->InitializeLayers();
  }
  CGame& g() { return *f.game; }
  void Call(const std::string& utf8) { g().RunSystemCall(Sj(utf8)); }
  // The script stands at its first click wait.
  void StartToClick() {
    ASSERT_TRUE(g().OpenScript("scenario\\main.adv", true));
    // The bound of 100 updates turns a script that does not reach its wait into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 100 && g().Mode() != MODE_CLICK_WAIT; ++i) g().Update(1, 0, 0);
    ASSERT_EQ(g().Mode(), MODE_CLICK_WAIT);
  }
  std::vector<std::uint8_t> QuickFile() {
    return host::ReadWholeFile(*g().SlotFilePath(SLOT_QUICK, false), kMaxSaveFileSize).value_or(std::vector<std::uint8_t>{});
  }
  std::vector<std::uint32_t> Tags() {
    // Saves to the ring and takes entry 0 as the snapshot just written, so the chunk tags are read
    // in the order the save wrote them.
    EXPECT_TRUE(g().SaveGame(SLOT_RING));
    std::vector<std::uint32_t> tags;
    const std::optional<CSaveReader> reader = CSaveReader::FromSnapshot(g().Saves().ring.Entry(0));
    EXPECT_TRUE(reader);
    // EXPECT_TRUE records a failure but lets the function go on, so the reader is tested again
    // before it is dereferenced.
    if (reader)
      for (const SaveChunk& c : reader->Chunks()) tags.push_back(c.tag);
    return tags;
  }
  test::GameFixture f;
};

// What a save keeps of the detective state.
struct Kept {
  GameClockState clock;
  int layout;
  bool meterVisible;
  std::string meterText;
  // Is -1 in a new game, as the absent-chunk test expects.
  int culpritFace;
  MapFaceRecord place;
  std::array<MapFaceRecord, kMapFaceCount> faces;
  std::array<std::uint8_t, kItemCount> items;
  std::string inputWord;
  // The clock is compared field by field: a field added to GameClockState takes part in these
  // tests once it is listed here, and a new member of Kept likewise.
  bool operator==(const Kept& o) const {
    const GameClockState &a = clock, &b = o.clock;
    return a.seconds == b.seconds && a.speed == b.speed && a.autoAdvanceWait == b.autoAdvanceWait &&
           a.deadline == b.deadline && a.windowStart == b.windowStart && a.windowEnd == b.windowEnd &&
           a.selectButtons == b.selectButtons && a.running == b.running && a.mapDisplay == b.mapDisplay &&
           layout == o.layout && meterVisible == o.meterVisible && meterText == o.meterText &&
           culpritFace == o.culpritFace && place == o.place && faces == o.faces && items == o.items &&
           inputWord == o.inputWord;
  }
};

Kept Observe(CGame& g) {
  const DetectiveState& d = g.Detective();
  // The values are matched to Kept's members by position, so both orders must change together.
  // Kept holds copies, which lets a test compare the state from before a load with the state after
  // it.
  return {d.clock, g.ClockWindowLayout(), d.meterVisible, d.meterText, d.culpritFace, d.currentPlace, d.mapFaces,
          d.itemFlags, d.select.inputWord};
}

// Moves the detective state away from its new-game values, so that a value lost in a save shows
// up. The added items 0, 42 and 99 cover both ends of the item flags and a place between.
void SetEverything(SaveGameOf& s) {
  for (const char* c : {"set_date 1225", "set_time 2130 7", "clock_speed 1500", "moji_wait_time 30", "clock_start",
                        "adv_select_ex 4 00000200 220000 230000", "meter_on 犯人度", "meter_set 85", "fix_mug 3",
                        "pos 駅前広場", "map_face_regist 港 2 1", "map_face_regist 倉庫 7 3", "map_disp", "item_add 0",
                        "item_add 42", "item_add 99"})
    s.Call(c);
  s.g().Detective().select.inputWord = Sj("ほうちょう");
  s.g().SetMode(MODE_CLICK_WAIT);  // back from the call's screen wait
}

class RoundTripTest : public ::testing::TestWithParam<bool> {};

TEST_P(RoundTripTest, KeepsTheDetectiveStateByteForByte) {
  SaveGameOf s(GetParam());
  s.StartToClick();
  SetEverything(s);
  const Kept before = Observe(s.g());
  // Confirms that the commands took effect before anything is saved: the 00000200 given to
  // adv_select_ex is two minutes and no seconds, so the deadline lies 120 seconds past the clock.
  ASSERT_EQ(before.clock.deadline, before.clock.seconds + 120);
  ASSERT_TRUE(s.g().SaveGame(SLOT_QUICK));
  // Read now, because the second save below goes to the same slot.
  const std::vector<std::uint8_t> file = s.QuickFile();

  s.Restart();
  ASSERT_TRUE(s.g().LoadGame(SLOT_QUICK));
  EXPECT_EQ(Observe(s.g()), before);
  EXPECT_EQ(s.g().GetInt("DP"), 85);
  EXPECT_EQ(s.g().Mode(), MODE_CLICK_WAIT);
  ASSERT_TRUE(s.g().SaveGame(SLOT_QUICK));
  // Comparing bytes also covers saved data that Kept does not hold.
  EXPECT_EQ(s.QuickFile(), file);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTripTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithThePanels" : "WithoutThePanels"; });

struct ChunkCase {
  const char* name;
  bool layouts;
  std::vector<std::string> calls;
  // Compared as a sequence, so the tags must stand in the order the save writes them.
  std::vector<std::uint32_t> present;  // of MTE2, INPT, CLOK, MPFC, ITEM
};

class ChunksTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunksTest, AreWrittenWhereThePanelIsOrTheStateIsNotNew) {
  const ChunkCase& c = GetParam();
  SaveGameOf s(c.layouts);
  s.StartToClick();
  for (const std::string& call : c.calls) s.Call(call);
  s.g().SetMode(MODE_CLICK_WAIT);
  std::vector<std::uint32_t> present;
  // Other chunks are passed over. The input word's tag is let through although no case expects it,
  // so writing that chunk without a typed word fails the test.
  for (std::uint32_t tag : s.Tags())
    if (tag == gs::kMeter || tag == gs::kInputWord || tag == gs::kClock || tag == gs::kMapFaces || tag == gs::kItems)
      present.push_back(tag);
  EXPECT_EQ(present, c.present);
}

// With the panels, a new game already writes four chunks; without them, a chunk appears when its
// state differs from a new game's. Adding and removing item 7 ends in the new-game state, so
// nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Saves, ChunksTest,
    ::testing::Values(
        ChunkCase{"PanelsOfANewGame", true, {}, {gs::kMeter, gs::kClock, gs::kMapFaces, gs::kItems}},
        ChunkCase{"NoPanelsNewGame", false, {}, {}},
        ChunkCase{"NoPanelsRunningClock", false, {"clock_start"}, {gs::kClock}},
        ChunkCase{"NoPanelsOtherClockLayout", false, {"timewin_ap"}, {gs::kClock}},
        ChunkCase{"NoPanelsMeter", false, {"fix_mug 2"}, {gs::kMeter}},
        ChunkCase{"NoPanelsPlace", false, {"pos 港"}, {gs::kMapFaces}},
        ChunkCase{"NoPanelsMapStrip", false, {"map_disp"}, {gs::kMapFaces}},
        ChunkCase{"NoPanelsItem", false, {"item_add 7"}, {gs::kItems}},
        ChunkCase{"NoPanelsItemAddedAndRemoved", false, {"item_add 7", "item_del 7"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectiveSave, AnAbsentChunkLeavesTheNewGameValues) {
  SaveGameOf s(false);
  s.StartToClick();
  ASSERT_TRUE(s.g().SaveGame(SLOT_QUICK));  // a new game's state: no detective chunks
  SetEverything(s);
  // Loaded into the same game object without a restart, so the load itself has to put the new-game
  // values back over what SetEverything left.
  ASSERT_TRUE(s.g().LoadGame(SLOT_QUICK));
  Kept fresh = Observe(s.g());
  // The typed word and the clock window's layout are no new-game values: they stay.
  EXPECT_EQ(fresh.layout, 1);
  // The two values that survive the load are evened out here, so that the rest can be compared
  // with a default DetectiveState in one step.
  fresh.layout = 0;
  fresh.inputWord.clear();
  DetectiveState d;
  EXPECT_EQ(fresh, (Kept{d.clock, 0, false, "", -1, d.currentPlace, d.mapFaces, d.itemFlags, ""}));
  EXPECT_EQ(s.g().Detective().select.inputWord, Sj("ほうちょう"));
}

// A body with one chunk replaced (or added before the end) by the payload 'write' makes.
std::vector<std::uint8_t> WithChunk(const SaveSnapshot& body, std::uint32_t tag,
                                    const std::function<void(CSaveWriter&)>& write) {
  // The reader is used unchecked: the body passed in must be a well-formed snapshot.
  const std::optional<CSaveReader> reader = CSaveReader::FromSnapshot(body);
  CSaveWriter w;
  bool written = false;
  for (const SaveChunk& c : reader->Chunks()) {
    w.BeginChunk(c.tag);
    if (c.tag == tag) {
      write(w);
      written = true;
    } else {
      std::vector<std::uint8_t> plain(reader->Body().begin() + static_cast<std::ptrdiff_t>(c.offset),
                                      reader->Body().begin() + static_cast<std::ptrdiff_t>(c.offset + c.size));
      // The body holds payload bytes inverted, while the writer takes them plain. A stored 0xFE is
      // handed over as 0x01; without this step the copied chunks would come out inverted.
      for (std::uint8_t& b : plain) b = static_cast<std::uint8_t>(~b);
      w.Bytes(plain.data(), plain.size());
    }
    w.EndChunk();
  }
  if (!written) {
    w.BeginChunk(tag);
    write(w);
    w.EndChunk();
  }
  w.EmptyChunk(kEndTag);
  return w.Detach();
}

struct DamageCase {
  const char* name;
  std::uint32_t tag;
  std::function<void(CSaveWriter&)> payload;
  bool loads;
  // Must be set in a case that loads, as the test calls it unconditionally there and an empty
  // std::function throws. Rejected cases return earlier and leave it null.
  std::function<void(CGame&)> check = nullptr;
};

class DamagedChunkTest : public ::testing::TestWithParam<DamageCase> {};

// Builds the 256-byte face table: the hero's place name in the first 8 bytes, his face in byte 8.
// A name of exactly 8 bytes leaves no room for a terminator; a longer one would have its ninth
// byte overwritten by the face.
std::array<std::uint8_t, 256> Faces(std::string_view heroPlace) {
  std::array<std::uint8_t, 256> b{};
  std::copy(heroPlace.begin(), heroPlace.end(), b.begin());
  b[8] = 1;  // the hero's face
  return b;
}

TEST_P(DamagedChunkTest, IsHandled) {
  const DamageCase& c = GetParam();
  SaveGameOf s(true);
  s.StartToClick();
  ASSERT_TRUE(s.g().SaveGame(SLOT_RING));
  // Taken before the clock commands below, so the loaded body differs from the running state and a
  // rejected load that still changed something would be noticed.
  const SaveSnapshot good = s.g().Saves().ring.Entry(0);
  s.Call("clock_start");
  s.Call("set_time 1200");
  s.g().SetMode(MODE_CLICK_WAIT);
  const Kept before = Observe(s.g());
  s.g().Saves().single = SaveSnapshot{WithChunk(good, c.tag, c.payload)};
  EXPECT_EQ(s.g().LoadGame(SLOT_SINGLE), c.loads);
  if (!c.loads) {
    EXPECT_EQ(Observe(s.g()), before);  // a bad body changes nothing
    return;
  }
  c.check(s.g());
  // What was loaded saves as this engine writes it, and loads again the same.
  ASSERT_TRUE(s.g().SaveGame(SLOT_RING));
  // Observed after the damaged values have been put in order, so the second load must reproduce
  // the corrected state.
  const Kept loaded = Observe(s.g());
  ASSERT_TRUE(s.g().LoadGame(SLOT_RING));
  EXPECT_EQ(Observe(s.g()), loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, DamagedChunkTest,
    ::testing::Values(
        DamageCase{"ShortMapFaces", gs::kMapFaces, [](CSaveWriter& w) { w.Bytes(Faces("").data(), 255); }, false},
        DamageCase{"MapFacesWithoutTheFlag", gs::kMapFaces, [](CSaveWriter& w) { w.Bytes(Faces("").data(), 256); },
                   false},
        DamageCase{"PlaceWithoutTerminator", gs::kMapFaces,
                   [](CSaveWriter& w) {
                     // The name fills its 8 bytes, and the last one gives way to the terminator:
                     // seven letters remain.
                     w.Bytes(Faces("ABCDEFGH").data(), 256);
                     w.Int(1);
                   },
                   true,
                   [](CGame& g) {
                     EXPECT_EQ(g.Detective().currentPlace.place, "ABCDEFG");
                     EXPECT_TRUE(g.Detective().clock.mapDisplay);
                   }},
        DamageCase{"TwoBytePlaceWithoutTerminator", gs::kMapFaces,
                   [](CSaveWriter& w) {
                     // Four two-byte characters fill the 8 bytes. Keeping seven would split the
                     // last character, so three whole ones, 6 bytes, remain.
                     w.Bytes(Faces(Sj("駅前広場")).data(), 256);
                     w.Int(0);
                   },
                   true, [](CGame& g) { EXPECT_EQ(g.Detective().currentPlace.place, Sj("駅前広")); }},
        DamageCase{"ItemBitsPastTheHundredth", gs::kItems,
                   [](CSaveWriter& w) {
                     // 13 bytes give 104 bits for 100 items, lowest bit first.
                     std::array<std::uint8_t, 13> bits{};
                     bits[0] = 0x01;
                     // 0xF8 sets bits 3 to 7 of byte 12, which are items 96 + 3 = 99 to 103. The
                     // count of 2 below shows that 100 to 103 are dropped.
                     bits[12] = 0xF8;  // items 99 and the four past it
                     w.Bytes(bits.data(), bits.size());
                   },
                   true,
                   [](CGame& g) {
                     const auto& f = g.Detective().itemFlags;
                     EXPECT_EQ(std::count(f.begin(), f.end(), 1), 2);
                     EXPECT_EQ(f[0], 1);
                     EXPECT_EQ(f[99], 1);
                   }},
        DamageCase{"ShortItems", gs::kItems,
                   [](CSaveWriter& w) {
                     // 12 bytes hold 96 bits, too few for items 96 to 99, so the load is refused.
                     std::array<std::uint8_t, 12> bits{};
                     w.Bytes(bits.data(), bits.size());
                   },
                   false},
        DamageCase{"LongMeterText", gs::kMeter,
                   [](CSaveWriter& w) {
                     w.Int(1);
                     w.Int(-1);
                     std::string text;
                     // 100 characters of two bytes make 200 bytes; the 126 expected below are 63
                     // whole characters.
                     for (int i = 0; i < 100; ++i) text += Sj("犯");
                     w.String(text);
                   },
                   true,
                   [](CGame& g) {
                     EXPECT_TRUE(g.Detective().meterVisible);
                     EXPECT_EQ(g.Detective().meterText.size(), 126u);
                   }},
        DamageCase{"ShortClock", gs::kClock,
                   [](CSaveWriter& w) {
                     // One value short of the nine that the next case writes.
                     for (int i = 0; i < 8; ++i) w.Int(1);
                   },
                   false},
        DamageCase{"ClockLayoutFlagOtherThanOne", gs::kClock,
                   [](CSaveWriter& w) {
                     // The 500 comes back as the clock's seconds and the 7 counts as running, like
                     // any value but zero. The closing 2 is not the 1 that selects the other
                     // window layout, so layout 0 is expected.
                     for (int v : {500, 1000, 0, 0, 0, 0, 0, 7, 2}) w.Int(v);
                   },
                   true,
                   [](CGame& g) {
                     EXPECT_EQ(g.Detective().clock.seconds, 500);
                     EXPECT_TRUE(g.Detective().clock.running);
                     EXPECT_EQ(g.ClockWindowLayout(), 0);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
