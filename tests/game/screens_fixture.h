// The system screens on a 320 x 240 game over the fake machine: small layouts of every screen
// (the menu in the controls form, or in the list form; the save screen in the controls form with
// page tabs 0 and 1, the load screen in the list form; two configuration pages; a status page),
// plain pictures to tell their parts apart, a voice to hear, and a scenario that waits for a
// click in the message window. Helpers drive it as the player does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "tools/sound_writer.h"
#include "start_screens.h"

namespace test {

inline std::string Ctl(const std::string& name, int l, int t, int r, int b, const std::string& image = "", int sx = -1,
                       int sy = -1) {
  std::string s = "CONTROL\r\nNAME \"" + name + "\"\r\nPOS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  // A lit sheet of the screen's size: each control shows its own place of it.
  if (!image.empty()) s += "IMAGE " + image + "\r\nSRC " + std::to_string(sx < 0 ? l : sx) + " " + std::to_string(sy < 0 ? t : sy) + "\r\n";
  return s + "CONTROL END\r\n";
}

inline std::vector<std::uint8_t> Png(int w, int h, std::uint32_t (*pixel)(int, int)) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  const std::string s = WriteRgbaPng(w, h, px);
  return {s.begin(), s.end()};
}

// The menu's thirteen items, one control per row.
inline const char* const kMenuItems[13] = {"セーブ", "ロード", "コンフィグ", "終了", "戻る", "閉じる", "クイックロード",
                                           "クイックセーブ", "ログ", "前の選択肢", "ステータス", "オート", "スキップ"};
inline Rect MenuRow(int i) { return {100, 20 + 14 * i, 220, 33 + 14 * i}; }

inline std::string MenuControls() {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  for (int i = 0; i < 13; ++i) s += Ctl(kMenuItems[i], MenuRow(i).left, MenuRow(i).top, MenuRow(i).right, MenuRow(i).bottom, "lit.png");
  return s;
}
inline std::string MenuList() { return "BG box.png\r\nSIZE 320 240\r\n" + Ctl("選択肢", 100, 40, 220, 200); }

// Save in the controls form (five rows, tabs for pages 0 and 1), load in the list form.
inline std::string SaveScreen() {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    const int y = 20 + 30 * i;
    s += Ctl("ファイル" + n, 10, y, 170, y + 28, "lit.png");
    s += Ctl("番号" + n, 14, y + 2, 40, y + 14) + Ctl("日付" + n + ":m/d h:n", 44, y + 2, 130, y + 14);
    s += Ctl("最新ファイル" + n, 140, y + 2, 168, y + 14) + Ctl("タイトル" + n, 14, y + 15, 100, y + 27);
  }
  return s + Ctl("ページ0", 180, 5, 195, 15, "lit.png") + Ctl("ページ1", 200, 5, 215, 15, "lit.png") +
         Ctl("前", 180, 180, 210, 195, "lit.png") + Ctl("次", 215, 180, 245, 195, "lit.png") +
         Ctl("戻る", 250, 180, 290, 195, "lit.png") + Ctl("サムネイル", 200, 30, 280, 90) + Ctl("名前", 200, 95, 310, 107) +
         Ctl("テキスト", 10, 200, 310, 240);
}
inline std::string LoadScreen() {
  return "BG bg.png\r\nSIZE 320 240\r\n" + Ctl("ファイル", 10, 20, 170, 80) + Ctl("番号", 14, 0, 40, 1) +
         Ctl("タイトル", 44, 0, 100, 1) + Ctl("前", 180, 180, 210, 195, "lit.png") + Ctl("次", 215, 180, 245, 195, "lit.png") +
         Ctl("戻る", 250, 180, 290, 195, "lit.png") + Ctl("サムネイル", 200, 30, 280, 90) + Ctl("テキスト", 10, 200, 310, 240);
}

// Page 0: the screen, the text speed without "中速" and its slider, auto speed, the BGM, the read
// mark, the system voice, a switch, reset and back. Page 1: three voice classes and the SE.
inline std::string ConfigPage0() {
  return "BG bg.png\r\nSIZE 320 240\r\n" + Ctl("ウィンドウ(選択)", 0, 10, 320, 30, "lit.png") +
         Ctl("フルスクリーン", 150, 12, 200, 28, "lit.png") + Ctl("ウィンドウ", 210, 12, 260, 28, "lit.png") +
         Ctl("テキスト表示スピード(選択)", 0, 30, 320, 70, "lit.png") + Ctl("低速", 150, 32, 180, 48, "lit.png") +
         Ctl("高速", 220, 32, 250, 48, "lit.png") + Ctl("速度", 150, 52, 250, 68, "knob.png", 0, 0) +
         Ctl("オート速度(選択)", 0, 70, 320, 90, "lit.png") + Ctl("オート速度", 150, 72, 250, 88, "knob.png", 0, 0) +
         Ctl("BGM(選択)", 0, 90, 320, 110, "lit.png") + Ctl("BGM", 150, 92, 250, 108, "knob.png", 0, 0) +
         Ctl("既読表示(選択)", 0, 110, 320, 130, "lit.png") + Ctl("既読表示OFF", 150, 112, 200, 128, "lit.png") +
         Ctl("既読表示ON", 210, 112, 260, 128, "lit.png") + Ctl("システムボイス(選択)", 0, 130, 320, 150, "lit.png") +
         Ctl("システムボイス", 150, 132, 250, 148, "cells.png", 0, 0) + Ctl("スイッチ0(選択)", 0, 150, 320, 170, "lit.png") +
         Ctl("スイッチ0OFF", 150, 152, 200, 168, "lit.png") + Ctl("スイッチ0ON", 210, 152, 260, 168, "lit.png") +
         Ctl("初期化", 150, 200, 200, 215, "lit.png") + Ctl("戻る", 250, 200, 300, 215, "lit.png") +
         Ctl("ページ0", 10, 200, 40, 215, "lit.png") + Ctl("ページ1", 50, 200, 80, 215, "lit.png");
}
inline std::string ConfigPage1() {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  for (int c = 0; c < 3; ++c) {
    const std::string n = std::to_string(c);
    const int y = 10 + 20 * c;
    s += Ctl("ボイス" + n + "OFF", 150, y, 200, y + 16, "lit.png") + Ctl("ボイス" + n + "ON", 210, y, 260, y + 16, "lit.png");
  }
  // The SE knob is wider than its track: the whole control is the track.
  return s + Ctl("SE", 150, 80, 250, 96, "wide.png", 0, 0) + Ctl("ページ0", 10, 200, 40, 215, "lit.png") +
         Ctl("ページ1", 50, 200, 80, 215, "lit.png") + Ctl("戻る", 250, 200, 300, 215, "lit.png");
}
inline std::string StatusPage() {
  return "BG bg.png\r\nSIZE 320 240\r\n" + Ctl("画像:clues", 20, 20, 120, 60, "cells.png", 0, 0) +
         Ctl("画像:clues - 5", 140, 20, 240, 60, "cells.png", 0, 0) + Ctl("戻る", 250, 200, 300, 215, "lit.png");
}

inline std::uint32_t Backdrop(int x, int y) { return 0xFF102030u + static_cast<std::uint32_t>((x / 8 + y / 8) % 2) * 0x080808u; }
inline std::uint32_t LitSheet(int x, int y) { return 0xFFC08020u + static_cast<std::uint32_t>((x + y) % 3) * 0x101010u; }
inline std::uint32_t Box(int x, int y) { return x > 60 && x < 260 && y > 30 && y < 210 ? 0xC0304060u : 0x00000000u; }
inline std::uint32_t Knob(int, int y) { return 0xFFF0F0F0u - static_cast<std::uint32_t>(y) * 0x040404u; }
// Cells of 100 x 40 (stacked): 0 red, 1 green, 2 blue, 3 grey.
inline std::uint32_t Cells(int, int y) {
  static const std::uint32_t colours[4] = {0xFFD03030u, 0xFF30D030u, 0xFF3030D0u, 0xFF909090u};
  return colours[std::min(y / 40, 3)];
}
// The system voice's speakers: cells of 100 x 16, 0 red, 1 green.
inline std::uint32_t SpeakerCells(int, int y) { return y < 16 ? 0xFFD03030u : 0xFF30D030u; }

class ScreensFixture {
 public:
  // settings: more rows of setting.csv (UTF-8); menuList: the menu in its list form; extra: more
  // files of the system archive (they win over the standard ones).
  explicit ScreensFixture(const std::string& settings = "", bool menuList = false, std::vector<ArcEntry> extra = {})
      : f("画面解像度,320,240\r\nフォントサイズ,12\r\nフォント行間,16\r\nセーブファイル数,15\r\n"
          "ウィンドウ開閉時間,4\r\nダイアログ開閉時間,6\r\n"
          "システムボイス,セーブ:完了,done.wav\r\nシステムボイス,クイックセーブ:完了,done.wav\r\n"
          "システムボイス,ロード:完了,done.wav\r\nシステムボイス,クイックロード:完了,done.wav\r\n"
          "システムボイス,前の選択肢:完了,done.wav\r\n" + settings,
          Entries(menuList, std::move(extra))) {
    const std::vector<std::int16_t> tone(4410, 3000);
    f.folder.Write("done.wav", soundwriter::MakeWave16(1, 22050, tone));
    f.folder.Write("scenario/main.adv", Sj("<WINDOW NAME=探偵>\r\n一行目<KEYWAIT>\r\n二行目<KEYWAIT>\r\n"
                                           "<SELECT TEXT=甲>\r\n<END>\r\n<SELECT TEXT=乙>\r\n<END>\r\n三行目<KEYWAIT>\r\n"));
    EXPECT_TRUE(g().LoadSettings());
    EXPECT_TRUE(f.fake.window.Create(320, 240));
    EXPECT_TRUE(g().Initialize());
    test::SkipStartScreens(g());
    EXPECT_TRUE(g().OpenScript("scenario\\main.adv", true));
    RunUntil(MODE_CLICK_WAIT);
  }
  ~ScreensFixture() {
    f.game.reset();
    ScreenWidth = 800;
    ScreenHeight = 600;
    SaveSlotCount = 100;
    WindowOpenFrames = 10;
    DialogOpenFrames = 20;
  }

  CGame& g() { return *f.game; }
  host::FakeWindow& window() { return f.fake.window; }
  // Frames of the real tick, with the pointer where the fake window has it.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      f.fake.clock.now += 17;
      g().Tick(window().cursorX, window().cursorY);
    }
  }
  // Enough frames for every counter to run its course.
  void Settle() { Tick(12); }
  void RunUntil(GameMode mode) {
    for (int i = 0; i < 400 && g().Mode() != mode; ++i) Tick();
  }
  // Clicks through the waits on the way.
  void PlayUntil(GameMode mode) {
    for (int i = 0; i < 400 && g().Mode() != mode; ++i) {
      if (g().Mode() == MODE_CLICK_WAIT || g().Mode() == MODE_PAGE_WAIT) Click(100, 200);
      Tick();
    }
  }
  void Move(int x, int y) {
    window().cursorX = x;
    window().cursorY = y;
    g().OnMouseMove(0, x, y);
  }
  void Click(int x, int y) {
    Move(x, y);
    g().OnLButtonDown(host::kMouseLeft, x, y);
    g().OnLButtonUp(0, x, y);
  }
  void Click(const Rect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void ClickControl(const char* name) { Click(Layout()->GetNamedControlRect(Sj(name).c_str())); }
  void Key(int key, bool shift = false, bool repeat = false) {
    g().OnKeyDown(key, 1, (shift ? host::kKeyShift : 0) | (repeat ? host::kKeyWasDown : 0));
  }
  CSceneLayout* Layout() { return g().SystemScreenLayout(); }
  SystemScreenState& S() { return g().SystemScreens(); }
  bool VoicePlaying() { return g().IsChannelPlaying(CHANNEL_VOICE); }
  // Opens a screen through its command, as the window's buttons and the menu do, and lets it open.
  void Open(SystemScreen screen) {
    g().OpenSystemScreen(screen);
    Settle();
  }
  // Answers the open prompt: yes or no, with the keys.
  void Answer(bool yes) {
    Settle();
    Key(yes ? host::vk::kLeft : host::vk::kRight);
    Key(host::vk::kReturn);
  }

  test::GameFixture f;

  // Runs each step, then 'frames' ticks after it: after every tick the picture presented
  // through the dirty spans must equal a full redraw. Returns the ticks that left stale pixels
  // (the first is reported with its step); ticks counts them all.
  int StaleFrames(const std::vector<std::pair<const char*, std::function<void()>>>& steps, int frames, int* ticks) {
    const auto picture = [this] { return std::vector<std::uint32_t>(g().Pixels(), g().Pixels() + g().Width() * g().Height()); };
    int stale = 0;
    const auto run = [&](int n, const char* what) {
      for (int i = 0; i < n; ++i) {
        Tick();
        const std::vector<std::uint32_t> presented = picture();
        g().MarkAllDirty();
        g().Render(window().cursorX, window().cursorY);
        if (picture() != presented && stale++ == 0) ADD_FAILURE() << what << ", frame " << i << " left stale pixels";
        g().ClearDirty();
        ++*ticks;
      }
    };
    g().MarkAllDirty();
    run(1, "the start");
    for (const auto& [what, step] : steps) {
      step();
      run(frames, what);
    }
    return stale;
  }

 private:
  static std::vector<ArcEntry> Entries(bool menuList, std::vector<ArcEntry> extra) {
    auto text = [](const std::string& s) { return Bytes(Sj(s)); };
    std::vector<ArcEntry> entries = std::move(extra);
    std::vector<ArcEntry> standard = {{"window\\window.scn", text("SIZE 320 240\r\n" + Ctl("テキスト", 10, 180, 310, 235) +
                                        Ctl("セーブ", 250, 165, 270, 178) + Ctl("メニュー", 280, 165, 300, 178))},
            {"window\\menu.scn", text(menuList ? MenuList() : MenuControls())},
            {"window\\message.scn", text("BG box.png\r\n" + Ctl("テキスト", 60, 90, 260, 110) + Ctl("選択肢", 110, 120, 210, 152))},
            {"window\\select.scn", text(Ctl("選択肢", 60, 40, 260, 120))},
            {"window\\date.scn", {}},
            {"window\\click.scn", {}},
            {"window\\bg.png", Png(320, 240, Backdrop)},
            {"window\\lit.png", Png(320, 240, LitSheet)},
            {"window\\box.png", Png(320, 240, Box)},
            {"save\\save.scn", text(SaveScreen())},
            {"save\\load.scn", text(LoadScreen())},
            {"config\\bg.scn", text(ConfigPage0())},
            {"config\\bg1.scn", text(ConfigPage1())},
            {"status\\bg.scn", text(StatusPage())},
            {"save\\bg.png", Png(320, 240, Backdrop)},
            {"save\\lit.png", Png(320, 240, LitSheet)},
            {"config\\bg.png", Png(320, 240, Backdrop)},
            {"config\\lit.png", Png(320, 240, LitSheet)},
            {"config\\knob.png", Png(10, 16, Knob)},
            {"config\\cells.png", Png(100, 32, SpeakerCells)},
            {"status\\bg.png", Png(320, 240, Backdrop)},
            {"status\\lit.png", Png(320, 240, LitSheet)},
            {"status\\cells.png", Png(100, 160, Cells)},
            {"config\\wide.png", Png(120, 16, Knob)}};
    entries.insert(entries.end(), standard.begin(), standard.end());
    return entries;
  }
};

}  // namespace test
