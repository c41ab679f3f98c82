// Draws the demo's configuration and status screens and writes their layouts into the demo's
// source folder:
//   system/config/bg.png, bg.scn      page 1: the screen, effects, text speed, auto speed, read
//                                     text and skipping
//   system/config/bg1.png, bg1.scn    page 2: the volumes, the system voice's speaker and the
//                                     client's voice
//   system/config/lit.png, lit1.png   each page's lit buttons, at their own places; rows.png and
//                                     rows1.png its lit rows
//   system/config/knob.png            a slider's knob; sysvoice.png the speakers' names as cells
//   system/status/bg.png, bg.scn      the status page: the clues found ("画像:clues") and the
//                                     nights lived ("画像:visits"), as cells of clues.png and
//                                     visits.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kRowX0 = 40, kRowX1 = 760, kRowH = 40, kButtonsX0 = 400, kButtonsX1 = 740;
constexpr int kKnobW = 20, kKnobH = 32;

// One row of a page: its label, its row control, and its buttons (control names and labels) or
// its slider (one control, no label).
struct Row {
  const char* label;
  const char* row;
  std::vector<std::pair<const char*, const char*>> buttons;
  bool slider = false;
  int height = 1;  // rows the row control spans (the speed buttons and their slider share one)
};

struct Page {
  const char* file;  // bg or bg1
  const char* lit;   // the lit buttons
  const char* rows;  // the lit rows (a row lights without lighting its buttons)
  std::vector<Row> items;
};

const Page kPages[] = {
    {"bg", "lit.png", "rows.png",
     {{"画面", "ウィンドウ(選択)", {{"フルスクリーン", "全画面"}, {"ウィンドウ", "ウィンドウ"}}},
      {"画面効果", "エフェクト(選択)", {{"エフェクトON", "あり"}, {"エフェクトOFF", "なし"}}},
      {"文字の速さ", "テキスト表示スピード(選択)", {{"低速", "遅い"}, {"中速", "普通"}, {"高速", "速い"}}, false, 2},
      {"", nullptr, {{"速度", ""}}, true},
      {"オートの待ち", "オート速度(選択)", {{"オート速度", ""}}, true},
      {"既読の色分け", "既読表示(選択)", {{"既読表示OFF", "しない"}, {"既読表示ON", "する"}}},
      {"スキップ", "スキップ判定(選択)", {{"既読のみスキップ", "既読のみ"}, {"全てスキップ", "すべて"}}},
      {"選択肢の後", "スキップ継続(選択)", {{"スキップ継続する", "続ける"}, {"スキップ継続しない", "止める"}}},
      {"既読を自動で", "既読の自動スキップ(選択)", {{"既読の自動スキップOFF", "しない"}, {"既読の自動スキップON", "飛ばす"}}}}},
    {"bg1", "lit1.png", "rows1.png",
     {{"音楽", "BGM(選択)", {{"BGM", ""}}, true},
      {"声", "VOICE(選択)", {{"VOICE", ""}}, true},
      {"効果音", "SE(選択)", {{"SE", ""}}, true},
      {"システムの声", "システムボイス(選択)", {{"システムボイス", ""}}},
      {"依頼人の声", "ボイス0(選択)", {{"ボイス0OFF", "消す"}, {"ボイス0ON", "聞く"}}}}},
};

int RowTop(int i) { return 96 + i * 48; }

// The buttons of a row side by side across the button column.
std::vector<std::pair<int, int>> ButtonSpans(std::size_t n) {
  std::vector<std::pair<int, int>> spans;
  const int gap = 12, w = (kButtonsX1 - kButtonsX0 - gap * static_cast<int>(n - 1)) / static_cast<int>(n);
  for (std::size_t k = 0; k < n; ++k) spans.push_back({kButtonsX0 + static_cast<int>(k) * (w + gap), kButtonsX0 + static_cast<int>(k) * (w + gap) + w});
  return spans;
}

// The canvases of a page: its background, its lit buttons and its lit rows.
struct PageArt {
  demo::Canvas bg{kW, kH}, lit{kW, kH}, rows{kW, kH};
};

std::string RowControls(const Row& r, int i, PageArt& a, demo::Font& font, const Page& p) {
  const int y = RowTop(i);
  demo::Canvas &bg = a.bg, &lit = a.lit;
  const char* litFile = p.lit;
  std::string scn;
  if (r.row) {
    const int bottom = RowTop(i + r.height - 1) + kRowH;
    a.rows.RoundRect(kRowX0, y - 2, kRowX1, bottom + 2, 8, {1.0, 0.82, 0.35, 0.22});
    scn += demo::Control(r.row, kRowX0, y - 2, kRowX1, bottom + 2, p.rows, kRowX0, y - 2);
  }
  font.Draw(bg, kRowX0 + 20, y + (kRowH - font.Size()) / 2, r.label, demo::kText);
  if (r.slider) {
    bg.RoundRect(kButtonsX0, y + 16, kButtonsX1, y + 24, 4, demo::kFrame);
    scn += demo::Control(r.buttons[0].first, kButtonsX0, y + 4, kButtonsX1, y + 4 + kKnobH, "knob.png");
    return scn;
  }
  const auto spans = ButtonSpans(r.buttons.size());
  for (std::size_t k = 0; k < r.buttons.size(); ++k) {
    const auto [x0, x1] = spans[k];
    const bool cells = r.buttons[k].second[0] == '\0';  // the speaker's name comes from its cell
    if (!cells) {
      demo::Button(bg, font, x0, y + 4, x1, y + 36, r.buttons[k].second, false);
      demo::Button(lit, font, x0, y + 4, x1, y + 36, r.buttons[k].second, true);
    }
    scn += demo::Control(r.buttons[k].first, x0, y + 4, x1, y + 36, cells ? "sysvoice.png" : litFile, cells ? 0 : x0,
                        cells ? 0 : y + 4);
  }
  return scn;
}

// The title, the page tabs, the reset and the back buttons of both pages.
std::string Frame(demo::Canvas& bg, demo::Canvas& lit, demo::Font& font, demo::Font& heading, const char* litFile, int page) {
  bg.Fill(0, 0, kW, kH, {0.04, 0.05, 0.10, 1.0});
  demo::Panel(bg, 16, 12, 784, 64);
  heading.Draw(bg, 40, 22, "コンフィグ", demo::kLit);
  demo::Panel(bg, 24, 80, 776, 530);
  struct Box {
    std::string name, label;
    int x0, x1;
  };
  const Box boxes[] = {{"ページ0", "表示と文字", 40, 200}, {"ページ1", "音", 212, 372},
                       {"初期化", "初期設定に戻す", 468, 640}, {"戻る", "戻る", 656, 776}};
  std::string scn;
  for (const Box& b : boxes) {
    const bool current = b.name == "ページ" + std::to_string(page);
    demo::Button(bg, font, b.x0, 544, b.x1, 580, b.label, current);
    demo::Button(lit, font, b.x0, 544, b.x1, 580, b.label, true);
    scn += demo::Control(b.name, b.x0, 544, b.x1, 580, litFile, b.x0, 544);
  }
  return scn;
}

bool ConfigPage(const fs::path& dir, const Page& p, int page, demo::Font& font, demo::Font& heading) {
  PageArt a;
  std::string scn = std::string("BG ") + p.file + ".png\r\nSIZE 800 600\r\n";
  scn += Frame(a.bg, a.lit, font, heading, p.lit, page);
  for (std::size_t i = 0; i < p.items.size(); ++i) scn += RowControls(p.items[i], static_cast<int>(i), a, font, p);
  return a.bg.WritePng(dir / (std::string(p.file) + ".png")) && a.lit.WritePng(dir / p.lit) &&
         a.rows.WritePng(dir / p.rows) && demo::WriteText(dir / (std::string(p.file) + ".scn"), scn);
}

// The knob, and the system voice's speakers one cell each (one column, a cell per row).
bool ConfigParts(const fs::path& dir, demo::Font& font) {
  demo::Canvas knob(kKnobW, kKnobH), speakers(ButtonSpans(1)[0].second - ButtonSpans(1)[0].first, 64);
  knob.RoundRect(0, 0, kKnobW, kKnobH, 5, demo::kLit);
  knob.RoundRect(3, 3, kKnobW - 3, kKnobH - 3, 3, demo::kLitFace);
  const char* names[2] = {"探偵", "助手"};
  for (int c = 0; c < 2; ++c) demo::Button(speakers, font, 0, c * 32, speakers.Width(), c * 32 + 32, names[c], true);
  return knob.WritePng(dir / "knob.png") && speakers.WritePng(dir / "sysvoice.png");
}

// A sheet of cells, one per value: the clues as keys, the nights as a count.
bool Cells(const fs::path& path, int count, int w, int h, demo::Font& font, const std::string& unit, bool keys) {
  demo::Canvas c(w, h * count);
  for (int n = 0; n < count; ++n) {
    const int y = n * h;
    for (int k = 0; keys && k < count - 1; ++k) {
      const double x = 24 + k * 52, cy = y + 40;
      const demo::Rgba colour = k < n ? demo::kLit : demo::Rgba{0.3, 0.33, 0.42, 1};
      c.RoundRect(x, cy - 14, x + 28, cy + 14, 14, colour);  // the key's bow
      c.Rect(x + 24, cy - 3, x + 48, cy + 3, colour);
    }
    font.Draw(c, 24, y + h - 36, std::to_string(n) + unit, demo::kText);
  }
  return c.WritePng(path);
}

bool Status(const fs::path& dir, demo::Font& font, demo::Font& heading) {
  demo::Canvas bg(kW, kH), lit(kW, kH);
  bg.Fill(0, 0, kW, kH, {0.04, 0.05, 0.10, 1.0});
  demo::Panel(bg, 16, 12, 784, 64);
  heading.Draw(bg, 40, 22, "ステータス", demo::kLit);
  demo::Panel(bg, 80, 110, 720, 470);
  font.Draw(bg, 120, 140, "見つけた手がかり", demo::kDimText);
  font.Draw(bg, 120, 310, "繰り返した夜", demo::kDimText);
  demo::Button(bg, font, 656, 544, 776, 580, "戻る", false);
  demo::Button(lit, font, 656, 544, 776, 580, "戻る", true);
  const std::string scn = "BG bg.png\r\nSIZE 800 600\r\n" + demo::Control("画像:clues", 120, 170, 440, 270, "clues.png") +
                          demo::Control("画像:visits", 120, 340, 440, 440, "visits.png") +
                          demo::Control("戻る", 656, 544, 776, 580, "lit.png", 656, 544);
  return bg.WritePng(dir / "bg.png") && lit.WritePng(dir / "lit.png") && demo::WriteText(dir / "bg.scn", scn) &&
         Cells(dir / "clues.png", 4, 320, 100, font, " 個", true) && Cells(dir / "visits.png", 4, 320, 100, font, " 回目の夜", false);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path config = demo::OutputFolder(argc, argv, fs::path("system") / "config");
  if (config.empty()) return 2;
  const fs::path status = demo::OutputFolder(argc, argv, fs::path("system") / "status");
  demo::Font font(18), heading(28);
  if (!font.Ok() || !heading.Ok()) {
    std::fprintf(stderr, "config_screens: no Japanese font face (fonts-ipafont-gothic)\n");
    return 1;
  }
  bool ok = ConfigParts(config, font) && Status(status, font, heading);
  for (int page = 0; page < 2; ++page) ok = ok && ConfigPage(config, kPages[page], page, font, heading);
  if (!ok) std::fprintf(stderr, "config_screens: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
