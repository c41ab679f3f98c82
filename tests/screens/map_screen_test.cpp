// The town map played as a player plays it, on the fake machine: the fade, the hover, the
// after-move message typed and closed by clicks and keys, the event called or jumped to, the
// return with the clock moved on, action points, the quick buttons and keys, the base folder,
// failures, the drawn picture against goldens and the dirty spans against full redraws.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "game/box_watcher.h"
#include "golden_image.h"
#include "map_fixture.h"
#include "platform/paths.h"

namespace {

using test::MapFixture;
using test::Sj;

const std::string kSet = "scenario\\town.csv";  // the schedule, and the name of its seen set

// The index of a place: the last control of that name, as the schedule finds it.
int PlaceIndex(const CMapScreen& map, const char* utf8) {
  int last = -1;
  for (int i = 0; i < map.Layout().ControlCount(); ++i)
    if (map.Layout().Control(i).name == Sj(utf8)) last = i;
  return last;
}

// Plays the typed message to its end and closes it with clicks, then the frames of the fade-out.
void CloseMessageAndFade(MapFixture& f) {
  f.Click(0, 60);
  f.Click(0, 60);
  f.Frames(FadeFrames + 3);
}

TEST(MapScreen, EntersWithTheLayoutOfTheHourAndFadesIn) {
  MapFixture f;
  f.Start({2007, 6, 11, 12, 0});
  ASSERT_EQ(f.Game().Mode(), MODE_MAP);
  CMapScreen* map = f.Map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(std::string(map->Layout().GetFileName()), "map\\day.scn");
  EXPECT_EQ(map->Phase(), MapPhase::kFadeIn);
  EXPECT_EQ(f.Game().Sound().LoopingFiles().at(1), "scenario\\bgm.ogg");
  // One place per control; the schedule fills those it names.
  ASSERT_EQ(map->Places().size(), static_cast<std::size_t>(map->Layout().ControlCount()));
  const CMapPlace& harbour = map->Places()[static_cast<std::size_t>(PlaceIndex(*map, "港"))];
  EXPECT_EQ(harbour.script, "harbour.adv");
  EXPECT_EQ(harbour.message, Sj("港/人がいる"));
  ASSERT_NE(harbour.person, nullptr);
  EXPECT_EQ(harbour.person->CentreX(), (8 + 72) / 2);  // centred on the control, 10 x 20
  EXPECT_EQ(harbour.person->CentreY(), 112 - 10);      // standing on its bottom edge
  EXPECT_TRUE(map->Places()[static_cast<std::size_t>(PlaceIndex(*map, "空地"))].script.empty());

  // The counter climbs to FadeFrames (4 here), and the update after that starts the choosing.
  for (int i = 1; i <= 4; ++i) {
    f.Frames(1);
    EXPECT_EQ(map->FadeCounter(), i);
    EXPECT_EQ(map->Phase(), MapPhase::kFadeIn);
  }
  f.Frames(1);
  EXPECT_EQ(map->Phase(), MapPhase::kChoosing);
  // Standing still, nothing changes and nothing is marked for drawing.
  f.Game().ClearDirty();
  f.Game().Update(1, 0, 0);
  for (const DirtySpan& s : f.Game().DirtyTable()) ASSERT_GE(s.min, s.max);
}

TEST(MapScreen, TheLastControlUnderThePointerWithAScriptIsHovered) {
  struct Case {
    GameDateTime when;
    int x, y;
    const char* hovered;  // nullptr: none
  };
  const Case cases[] = {
      {{2007, 6, 11, 12, 0}, 40, 100, "港"},
      {{2007, 6, 11, 12, 0}, 50, 80, nullptr},    // 空地 lies over 港 and offers nothing
      {{2007, 6, 11, 12, 0}, 90, 60, "倉庫"},
      {{2007, 6, 11, 12, 0}, 110, 70, "交番"},   // the later of two overlapping places
      {{2007, 6, 11, 12, 0}, 80, 10, nullptr},   // the message window
      {{2007, 6, 11, 12, 0}, 72, 100, nullptr},  // right edges are outside
      {{2007, 6, 11, 19, 0}, 110, 70, nullptr},  // at night 交番 is shut, and it still covers 倉庫
      {{2007, 6, 11, 19, 0}, 90, 60, "倉庫"},
  };
  for (const Case& c : cases) {
    MapFixture f;
    f.Start(c.when);
    ASSERT_TRUE(f.UntilChoosing());
    f.Point(c.x, c.y);
    f.Frames(1);
    EXPECT_EQ(f.Map()->Hovered(), c.hovered ? PlaceIndex(*f.Map(), c.hovered) : -1) << c.x << "," << c.y;
  }
}

TEST(MapScreen, AChosenPlaceTypesItsMessageThenCallsItsScriptAndTheMapReturnsLater) {
  MapFixture f;
  f.Start({2007, 6, 11, 17, 45});
  ASSERT_TRUE(f.UntilChoosing());
  CMapScreen* map = f.Map();
  const int rings = f.Game().Saves().ring.Count();
  f.Choose("港");
  EXPECT_EQ(map->Phase(), MapPhase::kAfterMove);
  EXPECT_EQ(map->Message(), Sj("潮の匂い"));
  // One byte a frame; a double-byte character shows whole from its first byte.
  f.Frames(3);
  EXPECT_EQ(map->ShownCount(), 3);
  EXPECT_EQ(MapMessageLines(map->Message(), map->ShownCount()), std::vector<std::string>{Sj("潮の")});
  f.Frames(20);
  EXPECT_EQ(map->ShownCount(), 8) << "the count stops at the length";
  f.Click(0, 60);  // closes it
  EXPECT_TRUE(map->Message().empty());
  f.Frames(1);
  EXPECT_EQ(map->Phase(), MapPhase::kFadeOut);
  EXPECT_EQ(f.Game().Sound().LoopingFiles().count(1), 0u) << "the BGM fades with the map";
  f.Frames(FadeFrames + 1);  // full, then the event
  // The script ran as a call and returned to a new map, half an hour on, in the night layout.
  EXPECT_EQ(f.Game().GetInt("harbour"), 1);
  EXPECT_TRUE(f.Game().IsEventSeen(kSet, 0));
  EXPECT_EQ(f.Game().Saves().ring.Count(), rings + 1);
  EXPECT_EQ(f.Game().GameDate(), (GameDateTime{2007, 6, 11, 18, 15}));
  ASSERT_EQ(f.Game().Mode(), MODE_MAP);
  ASSERT_NE(f.Map(), nullptr);
  EXPECT_EQ(std::string(f.Map()->Layout().GetFileName()), "map\\night.scn");
  EXPECT_TRUE(f.Map()->Places()[static_cast<std::size_t>(PlaceIndex(*f.Map(), "交番"))].script.empty());
  ASSERT_EQ(f.Game().CallStack().size(), 1u);  // main.adv waits below the map
  EXPECT_FALSE(f.Game().CallStack().back().IsMap());
}

TEST(MapScreen, AMessageIsCompletedThenClosedByClicksSpaceAndEnterButNotByAHeldKey) {
  MapFixture f;
  f.Start({2007, 6, 11, 12, 0});
  ASSERT_TRUE(f.UntilChoosing());
  f.Choose("港");
  CMapScreen* map = f.Map();
  f.Frames(1);
  f.Key(host::vk::kReturn, host::kKeyWasDown);  // auto-repeat of a held key
  EXPECT_EQ(map->ShownCount(), 1);
  f.Key(host::vk::kReturn);
  EXPECT_EQ(map->ShownCount(), 8);
  f.Key('A');
  EXPECT_FALSE(map->Message().empty());
  f.Key(host::vk::kSpace);
  EXPECT_TRUE(map->Message().empty());

  // A place without an after-move message fades out at the next update.
  MapFixture g;
  g.Start({2007, 6, 11, 12, 0});
  ASSERT_TRUE(g.UntilChoosing());
  g.Choose("交番");
  EXPECT_EQ(g.Map()->Phase(), MapPhase::kAfterMove);
  g.Frames(1);
  EXPECT_EQ(g.Map()->Phase(), MapPhase::kFadeOut);
}

TEST(MapScreen, TheBackActionTakesBackAChosenPlaceOnly) {
  for (const bool rightButton : {false, true}) {
    MapFixture f;
    f.Start({2007, 6, 11, 12, 0});
    ASSERT_TRUE(f.UntilChoosing());
    f.Key(host::vk::kEscape);  // nothing to take back: the back action opens the system menu
    EXPECT_EQ(f.Map()->Phase(), MapPhase::kChoosing);
    EXPECT_EQ(f.Game().OpenScreen(), SCREEN_MENU);
    f.Key(host::vk::kEscape);  // and closes it
    EXPECT_EQ(f.Game().OpenScreen(), SCREEN_NONE);
    f.Choose("倉庫");
    CMapScreen* map = f.Map();
    if (rightButton) f.frame->OnRButtonDown(0, 0, 60);
    else f.Key(host::vk::kEscape);
    EXPECT_TRUE(map->Message().empty());
    EXPECT_EQ(map->Phase(), MapPhase::kChoosing);
    EXPECT_EQ(map->Hovered(), PlaceIndex(*map, "倉庫"));
    f.Frames(FadeFrames + 5);
    EXPECT_EQ(f.Map(), map) << "nothing ran";
    EXPECT_EQ(f.Game().GetInt("store"), 0);
  }
}

TEST(MapScreen, OnceOnlyRowsGoAfterTheirVisitAndUnlimitedOnesStay) {
  MapFixture f;
  f.Start({2007, 6, 11, 8, 0});
  for (const char* place : {"倉庫", "港", "港"}) {
    ASSERT_TRUE(f.UntilChoosing()) << place;
    f.Choose(place);
    CloseMessageAndFade(f);
  }
  ASSERT_TRUE(f.UntilChoosing());
  EXPECT_EQ(f.Game().GetInt("store"), 1);
  EXPECT_EQ(f.Game().GetInt("harbour"), 2);
  EXPECT_TRUE(f.Map()->Places()[static_cast<std::size_t>(PlaceIndex(*f.Map(), "倉庫"))].script.empty());
  EXPECT_EQ(f.Game().GameDate(), (GameDateTime{2007, 6, 11, 9, 30}));
}

TEST(MapScreen, ReturnsMoveTheClockAcrossMidnightAndTheYearsEnd) {
  struct Case {
    const char* step;
    GameDateTime from, to;
  };
  const Case cases[] = {
      {"時間経過,0:20\r\n", {2007, 6, 11, 23, 50}, {2007, 6, 12, 0, 10}},
      {"時間経過,0:30\r\n", {2007, 12, 31, 23, 45}, {2008, 1, 1, 0, 15}},
      {"時間経過,2147483647:59\r\n", {2007, 6, 11, 0, 0}, {2007, 6, 11, 0, 0}},  // saturated: no overflow
  };
  for (const Case& c : cases) {
    MapFixture f(c.step);
    f.Start(c.from);
    ASSERT_TRUE(f.UntilChoosing());
    f.Choose("港");
    CloseMessageAndFade(f);
    ASSERT_EQ(f.Game().Mode(), MODE_MAP) << c.step;
    if (c.to == c.from) EXPECT_NE(f.Game().GameDate(), c.from) << "moved on by INT_MAX minutes";
    else EXPECT_EQ(f.Game().GameDate(), c.to) << c.step;
  }
}

TEST(MapScreen, WithGotoTheChosenScriptReplacesTheGameAndTheMapDoesNotReturn) {
  MapFixture f;
  f.Script("harbour.adv", "<EXP EXP=\"harbour = 1\"><KEYWAIT>\r\n");
  f.Start({2007, 6, 11, 12, 0}, "MAP=0 GOTO=ON");
  ASSERT_TRUE(f.UntilChoosing());
  EXPECT_TRUE(f.Game().CallStack().empty());
  f.Choose("港");
  CloseMessageAndFade(f);
  EXPECT_EQ(f.Game().GetInt("harbour"), 1);
  EXPECT_EQ(f.Game().Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(f.Game().ScriptName(), "scenario\\harbour.adv");
  EXPECT_TRUE(f.Game().CallStack().empty()) << "nothing to return to";
}

TEST(MapScreen, ExitTypeMapInAPlacesScriptLeavesTheMapForItsCaller) {
  MapFixture f;
  f.Script("harbour.adv", "<EXP EXP=\"harbour = 1\"><EXIT TYPE=MAP><EXP EXP=\"harbour = 2\">\r\n");
  f.Start({2007, 6, 11, 12, 0});
  ASSERT_TRUE(f.UntilChoosing());
  f.Choose("港");
  CloseMessageAndFade(f);
  EXPECT_EQ(f.Game().GetInt("harbour"), 1);
  EXPECT_EQ(f.Game().GetInt("back"), 1);
  EXPECT_EQ(f.Map(), nullptr);
  EXPECT_TRUE(f.Game().CallStack().empty());
  EXPECT_EQ(f.Game().GameDate(), (GameDateTime{2007, 6, 11, 12, 0})) << "no return to the map, no time passed";
}

TEST(MapScreen, ActionPointsAreSpentOnLeavingAndTheLastOneGivesTheMapBack) {
  MapFixture f("AP,あり\r\n");
  f.Game().SetInt("AP", 3);
  f.Start({2007, 6, 11, 12, 0});
  for (int left = 3; left > 0; --left) {
    ASSERT_TRUE(f.UntilChoosing()) << left;
    EXPECT_EQ(f.Game().GetInt("AP"), left);
    f.Choose("港");
    CloseMessageAndFade(f);
  }
  EXPECT_EQ(f.Game().GetInt("AP"), 0);
  EXPECT_EQ(f.Game().GetInt("harbour"), 3);
  EXPECT_EQ(f.Map(), nullptr);
  EXPECT_EQ(f.Game().GetInt("back"), 1);
}

TEST(MapScreen, TheActionPointMarksStopAtTheLastControlHoweverManyPointsThereAre) {
  for (const int ap : {0, 2, INT_MAX}) {
    MapFixture f("AP,あり\r\n");
    f.Game().SetInt("AP", 1);  // the map is entered only with a point left
    f.Start({2007, 6, 11, 12, 0});
    ASSERT_TRUE(f.UntilChoosing());
    f.Game().SetInt("AP", ap);
    f.Picture();
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(f.At(93 + i * 8, 40) == 0xFFC000u, i <= ap) << "AP " << ap << ", mark " << i;
  }
}

TEST(MapScreen, AScriptThatCannotBeOpenedLeavesItsRowAndFadesBackToChoosing) {
  MapFixture f("", "場所,スクリプト,回数\r\n港,missing.adv,1\r\n");
  test::BoxWatcher boxes(f.fake, f.Game());
  f.Start({2007, 6, 11, 12, 0});
  ASSERT_TRUE(f.UntilChoosing());
  CMapScreen* map = f.Map();
  const int rings = f.Game().Saves().ring.Count();
  f.Choose("港");
  f.Frames(FadeFrames + 3);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sj("scenario\\missing.adv スクリプトファイルが開けません"));
  EXPECT_EQ(f.Map(), map);
  EXPECT_EQ(map->Phase(), MapPhase::kFadeIn);
  EXPECT_FALSE(f.Game().IsEventSeen(kSet, 0));
  EXPECT_EQ(f.Game().Saves().ring.Count(), rings);
  EXPECT_EQ(f.Game().Sound().LoopingFiles().at(1), "scenario\\bgm.ogg");
  ASSERT_EQ(f.Game().CallStack().size(), 1u);  // the caller's frame, and no map frame for a call
  EXPECT_FALSE(f.Game().CallStack().back().IsMap());
  ASSERT_TRUE(f.UntilChoosing());
}

TEST(MapScreen, APlacelessEventRunsAtOnceWithoutTheMapAndOneThatFailsIsPassedOver) {
  MapFixture f("", "場所,スクリプト,回数,開始時間,終了時間\r\n,call.adv,1,11:00,13:00\r\n港,harbour.adv,無制限,,\r\n");
  f.Script("call.adv", "<EXP EXP=\"called = called + 1\">\r\n");
  f.Start({2007, 6, 11, 12, 0});
  CMapScreen* map = f.Map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Phase(), MapPhase::kFinished);
  EXPECT_EQ(f.Game().Sound().LoopingFiles().count(1), 0u);
  EXPECT_TRUE(f.Game().IsEventSeen(kSet, 0));
  for (const std::uint32_t px : f.Picture()) ASSERT_EQ(px, 0u) << "nothing is drawn";
  f.Frames(1);  // the task ends, the call runs and the map comes back half an hour on
  EXPECT_EQ(f.Game().GetInt("called"), 1);
  ASSERT_NE(f.Map(), nullptr);
  EXPECT_EQ(f.Map()->Phase(), MapPhase::kFadeIn);
  EXPECT_EQ(f.Game().GameDate(), (GameDateTime{2007, 6, 11, 12, 30}));

  MapFixture g("", "場所,スクリプト\r\n,gone.adv\r\n港,harbour.adv\r\n");
  test::BoxWatcher boxes(g.fake, g.Game());
  g.Start({2007, 6, 11, 12, 0});
  ASSERT_NE(g.Map(), nullptr);
  EXPECT_EQ(g.Map()->Phase(), MapPhase::kFadeIn);
  EXPECT_FALSE(g.Game().IsEventSeen(kSet, 0));
  EXPECT_EQ(g.Map()->Places()[static_cast<std::size_t>(PlaceIndex(*g.Map(), "港"))].script, "harbour.adv");
}

TEST(MapScreen, AMissingScheduleOrLayoutIsReportedAndOffersNothing) {
  MapFixture f;
  test::BoxWatcher boxes(f.fake, f.Game());
  f.Script("main.adv", "<MAP SRC=nothing.csv MAP=0>\r\n");
  f.Game().SetGameDate({2007, 6, 11, 12, 0});
  ASSERT_TRUE(f.Game().OpenScript("scenario\\main.adv", true));
  f.Frames(1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sj("scenario\\nothing.csv ファイルが開けません"));
  ASSERT_TRUE(f.UntilChoosing());
  f.Point(40, 100);
  f.Frames(1);
  EXPECT_EQ(f.Map()->Hovered(), -1);

  // Map 7 has no layouts: an empty name, reported by the layout loader.
  MapFixture g;
  test::BoxWatcher layoutBoxes(g.fake, g.Game());
  g.Start({2007, 6, 11, 12, 0}, "MAP=7 BGM=bgm.ogg");
  ASSERT_GE(layoutBoxes.shown.size(), 1u);
  EXPECT_EQ(layoutBoxes.shown[0].text, Sj(" ファイルが開けません"));
  EXPECT_EQ(g.Map()->Layout().ControlCount(), 0);
}

TEST(MapScreen, TheBaseFolderIsGivenBackAfterTheLayoutPeopleAndEvent) {
  MapFixture f;
  SetBaseFolder("elsewhere\\x.adv");
  f.Start({2007, 6, 11, 12, 0});
  ASSERT_NE(f.Map(), nullptr);
  EXPECT_EQ(GetBaseFolder(), "elsewhere\\");
  ASSERT_TRUE(f.UntilChoosing());
  f.Choose("港");
  f.Click(0, 60);
  f.Click(0, 60);
  f.Frames(1);
  while (f.Map() && f.Map()->Phase() == MapPhase::kFadeOut) f.Frames(1);
  EXPECT_EQ(f.Game().GetInt("harbour"), 1);
  EXPECT_EQ(GetBaseFolder(), "elsewhere\\");
  SetBaseFolder(GetRootFolder());
}

TEST(MapScreen, QuickButtonsAndKeysSaveOnTheMapAndLoadBackOntoItUnadvanced) {
  for (const bool keys : {false, true}) {
    MapFixture f;
    f.Start({2007, 6, 11, 12, 0});
    ASSERT_TRUE(f.UntilChoosing());
    if (keys) f.Key('S');
    else f.Click(140, 104);  // クイックセーブ
    f.AnswerYes();
    ASSERT_TRUE(f.Game().QuickSaveExists());
    f.Choose("港");
    CloseMessageAndFade(f);
    ASSERT_TRUE(f.UntilChoosing());
    EXPECT_EQ(f.Game().GameDate().minute, 30);
    // The load comes from the old map's own button: that map is retired, not destroyed in its call.
    const CMapScreen* old = f.Map();
    if (keys) f.Key('L');
    else f.Click(140, 114);  // クイックロード
    f.AnswerYes();
    ASSERT_NE(f.Map(), nullptr);
    EXPECT_NE(f.Map(), old);
    EXPECT_EQ(f.Game().Mode(), MODE_MAP);
    EXPECT_EQ(f.Game().GameDate(), (GameDateTime{2007, 6, 11, 12, 0}));
    EXPECT_EQ(f.Game().GetInt("harbour"), 0);
    ASSERT_TRUE(f.UntilChoosing());
  }
}

TEST(MapScreen, MessageLinesBreakAtSlashesAndNeverSplitOrEatACharacter) {
  const std::string kana = Sj("潮");  // two bytes
  const std::string lead(1, kana[0]);
  struct Case {
    std::string text;
    int count;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ab/cd", -1, {"ab", "cd"}},
      {"ab/", -1, {"ab"}},
      {"a//b", -1, {"a", "", "b"}},
      {"ab/cd", 4, {"ab", "c"}},
      {"ab/cd", 99, {"ab", "cd"}},
      {kana + kana, 3, {kana + kana}},  // the character under the count shows whole
      {"a" + lead, -1, {"a"}},           // a lead byte at the end: dropped, nothing read past it
      {"a" + lead + "/b", -1, {"a", "b"}},  // before '/': dropped, the break kept
      {"", -1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapMessageLines(c.text, c.count), c.lines) << c.text << " " << c.count;
}

TEST(MapScreen, TheLayoutOfTheHourComesFromTheThresholdsAndTheMapNumber) {
  SettingsState s;
  s.timeSlots = {360, 1080};
  s.mapLayouts = {"0a", "0b", "1a", "1b"};
  struct Case {
    int map, hour, minute;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, 0, "0a"},   {0, 17, 59, "0a"}, {0, 18, 0, "0b"}, {1, 5, 0, "1a"},  {1, 23, 59, "1b"},
      {1, -1, 0, "1b"},  // a negative time lies past every threshold
      {1, INT_MAX, 59, "1b"}, {2, 12, 0, ""}, {-1, 12, 0, ""}, {INT_MAX, 12, 0, ""}, {INT_MIN, 18, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapLayoutName(s, {2007, 6, 11, c.hour, c.minute}, c.map), c.name) << c.map << " " << c.hour;
  EXPECT_EQ(MapLayoutName(SettingsState{}, {}, 0), "");
}

TEST(MapScreen, TheDateDigitsShowEachFieldInTheCellOfItsValue) {
  MapFixture f;
  const char* names[] = {"年4", "年3", "年2", "年1", "月", "月2", "月1", "日", "日2",
                         "日1", "曜日", "時", "時2", "時1", "分", "分2", "分1"};
  std::string layout;
  for (int i = 0; i < 17; ++i)
    layout += "CONTROL\r\nNAME " + Sj(names[i]) + "\r\nPOS " + std::to_string(i * 6) + " 0 " + std::to_string(i * 6 + 4) +
              " 6\r\nIMAGE digits.png\r\nSRC 0 0\r\nCONTROL END\r\n";
  f.folder.Write("map/digits.scn", layout);
  CSceneLayout digits(&f.Game(), "map\\digits.scn");
  struct Case {
    GameDateTime date;
    std::vector<int> cells;  // per control; -1: nothing drawn (a cell beyond the ten, or a value below 0)
  };
  const Case cases[] = {
      {{2007, 6, 11, 17, 5}, {2, 0, 0, 7, 5, 0, 6, -1, 1, 1, 1, -1, 1, 7, 5, 0, 5}},  // a Monday
      {{-7, 0, 0, -1, 30}, {0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, 3, 0}},
  };
  for (const Case& c : cases) {
    f.Game().SetGameDate(c.date);
    f.Game().MarkAllDirty();
    f.Game().EraseDirty();
    f.Game().DrawDateDigits(digits, 1.0f);
    for (int i = 0; i < 17; ++i) {
      const std::uint32_t g = c.cells[static_cast<std::size_t>(i)] < 0 ? 0 : 20u + 20u * static_cast<std::uint32_t>(c.cells[static_cast<std::size_t>(i)]);
      EXPECT_EQ(f.At(i * 6 + 1, 2), g << 16 | g << 8 | g) << names[i] << " of " << c.date.year;
    }
  }
}

// Four moments side by side: mid-fade, the harbour hovered (its glow, the lit place, the
// person, the name plate and its two-line message), the after-move message with the click-wait
// icon, and the action points with the date digits at 17:05.
TEST(MapScreen, TheDrawnMapMatchesItsGolden) {
  MapFixture f("AP,あり\r\n");
  f.Game().SetInt("AP", 2);
  f.Point(40, 100);
  f.Start({2007, 6, 11, 17, 5});
  std::vector<std::uint32_t> strip(160 * 4 * 120);
  auto put = [&](int k) {
    const std::vector<std::uint32_t> px = f.Picture();
    for (int y = 0; y < 120; ++y) std::copy_n(px.begin() + y * 160, 160, strip.begin() + (y * 4 + k) * 160);
  };
  f.Frames(2);
  put(0);
  ASSERT_TRUE(f.UntilChoosing());
  f.Frames(1);
  ASSERT_EQ(f.Map()->Hovered(), PlaceIndex(*f.Map(), "港"));
  put(1);
  f.Click(40, 100);
  f.Key(host::vk::kReturn);
  put(2);
  f.Point(150, 60);
  f.Key(host::vk::kEscape);
  f.Frames(1);
  put(3);
  test::ExpectGoldenPng("map", "map_moments", strip, 640, 120);
}

// After every tick of a walk the picture drawn through the dirty spans alone equals a full
// redraw: hovering from place to place and off, a quick button lit, a message typed with its
// icon, the fades, and the map again after the event.
TEST(MapScreen, TheDirtySpansAloneRebuildThePictureThroughAWalk) {
  MapFixture f("AP,あり\r\n");
  f.Game().SetInt("AP", 3);
  f.Start({2007, 6, 11, 17, 40});
  struct Step {
    int tick;
    std::function<void()> act;
  };
  const std::vector<Step> walk = {
      {8, [&] { f.Point(40, 100); }},  {11, [&] { f.Point(90, 60); }},  {13, [&] { f.Point(110, 70); }},
      {15, [&] { f.Point(50, 80); }},  {17, [&] { f.Point(140, 104); }}, {19, [&] { f.Point(150, 50); }},
      {21, [&] { f.Point(40, 100); }}, {23, [&] { f.Click(40, 100); }},  {36, [&] { f.Key(host::vk::kEscape); }},
      {38, [&] { f.Point(90, 60); }},  {40, [&] { f.Click(90, 60); }},   {43, [&] { f.Key(host::vk::kSpace); }},
      {50, [&] { f.Key(host::vk::kSpace); }}, {70, [&] { f.Point(40, 100); }},
  };
  std::size_t next = 0;
  int stale = 0;
  for (int tick = 0; tick < 90; ++tick) {
    while (next < walk.size() && walk[next].tick == tick) walk[next++].act();
    f.Frames(1);
    const std::vector<std::uint32_t> presented(f.Game().Pixels(), f.Game().Pixels() + 160 * 120);
    if (f.Picture() != presented && stale++ == 0) ADD_FAILURE() << "tick " << tick << " left stale pixels";
    f.Game().ClearDirty();
  }
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(f.Game().GetInt("store"), 1) << "the walk reached the warehouse";
}

}  // namespace
