// Draws the demo's system menu and its yes/no box and writes their layouts into the demo's
// source folder:
//   system/window/menu.png, menu_lit.png, menu.scn   the menu in its controls form: a column of
//                        the thirteen items over the dimmed scene; each item's control shows its
//                        lit button (from menu_lit.png, at the control's own place)
//   system/window/prompt.png, prompt_lit.png, message.scn   the yes/no box: the question in
//                        "テキスト", the answers as the controls "はい(選択)" / "はい(非選択)" ...
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 800, kH = 600;

// The menu's rows, top to bottom: the item's control name and the label the player reads.
struct Item {
  const char* control;
  const char* label;
};
const Item kItems[] = {
    {"セーブ", "セーブ"},           {"ロード", "ロード"},
    {"クイックセーブ", "クイックセーブ"}, {"クイックロード", "クイックロード"},
    {"前の選択肢", "前の選択肢に戻る"}, {"ログ", "バックログ"},
    {"オート", "オートモード"},       {"スキップ", "スキップ"},
    {"ステータス", "ステータス"},     {"コンフィグ", "コンフィグ"},
    {"閉じる", "メニューを閉じる"},   {"戻る", "タイトルに戻る"},
    {"終了", "ゲーム終了"},
};
constexpr int kItemCount = sizeof(kItems) / sizeof(kItems[0]);
constexpr int kPanelX0 = 270, kPanelY0 = 62, kPanelX1 = 530, kPanelY1 = 538;
constexpr int kRowX0 = 286, kRowX1 = 514, kRowY = 118, kRowPitch = 31, kRowH = 28;

bool Menu(const fs::path& dir, demo::Font& font, demo::Font& title) {
  demo::Canvas bg(kW, kH), lit(kW, kH);
  demo::Dim(bg, 0.5);
  demo::Panel(bg, kPanelX0, kPanelY0, kPanelX1, kPanelY1);
  title.Centre(bg, kPanelX0, kPanelY0 + 10, kPanelX1, kPanelY0 + 46, "メニュー", demo::kLit);
  std::string scn = "BG menu.png\r\nSIZE 800 600\r\n";
  for (int i = 0; i < kItemCount; ++i) {
    const int y = kRowY + i * kRowPitch;
    demo::Button(bg, font, kRowX0, y, kRowX1, y + kRowH, kItems[i].label, false);
    demo::Button(lit, font, kRowX0, y, kRowX1, y + kRowH, kItems[i].label, true);
    scn += demo::Control(kItems[i].control, kRowX0, y, kRowX1, y + kRowH, "menu_lit.png", kRowX0, y);
  }
  return bg.WritePng(dir / "menu.png") && lit.WritePng(dir / "menu_lit.png") && demo::WriteText(dir / "menu.scn", scn);
}

// The yes/no box: its question is drawn by the game in "テキスト", the answers' texts in "はい"
// and "いいえ" over their buttons.
bool Prompt(const fs::path& dir) {
  demo::Canvas bg(kW, kH), lit(kW, kH);
  demo::Dim(bg, 0.35);
  demo::Panel(bg, 140, 206, 660, 374);
  std::string scn = "BG prompt.png\r\nSIZE 800 600\r\n" + demo::Control("テキスト", 150, 222, 650, 272);
  struct Answer {
    const char* name;
    int x0, x1;
  };
  for (const Answer& a : {Answer{"はい", 260, 390}, Answer{"いいえ", 410, 540}}) {
    const std::string name = a.name;
    demo::Canvas* faces[2] = {&bg, &lit};
    for (int on = 0; on < 2; ++on) {
      faces[on]->RoundRect(a.x0, 300, a.x1, 344, 6, on ? demo::kLit : demo::kFrame);
      faces[on]->RoundRect(a.x0 + 2, 302, a.x1 - 2, 342, 5, on ? demo::kLitFace : demo::kIdleFace);
    }
    scn += demo::Control(name + "(選択)", a.x0, 300, a.x1, 344, "prompt_lit.png", a.x0, 300);
    scn += demo::Control(name + "(非選択)", a.x0, 300, a.x1, 344);
    scn += demo::Control(name, a.x0, 300, a.x1, 344);
  }
  return bg.WritePng(dir / "prompt.png") && lit.WritePng(dir / "prompt_lit.png") &&
         demo::WriteText(dir / "message.scn", scn);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = demo::OutputFolder(argc, argv, fs::path("system") / "window");
  if (dir.empty()) return 2;
  demo::Font font(18), title(22);
  if (!font.Ok() || !title.Ok()) {
    std::fprintf(stderr, "menu_screens: no Japanese font face (fonts-ipafont-gothic)\n");
    return 1;
  }
  const bool ok = Menu(dir, font, title) && Prompt(dir);
  if (!ok) std::fprintf(stderr, "menu_screens: cannot write into %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
