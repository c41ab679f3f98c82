// Draws the demo's save and load screens and writes their layouts into the demo's source folder:
//   system/save/save.png, load.png   the screens' backgrounds: five slot rows, the page tabs
//                        1 .. 10, the thumbnail frame, the buttons and the message panel
//   system/save/save_lit.png         the lit row, tab and buttons, each at its own place
//   system/save/save.scn, load.scn   the layouts in the controls form: "ファイル0" .. "ファイル4"
//                        with their fields ("番号0", "日付0:m月d日 h:n" ...), "ページ0" ..
//                        "ページ9", "前", "次", "戻る", "サムネイル", "名前", "テキスト"
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kRows = 5, kPages = 10;
constexpr int kRowX0 = 24, kRowX1 = 428, kRowY = 76, kRowPitch = 74, kRowH = 68;
constexpr int kTabX = 404, kTabPitch = 38, kTabW = 34, kTabY0 = 22, kTabY1 = 54;

struct Box {
  const char* name;
  const char* label;
  int x0, y0, x1, y1;
};
const Box kButtons[] = {{"前", "前へ", 452, 300, 552, 336}, {"次", "次へ", 564, 300, 664, 336},
                        {"戻る", "戻る", 676, 300, 776, 336}};

// The background (without its title) and the lit parts, shared by both screens.
void DrawScreen(demo::Canvas& bg, demo::Canvas& lit, demo::Font& font, demo::Font& small) {
  bg.Fill(0, 0, kW, kH, {0.04, 0.05, 0.10, 1.0});
  demo::Panel(bg, 16, 12, 784, 64);
  for (int p = 0; p < kPages; ++p) {
    const int x = kTabX + p * kTabPitch;
    demo::Button(bg, small, x, kTabY0, x + kTabW, kTabY1, std::to_string(p + 1), false);
    demo::Button(lit, small, x, kTabY0, x + kTabW, kTabY1, std::to_string(p + 1), true);
  }
  for (int i = 0; i < kRows; ++i) {
    const int y = kRowY + i * kRowPitch;
    demo::Panel(bg, kRowX0, y, kRowX1, y + kRowH);
    lit.RoundRect(kRowX0, y, kRowX1, y + kRowH, 10, demo::kLit);
    lit.RoundRect(kRowX0 + 3, y + 3, kRowX1 - 3, y + kRowH - 3, 8, {0.16, 0.13, 0.06, 0.92});
    for (demo::Canvas* c : {&bg, &lit}) small.Draw(*c, 40, y + 10, "No.", demo::kDimText);
  }
  demo::Panel(bg, 444, 76, 776, 286);
  bg.Fill(508, 82, 712, 236, demo::kFrame);  // the thumbnail's frame
  bg.Fill(510, 84, 710, 234, {0, 0, 0, 1});
  small.Draw(bg, 456, 250, "話者:", demo::kDimText);
  for (const Box& b : kButtons) {
    demo::Button(bg, font, b.x0, b.y0, b.x1, b.y1, b.label, false);
    demo::Button(lit, font, b.x0, b.y0, b.x1, b.y1, b.label, true);
  }
  demo::Panel(bg, 24, 448, 776, 592);
}

std::string Layout(const std::string& background) {
  std::string scn = "BG " + background + "\r\nSIZE 800 600\r\n";
  for (int p = 0; p < kPages; ++p) {
    const int x = kTabX + p * kTabPitch;
    scn += demo::Control("ページ" + std::to_string(p), x, kTabY0, x + kTabW, kTabY1, "save_lit.png", x, kTabY0);
  }
  for (int i = 0; i < kRows; ++i) {
    const int y = kRowY + i * kRowPitch;
    const std::string n = std::to_string(i);
    scn += demo::Control("ファイル" + n, kRowX0, y, kRowX1, y + kRowH, "save_lit.png", kRowX0, y);
    scn += demo::Control("番号" + n, 72, y + 8, 110, y + 32);
    scn += demo::Control("日付" + n + ":m月d日 h:n", 124, y + 8, 330, y + 32);
    scn += demo::Control("最新ファイル" + n, 372, y + 8, 420, y + 32);
    scn += demo::Control("タイトル" + n, 40, y + 38, 236, y + 62);
    scn += demo::Control("保存日時" + n + ":y/m/d h:n", 256, y + 38, 420, y + 62);
  }
  for (const Box& b : kButtons) scn += demo::Control(b.name, b.x0, b.y0, b.x1, b.y1, "save_lit.png", b.x0, b.y0);
  scn += demo::Control("サムネイル", 510, 84, 710, 234);
  scn += demo::Control("名前", 510, 250, 770, 274);
  scn += demo::Control("テキスト", 40, 460, 760, 590);
  return scn;
}

bool Screen(const fs::path& dir, const std::string& name, const std::string& title, demo::Font& font,
            demo::Font& small, demo::Font& heading) {
  demo::Canvas bg(kW, kH), lit(kW, kH);
  DrawScreen(bg, lit, font, small);
  heading.Draw(bg, 40, 22, title, demo::kLit);
  return bg.WritePng(dir / (name + ".png")) && lit.WritePng(dir / "save_lit.png") &&
         demo::WriteText(dir / (name + ".scn"), Layout(name + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = demo::OutputFolder(argc, argv, fs::path("system") / "save");
  if (dir.empty()) return 2;
  demo::Font font(18), small(16), heading(28);
  if (!font.Ok() || !small.Ok() || !heading.Ok()) {
    std::fprintf(stderr, "save_screens: no Japanese font face (fonts-ipafont-gothic)\n");
    return 1;
  }
  const bool ok = Screen(dir, "save", "セーブ", font, small, heading) && Screen(dir, "load", "ロード", font, small, heading);
  if (!ok) std::fprintf(stderr, "save_screens: cannot write into %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
