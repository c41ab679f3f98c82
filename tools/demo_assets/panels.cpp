// Draws the demo's detective panels, the date change and the screen effects' pictures, and writes
// their layouts into the demo's source folder:
//   system/system.png              the pointer pictures of the click regions (cells 8-13)
//   system/particle/snow.png       a snow flake (32 x 32)
//   system/particle/sakura.png     a sheet of 16 x 16 cherry petals turning as they fall
//   system/date/day0..31.png, month.png, day.png   the date change's numbers and signs
//   bg/dawn.png                    the date change's picture: the harbour at dawn
//   system/window/date.scn         the date window: a plate at the top with the date
//   system/window/where.scn        the choice of where to go, with a small map for the map strip
//   system/tollbrook/meter.scn, meter1.scn   the culprit meter, full and small
//   system/fern/sclock.scn, sclock1.scn      the clock window, without and with its buttons
//   system/fern/pause.scn          the pause plate
//   system/fern/smfframe.scn       the map strip's face frame with its moving state strip
//   chara/cat_hit.bmp              the cat's hit map (red where the cat is)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/demo_assets/screen_art.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Control;
using demo::Font;
using demo::Hex;
using demo::Rgba;
using demo::WriteText;

constexpr double kPi = 3.14159265358979323846;
const Rgba kWhite{1, 1, 1, 1};
const Rgba kAmber = Hex(0xF0B050);

// The pointer pictures: a ring with the command's sign, one 32 x 32 cell each in row 1.
Canvas Pointers() {
  Canvas c(256, 64);
  Font font(16);
  const char* const signs[6] = {"出", "見", "話", "触", "取", "叩"};
  for (int i = 0; i < 6; ++i) {
    const double cx = i * 32 + 16, cy = 48;
    c.Ellipse(cx, cy, 14, 14, Hex(0x101820, 0.75));
    c.Shape(cx - 15, cy - 15, cx + 15, cy + 15,
            [&](double x, double y) {
              const double r = std::hypot(x - cx, y - cy);
              return r >= 12 && r <= 14.5;
            },
            [&](double, double) { return kAmber; });
    font.Draw(c, cx - 8, cy - 8, signs[i], kWhite);
  }
  return c;
}

Canvas Snow() {
  Canvas c(32, 32);
  c.Glow(16, 16, 15, {1, 1, 1, 0.9});
  c.Ellipse(16, 16, 5, 5, {1, 1, 1, 0.95});
  return c;
}

// 16 x 16 cells; the cell of (u & 255) is a petal turned by u / 256 of a full turn.
Canvas Petals() {
  Canvas c(256, 256);
  for (int cell = 0; cell < 256; ++cell) {
    const double ox = (cell % 16) * 16 + 8, oy = (cell / 16) * 16 + 8;
    const double a = cell * 2 * kPi / 256, squash = 0.35 + 0.65 * std::abs(std::cos(a * 3));
    c.Shape(ox - 8, oy - 8, ox + 8, oy + 8,
            [&](double x, double y) {
              const double dx = x - ox, dy = y - oy;
              const double u = dx * std::cos(a) + dy * std::sin(a), v = (-dx * std::sin(a) + dy * std::cos(a)) / squash;
              return u * u / 36 + v * v / 9 <= 1 && !(u > 4.5 && std::abs(v) < 1.2);
            },
            [&](double, double) { return Hex(0xF6B8C8, 0.95); });
  }
  return c;
}

Canvas DateNumber(int n, Font& font) {
  Canvas c(128, 128);
  const std::string text = std::to_string(n);
  font.Shadowed(c, 64 - font.Width(text) / 2, 20, text, kWhite);
  return c;
}

Canvas DateSign(const std::string& sign, Font& font) {
  Canvas c(128, 128);
  font.Shadowed(c, 64 - font.Width(sign) / 2, 40, sign, kAmber);
  return c;
}

Canvas Dawn() {
  Canvas c(800, 600);
  c.VGradient(0, 0, 800, 380, Hex(0x283858), Hex(0xF0A070));
  c.VGradient(0, 380, 800, 600, Hex(0x304058), Hex(0x101828));
  c.Glow(560, 380, 160, Hex(0xFFD8A0, 0.8));
  c.Ellipse(560, 384, 34, 30, Hex(0xFFE0B0));
  c.Fill(0, 380, 800, 384, Hex(0x202838));
  // The warehouses on the quay and a crane against the sky.
  for (int i = 0; i < 4; ++i) c.Rect(40 + i * 110, 300 - i * 8, 140 + i * 110, 384, Hex(0x202430));
  c.Polygon({{620, 384}, {640, 180}, {650, 180}, {660, 384}}, Hex(0x1C2028));
  c.Rect(560, 180, 760, 190, Hex(0x1C2028));
  for (int y = 400; y < 600; y += 14) c.Rect(480, y, 640, y + 2, Hex(0xFFD8A0, 0.25 * (600 - y) / 200));
  return c;
}

// A plate of the panels' look at (x0, y0)-(x1, y1) on a clear screen-sized picture.
Canvas ScreenWithPanel(int x0, int y0, int x1, int y1) {
  Canvas c(800, 600);
  demo::Panel(c, x0, y0, x1, y1);
  return c;
}

// The meter's parts: row 0 the blue bar, row 1 the red bar (200 x 16 each); from y 32 the culprit
// buttons (120 x 24): unlit, lit, and the plate after a choice.
Canvas MeterParts(Font& font) {
  Canvas c(360, 56);
  c.VGradient(0, 0, 200, 16, Hex(0x70B0F0), Hex(0x2050A0));
  c.VGradient(0, 16, 200, 32, Hex(0xF07060), Hex(0xA02020));
  demo::Button(c, font, 0, 32, 120, 56, "犯人を指名", false);
  demo::Button(c, font, 120, 32, 240, 56, "犯人を指名", true);
  demo::Button(c, font, 240, 32, 360, 56, "指名済み", false);
  return c;
}

// Faces for the meter and the map strip: cells of size x size; 0 nobody, then the hero, the
// client, the sailor.
Canvas Faces(int size) {
  Canvas c(size * 4, size);
  const std::uint32_t hair[4] = {0x404040, 0x2A2420, 0x4A2A1A, 0x6A6A6A};
  const std::uint32_t coat[4] = {0x404040, 0x4A5A78, 0x8A4A5A, 0x3A5A4A};
  for (int i = 0; i < 4; ++i) {
    const double ox = i * size, s = size / 48.0;
    c.Rect(ox, 0, ox + size, size, Hex(0x1A2230));
    if (i == 0) continue;
    c.Ellipse(ox + 24 * s, 52 * s, 20 * s, 14 * s, Hex(coat[i]));
    c.Ellipse(ox + 24 * s, 22 * s, 12 * s, 14 * s, Hex(0xF0D0B0));
    c.Ellipse(ox + 24 * s, 12 * s, 13 * s, 7 * s, Hex(hair[i]));
  }
  return c;
}

// The clock's digits: ten cells of 14 x 22.
Canvas Digits(Font& font) {
  Canvas c(140, 22);
  for (int d = 0; d < 10; ++d) font.Draw(c, d * 14 + 1, 1, std::to_string(d), kWhite);
  return c;
}

// The map strip's states: 48 x 12 rows (0 idle, 1 searching, 2 in danger), each a pattern that
// wraps around as the strip moves.
Canvas States() {
  Canvas c(48, 36);
  const std::uint32_t colours[3] = {0x406080, 0x40A060, 0xC04040};
  for (int s = 0; s < 3; ++s) {
    c.Rect(0, s * 12, 48, s * 12 + 12, Hex(0x101418));
    for (int x = 0; x < 48; x += 12) c.Polygon({{x + 0.0, s * 12 + 2.0}, {x + 6.0, s * 12 + 6.0}, {x + 0.0, s * 12 + 10.0}}, Hex(colours[s]));
  }
  return c;
}

// A 24-bit BMP (the hit maps are read as BMP).
bool WriteBmp(const fs::path& path, const Canvas& c, std::uint32_t rgb, double threshold) {
  const int w = c.Width(), h = c.Height(), stride = (w * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> out(54 + static_cast<std::size_t>(stride) * h);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool in = c.At(x, y).a > threshold;
      std::uint8_t* p = &out[54 + static_cast<std::size_t>(h - 1 - y) * stride + x * 3];
      p[0] = in ? (rgb & 0xFF) : 0;
      p[1] = in ? (rgb >> 8 & 0xFF) : 0;
      p[2] = in ? (rgb >> 16 & 0xFF) : 0;
    }
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f.flush());
}

// The cat's silhouette (the same shapes as the cat of pictures.cpp).
Canvas CatShape() {
  Canvas c(120, 100);
  c.Ellipse(60, 72, 40, 26, kWhite);
  c.Polygon({{95, 80}, {112, 60}, {116, 30}, {108, 28}, {104, 58}, {88, 74}}, kWhite);
  c.Ellipse(60, 38, 28, 24, kWhite);
  c.Polygon({{36, 30}, {38, 6}, {54, 20}}, kWhite);
  c.Polygon({{84, 30}, {82, 6}, {66, 20}}, kWhite);
  return c;
}

std::string Meter(bool full) {
  std::string s = "BG " + std::string(full ? "meter.png" : "meter1.png") + "\r\nSIZE 800 600\r\n";
  s += Control("メーター", 28, 48, 228, 64, "meter_parts.png", 0, 0);
  s += Control("メーター2", 28, 48, 228, 64, "meter_parts.png", 0, 16);
  s += Control("数値", 232, 44, 290, 68);
  if (!full) return s;
  s += Control("タイトル", 28, 22, 290, 42);
  s += Control("数値dp", 232, 72, 290, 92);
  s += Control("犯人入力前", 28, 70, 148, 94, "meter_parts.png", 0, 32);
  s += Control("犯人入力", 28, 70, 148, 94, "meter_parts.png", 120, 32);
  s += Control("犯人入力後", 28, 70, 148, 94, "meter_parts.png", 240, 32);
  s += Control("犯人", 156, 66, 188, 98, "faces32.png", 0, 0);
  return s;
}

std::string Clock(bool buttons) {
  std::string s = "BG clock.png\r\nSIZE 800 600\r\n";
  // "6/12" on the first row, "06:00:00" on the second.
  const char* const top[4] = {"月2", "月1", "日2", "日1"};
  const int topX[4] = {616, 630, 658, 672};
  for (int i = 0; i < 4; ++i) s += Control(top[i], topX[i], 24, topX[i] + 14, 46, "digits.png", 0, 0);
  const char* const bottom[6] = {"時2", "時1", "分2", "分1", "秒2", "秒1"};
  for (int i = 0; i < 6; ++i) {
    const int x = 616 + i * 14 + (i / 2) * 10;
    s += Control(bottom[i], x, 50, x + 14, 72, "digits.png", 0, 0);
  }
  s += Control("ポーズ", 706, 24, 776, 46, "clock_buttons.png", 0, 0);
  if (buttons) {
    s += Control("マップ", 616, 76, 680, 96, "clock_buttons.png", 0, 22);
    s += Control("アイテム", 690, 76, 776, 96, "clock_buttons.png", 70, 22);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  if (root.empty()) return 2;
  for (const char* sub : {"system/particle", "system/date", "system/window", "system/tollbrook", "system/fern", "bg", "chara"})
    fs::create_directories(root / sub);
  Font big(96), label(16), small(14), digits(20);
  bool ok = Pointers().WritePng(root / "system" / "system.png");
  ok = Snow().WritePng(root / "system" / "particle" / "snow.png") && ok;
  ok = Petals().WritePng(root / "system" / "particle" / "sakura.png") && ok;
  for (int n = 0; n <= 31; ++n)
    ok = DateNumber(n, big).WritePng(root / "system" / "date" / ("day" + std::to_string(n) + ".png")) && ok;
  ok = DateSign("月", big).WritePng(root / "system" / "date" / "month.png") && ok;
  ok = DateSign("日", big).WritePng(root / "system" / "date" / "day.png") && ok;
  ok = Dawn().WritePng(root / "bg" / "dawn.png") && ok;

  // The date window at the top, between the meter and the clock, with the date in words.
  ok = ScreenWithPanel(312, 12, 500, 52).WritePng(root / "system" / "window" / "date.png") && ok;
  ok = WriteText(root / "system" / "window" / "date.scn", "BG date.png\r\nSIZE 800 600\r\n" + Control("日付", 328, 22, 496, 46)) && ok;

  // Where to go: the choice panel, and below it a small map whose places are joined to the faces
  // standing there. Each place has two slots: the hero's ("主:" and its "顔:") and a face's ("人:"
  // and the second "顔:"), at the same spot: the hero's place shows the hero alone.
  Canvas where = ScreenWithPanel(200, 64, 600, 200);
  demo::Panel(where, 200, 210, 600, 350);
  where.Rect(220, 233, 580, 237, Hex(0x607080, 0.8));
  const int placeX[3] = {240, 400, 560};
  const char* const placeName[3] = {"事務所", "港", "倉庫"};
  for (int i = 0; i < 3; ++i) {
    where.Ellipse(placeX[i], 235, 7, 7, kAmber);
    label.Draw(where, placeX[i] + 12, 227, placeName[i], kWhite);
  }
  ok = where.WritePng(root / "system" / "window" / "where.png") && ok;
  std::string whereScn = "BG where.png\r\nSIZE 800 600\r\n" + Control("選択肢", 216, 80, 584, 184);
  for (int i = 0; i < 3; ++i) {
    const int x = placeX[i];
    const std::string name = placeName[i];
    for (const char* person : {"主:", "人:"}) {
      whereScn += Control(person + name, x - 7, 228, x + 7, 242, "marker.png", 0, 0);
      whereScn += Control("顔:" + name, x - 28, 268, x + 28, 340);
    }
  }
  ok = WriteText(root / "system" / "window" / "where.scn", whereScn) && ok;
  Canvas marker(14, 14);
  marker.Ellipse(7, 7, 6.5, 6.5, Hex(0xFFFFFF));
  marker.Ellipse(7, 7, 4, 4, Hex(0xE04040));
  ok = marker.WritePng(root / "system" / "window" / "marker.png") && ok;

  // The culprit meter at the top left.
  const fs::path tollbrook = root / "system" / "tollbrook";
  ok = ScreenWithPanel(16, 14, 300, 102).WritePng(tollbrook / "meter.png") && ok;
  ok = ScreenWithPanel(16, 40, 300, 74).WritePng(tollbrook / "meter1.png") && ok;
  ok = MeterParts(small).WritePng(tollbrook / "meter_parts.png") && ok;
  ok = Faces(32).WritePng(tollbrook / "faces32.png") && ok;
  ok = WriteText(tollbrook / "meter.scn", Meter(true)) && ok;
  ok = WriteText(tollbrook / "meter1.scn", Meter(false)) && ok;

  // The clock window at the top right, its pause plate and the map strip's face frame.
  const fs::path fern = root / "system" / "fern";
  Canvas clock = ScreenWithPanel(604, 14, 788, 102);
  label.Draw(clock, 645, 26, "/", kWhite);
  label.Draw(clock, 646, 52, ":", kWhite);
  label.Draw(clock, 670, 52, ":", kWhite);
  ok = clock.WritePng(fern / "clock.png") && ok;
  Canvas buttons(160, 44);
  demo::Button(buttons, small, 0, 0, 70, 22, "ポーズ", false);
  demo::Button(buttons, small, 0, 22, 64, 42, "地図", false);
  demo::Button(buttons, small, 70, 22, 156, 42, "持ち物", false);
  ok = buttons.WritePng(fern / "clock_buttons.png") && ok;
  ok = Digits(digits).WritePng(fern / "digits.png") && ok;
  ok = WriteText(fern / "sclock.scn", Clock(false)) && ok;
  ok = WriteText(fern / "sclock1.scn", Clock(true)) && ok;
  Canvas pause = ScreenWithPanel(250, 260, 550, 340);
  label.Centre(pause, 250, 260, 550, 340, "ポーズ中　クリックで再開", kWhite);
  ok = pause.WritePng(fern / "pause.png") && ok;
  ok = WriteText(fern / "pause.scn", "BG pause.png\r\nSIZE 800 600\r\n") && ok;
  Canvas frame(56, 72);
  frame.RoundRect(0, 0, 56, 72, 5, Hex(0xD0D8E0));
  frame.Rect(3, 3, 53, 69, Hex(0x101418));
  ok = frame.WritePng(fern / "frame.png") && ok;
  ok = Faces(48).WritePng(fern / "faces48.png") && ok;
  ok = States().WritePng(fern / "states.png") && ok;
  ok = WriteText(fern / "smfframe.scn", "BG frame.png\r\nSIZE 56 72\r\n" + Control("顔", 4, 4, 52, 52, "faces48.png", 0, 0) +
                                            Control("状態", 4, 56, 52, 68, "states.png", 0, 0)) && ok;

  ok = WriteBmp(root / "chara" / "cat_hit.bmp", CatShape(), 0xFF0000, 0.5) && ok;
  if (!ok) std::fprintf(stderr, "panels: cannot write into %s\n", root.string().c_str());
  return ok ? 0 : 1;
}
