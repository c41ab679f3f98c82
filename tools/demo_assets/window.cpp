// Draws the demo's message window and writes its layouts into the demo's source folder:
//   system/window/window.png    the window: a dark glass panel at the foot of the screen with a
//                               name plate and a row of command buttons, 800 x 600, clear above
//   system/window/buttons.png   the buttons lit (active) and lit with the pointer over them
//   system/window/window.scn    the window layout: text area, name, click-wait corner, buttons
//   system/window/window1.scn   the second window style: the same window at the top
//   system/window/keywait.png, keywait.anm   the click-wait icon: a small diamond that bobs
//   system/window/select.png, select.scn   the choice window and its list of options
//   system/window/click.scn     the click regions' layout: where their caption goes (the date
//                               window is panels.cpp's)

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Control;
using demo::kFrame;
using demo::kIdleFace;
using demo::kLit;
using demo::Rgba;
using demo::WriteText;

constexpr int kScreenW = 800, kScreenH = 600;
// The panel, the name plate and the buttons, for the window at the foot of the screen.
constexpr int kPanelX0 = 16, kPanelY0 = 428, kPanelX1 = 784, kPanelY1 = 592;
constexpr int kPlateX0 = 32, kPlateY0 = 396, kPlateX1 = 232, kPlateY1 = 430;
constexpr int kButtonW = 40, kButtonH = 20, kButtonY = 436, kButtonGap = 6;

struct Button {
  const char* name;  // the command's control name
  int icon;          // which symbol is drawn on it
};
const Button kButtons[] = {{"ログ", 0},   {"オート", 1}, {"スキップ", 2}, {"セーブ", 3},
                           {"ロード", 4}, {"閉じる", 5}, {"メニュー", 6}};
constexpr int kButtonCount = sizeof(kButtons) / sizeof(kButtons[0]);

int ButtonX(int i) { return kPanelX1 - 16 - (kButtonCount - i) * (kButtonW + kButtonGap) + kButtonGap; }

const Rgba kIdle{0.78, 0.80, 0.86, 0.9}, kHover{1.0, 0.95, 0.7, 1.0};

// The symbol of a button, centred at (cx, cy).
void Icon(Canvas& c, int icon, double cx, double cy, Rgba colour) {
  switch (icon) {
    case 0:  // log: three lines
      for (int k = -1; k <= 1; ++k) c.RoundRect(cx - 9, cy + k * 5 - 1, cx + 9, cy + k * 5 + 1, 1, colour);
      break;
    case 1:  // auto: a play triangle
      c.Polygon({{cx - 5, cy - 6}, {cx + 7, cy}, {cx - 5, cy + 6}}, colour);
      break;
    case 2:  // skip: two triangles
      c.Polygon({{cx - 10, cy - 6}, {cx, cy}, {cx - 10, cy + 6}}, colour);
      c.Polygon({{cx, cy - 6}, {cx + 10, cy}, {cx, cy + 6}}, colour);
      break;
    case 3:  // save: an arrow down onto a bar
      c.Polygon({{cx - 6, cy - 3}, {cx + 6, cy - 3}, {cx, cy + 4}}, colour);
      c.RoundRect(cx - 2, cy - 8, cx + 2, cy - 3, 0.5, colour);
      c.RoundRect(cx - 8, cy + 5, cx + 8, cy + 7, 1, colour);
      break;
    case 4:  // load: an arrow up from a bar
      c.Polygon({{cx - 6, cy + 1}, {cx + 6, cy + 1}, {cx, cy - 6}}, colour);
      c.RoundRect(cx - 2, cy + 1, cx + 2, cy + 4, 0.5, colour);
      c.RoundRect(cx - 8, cy + 5, cx + 8, cy + 7, 1, colour);
      break;
    case 5:  // hide: a cross
      c.Polygon({{cx - 7, cy - 5}, {cx - 5, cy - 7}, {cx + 7, cy + 5}, {cx + 5, cy + 7}}, colour);
      c.Polygon({{cx + 5, cy - 7}, {cx + 7, cy - 5}, {cx - 5, cy + 7}, {cx - 7, cy + 5}}, colour);
      break;
    default:  // menu: a gear-like square of dots
      for (int k = 0; k < 4; ++k)
        c.RoundRect(cx - 7 + (k % 2) * 9, cy - 7 + (k / 2) * 9, cx - 2 + (k % 2) * 9, cy - 2 + (k / 2) * 9, 1.5, colour);
      break;
  }
}

void Frame(Canvas& c, int dy) {
  c.RoundRect(kPanelX0, kPanelY0 + dy, kPanelX1, kPanelY1 + dy, 10, kFrame);
  c.RoundRect(kPanelX0 + 2, kPanelY0 + 2 + dy, kPanelX1 - 2, kPanelY1 - 2 + dy, 8, {0.05, 0.07, 0.14, 0.78});
  c.RoundRect(kPlateX0, kPlateY0 + dy, kPlateX1, kPlateY1 + dy, 6, {0.55, 0.62, 0.78, 0.9});
  c.RoundRect(kPlateX0 + 2, kPlateY0 + 2 + dy, kPlateX1 - 2, kPlateY1 - 2 + dy, 5, {0.10, 0.12, 0.24, 0.92});
  for (int i = 0; i < kButtonCount; ++i) {
    const int x = ButtonX(i);
    c.RoundRect(x, kButtonY + dy, x + kButtonW, kButtonY + kButtonH + dy, 4, kIdleFace);
    Icon(c, kButtons[i].icon, x + kButtonW / 2.0, kButtonY + dy + kButtonH / 2.0, kIdle);
  }
}

// Row 0: the buttons lit; row 1: lit with the pointer over them; row 2: the pointer over an
// idle button.
Canvas Buttons() {
  Canvas c(kButtonCount * kButtonW, 3 * kButtonH);
  const Rgba faces[3] = {demo::kLitFace, {0.62, 0.45, 0.12, 1.0}, {0.32, 0.38, 0.56, 0.95}};
  const Rgba icons[3] = {kLit, kHover, kHover};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < kButtonCount; ++i) {
      const int x = i * kButtonW, y = row * kButtonH;
      c.RoundRect(x, y, x + kButtonW, y + kButtonH, 4, faces[row]);
      Icon(c, kButtons[i].icon, x + kButtonW / 2.0, y + kButtonH / 2.0, icons[row]);
    }
  return c;
}

// Four 24 x 24 cells of a diamond at heights that bob down and back.
Canvas KeyWait() {
  Canvas c(4 * 24, 24);
  const double lift[4] = {0, 2, 4, 2};
  for (int i = 0; i < 4; ++i) {
    const double cx = i * 24 + 12, cy = 10 + lift[i];
    c.Polygon({{cx, cy - 8}, {cx + 7, cy}, {cx, cy + 8}, {cx - 7, cy}}, {1.0, 0.86, 0.45, 1.0});
    c.Polygon({{cx, cy - 4}, {cx + 3, cy}, {cx, cy + 4}, {cx - 3, cy}}, {1.0, 1.0, 0.9, 1.0});
  }
  return c;
}

std::string WindowLayout(const std::string& background, int dy) {
  std::string s = "BG " + background + "\r\nSIZE " + std::to_string(kScreenW) + " " + std::to_string(kScreenH) + "\r\n";
  s += Control("テキスト", 56, 466 + dy, 744, 584 + dy);
  s += Control("名前", kPlateX0, kPlateY0 + 5 + dy, kPlateX1, kPlateY1 + dy);
  s += Control("カーソル", 744, 556 + dy, 768, 580 + dy);
  for (int i = 0; i < kButtonCount; ++i) {
    const int x = ButtonX(i), y = kButtonY + dy;
    const std::string name = kButtons[i].name;
    const int sx = i * kButtonW;
    s += Control(name, x, y, x + kButtonW, y + kButtonH, "buttons.png", sx, 2 * kButtonH);
    s += Control(name + "（有効）", x, y, x + kButtonW, y + kButtonH, "buttons.png", sx, 0);
    s += Control(name + "（有効・選択）", x, y, x + kButtonW, y + kButtonH, "buttons.png", sx, kButtonH);
  }
  return s;
}

const char kKeyWaitAnm[] =
    "SIZE 24 24\r\n"
    "FRAME\r\nTIME 10\r\nSPRITE\r\nFILE keywait.png\r\nDEST 0 0\r\nSRC 0 0\r\nSIZE 24 24\r\nSPRITE END\r\nFRAME END\r\n"
    "FRAME\r\nTIME 10\r\nSPRITE\r\nFILE keywait.png\r\nDEST 0 0\r\nSRC 24 0\r\nSIZE 24 24\r\nSPRITE END\r\nFRAME END\r\n"
    "FRAME\r\nTIME 10\r\nSPRITE\r\nFILE keywait.png\r\nDEST 0 0\r\nSRC 48 0\r\nSIZE 24 24\r\nSPRITE END\r\nFRAME END\r\n"
    "FRAME\r\nTIME 10\r\nSPRITE\r\nFILE keywait.png\r\nDEST 0 0\r\nSRC 72 0\r\nSIZE 24 24\r\nSPRITE END\r\nFRAME END\r\n";

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = demo::OutputFolder(argc, argv, fs::path("system") / "window");
  if (dir.empty()) return 2;
  Canvas bottom(kScreenW, kScreenH), top(kScreenW, kScreenH);
  Frame(bottom, 0);
  Frame(top, -380);  // the same window at the top of the screen
  bool ok = bottom.WritePng(dir / "window.png");
  ok = top.WritePng(dir / "window1.png") && ok;
  ok = Buttons().WritePng(dir / "buttons.png") && ok;
  ok = KeyWait().WritePng(dir / "keywait.png") && ok;
  ok = WriteText(dir / "keywait.anm", kKeyWaitAnm) && ok;
  ok = WriteText(dir / "window.scn", WindowLayout("window.png", 0)) && ok;
  ok = WriteText(dir / "window1.scn", WindowLayout("window1.png", -380)) && ok;
  // The choice window: a panel in the middle of the screen whose list holds the options.
  Canvas choice(kScreenW, kScreenH);
  demo::Panel(choice, 200, 170, 600, 380);
  ok = choice.WritePng(dir / "select.png") && ok;
  ok = WriteText(dir / "select.scn", "BG select.png\r\nSIZE 800 600\r\n" + Control("選択肢", 216, 186, 584, 364)) && ok;
  // The other windows, until they draw pictures of their own (the menu and the yes/no box are
  // menu_screens.cpp's).
  ok = WriteText(dir / "click.scn", "SIZE 800 600\r\n" + Control("テキスト", 200, 64, 600, 96)) && ok;
  if (!ok) std::fprintf(stderr, "window: cannot write into %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
