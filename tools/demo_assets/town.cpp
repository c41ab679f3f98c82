// Draws the demo's town map and writes its layouts into the demo's source folder:
//   map/town_day.png, map/town_night.png         the town seen from above, by day and by night
//   map/town_day_lit.png, map/town_night_lit.png the same with every place lit (a hovered place
//                                                shows its part of it)
//   map/halo.png       soft glows around the places, drawn behind the hovered one
//   map/plates.png     the places' name plates, one under another
//   map/panel.png      the message window; map/digits.png the date digits 0-9
//   map/ap.png         an action point; map/quick.png the quick save and load buttons lit
//   map/sailor.png, map/sailor_eyes.png, map/sailor.anm   the sailor who waits at the harbour
//   map/town_day.scn, map/town_night.scn        the two layouts
//   bg/street_day.png, bg/street_night.png       a street of the town, for the places' scenes
// Text is drawn with the game's own font face; without one the plates and buttons stay blank.

#include <cstdio>
#include <iterator>
#include <string>

#include "tools/demo_assets/canvas.h"
#include "tools/demo_assets/font.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Control;
using demo::Font;
using demo::Hex;
using demo::Next;
using demo::Rgba;

struct Place {
  const char* name;
  int l, t, r, b;
};
// In the order their controls come last in the layouts, so that they win the hover.
const Place kPlaces[] = {
    {"事務所", 50, 140, 220, 290}, {"喫茶店", 570, 140, 750, 290}, {"交番", 330, 196, 470, 330},
    {"倉庫", 40, 330, 230, 460},   {"港", 0, 480, 800, 600},
};
constexpr int kPlateW = 120, kPlateH = 30, kHalo = 12;
constexpr int kDigitW = 14, kDigitH = 22;

// A house seen from above at an angle: a wall, a roof and rows of windows, lit at night.
void Building(Canvas& c, const Place& p, std::uint32_t roof, std::uint32_t wall, bool night, bool lit,
              std::uint32_t& seed) {
  const double wallTop = p.t + (p.b - p.t) * 0.42;
  // By night the walls and roofs sink into the dark.
  auto shade = [night](std::uint32_t rgb) { return night ? demo::Mix(Hex(rgb), Hex(0x141A2E), 0.55) : Hex(rgb); };
  c.Rect(p.l + 6, p.b - 6, p.r + 4, p.b + 4, Hex(0x000000, 0.25));  // shadow
  c.Rect(p.l, wallTop, p.r, p.b - 4, shade(wall));
  c.Polygon({{p.l - 6.0, wallTop}, {p.l + 16.0, p.t + 8.0}, {p.r - 16.0, p.t + 8.0}, {p.r + 6.0, wallTop}}, shade(roof));
  c.Rect(p.l - 6, wallTop - 3, p.r + 6, wallTop + 2, Hex(0x2A1A12, 0.6));
  for (double y = wallTop + 12; y < p.b - 26; y += 26)
    for (double x = p.l + 12; x + 18 < p.r - 8; x += 30) {
      const bool on = night && lit && Next(seed) % 4 != 0;
      c.Rect(x, y, x + 18, y + 14, on ? Hex(0xFFD77A) : Hex(night ? 0x1C2030 : 0x9FC3D8));
      if (on) c.Glow(x + 9, y + 7, 22, Hex(0xFFC860, 0.35));
    }
  c.Rect((p.l + p.r) / 2.0 - 10, p.b - 30, (p.l + p.r) / 2.0 + 10, p.b - 4, Hex(0x3A2414));  // door
}

void Harbour(Canvas& c, bool night, std::uint32_t& seed) {
  c.VGradient(0, 486, 800, 600, night ? Hex(0x0B1530) : Hex(0x3C7FB0), night ? Hex(0x050A18) : Hex(0x1E4E7A));
  for (int i = 0; i < 90; ++i) {  // waves
    const double x = Next(seed) % 800, y = 492 + Next(seed) % 104, w = 10 + Next(seed) % 24;
    c.Rect(x, y, x + w, y + 2, night ? Hex(0x6070A0, 0.35) : Hex(0xE0F0FF, 0.45));
  }
  c.Rect(0, 474, 800, 488, Hex(night ? 0x3A3A44 : 0x8A8A84));  // the quay
  c.Rect(340, 480, 460, 600, Hex(night ? 0x3A2A1C : 0x7A5A36));  // the pier
  for (double y = 490; y < 600; y += 12) c.Rect(340, y, 460, y + 1.5, Hex(0x2A1A0E, 0.6));
  c.Polygon({{560, 540}, {700, 540}, {680, 568}, {580, 568}}, Hex(night ? 0x4A2A2A : 0xB04A3A));  // a boat
  c.Rect(626, 500, 630, 540, Hex(0xE8E0D0));
  c.Polygon({{630, 502}, {672, 534}, {630, 534}}, Hex(night ? 0x8A8A90 : 0xF4F0E4));
  if (night) c.Glow(120, 560, 60, Hex(0xFFF0C0, 0.25));  // the moon on the water
}

Canvas Town(bool night) {
  Canvas c(800, 600);
  std::uint32_t seed = 1907;
  c.VGradient(0, 0, 800, 480, night ? Hex(0x141A2E) : Hex(0xB8C8A0), night ? Hex(0x1C2238) : Hex(0x9CB488));
  for (int i = 0; i < 160; ++i) {  // grass and paving stones
    const double x = Next(seed) % 800, y = 120 + Next(seed) % 350;
    c.Ellipse(x, y, 6, 3, night ? Hex(0x202842, 0.6) : Hex(0x88A070, 0.5));
  }
  const Rgba road = night ? Hex(0x2C3044) : Hex(0xC8C0A8);
  c.Rect(0, 300, 800, 326, road);
  c.Rect(290, 110, 318, 480, road);
  c.Rect(500, 110, 528, 480, road);
  c.Rect(0, 460, 800, 476, road);
  Building(c, kPlaces[0], 0x5A3A2A, 0xD8C8A8, night, true, seed);
  Building(c, kPlaces[1], 0x2E6A4A, 0xF0E4C8, night, false, seed);  // the café shuts at night
  Building(c, kPlaces[2], 0x30406A, 0xE8E8E8, night, true, seed);
  Building(c, kPlaces[3], 0x6A5A4A, 0xA89880, night, false, seed);
  Building(c, {"", 560, 340, 760, 450}, 0x7A4A3A, 0xE0D0B8, night, true, seed);  // houses
  c.Glow(420, 210, 16, night ? Hex(0xFF4040, 0.9) : Hex(0xFF6060, 0.5));         // the police lamp
  Harbour(c, night, seed);
  // The fog of the hill town by day; the dark by night.
  c.Rect(0, 0, 800, 600, night ? Hex(0x000010, 0.2) : Hex(0xF0F0F4, 0.18));
  return c;
}

// A sign over a building's door; the café's is dark by night.
void Sign(Canvas& c, Font& font, const Place& p, const std::string& text, bool lit) {
  const double w = font.Width(text) + 16, x = (p.l + p.r - w) / 2, y = p.t + (p.b - p.t) * 0.42 - 14;
  c.RoundRect(x, y, x + w, y + font.Size() + 8, 4, lit ? Hex(0x2A1C10, 0.92) : Hex(0x1A1A20, 0.9));
  if (lit)
    font.Shadowed(c, x + 8, y + 4, text, Hex(0xFFE8B0));
  else
    font.Draw(c, x + 8, y + 4, text, Hex(0x50505A));
}

// The panels over the map: the date, the action points, the quick buttons (unlit).
void Panels(Canvas& c, Font& big, Font& small) {
  c.RoundRect(12, 12, 150, 84, 8, Hex(0x101828, 0.8));
  big.Shadowed(c, 48, 20, "月", Hex(0xE8E0C8));
  big.Shadowed(c, 102, 20, "日", Hex(0xE8E0C8));
  big.Shadowed(c, 58, 50, ":", Hex(0xE8E0C8));
  c.RoundRect(650, 12, 788, 48, 8, Hex(0x101828, 0.8));
  for (int i = 0; i < 3; ++i) c.Ellipse(674 + i * 34, 30, 10, 10, Hex(0x3A4258));
  for (int i = 0; i < 2; ++i) {
    const int y = 56 + i * 28;
    c.RoundRect(650, y, 788, y + 24, 6, Hex(0x101828, 0.8));
    small.Shadowed(c, 660, y + 5, i == 0 ? "クイックセーブ" : "クイックロード", Hex(0xA0A8C0));
  }
}

// The map with every place lit, for the hovered place's control.
Canvas Lit(Canvas c, bool night) {
  for (const Place& p : kPlaces) {
    c.Rect(p.l, p.t, p.r, p.b, Hex(0xFFF4C0, night ? 0.22 : 0.3));
    c.Rect(p.l, p.t, p.r, p.t + 3, Hex(0xFFD060));
    c.Rect(p.l, p.b - 3, p.r, p.b, Hex(0xFFD060));
    c.Rect(p.l, p.t, p.l + 3, p.b, Hex(0xFFD060));
    c.Rect(p.r - 3, p.t, p.r, p.b, Hex(0xFFD060));
  }
  return c;
}

Canvas Halo() {
  Canvas c(800, 600);
  for (const Place& p : kPlaces)
    for (int k = kHalo; k > 0; --k)
      c.RoundRect(p.l - k, p.t - k, p.r + k, p.b + k, k, Hex(0xFFD060, 0.08));
  return c;
}

Canvas Plates(Font& font) {
  Canvas c(kPlateW, kPlateH * static_cast<int>(std::size(kPlaces)));
  for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
    const double y = static_cast<double>(i) * kPlateH;
    c.RoundRect(0, y, kPlateW, y + kPlateH, 8, Hex(0x3A2A18, 0.92));
    c.RoundRect(2, y + 2, kPlateW - 2, y + kPlateH - 2, 6, Hex(0xF4E8C8, 0.95));
    const std::string name = kPlaces[i].name;
    font.Draw(c, (kPlateW - font.Width(name)) / 2.0, y + (kPlateH - font.Size()) / 2.0, name, Hex(0x3A2A18));
  }
  return c;
}

Canvas Digits(Font& font) {
  Canvas c(10 * kDigitW, kDigitH);
  for (int d = 0; d < 10; ++d)
    font.Shadowed(c, d * kDigitW + (kDigitW - font.Size() / 2) / 2.0, (kDigitH - font.Size()) / 2.0,
                  std::string(1, static_cast<char>('0' + d)), Hex(0xFFD880));
  return c;
}

Canvas QuickButtons(Font& font) {
  Canvas c(138, 48);
  for (int i = 0; i < 2; ++i) {
    c.RoundRect(0, i * 24, 138, i * 24 + 24, 6, Hex(0x6A5020, 0.95));
    font.Shadowed(c, 10, i * 24 + 5, i == 0 ? "クイックセーブ" : "クイックロード", Hex(0xFFF0C0));
  }
  return c;
}

Canvas Sailor() {
  Canvas c(60, 110);
  c.Ellipse(30, 106, 22, 4, Hex(0x000000, 0.35));
  c.Polygon({{14, 40}, {46, 40}, {50, 92}, {10, 92}}, Hex(0x1E2E5A));  // pea coat
  c.Rect(14, 90, 28, 104, Hex(0x2A2A30));
  c.Rect(32, 90, 46, 104, Hex(0x2A2A30));
  c.Ellipse(30, 26, 13, 15, Hex(0xE8BC98));       // face
  c.Ellipse(30, 36, 12, 6, Hex(0xD8D8D0));        // beard
  c.Polygon({{16, 16}, {44, 16}, {40, 6}, {20, 6}}, Hex(0x1A1A24));  // cap
  return c;
}

// Open, half shut and shut eyes, 16 x 4 each, with skin behind.
Canvas SailorEyes() {
  Canvas c(16, 12);
  c.Rect(0, 0, 16, 12, Hex(0xE8BC98));
  for (double x : {4.0, 12.0}) {
    c.Ellipse(x, 2, 1.6, 1.6, Hex(0x201810));
    c.Rect(x - 2, 5.5, x + 2, 6.5, Hex(0x201810));
    c.Rect(x - 2, 9.5, x + 2, 10.2, Hex(0x8A5A40));
  }
  return c;
}

const char kSailorAnm[] =
    "SIZE 60 110\r\nFRAME\r\nTIME 600\r\n"
    "SPRITE\r\nFILE sailor.png\r\nDEST 0 0\r\nSRC 0 0\r\nSIZE 60 110\r\nSPRITE END\r\n"
    "SPRITE\r\nFILE sailor_eyes.png\r\nTYPE EYE\r\nID 0\r\nDEST 22 22\r\nSRC 0 0\r\nSIZE 16 4\r\nOFFSET 0 4\r\nSPRITE END\r\n"
    "FRAME END\r\n";

std::string Layout(const std::string& when) {
  std::string s = "BG town_" + when + ".png\r\nSIZE 800 600\r\n";
  for (const Place& p : kPlaces)
    s += Control(std::string("背景:") + p.name, p.l - kHalo, p.t - kHalo, p.r + kHalo, p.b + kHalo, "halo.png",
                 p.l - kHalo, p.t - kHalo);
  for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
    const Place& p = kPlaces[i];
    const int cx = (p.l + p.r) / 2, top = p.t - kPlateH - 4;
    s += Control(std::string("地名:") + p.name, cx - kPlateW / 2, top, cx + kPlateW / 2, top + kPlateH, "plates.png", 0,
                 static_cast<int>(i) * kPlateH);
  }
  s += Control("メッセージ", 170, 12, 630, 104, "panel.png");
  s += Control("テキスト", 190, 24, 610, 96);
  s += Control("カーソル", 586, 72, 610, 96);
  for (int i = 0; i < 3; ++i)
    s += Control("AP" + std::to_string(i + 1), 660 + i * 34, 16, 688 + i * 34, 44, "ap.png");
  const struct {
    const char* name;
    int x, y;
  } digits[] = {{"月2", 20, 20}, {"月1", 34, 20}, {"日2", 74, 20}, {"日1", 88, 20},
                {"時2", 30, 50}, {"時1", 44, 50}, {"分2", 68, 50}, {"分1", 82, 50}};
  for (const auto& d : digits) s += Control(d.name, d.x, d.y, d.x + kDigitW, d.y + kDigitH, "digits.png");
  s += Control("クイックセーブ", 650, 56, 788, 80, "quick.png");
  s += Control("クイックロード", 650, 84, 788, 108, "quick.png", 0, 24);
  for (const Place& p : kPlaces)
    s += Control(p.name, p.l, p.t, p.r, p.b, "town_" + when + "_lit.png", p.l, p.t);
  return s;
}

// A street of the town at eye level: houses on both sides fading into the fog.
Canvas Street(bool night) {
  Canvas c(800, 600);
  std::uint32_t seed = 77;
  c.VGradient(0, 0, 800, 330, night ? Hex(0x0A0E1E) : Hex(0xC8D0D8), night ? Hex(0x1E2438) : Hex(0xE8ECEE));
  c.Polygon({{0, 600}, {800, 600}, {470, 330}, {330, 330}}, night ? Hex(0x24283A) : Hex(0x9A968C));
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 5; ++k) {  // houses, smaller as they go into the distance
      const double s = 1.0 - k * 0.18, w = 150 * s, h = 260 * s;
      const double x0 = side == 0 ? 330 - 330 * s : 470 + 330 * s - w, top = 330 - h * 0.8;
      c.Rect(x0, top, x0 + w, 330 + h * 0.15, Hex(night ? 0x2A2E40 : 0x8A8078, 0.9));
      for (int wi = 0; wi < 3; ++wi)
        c.Rect(x0 + 12 + wi * w / 3.5, top + 20, x0 + 12 + wi * w / 3.5 + w / 6, top + 20 + h / 6,
               night && Next(seed) % 3 ? Hex(0xFFD77A) : Hex(night ? 0x14182A : 0x5A6A7A));
    }
  for (int k = 0; k < 3; ++k) {  // street lamps
    const double x = 250 - k * 70, s = 1.0 - k * 0.2;
    c.Rect(x, 330 - 200 * s, x + 5 * s, 330 + 120 * s, Hex(0x202020));
    c.Glow(x + 2, 330 - 200 * s, 40 * s, night ? Hex(0xFFE0A0, 0.8) : Hex(0xFFFFFF, 0.2));
  }
  c.Rect(0, 0, 800, 600, night ? Hex(0x000010, 0.15) : Hex(0xF4F4F8, 0.3));  // fog
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  if (root.empty()) return 2;
  const fs::path map = root / "map";
  fs::create_directories(map);
  fs::create_directories(root / "bg");
  Font big(22), small(16), plate(20);
  if (!big.Ok()) std::fprintf(stderr, "town: no font face, the map's words are left out\n");
  bool ok = true;
  for (const bool night : {false, true}) {
    const std::string when = night ? "night" : "day";
    Canvas town = Town(night);
    Panels(town, big, small);
    Sign(town, small, kPlaces[0], "探偵事務所", true);
    Sign(town, small, kPlaces[1], night ? "準備中" : "喫茶 灯台", !night);
    Sign(town, small, kPlaces[2], "交番", true);
    Sign(town, small, kPlaces[3], "第三倉庫", true);
    ok = town.WritePng(map / ("town_" + when + ".png")) && ok;
    ok = Lit(town, night).WritePng(map / ("town_" + when + "_lit.png")) && ok;
    ok = demo::WriteText(map / ("town_" + when + ".scn"), Layout(when)) && ok;
    ok = Street(night).WritePng(root / "bg" / ("street_" + when + ".png")) && ok;
  }
  Canvas panel(460, 92);
  panel.RoundRect(0, 0, 460, 92, 10, Hex(0x8A9AC0, 0.85));
  panel.RoundRect(2, 2, 458, 90, 8, Hex(0x080C1A, 0.85));
  ok = panel.WritePng(map / "panel.png") && ok;
  Canvas ap(28, 28);
  ap.Ellipse(14, 14, 12, 12, Hex(0xFFC040));
  ap.Polygon({{9, 6}, {19, 6}, {21, 20}, {15, 22}, {7, 20}}, Hex(0x6A3A10));  // a boot print
  ok = ap.WritePng(map / "ap.png") && ok;
  ok = Halo().WritePng(map / "halo.png") && ok;
  ok = Plates(plate).WritePng(map / "plates.png") && ok;
  ok = Digits(big).WritePng(map / "digits.png") && ok;
  ok = QuickButtons(small).WritePng(map / "quick.png") && ok;
  ok = Sailor().WritePng(map / "sailor.png") && ok;
  ok = SailorEyes().WritePng(map / "sailor_eyes.png") && ok;
  ok = demo::WriteText(map / "sailor.anm", kSailorAnm) && ok;
  if (!ok) std::fprintf(stderr, "town: cannot write into %s\n", root.string().c_str());
  return ok ? 0 : 1;
}
