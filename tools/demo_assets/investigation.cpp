// Draws the demo's investigation of the harbour warehouse and writes its layouts into the demo's
// source folder:
//   bg/warehouse.png                    the warehouse inside, by night: crates with a shipping tag,
//                                       a padlocked door, a high window, a note on the floor
//   system/tollbrook/select.scn, select1.scn   the command bar at the right edge (four verbs)
//   system/tollbrook/select_bg.png, sel.png, unsel.png, icons.png, names.png   its pictures: the
//                                       panel, the lit and idle frames, a strip of the sixteen
//                                       verbs' icons and one of their names
//   system/tollbrook/target.scn, target_bg.png, icons_small.png, prev.png, next.png   the tab laid
//                                       over the framed area: the verb, the area's number and the
//                                       previous and next buttons
//   system/wz/keyboard0.scn, keyboard1.scn, keyboard3.scn and their pictures: the keyword's input
//                                       line, the candidate list and the kana keyboard
// Text is drawn with the game's own font face; without one the labels stay blank.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Control;
using demo::Font;
using demo::Hex;
using demo::Rgba;
using demo::WriteText;

// The position of a verb here is its cell number in icons.png, icons_small.png and names.png, so a
// changed order moves the pictures in the three strips. Verb 3 has its name at x = 3 * 130 = 390
// in names.png.
const char* const kVerbs[16] = {"見る", "移動", "話す", "押す", "取る", "開ける", "触る", "叩く",
                                "キス", "噛む", "揉む", "撃つ", "舐める", "マップ", "手帳", "文字入力"};
// Parallel to kVerbs: entry i is the one character drawn on the icon of verb i. The loop in
// WriteSelect runs to 16 by a literal, so both tables need sixteen entries.
const char* const kVerbGlyphs[16] = {"見", "移", "話", "押", "取", "開", "触", "叩", "キ", "噛", "揉", "撃", "舐", "地", "帳", "文"};

constexpr int kIcon = 56, kSmallIcon = 30, kNameW = 130, kNameH = 30;
// The bar is 96 wide: an 88 pixel frame with 4 on either side. The pitch of 76 is the frame's
// height of 72 and a gap of 4.
constexpr int kBarX0 = 696, kBarX1 = 792, kEntryPitch = 76, kBarTop = 16, kEntries = 4;

// -- The warehouse.

Canvas Warehouse() {
  // Painted from back to front, since a later shape composites over what is already there; moving
  // a block changes what hides what.
  Canvas c(800, 600);
  std::uint32_t seed = 4711;
  c.VGradient(0, 0, 800, 600, Hex(0x1A1C26), Hex(0x0C0D12));
  for (int x = 0; x < 800; x += 46) c.Rect(x, 0, x + 2, 420, Hex(0x000000, 0.35));  // planks
  // The planks run down to 420, and the opaque floor from 392 covers their lower ends.
  c.Rect(0, 392, 800, 600, Hex(0x231C16));                                          // the floor
  // A height of 1.5 gives one full pixel row and a second at half coverage, so the seam fades from
  // alpha 0.3 to 0.15 instead of ending hard.
  for (int y = 400; y < 600; y += 18) c.Rect(0, y, 800, y + 1.5, Hex(0x000000, 0.3));
  // The high window with the harbour's lights.
  c.Rect(200, 24, 340, 120, Hex(0x3A2A1C));
  c.VGradient(206, 30, 334, 114, Hex(0x1E3458), Hex(0x0E1A30));
  // The centres fall in x 214..325 and y 70..107. With the radius of 6 the lights stay within the
  // pane, (206, 30)-(334, 114), and need no clipping against the frame.
  for (int i = 0; i < 9; ++i) c.Glow(214 + demo::Next(seed) % 112, 70 + demo::Next(seed) % 38, 6, Hex(0xFFD080, 0.7));
  // The two bars come after the lights so that they cross in front of them.
  c.Rect(268, 30, 272, 114, Hex(0x3A2A1C));
  c.Rect(206, 70, 334, 74, Hex(0x3A2A1C));
  // A faint wash around and below the window. Glow squares its falloff, so halfway out the alpha
  // is only 0.10 * 0.25 = 0.025. The crates and the door are drawn later and cover it.
  c.Glow(270, 200, 140, Hex(0x7090C0, 0.10));
  // The crates, stacked, with a pale shipping tag.
  auto crate = [&](double x0, double y0, double x1, double y1) {
    c.Rect(x0, y0, x1, y1, Hex(0x6A4A2A));
    c.Rect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, Hex(0x7E5A34));
    // The brace is a thin band from the top left to the bottom right corner, kept inside the 4
    // pixel edge.
    c.Polygon({{x0 + 4, y0 + 10}, {x0 + 10, y0 + 4}, {x1 - 4, y1 - 10}, {x1 - 10, y1 - 4}}, Hex(0x5A3E22));
  };
  // The lower two stand on the floor line at 392. The third spans their seam at x = 150 and
  // overlaps their tops by 2 pixels, so it has to be drawn last.
  crate(40, 290, 150, 392);
  crate(150, 290, 250, 392);
  crate(80, 200, 200, 292);
  // The tag reaches 14 pixels below the upper crate's bottom edge at 292, so it must follow the
  // crates.
  c.Rect(92, 252, 198, 306, Hex(0xE8DFC8));
  c.Rect(92, 252, 198, 258, Hex(0xC04030));
  // The padlocked door.
  c.Rect(380, 100, 530, 392, Hex(0x3A3028));
  // The face is inset by 8 at the left, right and top but shares the bottom edge at 392, so the
  // frame stays open at the floor.
  c.Rect(388, 108, 522, 392, Hex(0x4E4034));
  for (double y = 130; y < 392; y += 40) c.Rect(388, y, 522, y + 2, Hex(0x2A221C));
  c.Rect(500, 230, 508, 270, Hex(0x9A9A9A));
  // The lock's body hides the lower end of the grey hasp, from y = 258 to 270.
  c.RoundRect(486, 258, 516, 292, 4, Hex(0xC0A040));
  c.Ellipse(501, 276, 3, 5, Hex(0x302810));
  // The note on the floor.
  c.Polygon({{272, 350}, {348, 340}, {354, 378}, {278, 386}}, Hex(0xEDE6D2));
  for (int i = 0; i < 3; ++i) c.Rect(284, 354 + i * 8, 336, 356 + i * 8, Hex(0x404048, 0.6));
  Font font(20), small(14);
  if (font.Ok()) {
    font.Draw(c, 104, 264, "カモメ丸", Hex(0x303038));
    small.Draw(c, 106, 288, "港 三番", Hex(0x505058));
  }
  return c;
}

// -- The command bar.

int EntryTop(int i) { return kBarTop + 8 + i * kEntryPitch; }

// Draws the pictures in memory first, then writes them with the layout. It also makes
// icons_small.png, which the layout from WriteTarget refers to, so both functions must be given
// the same folder.
bool WriteSelect(const fs::path& dir) {
  Canvas bg(800, 600);
  demo::Panel(bg, kBarX0, kBarTop, kBarX1, kBarTop + 16 + kEntries * kEntryPitch);
  // The size must match the 88 x 72 rectangles of the 選択 and 非選択 controls below.
  Canvas sel(88, 72), unsel(88, 72);
  // A border is made by laying a smaller rounded rectangle over a larger one: 3 pixels wide when
  // lit, 2 when idle.
  sel.RoundRect(0, 0, 88, 72, 8, demo::kLit);
  sel.RoundRect(3, 3, 85, 69, 6, demo::kLitFace);
  unsel.RoundRect(0, 0, 88, 72, 8, demo::kFrame);
  unsel.RoundRect(2, 2, 86, 70, 7, demo::kIdleFace);
  // Strips with one cell per verb from left to right: 896 x 56, 480 x 30 and 2080 x 30 pixels.
  Canvas icons(kIcon * 16, kIcon), small(kSmallIcon * 16, kSmallIcon), names(kNameW * 16, kNameH);
  Font big(34), tiny(20), label(20);
  for (int i = 0; i < 16; ++i) {
    icons.Ellipse(i * kIcon + kIcon / 2.0, kIcon / 2.0, 25, 25, Hex(0xF0E6C8, 0.95));
    big.Centre(icons, i * kIcon, 0, (i + 1) * kIcon, kIcon, kVerbGlyphs[i], Hex(0x302418));
    small.Ellipse(i * kSmallIcon + kSmallIcon / 2.0, kSmallIcon / 2.0, 14, 14, Hex(0xF0E6C8, 0.95));
    tiny.Centre(small, i * kSmallIcon, 0, (i + 1) * kSmallIcon, kSmallIcon, kVerbGlyphs[i], Hex(0x302418));
    // Inset by a pixel on every side, which leaves a transparent gap of 2 between neighbouring
    // plates in the strip.
    names.RoundRect(i * kNameW + 1, 1, (i + 1) * kNameW - 1, kNameH - 1, 6, demo::kGlass);
    label.Centre(names, i * kNameW, 0, (i + 1) * kNameW, kNameH, kVerbs[i], demo::kLit);
  }
  std::string scn = "BG select_bg.png\r\nSIZE 800 600\r\n";
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    const int top = EntryTop(i);
    // The lit and the idle frame share one rectangle. For entry 1 the top is 16 + 8 + 76 = 100, so
    // both span (700, 100)-(788, 172).
    scn += Control("選択" + n, kBarX0 + 4, top, kBarX0 + 92, top + 72, "sel.png");
    scn += Control("非選択" + n, kBarX0 + 4, top, kBarX0 + 92, top + 72, "unsel.png");
    // Centred in the frame: (88 - 56) / 2 = 16 across, plus the frame's own 4, and (72 - 56) / 2 =
    // 8 down. No source offset is passed, so the layout gives 0 0, the strip's first cell.
    scn += Control("アイコン" + n, kBarX0 + 20, top + 8, kBarX0 + 20 + kIcon, top + 8 + kIcon, "icons.png");
    // The name stands outside the bar, 8 pixels to its left, at x 558..688. The offset of 21
    // centres its height of 30 in the entry's 72.
    scn += Control("名前" + n, kBarX0 - 8 - kNameW, top + 21, kBarX0 - 8, top + 21 + kNameH, "names.png");
  }
  bool ok = bg.WritePng(dir / "select_bg.png") && sel.WritePng(dir / "sel.png") && unsel.WritePng(dir / "unsel.png");
  // With ok as the last operand this group is still written after a failure in the group before;
  // within a group the first failure skips the rest.
  ok = icons.WritePng(dir / "icons.png") && small.WritePng(dir / "icons_small.png") && names.WritePng(dir / "names.png") && ok;
  // The same bar with and without the culprit meter.
  return WriteText(dir / "select.scn", scn) && WriteText(dir / "select1.scn", scn) && ok;
}

// -- The tab over the framed area: its right end on the frame's right edge, above the frame.

bool WriteTarget(const fs::path& dir) {
  // The left 110 pixels of the background stay transparent; only the right 140 carry the tab.
  Canvas bg(250, 36), prev(26, 28), next(26, 28);
  bg.RoundRect(110, 0, 250, 36, 8, demo::kFrame);
  // Ends at the same y as the frame beneath it, so the border runs along the top and sides but not
  // along the bottom.
  bg.RoundRect(112, 2, 248, 36, 7, demo::kGlass);
  Font font(18);
  for (Canvas* b : {&prev, &next}) b->RoundRect(0, 0, 26, 28, 5, demo::kLit);
  prev.Polygon({{18, 6}, {7, 14}, {18, 22}}, Hex(0x302418));
  next.Polygon({{8, 6}, {19, 14}, {8, 22}}, Hex(0x302418));
  // Pale arrows in the background itself, at the places the 前 and 次 controls cover: 150 + 16 = 166
  // and 222 + 8 = 230.
  bg.Polygon({{166, 10}, {156, 18}, {166, 26}}, Hex(0xC8CCD8, 0.7));
  bg.Polygon({{230, 10}, {240, 18}, {230, 26}}, Hex(0xC8CCD8, 0.7));
  std::string scn = "BG target_bg.png\r\nSIZE 250 36\r\n";
  // Without an image Control writes only the name and the rectangle. This one begins at y = 36,
  // right below the tab.
  scn += Control("領域", 0, 36, 250, 200);
  scn += Control("アイコン", 116, 3, 116 + kSmallIcon, 3 + kSmallIcon, "icons_small.png");
  // The rectangle is 26 x 28, the size of prev.png; 次 does the same for next.png.
  scn += Control("前", 150, 4, 176, 32, "prev.png");
  scn += Control("番号", 178, 12, 222, 30);
  scn += Control("次", 222, 4, 248, 32, "next.png");
  return bg.WritePng(dir / "target_bg.png") && prev.WritePng(dir / "prev.png") && next.WritePng(dir / "next.png") &&
         WriteText(dir / "target.scn", scn);
}

// -- The keyword panels, 480 pixels wide, stacked under the input line.

struct Box {
  // The control's name in the layout; label is the text drawn on it, and the two may differ.
  const char* name;
  int l, t, r, b;
  const char* label;
};
// WriteInputLine takes the first two entries as its toggles, so 履歴 and キーボード have to stay in
// front.
const Box kLineButtons[] = {{"履歴", 258, 8, 300, 40, "履歴"},   {"キーボード", 304, 8, 346, 40, "かな"},
                            {"削除", 350, 8, 392, 40, "削除"}, {"クリア", 396, 8, 438, 40, "消去"},
                            {"決定", 442, 8, 474, 40, "決定"}};
constexpr int kW = 480;

// A sheet of the panel's size with every box drawn in one look, so that each control shows its
// own place of it.
Canvas Sheet(int h, const Box* boxes, int n, Font& font, bool lit, bool on) {
  // The canvas starts transparent and only the boxes are painted, so a sheet can be pasted over a
  // panel. When lit is set, on has no effect: lit with on looks the same as lit alone.
  Canvas c(kW, h);
  for (int i = 0; i < n; ++i) {
    const Box& b = boxes[i];
    const Rgba edge = lit ? demo::kLit : on ? Hex(0x80C0FF) : demo::kFrame;
    const Rgba face = lit ? demo::kLitFace : on ? Hex(0x204870, 0.95) : demo::kIdleFace;
    c.RoundRect(b.l, b.t, b.r, b.b, 5, edge);
    c.RoundRect(b.l + 2, b.t + 2, b.r - 2, b.b - 2, 4, face);
    font.Centre(c, b.l, b.t, b.r, b.b, b.label, lit ? Rgba{1, 0.95, 0.8, 1} : demo::kText);
  }
  return c;
}

// The source offset equals the box's own corner because a sheet uses the panel's coordinates: 削除
// at (350, 8) gets SRC 350 8. The suffix lets the same boxes yield further controls under other
// names.
std::string Controls(const Box* boxes, int n, const std::string& sheet, const std::string& suffix = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += Control(std::string(boxes[i].name) + suffix, boxes[i].l, boxes[i].t, boxes[i].r, boxes[i].b, sheet, boxes[i].l, boxes[i].t);
  return s;
}

bool WriteInputLine(const fs::path& dir, Font& font) {
  // Drawn apart and pasted after the panel and the input field, which would otherwise cover the
  // idle buttons.
  Canvas bg = Sheet(48, kLineButtons, 5, font, false, false);
  Canvas base(kW, 48);
  demo::Panel(base, 0, 0, kW, 48);
  base.RoundRect(10, 8, 252, 40, 4, Hex(0x000000, 0.6));
  base.Paste(bg, 0, 0);
  // Copies of the buttons' boxes, so the toggle controls lie exactly on the buttons and their
  // sheets keep the same offsets.
  const Box toggles[] = {kLineButtons[0], kLineButtons[1]};
  std::string scn = "BG line_bg.png\r\nSIZE 480 48\r\n" + Control("入力", 16, 12, 248, 38) + Controls(kLineButtons, 5, "line_lit.png") +
                    Controls(toggles, 2, "line_on.png", "トグル") + Controls(toggles, 2, "line_onlit.png", "トグル選択");
  // The toggles' own controls are named from the images: 履歴トグル, キーボードトグル ...
  return base.WritePng(dir / "line_bg.png") && Sheet(48, kLineButtons, 5, font, true, false).WritePng(dir / "line_lit.png") &&
         Sheet(48, toggles, 2, font, false, true).WritePng(dir / "line_on.png") &&
         Sheet(48, toggles, 2, font, true, true).WritePng(dir / "line_onlit.png") && WriteText(dir / "keyboard0.scn", scn);
}

const Box kListTabs[] = {{"履歴", 12, 4, 92, 30, "履歴"}, {"単語", 96, 4, 176, 30, "単語帳"}};
// WriteList reads entry 0 as the register button when it draws the greyed look.
const Box kListButtons[] = {{"登録", 380, 4, 440, 30, "登録"}, {"上", 446, 34, 470, 56, "▲"}, {"下", 446, 122, 470, 144, "▼"}};
// Four rows of 27 from y = 34 end at 142, inside the panel's height of 150.
constexpr int kRows = 4, kRowTop = 34, kRowH = 27;

bool WriteList(const fs::path& dir, Font& font) {
  Canvas base(kW, 150);
  demo::Panel(base, 0, 0, kW, 150);
  base.RoundRect(10, kRowTop - 2, 442, kRowTop + kRows * kRowH + 2, 4, Hex(0x000000, 0.5));
  // Only the tabs get an idle look in the background. The buttons of kListButtons appear just in
  // list_buttons.png, in their lit look.
  base.Paste(Sheet(150, kListTabs, 2, font, false, false), 0, 0);
  base.RoundRect(448, 58, 468, 120, 4, Hex(0x000000, 0.5));  // the bar's groove
  Canvas grey(kW, 150);
  const Box& reg = kListButtons[0];
  // Painted at the button's own place on a full-size sheet, so 登録グレイ can use the same corner as
  // its source offset.
  grey.RoundRect(reg.l, reg.t, reg.r, reg.b, 5, Hex(0x404450, 0.9));
  font.Centre(grey, reg.l, reg.t, reg.r, reg.b, reg.label, Hex(0x80848C));
  Canvas rows(kW, 150), thumb(20, 16);
  // Each bar is 26 high in a pitch of 27, leaving a clear line between rows. The cursor controls
  // show a part of it: row 1 takes (16, 65)-(438, 88) from the same place in list_rows.png.
  for (int r = 0; r < kRows; ++r) rows.RoundRect(12, kRowTop + r * kRowH, 440, kRowTop + (r + 1) * kRowH - 1, 4, Hex(0x6080C0, 0.55));
  thumb.RoundRect(0, 0, 20, 16, 4, demo::kLit);
  std::string scn = "BG list_bg.png\r\nSIZE 480 150\r\n";
  for (int r = 0; r < kRows; ++r)
    scn += Control("履歴カーソル" + std::to_string(r), 16, kRowTop + 4 + r * kRowH, 438, kRowTop + (r + 1) * kRowH, "list_rows.png", 16,
                   kRowTop + 4 + r * kRowH);
  scn += Controls(kListTabs, 2, "list_lit.png") + Controls(kListTabs, 2, "list_on.png", "トグル") +
         Controls(kListTabs, 2, "list_onlit.png", "トグル選択") + Controls(kListButtons, 3, "list_buttons.png") +
         Control("登録グレイ", reg.l, reg.t, reg.r, reg.b, "list_grey.png", reg.l, reg.t) + Control("スクロール", 448, 58, 468, 120, "thumb.png");
  return base.WritePng(dir / "list_bg.png") && Sheet(150, kListTabs, 2, font, true, false).WritePng(dir / "list_lit.png") &&
         Sheet(150, kListTabs, 2, font, false, true).WritePng(dir / "list_on.png") &&
         Sheet(150, kListTabs, 2, font, true, true).WritePng(dir / "list_onlit.png") &&
         Sheet(150, kListButtons, 3, font, true, false).WritePng(dir / "list_buttons.png") && grey.WritePng(dir / "list_grey.png") &&
         rows.WritePng(dir / "list_rows.png") && thumb.WritePng(dir / "thumb.png") && WriteText(dir / "keyboard1.scn", scn);
}

// Each string must hold twelve characters of three UTF-8 bytes, since WriteKana cuts them by byte
// position. An ideographic space marks a cell without a key.
const char* const kGrid[5] = {"ァャワラヤマハナタサカア", "ィュヲリ　ミヒニチシキイ", "ゥョンルユムフヌツスクウ",
                              "ェ゛ッレ　メヘネテセケエ", "ォ゜ーロヨモホノトソコオ"};
// Twelve columns of 38 and five rows of 32 make 456 x 160, which leaves margins of 12 and 8 in the
// 480 x 176 panel.
constexpr int kGridX = 12, kGridY = 8, kCellW = 38, kCellH = 32;

bool WriteKana(const fs::path& dir, Font& font) {
  Canvas base(kW, 176), cursor(kCellW, kCellH);
  demo::Panel(base, 0, 0, kW, 176);
  for (int r = 0; r < 5; ++r) {
    // Decoded to one element per character, so that the column can index it in the test for an
    // empty cell.
    const std::u32string row = cp932::ToUtf32(cp932::FromUtf8(kGrid[r]));
    for (int col = 0; col < 12; ++col) {
      if (row[static_cast<std::size_t>(col)] == U'\u3000') continue;
      const int x = kGridX + col * kCellW, y = kGridY + r * kCellH;
      base.RoundRect(x + 2, y + 2, x + kCellW - 2, y + kCellH - 2, 4, demo::kIdleFace);
      // Column 4 is bytes 12 to 14 of the row's UTF-8 text. A character of another length would
      // shift the cuts after it.
      font.Centre(base, x, y, x + kCellW, y + kCellH, std::string(kGrid[r]).substr(static_cast<std::size_t>(col) * 3, 3), demo::kText);
    }
  }
  // As large as a whole cell and less than half opaque, so the character under it stays readable.
  cursor.RoundRect(0, 0, kCellW, kCellH, 5, Hex(0xFFD060, 0.45));
  // One control spans the whole grid, (12, 8)-(468, 168), instead of one per key. The cursor's
  // rectangle has the size of a cell but lies at the panel's corner, not on a key.
  std::string scn = "BG kana_bg.png\r\nSIZE 480 176\r\n" + Control("文字", kGridX, kGridY, kGridX + 12 * kCellW, kGridY + 5 * kCellH) +
                    Control("カーソル", 0, 0, kCellW, kCellH, "kana_cursor.png");
  return base.WritePng(dir / "kana_bg.png") && cursor.WritePng(dir / "kana_cursor.png") && WriteText(dir / "keyboard3.scn", scn);
}

}  // namespace

// Returns 2 without the folder argument, 1 when a picture or layout could not be written, and 0
// otherwise. A missing font face does not change the result, as drawing text then does nothing.
int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  if (root.empty()) return 2;
  // The folders must exist before the first write, because opening an output file does not create
  // its parent folder.
  fs::create_directories(root / "bg");
  fs::create_directories(root / "system" / "tollbrook");
  fs::create_directories(root / "system" / "wz");
  // Shared by the three keyword panels; the other steps open faces of their own sizes.
  Font font(18);
  bool ok = Warehouse().WritePng(root / "bg" / "warehouse.png");
  // The call stands before ok so that it runs even after an earlier failure; swapped, one failed
  // file would skip the steps that follow.
  ok = WriteSelect(root / "system" / "tollbrook") && ok;
  ok = WriteTarget(root / "system" / "tollbrook") && ok;
  ok = WriteInputLine(root / "system" / "wz", font) && ok;
  ok = WriteList(root / "system" / "wz", font) && ok;
  ok = WriteKana(root / "system" / "wz", font) && ok;
  if (!ok) std::fprintf(stderr, "investigation: could not write the pictures\n");
  return ok ? 0 : 1;
}
