// The command and keyword selection on a 320 x 240 game over the fake machine, played through the
// window's own handlers: a command bar of four ordinals at the right edge, the tab laid over the
// framed area, the three keyword panels (input line 160 x 20, list 160 x 60 with three rows, kana
// keyboard 160 x 50) and a clock window with the map and item buttons. Plain colours tell the
// parts apart in pictures. The keyword font is 12 pixels (a double-byte character 12 wide), so
// the input field of 96 pixels holds eight.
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
#include "screens/icon_select_screen.h"
#include "start_screens.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace test {

inline std::string SelCtl(const std::string& name, int l, int t, int r, int b, const std::string& image = "") {
  std::string s = "CONTROL\r\nNAME \"" + name + "\"\r\nPOS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (!image.empty()) s += "IMAGE " + image + "\r\nSRC 0 0\r\n";
  return s + "CONTROL END\r\n";
}

inline std::vector<std::uint8_t> SolidBytes(int w, int h, std::uint32_t argb) {
  const std::string s = WriteRgbaPng(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
  return {s.begin(), s.end()};
}

// Sixteen cells of w x h side by side, cell i a colour of its own.
inline std::vector<std::uint8_t> CellStrip(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * 16 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 16; ++x)
      px[static_cast<std::size_t>(y) * w * 16 + x] = 0xFF000000u | static_cast<std::uint32_t>(x / w * 15) << 16 | 0x8040u;
  const std::string s = WriteRgbaPng(w * 16, h, px);
  return {s.begin(), s.end()};
}

// Controls of the command bar: ordinal i at the right edge, 40 pixels apart.
inline Rect SelectFrame(int i) { return {280, 10 + 40 * i, 316, 46 + 40 * i}; }
inline Rect IconRect(int i) { return {284, 14 + 40 * i, 312, 42 + 40 * i}; }

inline std::string SelectLayout() {
  std::string s = "SIZE 320 240\r\n";
  for (int i = 0; i < 4; ++i) {
    const Rect f = SelectFrame(i), c = IconRect(i);
    const std::string n = std::to_string(i);
    s += SelCtl("選択" + n, f.left, f.top, f.right, f.bottom, "sel.png") + SelCtl("非選択" + n, f.left, f.top, f.right, f.bottom, "unsel.png") +
         SelCtl("アイコン" + n, c.left, c.top, c.right, c.bottom, "icons.png") +
         SelCtl("名前" + n, 200, 20 + 40 * i, 276, 36 + 40 * i, "names.png");
  }
  return s;
}

// The tab: 領域's right and top edges lie on the frame's; the buttons above the frame's right end.
inline std::string TargetLayout() {
  return "BG tab.png\r\nSIZE 60 12\r\n" + SelCtl("領域", 0, 12, 60, 100) + SelCtl("アイコン", 2, 0, 12, 10, "icons_small.png") +
         SelCtl("前", 14, 0, 24, 10, "btn.png") + SelCtl("番号", 26, 0, 44, 10) + SelCtl("次", 46, 0, 56, 10, "btn.png");
}

inline std::string InputLineLayout() {
  return "BG line.png\r\nSIZE 160 20\r\n" + SelCtl("入力", 4, 4, 100, 16) + SelCtl("履歴", 102, 2, 114, 18, "lit.png") +
         SelCtl("キーボード", 116, 2, 128, 18, "lit.png") + SelCtl("削除", 130, 2, 140, 18, "lit.png") +
         SelCtl("クリア", 142, 2, 150, 18, "lit.png") + SelCtl("決定", 152, 2, 160, 18, "lit.png") +
         SelCtl("履歴トグル", 102, 2, 114, 18, "on.png") + SelCtl("履歴トグル選択", 102, 2, 114, 18, "onlit.png") +
         SelCtl("キーボードトグル", 116, 2, 128, 18, "on.png") + SelCtl("キーボードトグル選択", 116, 2, 128, 18, "onlit.png");
}

inline Rect ListRow(int r) { return {4, 14 + 12 * r, 140, 26 + 12 * r}; }

// rows: the number of 履歴カーソル%d controls; barHeight: the scroll bar's (its thumb is 4 high).
inline std::string ListLayout(int rows = 3, int barHeight = 14) {
  std::string s = "BG list.png\r\nSIZE 160 60\r\n";
  for (int r = 0; r < rows; ++r) {
    const Rect row = ListRow(r);
    s += SelCtl("履歴カーソル" + std::to_string(r), row.left, row.top, row.right, row.bottom, "row.png");
  }
  return s + SelCtl("履歴", 4, 2, 30, 12, "lit.png") + SelCtl("単語", 32, 2, 60, 12, "lit.png") +
         SelCtl("登録", 100, 2, 130, 12, "lit.png") + SelCtl("登録グレイ", 100, 2, 130, 12, "on.png") +
         SelCtl("上", 144, 14, 156, 24, "lit.png") + SelCtl("下", 144, 40, 156, 50, "lit.png") +
         SelCtl("スクロール", 144, 26, 156, 26 + barHeight, "thumb.png");
}

inline std::string KanaLayout() {
  return "BG kana.png\r\nSIZE 160 50\r\n" + SelCtl("文字", 4, 0, 148, 50) + SelCtl("カーソル", 0, 0, 12, 10, "cursor.png");
}

inline std::string ClockLayout() {
  return "SIZE 320 240\r\n" + SelCtl("マップ", 10, 200, 40, 220) + SelCtl("アイテム", 50, 200, 80, 220);
}

class IconSelectFixture {
 public:
  // extraSettings: more rows of setting.csv (UTF-8); list: the list panel's layout.
  explicit IconSelectFixture(const std::string& extraSettings = "", const std::string& list = ListLayout()) {
    const std::string settings = "項目,パラメータ\r\n画面解像度,320,240\r\nフォントサイズ,16\r\n" + extraSettings;
    std::vector<ArcEntry> system = {{"setting.csv", Bytes(Sj(settings))},
                                    {"tollbrook\\select1.scn", Bytes(Sj(SelectLayout()))},
                                    {"tollbrook\\select.scn", Bytes(Sj(SelectLayout()))},
                                    {"tollbrook\\target.scn", Bytes(Sj(TargetLayout()))},
                                    {"tollbrook\\sel.png", SolidBytes(36, 36, 0xFFE0C000u)},
                                    {"tollbrook\\unsel.png", SolidBytes(36, 36, 0xFF606070u)},
                                    {"tollbrook\\icons.png", CellStrip(28, 28)},
                                    {"tollbrook\\icons_small.png", CellStrip(10, 10)},
                                    {"tollbrook\\names.png", CellStrip(76, 16)},
                                    {"tollbrook\\tab.png", SolidBytes(60, 12, 0xFF203050u)},
                                    {"tollbrook\\btn.png", SolidBytes(10, 10, 0xFFFF8000u)},
                                    {"wz\\keyboard0.scn", Bytes(Sj(InputLineLayout()))},
                                    {"wz\\keyboard1.scn", Bytes(Sj(list))},
                                    {"wz\\keyboard3.scn", Bytes(Sj(KanaLayout()))},
                                    {"wz\\line.png", SolidBytes(160, 20, 0xFF102040u)},
                                    {"wz\\list.png", SolidBytes(160, 60, 0xFF103020u)},
                                    {"wz\\kana.png", SolidBytes(160, 50, 0xFF301020u)},
                                    {"wz\\lit.png", SolidBytes(30, 16, 0xFFC0C040u)},
                                    {"wz\\on.png", SolidBytes(30, 16, 0xFF4080C0u)},
                                    {"wz\\onlit.png", SolidBytes(30, 16, 0xFF80C0FFu)},
                                    {"wz\\row.png", SolidBytes(136, 12, 0xFF406080u)},
                                    {"wz\\thumb.png", SolidBytes(12, 4, 0xFFFFFFFFu)},
                                    {"wz\\cursor.png", SolidBytes(12, 10, 0x80FFFF00u)},
                                    {"fern\\sclock1.scn", Bytes(Sj(ClockLayout()))}};
    for (const char* w : {"window", "menu", "message", "date", "click"}) system.push_back({std::string("window\\") + w + ".scn", {}});
    folder.Write("system", BuildArchive(system));
    folder.Write("bg/scene.png", WriteRgbaPng(320, 240, Backdrop()));
    frame = std::make_unique<CMainFrame>(fake.host);
    EXPECT_TRUE(Game().LoadSettings());
    EXPECT_TRUE(fake.window.Create(320, 240));
    EXPECT_TRUE(Game().Initialize());
    test::SkipStartScreens(Game());
  }
  ~IconSelectFixture() {
    frame.reset();
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  IconSelectFixture(const IconSelectFixture&) = delete;
  IconSelectFixture& operator=(const IconSelectFixture&) = delete;

  static std::vector<std::uint32_t> Backdrop() {
    std::vector<std::uint32_t> px(320 * 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) px[static_cast<std::size_t>(y) * 320 + x] = 0xFF204060u + static_cast<std::uint32_t>((x / 16 + y / 16) % 2) * 0x101010u;
    return px;
  }

  CGame& Game() { return frame->Game(); }
  CIconSelectScreen* Screen() { return dynamic_cast<CIconSelectScreen*>(Game().Task()); }

  // Runs a scenario (UTF-8 lines) from its start: the background, then 'lines'; after it, the
  // variables "v" and "n" hold V and N as the script resumed, "after" is 1.
  void Run(const std::string& lines) {
    folder.Write("scenario/main.adv", Sj("<IMG SRC=..\\bg\\scene.png>\r\n" + lines +
                                         "\r\n<EXP EXP=\"v = V\"><EXP EXP=\"n = N\"><EXP EXP=\"after = 1\"><KEYWAIT>\r\n"));
    ASSERT_TRUE(Game().OpenScript("scenario\\main.adv", true));
    Frames(1);
  }
  // The menu "見る 話す 取る 文字入力" unless given, its areas, then adv_select (or the call given).
  void Open(const std::string& menu = "見る 話す 取る 文字入力", const std::vector<std::string>& areas = {},
            const std::string& call = "adv_select") {
    std::string lines = "<SYSTEM COMMAND=\"lan_sen " + menu + "\">\r\n";
    for (std::size_t i = 0; i < areas.size(); ++i)
      if (!areas[i].empty()) lines += "<SYSTEM COMMAND=\"lan_sen" + std::to_string(i + 1) + " " + areas[i] + "\">\r\n";
    Run(lines + "<SYSTEM COMMAND=\"" + call + "\">");
  }
  int Var(const char* name) { return Game().GetInt(name); }

  // Whole frames of 1/60 s through the real tick.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      fake.clock.now = (frame_ * 1000 + 59) / 60;
      frame->Tick();
    }
  }
  void Key(int key, std::uint32_t flags = 0) { frame->OnKeyDown(key, 1, flags); }
  // A key, then a frame for the screen to take it.
  void Press(int key, std::uint32_t flags = 0) {
    Key(key, flags);
    Frames(1);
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
  void RightClick(int x, int y) { frame->OnRButtonDown(host::kMouseRight, x, y); }
  // Committed text, as the input method or the keyboard gives it (UTF-8 here).
  void Type(const std::string& utf8) { frame->OnTextInput(Sj(utf8)); }
  void TypeBytes(const std::string& cp932) { frame->OnTextInput(cp932); }
  void Compose(const std::string& utf8) { frame->OnTextComposition(Sj(utf8), static_cast<int>(Sj(utf8).size())); }
  std::string Word() { return Game().Detective().select.inputWord; }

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
