// Games saved into slots and loaded back: the demo resumes at the same line, text, pictures and
// music in a new game object; failed saves keep the old file; bad bodies change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/game_save.h"
#include "game/system_commands.h"
#include "built_demo.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "host/safe_file.h"
#include "platform/engine_globals.h"

namespace {

namespace fs = std::filesystem;

struct Demo : test::DemoScenarioGame {
  using DemoScenarioGame::DemoScenarioGame;
  // Runs until the n-th click wait from here.
  void RunToClick(int n) {
    for (int i = 0; i < 5000 && g().Document(); ++i) {
      g().Update(1, 0, 0);
      if (g().Mode() == MODE_CLICK_WAIT || g().Mode() == MODE_PAGE_WAIT) {
        if (--n == 0) return;
        g().Decide();
      } else if (g().Mode() == MODE_CHOICE) {
        return;
      } else if (g().Mode() == MODE_MOVIE) {
        g().Decide();  // the clip is clicked through
      }
    }
  }
};

// What the player sees and hears, and where the script stands.
struct Observed {
  std::string script;
  int line, element;
  MessageLines lines;
  std::string speaker;
  bool visible;
  std::vector<std::string> layers;
  std::map<int, std::string> looping;
  int effect;
  GameDateTime date;
  std::string title;
  int visits;
  bool operator==(const Observed&) const = default;
};

Observed Observe(CGame& g) {
  Observed o{g.ScriptName(), g.CurrentLine(), g.ElementPosition(), g.Message().lines, g.Message().speaker,
             g.IsWindowVisible(), {}, g.Sound().LoopingFiles(), g.ScreenEffect().effect, g.GameDate(), g.SaveTitle(),
             g.GetInt("visits")};
  for (int i = 0; i < LayerCount; ++i) o.layers.push_back(g.LayerImage(i) ? g.LayerImage(i)->Path() : "");
  return o;
}

std::vector<std::uint8_t> QuickFile(CGame& g) {
  return host::ReadWholeFile(*g.SlotFilePath(SLOT_QUICK, false), kMaxSaveFileSize).value_or(std::vector<std::uint8_t>{});
}

TEST(SaveGame, DemoResumesInANewGameObject) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_EQ(d.g().Mode(), MODE_CLICK_WAIT);
  const Observed before = Observe(d.g());
  ASSERT_FALSE(before.layers[0].empty());
  ASSERT_FALSE(before.looping.empty());
  ASSERT_FALSE(before.lines[0].empty());
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  EXPECT_EQ(Observe(d.g()), before) << "saving changed the game";
  EXPECT_TRUE(d.f.fake.messageBox.shown.empty());
  // What the original game shows after the next click.
  d.g().Decide();
  d.RunToClick(1);
  const Observed next = Observe(d.g());
  const std::vector<std::uint8_t> file = QuickFile(d.g());

  d.Restart();
  ASSERT_TRUE(d.g().LoadGame(SLOT_QUICK));
  const Observed after = Observe(d.g());
  EXPECT_EQ(after.script, before.script);
  EXPECT_EQ(after.line, before.line);
  EXPECT_EQ(after.element, before.element);
  EXPECT_EQ(after.lines, before.lines);
  EXPECT_EQ(after.layers, before.layers);
  EXPECT_EQ(after.looping, before.looping);
  EXPECT_EQ(d.g().Sound().Channel(1).targetVolume, 80);  // the demo's music at its volume
  EXPECT_EQ(after, before);
  EXPECT_EQ(d.g().Mode(), MODE_CLICK_WAIT);
  // Saved again at once, the file comes out byte for byte the same.
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  EXPECT_EQ(QuickFile(d.g()), file);
  // And the story goes on as it did.
  d.g().Decide();
  d.RunToClick(1);
  EXPECT_EQ(Observe(d.g()), next);
}

TEST(SaveGame, PathsStayRootRelativeWithBackslashes) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(SLOT_RING));
  auto reader = CSaveReader::FromSnapshot(d.g().Saves().ring.Entry(0));
  ASSERT_TRUE(reader);
  std::vector<std::string> names;
  for (const SaveChunk& c : reader->Chunks()) {
    CByteReader in = reader->Payload(c);
    if (c.tag == game_save::kCallStack) {
      ReadInvertedInt(in);
      names.push_back(ReadInvertedString(in));
    } else if (c.tag == game_save::kSounds) {
      ReadInvertedInt(in);
      names.push_back(ReadInvertedString(in));
    }
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "scenario\\mainScript.adv");
  EXPECT_EQ(names[1], "bgm\\theme.ogg");
}

TEST(SaveGame, ChunkOrderOfAClickWait) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(SLOT_SINGLE));
  auto reader = CSaveReader::FromSnapshot(d.g().Saves().single);
  ASSERT_TRUE(reader);
  std::string tags;
  std::uint32_t last = 0;
  for (const SaveChunk& c : reader->Chunks()) {
    if (c.tag == last && c.tag == game_save::kText) continue;
    last = c.tag;
    tags.append(reinterpret_cast<const char*>(&c.tag), 4);
    tags += ' ';
  }
  // The layers: the background, the detective on PERSON1 and the cat on PERSON2; the rain.
  EXPECT_EQ(tags,
            "VAR  EVNT STAC PRGR SCRP MBGM KEYW TEXT LAY2 LAY2 LAY2 EFC2 WIND DWIN DATE TITL CPTR SND2 LSTV ETC1 ");
}

TEST(SaveGame, FailedSaveKeepsTheOldFileAndSaysSo) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(0));
  const std::string path = *d.g().SlotFilePath(0, false);
  const auto old = host::ReadWholeFile(path, kMaxSaveFileSize);
  ASSERT_TRUE(old);
  d.g().Decide();
  d.RunToClick(1);
  for (host::WriteStep failing : {host::WriteStep::kOpen, host::WriteStep::kWrite, host::WriteStep::kRename}) {
    host::SetWriteFaultHook([&](host::WriteStep step, std::size_t) { return step != failing || path.empty(); });
    d.f.fake.messageBox.shown.clear();
    // system.dat is written first and fails the same way; the save itself must fail too.
    EXPECT_FALSE(d.g().SaveGame(0));
    host::SetWriteFaultHook(nullptr);
    EXPECT_EQ(host::ReadWholeFile(path, kMaxSaveFileSize), old);
    ASSERT_FALSE(d.f.fake.messageBox.shown.empty());
    EXPECT_EQ(d.f.fake.messageBox.shown.back().text, "セーブに失敗しました"_sj);
  }
}

TEST(SaveGame, LoadWithoutAScriptToResumeChangesNothing) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  fs::remove("scenario/mainScript.adv");
  d.g().Decide();
  d.RunToClick(1);
  const Observed before = Observe(d.g());
  const GameMode mode = d.g().Mode();
  EXPECT_FALSE(d.g().LoadGame(SLOT_QUICK));
  EXPECT_EQ(Observe(d.g()), before);
  EXPECT_EQ(d.g().Mode(), mode);
  ASSERT_EQ(d.f.fake.messageBox.shown.size(), 1u);
  EXPECT_EQ(d.f.fake.messageBox.shown[0].caption, "ロード"_sj);
}

TEST(SaveGame, DamagedBodyChangesNothing) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(SLOT_RING));
  // A body cut inside a chunk that is late in the walk, the end chunk rebuilt after it.
  std::vector<std::uint8_t> body = d.g().Saves().ring.Entry(0).body;
  auto reader = CSaveReader::FromSnapshot(d.g().Saves().ring.Entry(0));
  std::size_t dateAt = 0, dateSize = 0;
  for (const SaveChunk& c : reader->Chunks())
    if (c.tag == game_save::kDate) dateAt = c.offset, dateSize = c.size;
  ASSERT_GT(dateSize, 4u);
  // Shorten the date chunk's stated length by one byte and drop that byte.
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(dateAt + dateSize - 1));
  std::uint32_t len = 0;
  std::memcpy(&len, &body[dateAt - 4], 4);
  len = ~(~len - 1);
  std::memcpy(&body[dateAt - 4], &len, 4);
  d.g().Saves().ring.Clear();
  d.g().Saves().ring.Push(body);
  d.g().Decide();
  d.RunToClick(1);
  const Observed before = Observe(d.g());
  EXPECT_FALSE(d.g().LoadGame(SLOT_RING));
  EXPECT_EQ(Observe(d.g()), before);
  EXPECT_EQ(d.g().Saves().ring.Count(), 1);
}

TEST(SaveGame, ChoiceFromTheRingAndSharedVariables) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(100);  // stops at the first choice
  ASSERT_EQ(d.g().Mode(), MODE_CHOICE);
  const std::size_t choices = d.g().Choices().size();
  ASSERT_GT(choices, 1u);
  d.g().SetInt("loose", 7);
  d.g().RestoreScreenEffect(3, 0xFF112233u, 2, 1);
  d.f.folder.Write("scenario/pick.scn", "SIZE 800 600\r\n");
  d.g().SetChoiceLayout("scenario\\pick.scn", 5);  // SELECT_SCREEN's layout and flags
  // The pick takes the snapshot of the choice before it goes on.
  d.g().SetHoveredEntry(1);
  d.g().Decide();
  EXPECT_EQ(d.g().Saves().ring.Count(), 1);
  d.g().SetEffect(0);
  d.g().SetInt("loose", 9);
  d.g().SetInt("later", 1);
  d.RunToClick(1);
  ASSERT_NE(d.g().Mode(), MODE_CHOICE);
  ASSERT_TRUE(d.g().LoadGame(SLOT_RING));
  EXPECT_EQ(d.g().Mode(), MODE_CHOICE);
  EXPECT_EQ(d.g().Choices().size(), choices);
  EXPECT_EQ(d.g().GetInt("loose"), 7);
  EXPECT_FALSE(d.g().HasVariable("later"));
  EXPECT_TRUE(d.g().Saves().ring.Empty());
  EXPECT_EQ(d.g().ScreenEffect().effect, 3);
  EXPECT_EQ(d.g().ScreenEffect().colour, 0xFF112233u);
  EXPECT_EQ(d.g().ScreenEffect().place, 2);
  ASSERT_NE(d.g().CustomChoiceLayout(), nullptr);
  EXPECT_EQ(std::string(d.g().CustomChoiceLayout()->GetFileName()), "scenario\\pick.scn");
  EXPECT_EQ(d.g().ChoiceFlags(), 5u);
  // The single snapshot blocks the ring.
  ASSERT_TRUE(d.g().SaveGame(SLOT_SINGLE));
  EXPECT_FALSE(d.g().SaveGame(SLOT_RING));
}

// The text of the message page, runs joined.
std::string PageText(const CGame& g) {
  std::string text;
  for (const MessageLine& line : g.Message().lines)
    for (const TextRun& run : line) text += run.text;
  return text;
}

std::vector<std::string> ChoiceTexts(const CGame& g) {
  std::vector<std::string> texts;
  for (const ChoiceItem& c : g.Choices()) texts.push_back(c.text);
  return texts;
}

TEST(SaveGame, AChoiceSavedBeforeLaterPicksLoadsOpenAndWaitsForThePlayer) {
  // (The ring would take a snapshot at each later pick: the single snapshot stands for the
  // in-memory bodies here.)
  for (int slot : {SLOT_QUICK, SLOT_SINGLE}) {
    SCOPED_TRACE(slot);
    Demo d;
    ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
    d.RunToClick(100);
    ASSERT_EQ(d.g().Mode(), MODE_CHOICE);
    const std::vector<std::string> options = ChoiceTexts(d.g());
    const int line = d.g().CurrentLine();
    ASSERT_TRUE(d.g().SaveGame(slot));
    // "話を聞く", on into the warehouse and its choice; "朝を待つ" there, and play on.
    d.g().SetHoveredEntry(0);
    d.g().Decide();
    d.RunToClick(100);
    ASSERT_EQ(d.g().Mode(), MODE_CHOICE);
    ASSERT_EQ(d.g().ScriptName(), "scenario\\warehouse.adv");
    d.g().SetHoveredEntry(1);
    d.g().Decide();
    d.RunToClick(1);
    ASSERT_NE(d.g().Mode(), MODE_CHOICE);

    ASSERT_TRUE(d.g().LoadGame(slot));
    EXPECT_EQ(d.g().PickedLine(), -1);
    for (int frame = 0; frame < 30; ++frame) d.g().Update(1, 0, 0);
    EXPECT_EQ(d.g().Mode(), MODE_CHOICE);
    EXPECT_EQ(d.g().ScriptName(), "scenario\\mainScript.adv");
    EXPECT_EQ(d.g().CurrentLine(), line);
    EXPECT_EQ(ChoiceTexts(d.g()), options);
    // Now the player picks "今夜は断る", and the story goes that way.
    d.g().SetHoveredEntry(1);
    d.g().Decide();
    d.RunToClick(1);
    EXPECT_EQ(d.g().ScriptName(), "scenario\\mainScript.adv");
    EXPECT_NE(PageText(d.g()).find(test::Sj("女性は黙って頭を下げ")), std::string::npos);
  }
}

// A layout whose thumbnail control is w x h.
std::vector<std::uint8_t> ThumbnailLayout(int w, int h) {
  return test::Bytes(test::Sj("SIZE 800 600\r\nCONTROL\r\n  NAME \"サムネイル\"\r\n  POS 40 40 " + std::to_string(40 + w) +
                              " " + std::to_string(40 + h) + "\r\nCONTROL END\r\n"));
}

// The thumbnail of a slot as the save and load screens get it: from the file, through the slot table.
std::optional<SavedThumbnail> SlotTableThumbnail(CGame& g, int slot) {
  g.ReadSlotTable();
  if (g.Saves().slots[static_cast<std::size_t>(slot)].thumbnail || !g.LoadSlotThumbnail(slot)) return std::nullopt;
  const CImage32& image = *g.Saves().slots[static_cast<std::size_t>(slot)].thumbnail;
  const std::uint32_t* p = image.Pixels();
  return SavedThumbnail{image.Width(), image.Height(), {p, p + image.Width() * image.Height()}};
}

bool SlotHasThumbnailChunk(CGame& g, int slot) {
  auto reader = CSaveReader::OpenFile(*g.SlotFilePath(slot, false));
  return reader && ParseSlotThumbnail(*reader).has_value();
}

TEST(SaveGame, ThumbnailOfANumberedSave) {
  // The save screen's layout of the game sizes the thumbnail while no system screen is open.
  Demo d("", {{"save\\save.scn", ThumbnailLayout(200, 150)}});
  d.g().CreateBackBuffer(ScreenWidth, ScreenHeight);
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  d.g().MarkAllDirty();
  d.g().Render(ScreenWidth, ScreenHeight);
  const std::vector<std::uint32_t> frame = ReduceToThumbnail(d.g().Pixels(), ScreenWidth, ScreenHeight, ScreenWidth, 200, 150);
  const std::vector<std::uint32_t> smaller = ReduceToThumbnail(d.g().Pixels(), ScreenWidth, ScreenHeight, ScreenWidth, 100, 75);
  ASSERT_TRUE(d.g().SaveGame(1));
  EXPECT_TRUE(d.f.fake.messageBox.shown.empty());
  EXPECT_EQ(d.g().LastSlot(), 1);
  ASSERT_TRUE(d.g().Saves().slots[1].thumbnail);  // the entry shows the new picture at once
  EXPECT_EQ(d.g().Saves().slots[1].thumbnail->Width(), 200);
  const auto t = SlotTableThumbnail(d.g(), 1);
  ASSERT_TRUE(t);
  EXPECT_EQ(d.g().Saves().slots[1].used, 1);
  EXPECT_EQ(t->width, 200);
  EXPECT_EQ(t->height, 150);
  EXPECT_EQ(t->pixels, frame);

  // An open system screen's layout decides instead.
  d.f.folder.Write("scenario/screen.scn", ThumbnailLayout(100, 75));
  d.g().SetSystemScreenLayout(std::make_unique<CSceneLayout>(&d.g(), "scenario\\screen.scn"));
  ASSERT_TRUE(d.g().SaveGame(2));
  const auto small = SlotTableThumbnail(d.g(), 2);
  ASSERT_TRUE(small);
  EXPECT_EQ((std::pair{small->width, small->height}), (std::pair{100, 75}));
  EXPECT_EQ(small->pixels, smaller);

  // One without the control: no thumbnail, and the entry no longer shows the replaced file's picture.
  d.f.folder.Write("scenario/plain.scn", "SIZE 800 600\r\n");
  d.g().SetSystemScreenLayout(std::make_unique<CSceneLayout>(&d.g(), "scenario\\plain.scn"));
  ASSERT_TRUE(d.g().LoadSlotThumbnail(1));
  ASSERT_TRUE(d.g().SaveGame(1));
  EXPECT_FALSE(d.g().Saves().slots[1].thumbnail);
  EXPECT_FALSE(SlotHasThumbnailChunk(d.g(), 1));
  // The quick save and the snapshots never carry one, whatever the layouts say.
  d.g().SetSystemScreenLayout(nullptr);
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  EXPECT_FALSE(SlotHasThumbnailChunk(d.g(), SLOT_QUICK));
  ASSERT_TRUE(d.g().SaveGame(SLOT_RING));
  auto ring = CSaveReader::FromSnapshot(d.g().Saves().ring.Entry(0));
  ASSERT_TRUE(ring);
  EXPECT_FALSE(ParseSlotThumbnail(*ring));
}

TEST(SaveGame, NoSaveScreenLayoutNoThumbnailAndNoMessage) {
  Demo d;
  d.g().CreateBackBuffer(ScreenWidth, ScreenHeight);
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  ASSERT_TRUE(d.g().SaveGame(0));
  EXPECT_TRUE(d.f.fake.messageBox.shown.empty());
  EXPECT_FALSE(SlotHasThumbnailChunk(d.g(), 0));
  EXPECT_FALSE(SlotTableThumbnail(d.g(), 0));
  EXPECT_EQ(d.g().Saves().slots[0].used, 1);
}

TEST(SaveGame, TheBuiltDemosNumberedSavesCarryTheSaveScreensThumbnail) {
  test::BuiltDemo demo;
  ASSERT_TRUE(demo.Start());
  CGame& g = *demo.game;
  for (int i = 0; i < 600 && g.Mode() != MODE_CLICK_WAIT; ++i) {
    demo.fake.clock.now += 17;
    g.Tick(0, 0);
  }
  ASSERT_EQ(g.Mode(), MODE_CLICK_WAIT);
  const CSceneLayout layout(&g, "system\\save\\save.scn");
  const Rect control = layout.GetNamedControlRect("サムネイル"_sj);
  ASSERT_FALSE(control.Empty());
  ASSERT_TRUE(g.SaveGame(0));
  const auto t = SlotTableThumbnail(g, 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, control.right - control.left);
  EXPECT_EQ(t->height, control.bottom - control.top);
  // A picture of the office, not an empty one.
  EXPECT_NE(std::count(t->pixels.begin(), t->pixels.end(), 0xFF000000u), static_cast<std::ptrdiff_t>(t->pixels.size()));
}

TEST(SaveGame, MapFrameReentersTheMapWithoutTheTimePassing) {
  Demo d("時間経過,1:30\r\n");
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  const int line = d.g().CurrentLine();
  d.g().GotoMap("map\\town.txt", 2, "bgm\\town.ogg", false);
  ASSERT_EQ(d.g().Mode(), MODE_MAP);
  const GameDateTime date = d.g().GameDate();
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  const std::vector<std::uint8_t> file = QuickFile(d.g());
  d.Restart();
  ASSERT_TRUE(d.g().LoadGame(SLOT_QUICK));
  EXPECT_EQ(d.g().Mode(), MODE_MAP);
  EXPECT_EQ(d.g().ScriptName(), "map\\town.txt");
  EXPECT_EQ(d.g().MapBgm(), "bgm\\town.ogg");
  EXPECT_EQ(d.g().MapJump(), 0);
  EXPECT_EQ(d.g().GameDate(), date);
  ASSERT_EQ(d.g().CallStack().size(), 1u);  // the demo's script waits under the map
  EXPECT_EQ(d.g().CallStack()[0].line, line);
  ASSERT_TRUE(d.g().SaveGame(SLOT_QUICK));
  EXPECT_EQ(QuickFile(d.g()), file);
}

// The prompt opened by a quick key, answered yes once it stands open.
void AnswerYes(CGame& g) {
  for (int i = 0; i < WindowOpenFrames; ++i) g.Update(1, 0, 0);
  g.OnKeyDown(host::vk::kLeft, 1, 0);
  g.OnKeyDown(host::vk::kReturn, 1, 0);
}

TEST(SaveGame, QuickKeys) {
  Demo d;
  ASSERT_TRUE(d.g().OpenScript("scenario\\mainScript.adv", true));
  d.RunToClick(2);
  // The settings leave the defaults: S saves, L loads, each after its question.
  const int save = 'S', load = 'L';
  d.g().OnKeyDown(load, 1, 0);
  ASSERT_EQ(d.f.fake.messageBox.shown.size(), 1u);
  EXPECT_EQ(d.f.fake.messageBox.shown[0].text, "クイックセーブのデータがありません"_sj);
  EXPECT_EQ(d.f.fake.messageBox.shown[0].caption, "クイックロード"_sj);
  EXPECT_EQ(d.g().OpenScreen(), SCREEN_NONE);
  const Observed before = Observe(d.g());
  d.g().OnKeyDown(save, 1, 0);
  ASSERT_EQ(d.g().OpenScreen(), SCREEN_QUICK_SAVE_PROMPT);
  EXPECT_FALSE(d.g().QuickSaveExists());
  AnswerYes(d.g());
  EXPECT_TRUE(d.g().QuickSaveExists());
  EXPECT_EQ(d.g().OpenScreen(), SCREEN_NONE);
  d.g().Decide();
  d.RunToClick(1);
  ASSERT_NE(Observe(d.g()), before);
  d.g().OnKeyDown(load, 1, 0);
  ASSERT_EQ(d.g().OpenScreen(), SCREEN_QUICK_LOAD_PROMPT);
  AnswerYes(d.g());
  EXPECT_EQ(Observe(d.g()), before);

  // A damaged quick save counts as none: L says so and changes nothing.
  std::vector<std::uint8_t> damaged = QuickFile(d.g());
  damaged.back() ^= 0x5A;
  const auto path = d.g().SlotFilePath(SLOT_QUICK, false);
  ASSERT_TRUE(path);
  std::ofstream(*path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                               static_cast<std::streamsize>(damaged.size()));
  d.g().Decide();
  d.RunToClick(1);
  const Observed later = Observe(d.g());
  d.f.fake.messageBox.shown.clear();
  d.g().OnKeyDown(load, 1, 0);
  ASSERT_EQ(d.f.fake.messageBox.shown.size(), 1u);
  EXPECT_EQ(d.f.fake.messageBox.shown[0].text, "クイックセーブのデータがありません"_sj);
  EXPECT_EQ(d.g().OpenScreen(), SCREEN_NONE);
  EXPECT_EQ(Observe(d.g()), later);
  EXPECT_FALSE(d.g().QuickSaveExists());
}

}  // namespace
