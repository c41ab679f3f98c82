// The detective's puzzle screens on a 320 x 240 game over the fake machine, played through the
// window's own handlers: small layouts of the riddle, the timed choice, the item window and a
// chart of spots, plain pictures that tell their parts apart, and a scenario line per test that
// opens a screen and notes "after" once the script goes on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/main_frame.h"
#include "game/screens_fixture.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "start_screens.h"
#include "test_support.h"
#include "tools/arc_writer.h"
#include "tools/sound_writer.h"

namespace test {

inline std::string Solid(int w, int h, std::uint32_t argb) {
  return WriteRgbaPng(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}
// Horizontal cells of w x h, cell k a grey of 30 + 22 k (digits, cells of a strip).
inline std::string GreyCells(int cells, int w, int h, bool vertical) {
  const int W = vertical ? w : w * cells, H = vertical ? h * cells : h;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t g = 30 + 22 * static_cast<std::uint32_t>(vertical ? y / h : x / w);
      px[static_cast<std::size_t>(y) * W + x] = 0xFF000000u | g << 16 | (g / 2) << 8 | (255 - g);
    }
  return WriteRgbaPng(W, H, px);
}
// An item picture as TIM2 (32-bit pixels, alpha to 128): three cells of w x h stacked, a colour
// of the item's own per cell.
inline std::string ItemTim2(int item, int w, int h) {
  std::string image;
  for (int y = 0; y < 3 * h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cell = y / h;
      image.push_back(static_cast<char>(40 + item * 20));
      image.push_back(static_cast<char>(cell == 1 ? 230 : cell == 2 ? 60 : 120));
      image.push_back(static_cast<char>(cell == 2 ? 230 : 60 + x));
      image.push_back(static_cast<char>(128));
    }
  return WriteTim2(w, 3 * h, 3, 0, 0, image, "");
}

// Riddle: the grid (cells of 16 x 16), the buttons, the two answer lines (font cell 12).
inline Rect RiddleGrid() { return {16, 100, 16 + 17 * 16, 100 + 5 * 16}; }
inline const char* const kRiddleButtons[4] = {"削除", "クリア", "キャンセル", "決定"};
inline Rect RiddleButton(int b) { return {16 + b * 70, 190, 76 + b * 70, 206}; }
inline std::string RiddleLayout(bool withClear) {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  const Rect g = RiddleGrid();
  s += Ctl("文字", g.left, g.top, g.right, g.bottom);
  for (int b = 0; b < 4; ++b) {
    if (b == 1 && !withClear) continue;
    const Rect r = RiddleButton(b);
    s += Ctl(kRiddleButtons[b], r.left, r.top, r.right, r.bottom, "lit.png");
  }
  return s + Ctl("入力0", 20, 60, 300, 72) + Ctl("入力1", 20, 76, 300, 88);
}

// Timed choice: two and three choice rows, four digits, an analog clock of 4 frames of 5.
inline Rect TimerChoice(int i, int n) { return {60, 120 + i * 24 + (n == 3 ? 0 : 12), 260, 140 + i * 24 + (n == 3 ? 0 : 12)}; }
inline std::string TimerLayout() {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  for (int n = 2; n <= 3; ++n)
    for (int i = 0; i < n; ++i) {
      const Rect r = TimerChoice(i, n);
      s += Ctl("選択" + std::to_string(i) + "/" + std::to_string(n), r.left, r.top, r.right, r.bottom, "lit.png");
    }
  const char* names[4] = {"秒2", "秒1", "コンマ1", "コンマ2"};
  for (int i = 0; i < 4; ++i) s += Ctl(names[i], 200 + i * 10 + (i >= 2 ? 4 : 0), 20, 208 + i * 10 + (i >= 2 ? 4 : 0), 32, "digits.png", 0, 0);
  return s;
}
inline std::string AnalogAnm() {
  std::string s = "SIZE 320 240\r\n";
  for (int k = 0; k < 4; ++k)
    s += "FRAME\r\nTIME 5\r\nSPRITE\r\nFILE hands.png\r\nDEST 20 20\r\nSRC 0 " + std::to_string(k * 20) +
         "\r\nSIZE 20 20\r\nSPRITE END\r\nFRAME END\r\n";
  return s;
}

// Items: six places of 40 x 30 in rows of two.
inline Rect ItemPlace(int i) { return {200 + (i % 2) * 50, 40 + (i / 2) * 40, 240 + (i % 2) * 50, 70 + (i / 2) * 40}; }
inline std::string ItemLayout() {
  std::string s = "SIZE 320 240\r\n";
  for (int i = 0; i < 6; ++i) s += Ctl("選択" + std::to_string(i), ItemPlace(i).left, ItemPlace(i).top, ItemPlace(i).right, ItemPlace(i).bottom);
  return s;
}

// Spots: 3 and a later 7 overlapping it, a word, an unnamed control.
inline std::string ChartLayout() {
  return "BG chart.png\r\nSIZE 320 240\r\n" + Ctl("3", 40, 40, 140, 140) + Ctl("7", 100, 100, 200, 200) +
         Ctl("abc", 220, 20, 300, 60) + Ctl("", 220, 160, 300, 220) + Ctl("12x", 0, 200, 30, 240);
}

struct PuzzleOptions {
  bool riddleClear = true;     // the riddle layout has クリア
  bool riddlePngCursor = true;  // cursor.png (else only cursor.tm2)
};

class PuzzleFixture {
 public:
  explicit PuzzleFixture(PuzzleOptions o = {}) {
    const std::string settings =
        "項目,パラメータ\r\n画面解像度,320,240\r\nフォントサイズ,12\r\n決定SE,se.wav\r\nカーソルSE,se.wav\r\n"
        "キャンセルSE,se.wav\r\n時限選択肢SE,se.wav\r\n時間切れSE,se.wav\r\n";
    std::vector<ArcEntry> system = {{"setting.csv", Bytes(Sj(settings))}};
    for (const char* w : {"window", "menu", "message", "date", "click"}) system.push_back({std::string("window\\") + w + ".scn", {}});
    auto add = [&](const std::string& name, const std::string& bytes) { system.push_back({name, Bytes(bytes)}); };
    add("riddle\\bg.scn", Sj(RiddleLayout(o.riddleClear)));
    add("riddle\\bg.png", Solid(320, 240, 0xFFE8E0C8u));
    add("riddle\\lit.png", Solid(320, 240, 0xFFFF9020u));
    if (o.riddlePngCursor) add("riddle\\cursor.png", Solid(12, 12, 0xFF2060E0u));
    add("riddle\\cursor.tm2", WriteTim2(10, 10, 2, 0, 0, std::string(300, '\x50'), ""));
    add("TimerSelect\\bg.scn", Sj(TimerLayout()));
    add("TimerSelect\\bg.png", Solid(320, 240, 0x80000040u));
    add("TimerSelect\\lit.png", Solid(320, 240, 0xFFC04020u));
    add("TimerSelect\\digits.png", GreyCells(10, 8, 12, false));
    add("TimerSelect\\hands.png", GreyCells(4, 20, 20, true));
    add("TimerSelect\\analog.anm", AnalogAnm());
    add("item\\sitem.scn", Sj(ItemLayout()));
    for (int n = 0; n < 12; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "item\\item%.2d.tm2", n);
      add(name, ItemTim2(n, 40, 30));
    }
    add("point\\bg0.scn", Sj(ChartLayout()));
    add("point\\chart.png", Solid(320, 240, 0x60FFFFFFu));
    add("point\\cursor.png", Solid(6, 8, 0xFFFF0000u));
    folder.Write("system", BuildArchive(system));
    folder.Write("se.wav", soundwriter::MakeWave16(1, 22050, std::vector<std::int16_t>(220, 1000)));
    folder.Write("scenario/bg.png", Solid(320, 240, 0xFF203040u));
    folder.Write("scenario/bg2.png", Solid(320, 240, 0xFF402030u));
    frame = std::make_unique<CMainFrame>(fake.host);
    EXPECT_TRUE(Game().LoadSettings());
    EXPECT_TRUE(fake.window.Create(320, 240));
    EXPECT_TRUE(Game().Initialize());
    SkipStartScreens(Game());
  }
  ~PuzzleFixture() {
    frame.reset();
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  PuzzleFixture(const PuzzleFixture&) = delete;
  PuzzleFixture& operator=(const PuzzleFixture&) = delete;

  CGame& Game() { return frame->Game(); }
  // Runs a scenario (UTF-8) whose first line opens the screen, up to that screen.
  void Start(const std::string& utf8) {
    folder.Write("scenario/main.adv", Sj("<IMG SRC=bg.png>\r\n" + utf8 + "<EXP EXP=\"after = 1\"><KEYWAIT>\r\n"));
    ASSERT_TRUE(Game().OpenScript("scenario\\main.adv", true));
    Frames(2);
  }
  template <class T>
  T* Screen() { return dynamic_cast<T*>(Game().Task()); }
  bool After() { return Game().GetInt("after") == 1; }

  // Whole frames of 1/60 s through the real tick, at the pointer's position.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      fake.clock.now = (frame_ * 1000 + 59) / 60;
      frame->Tick();
    }
  }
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
  void Click(const Rect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void RightClick() { frame->OnRButtonDown(0, 5, 5); }
  void Key(int key) { frame->OnKeyDown(key, 1, 0); }
  void Wheel(int delta) { frame->OnMouseWheel(0, static_cast<short>(delta), fake.window.cursorX, fake.window.cursorY); }
  // A key and the frame that takes it.
  void Press(int key) {
    Key(key);
    Frames(1);
  }
  std::uint64_t Sounds() { return Game().Sound().SystemSeCount(); }
  std::string LastSound() { return Game().Sound().LastSystemSeKey(); }
  // The picture as a full redraw at the pointer shows it.
  std::vector<std::uint32_t> Picture() {
    Game().MarkAllDirty();
    Game().Render(fake.window.cursorX, fake.window.cursorY);
    return {Game().Pixels(), Game().Pixels() + 320 * 240};
  }

  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CMainFrame> frame;

 private:
  std::uint64_t frame_ = 0;
};

}  // namespace test
