// Draws the demo's backlog screen and writes its layouts into the demo's source folder:
//   system/log/bg.png, bg.scn     the backlog of the window at the foot of the screen: five rows,
//                                 each with the speaker's name at its left, the page's text in
//                                 the width of the message window, and the voice mark under the
//                                 name; the scroll bar down the right edge; "戻る" at the foot
//   system/log/bg_lit.png         the lit row and the lit back button, at their own places
//   system/log/voice.png          the voice mark: a small speaker with its sound
//   system/log/bg1.png, bg1.scn   the same screen in the sepia of the second window style, whose
//                                 rows have no picture: the game lights the chosen one itself;
//                                 bg1_lit.png its lit back button
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kRows = 5, kRowTop = 40, kRowPitch = 106;
// The name column, the text (as wide as the message window's), the scroll bar.
constexpr int kNameX0 = 6, kNameX1 = 82, kTextX0 = 84, kTextX1 = 772, kBarX0 = 776, kBarX1 = 796;
constexpr int kBackX0 = 676, kBackY0 = 570, kBackX1 = 772, kBackY1 = 596;

int RowY(int i) { return kRowTop + i * kRowPitch; }

demo::Canvas Voice() {
  demo::Canvas c(24, 24);
  const demo::Rgba ink{1.0, 0.86, 0.45, 1.0};
  c.Rect(3, 8, 8, 16, ink);
  c.Polygon({{8, 8}, {14, 3}, {14, 21}, {8, 16}}, ink);
  for (int k = 0; k < 2; ++k) c.RoundRect(16 + k * 3, 8 - k * 3, 18 + k * 3, 16 + k * 3, 1, {ink.r, ink.g, ink.b, 0.8 - 0.3 * k});
  return c;
}

// The screen of one style: its tint, and whether its rows have a lit picture.
bool Screen(const fs::path& dir, demo::Font& font, demo::Font& heading, const std::string& file, demo::Rgba glass,
            demo::Rgba frame, bool litRows) {
  demo::Canvas bg(kW, kH), lit(kW, kH);
  bg.Fill(0, 0, kW, kH, {glass.r, glass.g, glass.b, 0.86});
  heading.Draw(bg, 16, 8, "ログ", demo::kLit);
  font.Draw(bg, 96, 12, "ホイールを手前に回すと戻ります", demo::kDimText);
  std::string scn = "BG " + file + ".png\r\nSIZE 800 600\r\n";
  for (int i = 0; i < kRows; ++i) {
    const int y = RowY(i), n = i;
    bg.RoundRect(2, y + 2, kBarX0 - 2, y + kRowPitch - 2, 6, {frame.r, frame.g, frame.b, 0.35});
    bg.RoundRect(4, y + 4, kBarX0 - 4, y + kRowPitch - 4, 5, {glass.r, glass.g, glass.b, 0.7});
    if (litRows) lit.RoundRect(2, y + 2, kBarX0 - 2, y + kRowPitch - 2, 6, {1.0, 0.82, 0.35, 0.30});
    const std::string k = std::to_string(n);
    scn += demo::Control("ログ" + k, 2, y + 2, kBarX0 - 2, y + kRowPitch - 2, litRows ? file + "_lit.png" : "", 2, y + 2);
    scn += demo::Control("名前" + k, kNameX0, y + 10, kNameX1, y + 34);
    scn += demo::Control("テキスト" + k, kTextX0, y + 10, kTextX1, y + kRowPitch);
    scn += demo::Control("ボイス" + k, 32, y + 48, 56, y + 72, "voice.png", 0, 0);
  }
  scn += demo::Control("スクロール", kBarX0, kRowTop + 2, kBarX1, RowY(kRows) - 2);
  demo::Button(bg, font, kBackX0, kBackY0, kBackX1, kBackY1, "戻る", false);
  demo::Button(lit, font, kBackX0, kBackY0, kBackX1, kBackY1, "戻る", true);
  scn += demo::Control("戻る", kBackX0, kBackY0, kBackX1, kBackY1, file + "_lit.png", kBackX0, kBackY0);
  return bg.WritePng(dir / (file + ".png")) && lit.WritePng(dir / (file + "_lit.png")) &&
         demo::WriteText(dir / (file + ".scn"), scn);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = demo::OutputFolder(argc, argv, fs::path("system") / "log");
  if (dir.empty()) return 2;
  demo::Font font(16), heading(22);
  if (!font.Ok() || !heading.Ok()) {
    std::fprintf(stderr, "backlog: no Japanese font face (fonts-ipafont-gothic)\n");
    return 1;
  }
  const bool ok = Voice().WritePng(dir / "voice.png") &&
                  Screen(dir, font, heading, "bg", demo::kGlass, demo::kFrame, true) &&
                  Screen(dir, font, heading, "bg1", {0.16, 0.11, 0.06, 0.9}, {0.78, 0.62, 0.40, 0.9}, false);
  if (!ok) std::fprintf(stderr, "backlog: cannot write into %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
