// A small town map on a 160 x 120 screen, played through the window's own handlers on the fake
// machine: a day and a night layout, a schedule, the places' scripts, and helpers that point,
// click, press keys and count frames exactly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/main_frame.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "screens/map_screen.h"
#include "test_support.h"
#include "tools/arc_writer.h"
#include "start_screens.h"

namespace test {

// The town's controls: the places 港, 倉庫 and 交番 (交番 overlaps 倉庫 and comes later), 空地 inside
// 港 with no row of its own, the message window, the AP marks, the hour and minute digits and the
// quick buttons.
inline std::string TownLayout(const std::string& background) {
  auto control = [](const std::string& name, int l, int t, int r, int b, const std::string& image = "", int sx = 0,
                    int sy = 0) {
    std::string s = "CONTROL\r\nNAME \"" + name + "\"\r\nPOS " + std::to_string(l) + " " + std::to_string(t) + " " +
                    std::to_string(r) + " " + std::to_string(b) + "\r\n";
    if (!image.empty()) s += "IMAGE " + image + "\r\nSRC " + std::to_string(sx) + " " + std::to_string(sy) + "\r\n";
    return s + "CONTROL END\r\n";
  };
  std::string s = "BG " + background + "\r\nSIZE 160 120\r\n";
  s += control("背景:港", 4, 60, 76, 116, "glow.png");
  s += control("地名:港", 16, 98, 64, 110, "plate.png");
  s += control("メッセージ", 0, 0, 160, 34, "panel.png");
  s += control("テキスト", 4, 4, 150, 32);
  s += control("カーソル", 148, 22, 156, 30);
  for (int i = 1; i <= 3; ++i) s += control("AP" + std::to_string(i), 92 + i * 8, 38, 98 + i * 8, 44, "ap.png");
  const char* digits[] = {"時2", "時1", "分2", "分1"};
  for (int i = 0; i < 4; ++i) s += control(digits[i], 4 + i * 5 + (i >= 2 ? 2 : 0), 38, 8 + i * 5 + (i >= 2 ? 2 : 0), 44, "digits.png");
  s += control("クイックセーブ", 128, 100, 158, 108, "quick.png");
  s += control("クイックロード", 128, 110, 158, 118, "quick.png", 0, 8);
  s += control("港", 8, 64, 72, 112, "lit.png", 8, 64);
  s += control("倉庫", 80, 50, 124, 90, "lit.png", 80, 50);
  s += control("交番", 100, 60, 140, 96, "lit.png", 100, 60);
  s += control("空地", 48, 68, 68, 84);
  return Sj(s);
}

inline std::string SolidPng(int w, int h, std::uint32_t argb) {
  return WriteRgbaPng(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

// Four bands of a colour with its own shade per band, so that a drawn part tells where it came from.
inline std::string BandsPng(int w, int h, std::uint32_t base) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = base + static_cast<std::uint32_t>((x * 4 / w) * 0x20);
  return WriteRgbaPng(w, h, px);
}

// Ten digit cells of 4 x 6, cell d a grey of level 20 + 20 d.
inline std::string DigitsPng() {
  std::vector<std::uint32_t> px(40 * 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t g = 20 + 20 * static_cast<std::uint32_t>(x / 4);
      px[static_cast<std::size_t>(y) * 40 + x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  return WriteRgbaPng(40, 6, px);
}

const std::string kTownSchedule =
    "場所,開始時間,終了時間,スクリプト,優先度,回数,人物,メッセージ,移動後メッセージ\r\n"
    "港,,,harbour.adv,0,無制限,person,港/人がいる,潮の匂い\r\n"
    "倉庫,,,store.adv,0,,,倉庫,扉を開けた\r\n"
    "交番,6:00,17:59,police.adv,0,無制限,,交番,\r\n";

class MapFixture {
 public:
  explicit MapFixture(const std::string& extraSettings = "", const std::string& schedule = kTownSchedule) {
    const std::string settings =
        "項目,パラメータ\r\n画面解像度,160,120\r\nフォントサイズ,12\r\nフェード時間,4\r\n時刻,6:00,18:00\r\n"
        "マップ0,map\\day.scn,map\\night.scn\r\n時間経過,0:30\r\n" + extraSettings;
    std::vector<ArcEntry> system = {{"setting.csv", Bytes(Sj(settings))},
                                    {"window\\keywait.png", Bytes(SolidPng(8, 8, 0xFFFF00FFu))},
                                    {"window\\keywait.anm", Bytes(std::string("SIZE 8 8\r\nFRAME\r\nTIME 10\r\nSPRITE\r\n"
                                                                              "FILE keywait.png\r\nDEST 0 0\r\nSRC 0 0\r\n"
                                                                              "SIZE 8 8\r\nSPRITE END\r\nFRAME END\r\n"))}};
    for (const char* w : {"window", "menu", "message", "date", "click"})
      system.push_back({std::string("window\\") + w + ".scn", {}});
    folder.Write("system", BuildArchive(system));
    folder.Write("map/day.scn", TownLayout("day.png"));
    folder.Write("map/night.scn", TownLayout("night.png"));
    folder.Write("map/day.png", BandsPng(160, 120, 0xFF204020u));
    folder.Write("map/night.png", BandsPng(160, 120, 0xFF101040u));
    folder.Write("map/lit.png", BandsPng(160, 120, 0xFFA0A020u));
    folder.Write("map/glow.png", SolidPng(72, 56, 0xFFFF8000u));
    folder.Write("map/plate.png", SolidPng(48, 12, 0xFFE0E0E0u));
    folder.Write("map/panel.png", SolidPng(160, 34, 0xFF000060u));
    folder.Write("map/ap.png", SolidPng(6, 6, 0xFFFFC000u));
    folder.Write("map/digits.png", DigitsPng());
    folder.Write("map/quick.png", BandsPng(30, 16, 0xFF00A0A0u));
    folder.Write("map/person.png", SolidPng(10, 20, 0xFF00FF00u));
    folder.Write("map/person.anm", "SIZE 10 20\r\nFRAME\r\nTIME 10\r\nSPRITE\r\nFILE person.png\r\nDEST 0 0\r\n"
                                   "SRC 0 0\r\nSIZE 10 20\r\nSPRITE END\r\nFRAME END\r\n");
    folder.Write("scenario/town.csv", Sj(schedule));
    Script("harbour.adv", "<EXP EXP=\"harbour = harbour + 1\">\r\n");
    Script("store.adv", "<EXP EXP=\"store = store + 1\">\r\n");
    Script("police.adv", "<EXP EXP=\"police = police + 1\">\r\n");
    frame = std::make_unique<CMainFrame>(fake.host);
    EXPECT_TRUE(Game().LoadSettings());
    EXPECT_TRUE(fake.window.Create(160, 120));
    EXPECT_TRUE(Game().Initialize());
    test::SkipStartScreens(Game());
  }
  ~MapFixture() {
    frame.reset();
    ScreenWidth = 800;
    ScreenHeight = 600;
    FadeFrames = 30;
  }
  MapFixture(const MapFixture&) = delete;
  MapFixture& operator=(const MapFixture&) = delete;

  CGame& Game() { return frame->Game(); }
  void Script(const std::string& name, const std::string& utf8) { folder.Write("scenario/" + name, Sj(utf8)); }

  // Starts main.adv at a date: it enters the map (MAP SRC=town.csv and the other attributes
  // given), and notes "back" when the map gives way.
  void Start(const GameDateTime& date, const std::string& mapAttributes = "MAP=0 BGM=bgm.ogg") {
    Script("main.adv", "<MAP SRC=town.csv " + mapAttributes + ">\r\n<EXP EXP=\"back = 1\"><KEYWAIT>\r\n");
    Game().SetGameDate(date);
    ASSERT_TRUE(Game().OpenScript("scenario\\main.adv", true));
    Frames(1);
  }
  CMapScreen* Map() { return dynamic_cast<CMapScreen*>(Game().Task()); }

  // Whole frames of 1/60 s through the real tick, at the pointer's position.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      fake.clock.now = (frame_ * 1000 + 59) / 60;
      frame->Tick();
    }
  }
  // Frames until the map stands ready for a choice; false when it does not come.
  bool UntilChoosing(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (Map() && Map()->Phase() == MapPhase::kChoosing) return true;
      Frames(1);
    }
    return false;
  }
  void Point(int x, int y) {
    fake.window.cursorX = x;
    fake.window.cursorY = y;
  }
  void Click(int x, int y) { frame->OnLButtonDown(host::kMouseLeft, x, y); }
  void Key(int key, std::uint32_t flags = 0) { frame->OnKeyDown(key, 1, flags); }
  // Answers the yes/no prompt a quick button or key opened, yes, once it stands open.
  void AnswerYes() {
    Frames(WindowOpenFrames);
    Key(host::vk::kLeft);
    Key(host::vk::kReturn);
  }
  Rect PlaceRect(const char* utf8) { return Map() ? Map()->Layout().GetNamedControlRect(Sj(utf8).c_str()) : Rect{}; }
  // Points just inside a place's top-left corner (clear of the others) for a frame, so that the
  // hover follows, and clicks there.
  void Choose(const char* utf8) {
    const Rect r = PlaceRect(utf8);
    Point(r.left + 2, r.top + 2);
    Frames(1);
    Click(fake.window.cursorX, fake.window.cursorY);
  }
  // The picture as a full redraw at the pointer shows it.
  std::vector<std::uint32_t> Picture() {
    Game().MarkAllDirty();
    Game().Render(fake.window.cursorX, fake.window.cursorY);
    return {Game().Pixels(), Game().Pixels() + 160 * 120};
  }
  std::uint32_t At(int x, int y) { return Game().Pixels()[y * 160 + x] & 0xFFFFFFu; }

  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CMainFrame> frame;

 private:
  std::uint64_t frame_ = 0;
};

}  // namespace test
