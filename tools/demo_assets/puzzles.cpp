// Draws the pictures and layouts of the warehouse lock's puzzles into the demo's source folder:
//   bg/lock.png                        the warehouse door with its padlock, close up
//   system/riddle/bg.scn, riddle.png, lit.png, cursor.png
//                                      the riddle's kana grid, answer lines and buttons
//   system/TimerSelect/bg.scn, bg.png, lit.png, digits.png, bg.anm, hurry.png, analog.anm, hands.png
//                                      the ten-second choice: two choices, the countdown, a clock
//   system/item/sitem.scn, item00.tm2 ... item03.tm2 (matches, the key, a photograph, a ticket)
//                                      the item window's six places and the items (TIM2 strips of
//                                      three cells: plain, under the cursor, remembered)
//   system/point/bg0.scn, chart.png, cursor.png
//                                      the harbour chart whose spots are numbered 1 to 4
// Text is drawn with the game's own font face; without one the pictures carry no lettering.

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/demo_assets/canvas.h"
#include "tools/demo_assets/font.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Control;
using demo::Font;
using demo::Hex;
using demo::Rgba;

constexpr double kPi = 3.14159265358979323846;

// ---- The lock.

Canvas LockDoor() {
  Canvas c(800, 600);
  c.VGradient(0, 0, 800, 600, Hex(0x2A3038), Hex(0x14181E));
  for (int x = 0; x < 800; x += 24) {  // corrugated sheet
    c.Rect(x, 0, x + 12, 600, Hex(0x3A424C, 0.55));
    c.Rect(x + 11, 0, x + 13, 600, Hex(0x0A0C10, 0.4));
  }
  c.Rect(0, 520, 800, 600, Hex(0x1A1410));  // the wet floor
  // (i * 37) % 60 scatters the glints' heights without a random source, so the picture comes out
  // the same on every run. i = 1 gives 37 and a strip at y 567; i = 2 gives 74 % 60 = 14 and y
  // 544. The largest offset, 59, ends at y 591, still on the floor.
  for (int i = 0; i < 40; ++i) c.Rect(i * 20, 530 + (i * 37) % 60, i * 20 + 14, 532 + (i * 37) % 60, Hex(0x6A7A90, 0.3));
  c.Rect(250, 248, 550, 268, Hex(0x5A5048));  // the hasp's bar
  c.Rect(256, 252, 544, 264, Hex(0x7A6E62));
  // The padlock: a shackle and a brass body with a dial of kana.
  c.Shape(340, 190, 460, 270, [](double x, double y) {
    // The shackle is the upper half of a ring round (400, 250) between radius 40 and 56. It spans
    // x 344 to 456 from y 194 down, just inside the box given to Shape.
    const double r = std::hypot(x - 400, y - 250);
    return y < 250 && r < 56 && r > 40;
  }, [](double, double) { return Hex(0xB8BCC4); });
  c.Rect(340, 250, 460, 262, Hex(0xB8BCC4));
  c.RoundRect(332, 244, 468, 330, 10, Hex(0xB08A3A));
  c.RoundRect(338, 250, 462, 324, 8, Hex(0xD0A850));
  c.Ellipse(400, 287, 24, 24, Hex(0x5A4420));
  c.Ellipse(400, 287, 20, 20, Hex(0xE8D8A8));
  c.Rect(397, 282, 403, 300, Hex(0x2A1A08));
  c.Ellipse(400, 282, 6, 6, Hex(0x2A1A08));
  c.Glow(420, 262, 90, Hex(0xFFE0A0, 0.12));
  return c;
}

// ---- The riddle.

constexpr int kGridL = 128, kGridT = 220, kCellW = 32, kCellH = 44;
// Utf8At cuts by a fixed three bytes, so a row must hold 17 three-byte characters, 51 bytes in
// all. The holes in the kana table are ideographic spaces, also three bytes; an ASCII space there
// would shift the cuts for the rest of the row.
const char* const kGridRows[5] = {
    "ぱばだざがゃぁわらやまはなたさかあ", "ぴびぢじぎゅぃ　り　みひにちしきい", "ぷぶづずぐょぅをるゆむふぬつすくう",
    "ぺべでぜげっぇ　れ　めへねてせけえ", "ぽぼどぞごーぉんろよもほのとそこお"};
struct Button {
  const char* name;
  int l, r;
};
const Button kButtons[4] = {{"削除", 128, 238}, {"クリア", 252, 362}, {"キャンセル", 420, 545}, {"決定", 562, 672}};
constexpr int kButtonT = 460, kButtonB = 500;

// One UTF-8 character at a time (the rows hold only three-byte characters).
std::string Utf8At(const char* row, int i) { return std::string(row + i * 3, 3); }

// Makes two pictures of one size. With lit false it paints the whole page with idle buttons; with
// lit true it paints just the buttons in the lit colours at unchanged coordinates, so RiddleLayout
// can give a button's own corner as its place in lit.png.
Canvas Riddle(Font& big, Font& grid, bool lit) {
  Canvas c(800, 600);
  if (!lit) {
    c.Rect(0, 0, 800, 600, Hex(0x000000, 0.5));
    c.RoundRect(60, 50, 740, 540, 16, Hex(0xF2E8D0, 0.97));
    c.RoundRect(60, 50, 740, 88, 16, Hex(0x5A3A1A));
    big.Draw(c, 86, 58, "錠前の謎かけ ―「扉をひらくもの」をひらがなで", Hex(0xFFF0C8));
    c.RoundRect(128, 120, 672, 204, 6, Hex(0xFFFFFF));
    c.Rect(128, 161, 672, 162, Hex(0xC8B890));
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 17; ++col) {
        const int x = kGridL + col * kCellW, y = kGridT + row * kCellH;
        c.Rect(x + 1, y + 1, x + kCellW - 1, y + kCellH - 1, Hex(0xE6D8B6));
        // Centres a glyph taken to be Size() wide and high: at size 24 the margins are (32 - 24) /
        // 2 = 4 across and (44 - 24) / 2 = 10 down.
        grid.Draw(c, x + (kCellW - grid.Size()) / 2, y + (kCellH - grid.Size()) / 2, Utf8At(kGridRows[row], col),
                  Hex(0x2A1A0A));
      }
  }
  for (const Button& b : kButtons) {
    c.RoundRect(b.l, kButtonT, b.r, kButtonB, 8, lit ? Hex(0xFFB030) : Hex(0x7A5A30));
    grid.Centre(c, b.l, kButtonT, b.r, kButtonB, b.name, lit ? Hex(0x2A1400) : Hex(0xFFF0D0));
  }
  return c;
}

Canvas RiddleCursor() {
  Canvas c(34, 42);
  c.Shape(0, 0, 34, 42, [](double x, double y) {
    return x < 3 || x > 31 || y < 3 || y > 39;
  }, [](double, double) { return Hex(0xE07010, 0.9); });
  return c;
}

std::string RiddleLayout() {
  std::string s = "BG riddle.png\r\nSIZE 800 600\r\n";
  s += Control("文字", kGridL, kGridT, kGridL + 17 * kCellW, kGridT + 5 * kCellH);
  for (const Button& b : kButtons) s += Control(b.name, b.l, kButtonT, b.r, kButtonB, "lit.png", b.l, kButtonT);
  s += Control("入力0", 140, 128, 660, 156);
  s += Control("入力1", 140, 168, 660, 196);
  return s;
}

// ---- The timed choice.

constexpr int kDigitW = 24, kDigitH = 32;

// Paints just the fixed parts: the panels behind the choices and the countdown, the decimal point
// and the clock face. Digits, hand and lit rows come from their own pictures, so these coordinates
// must agree with TimerLayout, ChoiceLit and AnalogAnm.
Canvas TimerBackground(Font& font) {
  Canvas c(800, 600);
  c.RoundRect(130, 250, 670, 396, 14, Hex(0x000000, 0.6));
  c.RoundRect(586, 172, 724, 214, 8, Hex(0x000000, 0.7));
  font.Draw(c, 656, 180, ".", Hex(0xFF6040));
  c.Ellipse(655, 90, 64, 64, Hex(0x000000, 0.55));
  c.Ellipse(655, 90, 58, 58, Hex(0xF4F0E4, 0.95));
  for (int i = 0; i < 12; ++i) {
    // Sine drives x and minus cosine drives y, because y grows downwards; the marks so run
    // clockwise from twelve o'clock. i = 0 gives (655, 40) and i = 3 gives (705, 90).
    const double a = i * kPi / 6;
    c.Ellipse(655 + 50 * std::sin(a), 90 - 50 * std::cos(a), 3, 3, Hex(0x2A2A2A));
  }
  return c;
}

Canvas ChoiceLit() {
  Canvas c(800, 600);
  for (int i = 0; i < 2; ++i) c.RoundRect(150, 268 + i * 62, 650, 318 + i * 62, 10, Hex(0xC04020, 0.85));
  return c;
}

Canvas Digits(Font& font) {
  Canvas c(10 * kDigitW, kDigitH);
  // A digit is taken to be half as wide as the font size. At size 24 that is 12, so it starts 6
  // pixels into its 24-pixel cell and 4 pixels down; the cell of digit 7 starts at x 168.
  for (int d = 0; d < 10; ++d)
    font.Shadowed(c, d * kDigitW + (kDigitW - font.Size() / 2) / 2.0, (kDigitH - font.Size()) / 2.0,
                  std::string(1, static_cast<char>('0' + d)), Hex(0xFF6040));
  return c;
}

// The clock's hand in 60 positions, ten cells a row.
constexpr int kHandCell = 120, kHandFrames = 60;
Canvas Hands() {
  Canvas c(10 * kHandCell, kHandFrames / 10 * kHandCell);
  for (int k = 0; k < kHandFrames; ++k) {
    const double ox = (k % 10) * kHandCell + 60.0, oy = (k / 10) * kHandCell + 60.0;
    // A step is 6 degrees clockwise from upright. At k = 15, s is 1 and co is 0, so the tip lies
    // 46 pixels to the right and the base corners 3 pixels above and below the centre. A reach of
    // 46 stays inside the 120-pixel cell and just short of the hour marks, which begin at 47.
    const double a = k * 2 * kPi / kHandFrames, s = std::sin(a), co = std::cos(a);
    // A thin wedge from the centre to the rim, then the hub.
    c.Polygon({{ox - 3 * co, oy - 3 * s}, {ox + 46 * s, oy - 46 * co}, {ox + 3 * co, oy + 3 * s}}, Hex(0xC02010));
    c.Ellipse(ox, oy, 5, 5, Hex(0x2A2A2A));
  }
  return c;
}

// DEST stays put while SRC steps through the cells of Hands: k = 37 is column 7, row 3 and reads
// from 840 360. A cell's centre lands on 595 + 60, 30 + 60, which has to remain the centre of the
// clock face in TimerBackground, (655, 90).
std::string AnalogAnm() {
  std::string s = "SIZE 800 600\r\n";
  for (int k = 0; k < kHandFrames; ++k)
    s += "FRAME\r\nTIME 2\r\nSPRITE\r\nFILE hands.png\r\nDEST 595 30\r\nSRC " + std::to_string(k % 10 * kHandCell) + " " +
         std::to_string(k / 10 * kHandCell) + "\r\nSIZE 120 120\r\nSPRITE END\r\nFRAME END\r\n";
  return s;
}

Canvas Hurry(Font& font) {
  Canvas c(240, 80);
  for (int i = 0; i < 2; ++i) font.Shadowed(c, 20, i * 40 + 4, "足音が近づく！", Hex(0xFF5030, i == 0 ? 1.0 : 0.45));
  return c;
}

// Both frames draw to the same place for the same TIME and differ just in SRC: the full-strength
// line at 0, the faint copy at 40. The words so pulse in place.
const char kHurryAnm[] =
    "SIZE 800 600\r\n"
    "FRAME\r\nTIME 20\r\nSPRITE\r\nFILE hurry.png\r\nDEST 40 60\r\nSRC 0 0\r\nSIZE 240 40\r\nSPRITE END\r\nFRAME END\r\n"
    "FRAME\r\nTIME 20\r\nSPRITE\r\nFILE hurry.png\r\nDEST 40 60\r\nSRC 0 40\r\nSIZE 240 40\r\nSPRITE END\r\nFRAME END\r\n";

std::string TimerLayout() {
  std::string s = "BG bg.png\r\nSIZE 800 600\r\n";
  for (int i = 0; i < 2; ++i)
    s += Control("選択" + std::to_string(i) + "/2", 150, 268 + i * 62, 650, 318 + i * 62, "lit.png", 150, 268 + i * 62);
  // Left to right as in xs: the seconds are numbered down towards the point and the decimals up
  // away from it. The point itself, at x 656, is part of bg.png.
  const char* names[4] = {"秒2", "秒1", "コンマ1", "コンマ2"};
  const int xs[4] = {604, 628, 666, 690};
  for (int i = 0; i < 4; ++i) s += Control(names[i], xs[i], 177, xs[i] + kDigitW, 177 + kDigitH, "digits.png");
  return s;
}

// ---- The items: TIM2 pictures of 32-bit pixels whose alpha runs to 128.

constexpr int kItemW = 100, kItemH = 76;

// The pixels are built first because the headers in front of them state their length. The result
// is a 16-byte file header, a 48-byte picture header and the rows from the top down. A strip of
// 100 by 228 gives 91200 bytes of pixels, a picture size of 91248 and a file of 91264.
std::string Tim2(const Canvas& c) {
  auto put16 = [](std::string& s, unsigned v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8 & 0xFF)); };
  // The low half goes first, which with put16 gives little-endian order on any host: 91248 is
  // 0x16470 and is stored as 70 64 01 00.
  auto put32 = [&](std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
  std::string image;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const Rgba& p = c.At(x, y);
      // The clamp has to come before the scaling: a channel above 1 would pass 255 and wrap in the
      // cast to a byte.
      for (double v : {p.r, p.g, p.b}) image.push_back(static_cast<char>(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
      // Full opacity is 128 here, so an alpha of 0.95 becomes 122.
      image.push_back(static_cast<char>(std::lround(std::clamp(p.a, 0.0, 1.0) * 128)));
    }
  std::string f = "TIM2";
  f.push_back(4), f.push_back(0);
  put16(f, 1);
  f.append(8, '\0');
  std::string h;
  put32(h, static_cast<std::uint32_t>(48 + image.size()));
  put32(h, 0);
  put32(h, static_cast<std::uint32_t>(image.size()));
  put16(h, 48);
  put16(h, 0);
  h.push_back(0), h.push_back(1), h.push_back(0), h.push_back(3);  // no palette, 32-bit pixels
  put16(h, static_cast<unsigned>(c.Width()));
  put16(h, static_cast<unsigned>(c.Height()));
  // The fields above fill 24 bytes, and zeros bring the header to the 48 it declares. A field
  // added above shortens the padding by itself, but past 48 bytes the unsigned subtraction would
  // wrap to a huge count.
  h.append(48 - h.size(), '\0');
  return f + h + image;
}

// The icon painters share this signature so that ItemStrip can take any of them as a pointer; ox
// and oy are the corner to draw from. An icon has 50 pixels of height, since ItemStrip starts the
// name 50 below oy.
void Key(Canvas& c, double ox, double oy) {
  c.Ellipse(ox + 30, oy + 30, 14, 14, Hex(0xD8B040));
  c.Ellipse(ox + 30, oy + 30, 6, 6, Hex(0x2A2018));
  c.Rect(ox + 42, oy + 27, ox + 76, oy + 33, Hex(0xD8B040));
  c.Rect(ox + 62, oy + 33, ox + 66, oy + 40, Hex(0xD8B040));
  c.Rect(ox + 70, oy + 33, ox + 74, oy + 42, Hex(0xD8B040));
}
void Matches(Canvas& c, double ox, double oy) {
  c.Rect(ox + 22, oy + 16, ox + 78, oy + 48, Hex(0xB03020));
  c.Rect(ox + 26, oy + 20, ox + 74, oy + 44, Hex(0xF0E0C0));
  for (int i = 0; i < 4; ++i) c.Ellipse(ox + 34 + i * 11, oy + 32, 4, 4, Hex(0x6A1A10));
}
void Photo(Canvas& c, double ox, double oy) {
  c.Rect(ox + 24, oy + 10, ox + 76, oy + 50, Hex(0xF4F4F0));
  c.Rect(ox + 28, oy + 14, ox + 72, oy + 42, Hex(0x506070));
  c.Ellipse(ox + 50, oy + 26, 7, 7, Hex(0xD8C0A0));
  c.Rect(ox + 40, oy + 33, ox + 60, oy + 42, Hex(0x2A3040));
}
void Ticket(Canvas& c, double ox, double oy) {
  c.Rect(ox + 18, oy + 18, ox + 82, oy + 44, Hex(0xE8D8A0));
  c.Rect(ox + 60, oy + 18, ox + 62, oy + 44, Hex(0x8A7040));
  c.Rect(ox + 24, oy + 24, ox + 54, oy + 27, Hex(0x6A5030));
  c.Rect(ox + 24, oy + 32, ox + 48, oy + 35, Hex(0x6A5030));
}

Canvas ItemStrip(Font& font, const char* name, void (*icon)(Canvas&, double, double)) {
  Canvas c(kItemW, kItemH * 3);
  // Border colours of cells 0, 1 and 2: plain, under the cursor, remembered. The border is all
  // that differs between the cells.
  const std::uint32_t frames[3] = {0x5A4A38, 0xFFB030, 0x4A90D0};
  for (int cell = 0; cell < 3; ++cell) {
    const double y = cell * kItemH;
    c.RoundRect(0, y, kItemW, y + kItemH, 8, Hex(frames[cell]));
    c.RoundRect(3, y + 3, kItemW - 3, y + kItemH - 3, 6, Hex(0x1E1A16, 0.95));
    icon(c, 0, y + 2);
    font.Centre(c, 0, static_cast<int>(y) + 52, kItemW, static_cast<int>(y) + 74, name, Hex(0xFFF0D0));
  }
  return c;
}

std::string ItemLayout() {
  std::string s = "SIZE 800 600\r\n";
  for (int i = 0; i < 6; ++i) {
    // Two columns and three rows, 6 pixels apart. i = 5 is column 1, row 2: l = 690, t = 284,
    // ending at (790, 360).
    const int l = 584 + (i % 2) * 106, t = 120 + (i / 2) * 82;
    s += Control("選択" + std::to_string(i), l, t, l + kItemW, t + kItemH);
  }
  return s;
}

// ---- The harbour chart.

struct Spot {
  const char* number;
  const char* name;
  int l, t, r, b;
};
// Chart tints and names these boxes and ChartLayout writes them as controls, so both follow an
// edit here. The lighthouse, warehouses, pier and jetty have coordinates of their own in Chart and
// must be moved by hand. The boxes do not overlap.
const Spot kSpots[4] = {{"1", "第一埠頭", 150, 380, 300, 470},
                        {"2", "倉庫街", 320, 200, 470, 320},
                        {"3", "灯台", 560, 120, 670, 260},
                        {"4", "旧桟橋", 480, 400, 640, 490}};

Canvas Chart(Font& font, Font& small) {
  Canvas c(800, 600);
  c.Rect(0, 0, 800, 600, Hex(0x000000, 0.45));
  c.RoundRect(100, 60, 700, 540, 6, Hex(0xE8DCB8));
  // The coast is a sine curve with the water below it: its highest point is y 290 near x 283, its
  // lowest y 370 near x 471.
  c.Shape(100, 60, 700, 540, [](double x, double y) { return y > 330 + 40 * std::sin(x / 60.0) && y < 540 && x > 100 && x < 700; },
          [](double, double) { return Hex(0x8FB0C0); });
  c.Rect(100, 60, 700, 100, Hex(0x6A4A2A));
  font.Draw(c, 124, 68, "港の海図 ― 兄はどこへ向かった？", Hex(0xFFF0C8));
  for (const Spot& s : kSpots) {
    c.RoundRect(s.l, s.t, s.r, s.b, 8, Hex(0x6A4A2A, 0.25));
    small.Centre(c, s.l, s.b - 30, s.r, s.b - 4, s.name, Hex(0x3A2410));
  }
  c.Rect(605, 150, 625, 220, Hex(0xF4F4F4));  // the lighthouse
  c.Rect(605, 150, 625, 160, Hex(0xC03020));
  c.Rect(605, 180, 625, 190, Hex(0xC03020));
  c.Glow(615, 145, 30, Hex(0xFFE080, 0.6));
  for (int i = 0; i < 3; ++i) c.Rect(340 + i * 42, 232, 374 + i * 42, 262, Hex(0x7A6A5A));  // warehouses
  c.Rect(175, 400, 275, 412, Hex(0x8A7A6A));                                                 // the first pier
  c.Rect(520, 420, 530, 470, Hex(0x6A5040));
  c.Rect(500, 420, 600, 428, Hex(0x6A5040));  // the old jetty
  return c;
}

Canvas PointCursor() {
  Canvas c(28, 28);
  c.Polygon({{0, 0}, {22, 10}, {12, 12}, {10, 22}}, Hex(0xC02010));
  c.Polygon({{3, 3}, {17, 10}, {10, 10}, {10, 17}}, Hex(0xFF8060));
  return c;
}

std::string ChartLayout() {
  std::string s = "BG chart.png\r\nSIZE 800 600\r\n";
  for (const Spot& sp : kSpots) s += Control(sp.number, sp.l, sp.t, sp.r, sp.b);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  if (root.empty()) return 2;
  Font big(22), grid(24), small(18);
  const fs::path riddle = root / "system" / "riddle", timer = root / "system" / "TimerSelect";
  const fs::path item = root / "system" / "item", point = root / "system" / "point";
  for (const fs::path& p : {root / "bg", riddle, timer, item, point}) fs::create_directories(p);
  // In these lines the write stands to the left of && ok, so the remaining files are still
  // attempted after a failure while ok stays false. With ok first, the first failure would skip
  // the rest.
  bool ok = LockDoor().WritePng(root / "bg" / "lock.png");
  ok = Riddle(big, grid, false).WritePng(riddle / "riddle.png") && ok;
  ok = Riddle(big, grid, true).WritePng(riddle / "lit.png") && ok;
  ok = RiddleCursor().WritePng(riddle / "cursor.png") && ok;
  ok = demo::WriteText(riddle / "bg.scn", RiddleLayout()) && ok;
  ok = TimerBackground(big).WritePng(timer / "bg.png") && ok;
  ok = ChoiceLit().WritePng(timer / "lit.png") && ok;
  ok = Digits(grid).WritePng(timer / "digits.png") && ok;
  ok = Hands().WritePng(timer / "hands.png") && ok;
  ok = Hurry(big).WritePng(timer / "hurry.png") && ok;
  ok = demo::WriteText(timer / "analog.anm", AnalogAnm()) && ok;
  ok = demo::WriteText(timer / "bg.anm", kHurryAnm) && ok;
  ok = demo::WriteText(timer / "bg.scn", TimerLayout()) && ok;
  ok = demo::WriteText(item / "sitem.scn", ItemLayout()) && ok;
  const struct {
    const char* name;
    void (*icon)(Canvas&, double, double);
  } items[4] = {{"マッチ", Matches}, {"鍵", Key}, {"写真", Photo}, {"切符", Ticket}};  // the key is item 1
  for (int i = 0; i < 4; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "item%.2d.tm2", i);
    // The TIM2 data contains zero bytes; std::string carries its own length, so they do not end
    // it.
    ok = demo::WriteText(item / file, Tim2(ItemStrip(small, items[i].name, items[i].icon))) && ok;
  }
  ok = Chart(big, small).WritePng(point / "chart.png") && ok;
  ok = PointCursor().WritePng(point / "cursor.png") && ok;
  ok = demo::WriteText(point / "bg0.scn", ChartLayout()) && ok;
  if (!ok) std::fprintf(stderr, "puzzles: cannot write into %s\n", root.string().c_str());
  return ok ? 0 : 1;
}
