// system.dat: every chunk read and written back byte for byte, what loading must ignore or
// clamp, damaged files kept aside with the backup used, and failed writes that lose nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/game_fixture.h"
#include "game/system_data.h"
#include "host/cp932_literal.h"
#include "host/safe_file.h"

namespace {

using test::Sj;
using Bytes = std::vector<std::uint8_t>;

// Later expectations lean on these values: flag starts at 5, quiet at 3 and is kept out of
// system.dat, the keywords have indexes 0 and 1 in this order, and ten save files make 9 the
// highest slot.
const char* kSettings =
    "共有変数,flag,5\r\n共有変数,quiet,セーブしない,3\r\nキーワード,犯人,田中\r\nキーワード,凶器,ナイフ\r\n"
    "セーブファイル数,10\r\n";

// The first row of each list is a heading, so the album has three entries and the music list two.
// The bit counts in the ALBM and MSIC chunks must match these.
std::vector<ArcEntry> Lists() {
  return {{"album\\list.csv", test::Bytes(Sj("画像\r\na.png\r\nb.png\r\nc.png\r\n"))},
          {"music\\list.csv", test::Bytes(Sj("ファイル\r\nx.ogg\r\ny.ogg\r\n"))}};
}

struct ConfigValue {
  const char* tag;
  int item;
  int value;
};
// The rows stand in file order, because both the full file and the expected tags of a fresh save
// are built by walking this table. Item numbers are cast to ConfigItem; 2 has no row here.
const ConfigValue kConfig[] = {{"SCRN", 0, 0},   {"SKEF", 1, 1},    {"SPED", 3, 70},  {"SKNW", 4, 1}, {"SKCN", 5, 0},
                               {"SWRD", 6, 0},   {"ATSP", 7, 30},   {"VOL0", 8, 128}, {"VOL1", 9, 200},
                               {"VOL2", 10, 64}, {"SKON", 11, 1},   {"VIBR", 12, 0},  {"SYSV", 13, 2}};

// The payload runs at once, between opening and closing the chunk, so lambdas may capture the
// writer by reference.
void Chunk(CSaveWriter& w, const char* tag, const std::function<void()>& payload) {
  w.BeginChunk(SaveTagFromString(tag));
  payload();
  w.EndChunk();
}

// A system.dat holding every chunk, in the order the game writes them.
Bytes FullSystemData() {
  // The order matters: the round trip compares whole files, so a chunk moved here fails even if
  // its value loads correctly.
  CSaveWriter w;
  Chunk(w, "VAR ", [&] { w.String("flag"), w.Int(42); });
  for (const auto& c : kConfig) Chunk(w, c.tag, [&] { w.Int(c.value); });
  // One bit per entry, lowest bit first: 0x05 has bits 0 and 2 set, so a.png and c.png are seen
  // and b.png is not.
  Chunk(w, "ALBM", [&] { w.Bits(3, {0x05}, 1); });
  Chunk(w, "FLSH", [&] { w.Bits(0, {}, 0); });
  Chunk(w, "MSIC", [&] { w.Bits(2, {0x02}, 1); });
  Chunk(w, "CHAR", [&] { w.Bits(0, {}, 0); });
  // Only the keyword whose text differs from the settings is stored. 犯人 keeps 田中 and so has no
  // pair here.
  Chunk(w, "KYWD", [&] { w.String(Sj("凶器")), w.String(Sj("拳銃")); });
  Chunk(w, "FILE", [&] { w.Int(4); });
  Chunk(w, "READ", [&] { w.String("scenario\\a.adv"), w.Bits(64, {0x81, 0, 0, 0, 0, 0, 0, 0x80}, 8); });
  Chunk(w, "VCMS", [&] { w.Int(5); });
  Chunk(w, "TTVC", [&] { w.Int(3); });
  Chunk(w, "FONT", [&] { w.String(Sj("ＭＳ 明朝")); });
  // The first number is the keyboard panel value; then come two lists, each led by its count: the
  // word history and the registered words.
  Chunk(w, "INPT", [&] {
    w.Int(2);
    w.Int(2), w.String(Sj("新しい")), w.String(Sj("古い"));
    w.Int(1), w.String(Sj("登録"));
  });
  w.EmptyChunk(kEndTag);
  return w.FileBytes();
}

// An unreadable container gives an empty list, so the comparison in the test fails instead of
// dereferencing nothing.
std::vector<std::uint32_t> TagsOf(const Bytes& file) {
  auto reader = CSaveReader::FromFileBytes(file);
  std::vector<std::uint32_t> tags;
  if (reader)
    for (const auto& c : reader->Chunks()) tags.push_back(c.tag);
  return tags;
}

class SystemData : public ::testing::Test {
 protected:
  SystemData() : f_(kSettings, Lists()) {}
  // The hook outlives a test's locals, so it is cleared here even when an assertion ends the test
  // early.
  void TearDown() override { host::SetWriteFaultHook(nullptr); }
  Bytes Read(const std::string& name) { return test::Bytes(f_.folder.Read("save/" + name)); }
  // Replaces the game object but keeps host and folder, so only what reached the disk survives.
  // References to the old game dangle afterwards; take them after this call. Loading the settings
  // also loads system.dat.
  void Restart() {
    f_.game = std::make_unique<CGame>(f_.fake.host);
    ASSERT_TRUE(f_.game->LoadSettings());
  }
  // Sorted because a directory iterator gives its entries in no fixed order.
  std::vector<std::string> SaveFolder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(f_.folder.Root() / "save")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  test::GameFixture f_;
};

TEST_F(SystemData, EveryChunkIsReadAndWrittenBackByteForByte) {
  const Bytes file = FullSystemData();
  f_.folder.Write("save/system.dat", file);
  Restart();
  CGame& g = *f_.game;
  EXPECT_EQ(g.GetInt("flag"), 42);
  for (const auto& c : kConfig) EXPECT_EQ(g.GetConfig(static_cast<ConfigItem>(c.item)), c.value) << c.tag;
  EXPECT_EQ(g.GetListSeenFlags(LIST_ALBUM, 0), -1);
  EXPECT_EQ(g.GetListSeenFlags(LIST_ALBUM, 1), 0);
  EXPECT_EQ(g.GetListSeenFlags(LIST_ALBUM, 2), -1);
  EXPECT_EQ(g.GetListSeenFlags(LIST_MUSIC, 1), -1);
  EXPECT_EQ(g.Settings().keywords[1].text, Sj("拳銃"));
  EXPECT_EQ(g.Settings().keywords[0].text, Sj("田中"));
  EXPECT_EQ(g.LastSlot(), 4);
  // Naming the script and asking about its lines must leave the read flags alone, or the byte
  // comparison below would fail.
  g.SetScriptName("scenario\\a.adv");
  EXPECT_TRUE(g.IsLineRead(0));
  EXPECT_TRUE(g.IsLineRead(63));
  EXPECT_FALSE(g.IsLineRead(1));
  EXPECT_EQ(g.Settings().voiceSwitchMask, 5);
  EXPECT_EQ(g.Saves().titleVoiceMask, 3);
  EXPECT_EQ(g.Settings().fontName, Sj("ＭＳ 明朝"));
  EXPECT_EQ(g.Saves().keyboardPanels, 2);
  EXPECT_EQ(g.Saves().wordHistory, (std::vector<std::string>{Sj("新しい"), Sj("古い")}));
  EXPECT_EQ(g.Saves().registeredWords, std::vector<std::string>{Sj("登録")});

  ASSERT_EQ(g.SaveSystemData(), 1);
  EXPECT_EQ(Read("system.dat"), file);
}

// READ, KYWD, TTVC, FONT and INPT are absent until there is something to store, while the list
// chunks are written even with no entries. The end tag is not among the chunks the reader lists.
TEST_F(SystemData, FreshGameWritesOnlyTheChunksThatAlwaysStand) {
  Restart();
  ASSERT_EQ(f_.game->SaveSystemData(), 1);
  std::vector<std::uint32_t> expected = {MakeSaveTag("VAR ")};
  for (const auto& c : kConfig) expected.push_back(SaveTagFromString(c.tag));
  for (const char* t : {"ALBM", "FLSH", "MSIC", "CHAR", "FILE", "VCMS"}) expected.push_back(SaveTagFromString(t));
  const Bytes file = Read("system.dat");
  EXPECT_EQ(TagsOf(file), expected);
  // The shared variable without "セーブしない" only; lists by entry count, one bit each.
  auto reader = CSaveReader::FromFileBytes(file);
  ASSERT_TRUE(reader);
  const SystemDataImage image = ParseSystemData(*reader);
  ASSERT_EQ(image.shared.size(), 1u);
  EXPECT_EQ(image.shared[0], (std::pair<std::string, std::int32_t>{"flag", 5}));
  ASSERT_TRUE(image.lists[LIST_ALBUM]);
  EXPECT_EQ(image.lists[LIST_ALBUM]->bitCount, 3);
  EXPECT_EQ(image.lists[LIST_ALBUM]->bytes.size(), 1u);
  EXPECT_EQ(image.lists[LIST_MUSIC]->bitCount, 2);
}

TEST(SystemDataAlbum, VariantsStoreAFlagWordPerEntry) {
  test::GameFixture f("アルバム差分判定,あり\r\n", Lists());
  ASSERT_TRUE(f.game->LoadSettings());
  f.game->MarkListSeen(LIST_ALBUM, "b.png");
  ASSERT_EQ(f.game->SaveSystemData(), 1);
  auto reader = CSaveReader::FromFileBytes(test::Bytes(f.folder.Read("save/system.dat")));
  ASSERT_TRUE(reader);
  const SystemDataImage image = ParseSystemData(*reader);
  ASSERT_TRUE(image.lists[LIST_ALBUM]);
  EXPECT_EQ(image.lists[LIST_ALBUM]->bitCount, 96);
  // Three entries of 32 bits make 96 bits, or 12 bytes. b.png has index 1, so its little-endian
  // word starts at byte 4.
  EXPECT_EQ(image.lists[LIST_ALBUM]->bytes, (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  f.game = std::make_unique<CGame>(f.fake.host);
  ASSERT_TRUE(f.game->LoadSettings());
  // With variants the stored flag word itself comes back, 1 here, whereas a seen entry without
  // variants reads as -1.
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_ALBUM, 1), 1);
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_ALBUM, 0), 0);
}

TEST_F(SystemData, LoadingCreatesNoVariablesAndClampsValues) {
  CSaveWriter w;
  // The accepted pair comes last, which shows that passing over the two refused ones does not end
  // the reading of the chunk.
  Chunk(w, "VAR ", [&] { w.String("quiet"), w.Int(9), w.String("stranger"), w.Int(1), w.String("flag"), w.Int(8); });
  Chunk(w, "ZZZZ", [&] { w.Int(1); });
  Chunk(w, "VOL0", [&] { w.Int(9999); });
  Chunk(w, "SCRN", [&] { w.Int(5); });
  Chunk(w, "SPED", [&] { w.Int(-4); });
  // 40 becomes 31 by clamping; masking to five bits would give 8.
  Chunk(w, "SYSV", [&] { w.Int(40); });
  Chunk(w, "FILE", [&] { w.Int(500); });
  Chunk(w, "KYWD", [&] { w.String(Sj("凶器")); });  // the text is missing: the chunk is passed over
  // The count claims 0x7FFFFFF8 / 8 = 268435455 bytes, none of which follow, so no line may count
  // as read.
  Chunk(w, "READ", [&] { w.String("x.adv"), w.Int(0x7FFFFFF8); });  // a count far beyond its chunk
  // The panel value 1 is valid by itself, but the word count behind it is not, so the whole chunk
  // is dropped and the panels stay 0.
  Chunk(w, "INPT", [&] { w.Int(1), w.Int(1000000); });
  // Placed after the broken chunks to show that loading carries on past them.
  Chunk(w, "VCMS", [&] { w.Int(7); });
  w.EmptyChunk(kEndTag);
  f_.folder.Write("save/system.dat", w.FileBytes());
  Restart();
  CGame& g = *f_.game;
  EXPECT_EQ(g.GetInt("flag"), 8);
  EXPECT_EQ(g.Variables().at("quiet").value, 3);
  EXPECT_FALSE(g.HasVariable("stranger"));
  EXPECT_EQ(g.GetConfig(CFG_VOLUME_BGM), 256);
  EXPECT_EQ(g.GetConfig(CFG_SCREEN), 1);
  EXPECT_EQ(g.GetConfig(CFG_TEXT_SPEED), 0);
  EXPECT_EQ(g.GetConfig(CFG_SYSTEM_VOICE), 31);
  EXPECT_EQ(g.LastSlot(), 9);
  EXPECT_EQ(g.Settings().keywords[1].text, Sj("ナイフ"));
  g.SetScriptName("x.adv");
  EXPECT_FALSE(g.IsLineRead(0));
  EXPECT_EQ(g.Saves().keyboardPanels, 0);
  EXPECT_EQ(g.Settings().voiceSwitchMask, 7);
}

TEST_F(SystemData, DamagedFileIsKeptAsideAndTheBackupLoaded) {
  Restart();
  f_.game->SetInt("flag", 1);
  ASSERT_EQ(f_.game->SaveSystemData(), 1);
  f_.game->SetInt("flag", 2);
  ASSERT_EQ(f_.game->SaveSystemData(), 1);  // the first file becomes the backup
  Bytes damaged = Read("system.dat");
  // A single flipped bit in the middle must be enough for the file to be refused.
  damaged[damaged.size() / 2] ^= 0x10;
  f_.folder.Write("save/system.dat", damaged);

  Restart();
  // 1 is the value of the first save, which the second one turned into the backup; 2 was only in
  // the damaged file.
  EXPECT_EQ(f_.game->GetInt("flag"), 1);
  EXPECT_EQ(Read("system.dat.damaged"), damaged);
  EXPECT_FALSE(std::filesystem::exists(f_.folder.Root() / "save/system.dat"));
  // With no system.dat to move, this save leaves the backup in place and does not touch the copy
  // kept aside.
  ASSERT_EQ(f_.game->SaveSystemData(), 1);
  EXPECT_EQ(Read("system.dat.damaged"), damaged);
  EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"system.dat", "system.dat.bak", "system.dat.damaged"}));

  // Both copies damaged: the defaults stay and nothing is lost.
  f_.folder.Write("save/system.dat", "not a container");
  f_.folder.Write("save/system.dat.bak", "SAV2");
  Restart();
  EXPECT_EQ(f_.game->GetInt("flag"), 5);
  // The plain .damaged name is already taken, so the next file gets a number instead of
  // overwriting it.
  EXPECT_EQ(f_.folder.Read("save/system.dat.damaged1"), "not a container");
}

TEST_F(SystemData, FailedWriteLeavesTheOldFileAsItWas) {
  Restart();
  ASSERT_EQ(f_.game->SaveSystemData(), 1);
  const Bytes before = Read("system.dat");
  // Changes the contents, so a write that slipped through would show as a difference from the old
  // bytes.
  f_.game->SetInt("flag", 77);
  for (host::WriteStep failing : {host::WriteStep::kOpen, host::WriteStep::kWrite, host::WriteStep::kSync,
                                  host::WriteStep::kRename}) {
    // Returning false makes that step fail, so each pass breaks one stage and lets the others run.
    host::SetWriteFaultHook([&](host::WriteStep step, std::size_t) { return step != failing; });
    EXPECT_EQ(f_.game->SaveSystemData(), 0);
    host::SetWriteFaultHook(nullptr);
    EXPECT_EQ(Read("system.dat"), before);
    // A failed save must also clear away its temporary file.
    for (const auto& name : SaveFolder()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
  ASSERT_EQ(f_.game->SaveSystemData(), 1);
  EXPECT_NE(Read("system.dat"), before);
}

TEST_F(SystemData, QuickSaveProbeChecksTheContainer) {
  CSaveWriter w;
  // An end tag alone is already a valid container, so the probe needs no game data in it.
  w.EmptyChunk(kEndTag);
  Bytes quick = w.FileBytes();
  f_.folder.Write("save/qsave.dat", quick);
  Restart();
  EXPECT_TRUE(f_.game->QuickSaveExists());
  EXPECT_FALSE(f_.game->LoadSystemData());  // no system.dat yet
  quick.back() ^= 1;
  f_.folder.Write("save/qsave.dat", quick);
  Restart();
  EXPECT_FALSE(f_.game->QuickSaveExists());
}

// In CP932 ソ is 0x83 0x5C and 表 is 0x95 0x5C, so a split by bytes would cut both characters in
// half. The last case also shows that a closing backslash adds no empty folder.
TEST(SystemDataFolder, SaveFolderBelowTheUserDataFolder) {
  // Folders split at the backslashes between characters, never at a trail byte 0x5C (ソ, 表).
  const std::pair<const char*, const char*> cases[] = {
      {"Studio\\Game", "Studio/Game"}, {"保存データ\\ソ表", "保存データ/ソ表"}, {"ソ\\表\\", "ソ/表"}};
  for (const auto& [setting, folder] : cases) {
    SCOPED_TRACE(folder);
    test::GameFixture f(std::string("セーブフォルダ,") + setting + "\r\n");
    const std::string xdg = (f.folder.Root() / "xdg").string();
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ASSERT_TRUE(f.game->LoadSettings());
    EXPECT_EQ(f.game->SaveSystemData(), 1);
    EXPECT_TRUE(std::filesystem::exists(xdg + "/" + folder + "/system.dat"));
    EXPECT_EQ(f.game->SaveFolderPath(false), xdg + "/" + folder);
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
