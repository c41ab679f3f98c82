// The logos, the title and its extras on a 160 x 120 game over the fake machine, driven through
// the window's own handlers: two logos, a main and an extras title layout, an album, a flashback
// list and a music room of small layouts, plain pictures that tell their parts apart, and list
// tables a test may replace. Helpers count frames exactly, point, click and press keys.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/main_frame.h"
#include "golden_image.h"
#include "map_fixture.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "screens/album_screen.h"
#include "screens/flashback_screen.h"
#include "screens/logo_screen.h"
#include "screens/music_room_screen.h"
#include "screens/title_screen.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace test {

inline std::string Control(const std::string& name, int l, int t, int r, int b, const std::string& image = "",
                           int sx = -1, int sy = -1) {
  std::string s = "CONTROL\r\nNAME \"" + name + "\"\r\nPOS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (!image.empty()) s += "IMAGE " + image + "\r\nSRC " + std::to_string(sx < 0 ? l : sx) + " " + std::to_string(sy < 0 ? t : sy) + "\r\n";
  return s + "CONTROL END\r\n";
}

// A colour that changes with the place, so that a drawn part tells where it came from.
inline std::string Shaded(int w, int h, std::uint32_t base) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] = base + static_cast<std::uint32_t>((x / 8 + y / 8) % 4) * 0x000C0C0Cu;
  return WriteRgbaPng(w, h, px);
}
// The slots of the album and flashback lists: four of 30 x 20, two by two.
inline Rect SlotRect(int i) { return {20 + (i % 2) * 40, 20 + (i / 2) * 30, 50 + (i % 2) * 40, 40 + (i / 2) * 30}; }

// A list page: its slots, back, previous and next, two page buttons, two categories, the
// category heading, the completion digits, and (for the album) the variant digits.
inline std::string ListLayout(bool variants) {
  std::string s = "BG bg.png\r\nSIZE 160 120\r\n";
  for (int i = 0; i < 4; ++i) {
    const Rect r = SlotRect(i);
    s += Control("サムネイル" + std::to_string(i), r.left, r.top, r.right, r.bottom);
    if (variants)
      s += Control("差分達成" + std::to_string(i), r.right + 1, r.top, r.right + 5, r.top + 6, "digits.png", 0, 0) +
           Control("差分枚数" + std::to_string(i), r.right + 1, r.top + 8, r.right + 5, r.top + 14, "digits.png", 0, 0);
  }
  return s + Control("戻る", 120, 100, 150, 112, "lit.png") + Control("前", 10, 100, 30, 112, "lit.png") +
         Control("次", 34, 100, 54, 112, "lit.png") + Control("ページ0", 60, 100, 70, 112, "lit.png") +
         Control("ページ1", 72, 100, 82, 112, "lit.png") + Control("カテゴリ0", 110, 10, 150, 22, "lit.png") +
         Control("カテゴリ1", 110, 24, 150, 36, "lit.png") + Control("カテゴリ画像0", 110, 40, 150, 50, "lit.png") +
         Control("達成率3", 110, 80, 114, 86, "digits.png", 0, 0) + Control("達成率2", 115, 80, 119, 86, "digits.png", 0, 0) +
         Control("達成率1", 120, 80, 124, 86, "digits.png", 0, 0);
}

// Where the title's items lie: the main layout's and the extras layout's.
inline Rect TitleItemRect(int column, int row) { return {10 + column * 70, 10 + row * 20, 70 + column * 70, 24 + row * 20}; }

struct ExtrasTables {
  std::string album =
      "カテゴリ,サムネイル,画像,差分,差分,壁紙\r\n"
      "0,pics\\t0.png,pics\\a0.png,pics\\a1.png,pics\\a2.png,\r\n"
      "0,pics\\t1.png,pics\\b.png,,,wp = wp + 1\r\n"
      "0,pics\\t2.png,pics\\wide.png,,,\r\n"
      "1,pics\\t3.png,pics\\c0.png,pics\\c1.png,,wp = 100\r\n";
  std::string flashback =
      "カテゴリ,サムネイル,シナリオ\r\n0,pics\\t0.png,scenario\\one.adv\r\n0,pics\\t1.png,scenario\\two.adv\r\n"
      "0,pics\\t2.png,scenario\\missing.adv\r\n";
  std::string music =
      "ファイル,タイトル,画像,サムネイル\r\nbgm\\a.wav,Ａ,pics\\a0.png,\r\nbgm\\b.wav,Ｂ,,pics\\t1.png\r\nbgm\\c.wav,Ｃ,,\r\n";
  // The music room's list control: 8 lines of the 12-pixel font by default.
  Rect musicList{10, 10, 90, 106};
};

class ExtrasFixture {
 public:
  explicit ExtrasFixture(const std::string& extraSettings = "", const ExtrasTables& tables = {}, int width = 160,
                         int height = 120) : width_(width), height_(height) {
    const std::string settings = "項目,パラメータ\r\n画面解像度," + std::to_string(width) + "," + std::to_string(height) +
                                 "\r\nフォントサイズ,12\r\nフェード時間,4\r\nアルバム差分判定,あり\r\n" + extraSettings;
    std::string title = "BG title.png\r\nSIZE 160 120\r\n", extras = "BG omake.png\r\nSIZE 160 120\r\n";
    const char* mainItems[] = {"スタート", "コンティニュー", "コンフィグ", "おまけ", "終了"};
    const char* mainRight[] = {"スタート2", "Web", "Web1", "Web3", "Web4"};
    for (int i = 0; i < 5; ++i) {
      const Rect l = TitleItemRect(0, i), r = TitleItemRect(1, i);
      title += Control(mainItems[i], l.left, l.top, l.right, l.bottom, "lit.png");
      title += Control(mainRight[i], r.left, r.top, r.right, r.bottom, "lit.png");
    }
    const char* extraItems[] = {"アルバム", "フラッシュバック", "ミュージック", "戻る", "Web2"};
    for (int i = 0; i < 5; ++i) {
      const Rect l = TitleItemRect(0, i);
      extras += Control(extraItems[i], l.left, l.top, l.right, l.bottom, "lit.png");
    }
    const Rect m = tables.musicList;
    const std::string music = "BG bg.png\r\nSIZE 160 120\r\n" + Control("ファイル", m.left, m.top, m.right, m.bottom) +
                              Control("画像", 100, 10, 150, 40) + Control("再生", 100, 50, 124, 60, "lit.png") +
                              Control("停止", 126, 50, 150, 60, "lit.png") + Control("前の曲", 100, 64, 124, 74, "lit.png") +
                              Control("次の曲", 126, 64, 150, 74, "lit.png") + Control("戻る", 120, 100, 150, 112, "lit.png") +
                              Control("達成率3", 110, 80, 114, 86, "digits.png", 0, 0) +
                              Control("達成率2", 115, 80, 119, 86, "digits.png", 0, 0) +
                              Control("達成率1", 120, 80, 124, 86, "digits.png", 0, 0);
    std::vector<ArcEntry> system = {{"setting.csv", Bytes(Sj(settings))},
                                    {"logo\\bg.scn", Bytes(Sj("BG black.png\r\nSIZE 160 120\r\n" +
                                                              Control("ロゴ0", 0, 0, 160, 120, "logo0.png", 0, 0) +
                                                              Control("ロゴ1", 40, 30, 120, 90, "logo1.png", 0, 0)))},
                                    {"logo\\black.png", Bytes(SolidPng(160, 120, 0xFF000000u))},
                                    {"logo\\logo0.png", Bytes(SolidPng(160, 120, 0xFFE08040u))},
                                    {"logo\\logo1.png", Bytes(SolidPng(80, 60, 0xFF40A0E0u))},
                                    {"title\\bg.scn", Bytes(Sj(title))},
                                    {"title\\omake.scn", Bytes(Sj(extras))},
                                    {"title\\title.png", Bytes(Shaded(160, 120, 0xFF203050u))},
                                    {"title\\omake.png", Bytes(Shaded(160, 120, 0xFF304020u))},
                                    {"title\\lit.png", Bytes(Shaded(160, 120, 0xFFC09020u))},
                                    {"album\\bg.scn", Bytes(Sj(ListLayout(true)))},
                                    {"album\\image.scn", Bytes(Sj("BG overlay.png\r\nSIZE 160 120\r\n" +
                                                                  Control("前", 10, 100, 30, 112, "lit.png") +
                                                                  Control("次", 34, 100, 54, 112, "lit.png") +
                                                                  Control("戻る", 120, 100, 150, 112, "lit.png")))},
                                    {"album\\list.csv", Bytes(Sj(tables.album))},
                                    {"flashback\\bg.scn", Bytes(Sj(ListLayout(false)))},
                                    {"flashback\\list.csv", Bytes(Sj(tables.flashback))},
                                    {"music\\bg.scn", Bytes(Sj(music))},
                                    {"music\\list.csv", Bytes(Sj(tables.music))}};
    for (const char* dir : {"album", "flashback", "music"}) {
      const std::string d = std::string(dir) + "\\";
      system.push_back({d + "bg.png", Bytes(Shaded(160, 120, 0xFF182838u))});
      system.push_back({d + "lit.png", Bytes(Shaded(160, 120, 0xFFB07030u))});
      system.push_back({d + "digits.png", Bytes(DigitsPng())});
      system.push_back({d + "cursor.png", Bytes(SolidPng(30, 20, 0x80FFFF00u))});
    }
    system.push_back({"album\\overlay.png", Bytes(SolidPng(160, 120, 0x00000000u))});
    for (const char* w : {"window", "menu", "message", "date", "click"}) system.push_back({std::string("window\\") + w + ".scn", {}});
    folder.Write("system", BuildArchive(system));
    folder.Write("pics/t0.png", SolidPng(30, 20, 0xFFFF0000u));
    folder.Write("pics/t1.png", SolidPng(30, 20, 0xFF00FF00u));
    folder.Write("pics/t2.png", SolidPng(30, 20, 0xFF0000FFu));
    folder.Write("pics/t3.png", SolidPng(30, 20, 0xFFFFFF00u));
    folder.Write("pics/a0.png", SolidPng(width, height, 0xFF800000u));
    folder.Write("pics/a1.png", SolidPng(width, height, 0xFF008000u));
    folder.Write("pics/a2.png", SolidPng(width, height, 0xFF000080u));
    folder.Write("pics/b.png", SolidPng(width, height, 0xFF808000u));
    folder.Write("pics/c0.png", SolidPng(width, height, 0xFF008080u));
    folder.Write("pics/c1.png", SolidPng(width, height, 0xFF800080u));
    folder.Write("pics/wide.png", Shaded(width * 5 / 4, height * 2 / 3, 0xFF404040u));
    Script("main.adv", "<EXP EXP=\"played = played + 1\">本編<KEYWAIT>\r\n<EXIT TYPE=GAME>\r\n");
    Script("one.adv", "<EXP EXP=\"one = 1\">一<KEYWAIT>\r\n");
    Script("two.adv", "<EXP EXP=\"two = 1\">二<KEYWAIT>\r\n");
    frame = std::make_unique<CMainFrame>(fake.host);
    EXPECT_TRUE(Game().LoadSettings());
    EXPECT_TRUE(fake.window.Create(width, height));
  }
  ~ExtrasFixture() {
    frame.reset();
    ScreenWidth = 800;
    ScreenHeight = 600;
    FadeFrames = 30;
  }
  ExtrasFixture(const ExtrasFixture&) = delete;
  ExtrasFixture& operator=(const ExtrasFixture&) = delete;

  CGame& Game() { return frame->Game(); }
  void Script(const std::string& name, const std::string& utf8) { folder.Write("scenario/" + name, Sj(utf8)); }
  bool Start() { return Game().Initialize(); }

  template <class T>
  T* Screen() { return dynamic_cast<T*>(Game().Task()); }

  // Whole frames of 1/60 s through the real tick, at the pointer's position.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      fake.clock.now = (frame_ * 1000 + 59) / 60;
      frame->Tick();
    }
  }
  // Frames until the condition holds; false when it does not within the limit.
  template <class Condition>
  bool Until(Condition c, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (c()) return true;
      Frames(1);
    }
    return c();
  }
  // An extra installed over the title mode as the title installs it, faded in.
  template <class T, class... Args>
  T* Open(Args... args) {
    Game().SetMode(MODE_TITLE);
    Game().SetTask(std::make_unique<T>(Game(), args...));
    Frames(FadeFrames + 2);
    return Screen<T>();
  }
  // The title, faded in, from the start; false without one.
  bool ToTitle() {
    if (!Start()) return false;
    return Until([&] {
      if (Game().Mode() == MODE_LOGO) Key(host::vk::kReturn);
      auto* t = Screen<CTitleScreen>();
      return t && t->GetPhase() == CTitleScreen::kChoosing;
    });
  }
  // Points at a spot for a frame (the hover follows the move) and clicks there.
  void Point(int x, int y) {
    fake.window.cursorX = x;
    fake.window.cursorY = y;
    frame->OnMouseMove(0, x, y);
  }
  void Click(int x, int y) {
    Point(x, y);
    frame->OnLButtonDown(host::kMouseLeft, x, y);
    frame->OnLButtonUp(0, x, y);
  }
  void ClickCentre(const Rect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void Key(int key, std::uint32_t flags = 0) { frame->OnKeyDown(key, 1, flags); }
  void RightClick() { frame->OnRButtonDown(host::kMouseRight, fake.window.cursorX, fake.window.cursorY); }
  // Chooses a title item by its place (column, row) once the title is up, and lets its fade end.
  void ChooseTitleItem(int column, int row) {
    ClickCentre(TitleItemRect(column, row));
    Frames(FadeFrames + 2);
  }
  // Opens an extra from the extras layout of the title: 0 album, 1 flashback, 2 music room.
  template <class T>
  T* OpenExtra(int row) {
    if (!ToTitle()) return nullptr;
    ChooseTitleItem(0, 3);  // おまけ
    ChooseTitleItem(0, row);
    Until([&] { return Screen<T>() != nullptr; });
    Frames(FadeFrames + 2);
    return Screen<T>();
  }
  // The picture as a full redraw at the pointer shows it.
  std::vector<std::uint32_t> Picture() {
    Game().MarkAllDirty();
    Game().Render(fake.window.cursorX, fake.window.cursorY);
    return Shown();
  }
  std::vector<std::uint32_t> Shown() { return {Game().Pixels(), Game().Pixels() + width_ * height_}; }
  std::uint32_t At(int x, int y) { return Game().Pixels()[y * width_ + x] & 0xFFFFFFu; }
  // Seen flags as the game would have stored them.
  void SetSeen(ListTable table, int row, std::int32_t flags) { Game().SetListSeenFlags(table, row, flags); }

  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CMainFrame> frame;

 private:
  int width_, height_;
  std::uint64_t frame_ = 0;
};

}  // namespace test
