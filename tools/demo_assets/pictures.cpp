// Draws the demo's pictures with code and writes them as PNG into the demo's source folder:
//   bg/office.png        a detective's office at dusk, 800 x 600
//   bg/office_night.png  the same office at midnight, the lamp still on
//   chara/client.png     the client in a wet raincoat, with alpha
//   chara/detective.png  a stylised detective with alpha
//   chara/cat.png, chara/cat_eyes.png, chara/cat.anm   a cat on the desk that blinks
//   bg/mask_rain.png     a grey transition mask: bright at the top, running down in streaks

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo_assets/canvas.h"

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Hex;
using demo::Next;
using demo::Rgba;

Canvas Office() {
  Canvas c(800, 600);
  c.VGradient(0, 0, 800, 470, Hex(0x2A1F2E), Hex(0x4A3340));  // wall
  // Window onto the town at dusk.
  const double wx0 = 430, wy0 = 70, wx1 = 750, wy1 = 370;
  c.VGradient(wx0, wy0, wx1, wy1, Hex(0x1B2550), Hex(0xF08A4B));
  c.Glow(600, 330, 120, Hex(0xFFD27A, 0.9));
  c.Ellipse(600, 335, 34, 34, Hex(0xFFB347));
  std::uint32_t seed = 2024;
  for (double x = wx0; x < wx1;) {
    const double bw = 18 + Next(seed) % 30, bh = 40 + Next(seed) % 120;
    c.Rect(x, wy1 - bh, std::min(x + bw, wx1), wy1, Hex(0x1A1422));
    for (double ly = wy1 - bh + 8; ly < wy1 - 6; ly += 12)
      for (double lx = x + 4; lx < x + bw - 5; lx += 8)
        if (Next(seed) % 3 == 0 && lx + 4 < wx1) c.Rect(lx, ly, lx + 4, ly + 5, Hex(0xFFE08A, 0.9));
    x += bw + 2;
  }
  // Frame and cross bars.
  c.Rect(wx0 - 12, wy0 - 12, wx1 + 12, wy0, Hex(0x3B2414));
  c.Rect(wx0 - 12, wy1, wx1 + 12, wy1 + 16, Hex(0x3B2414));
  c.Rect(wx0 - 12, wy0, wx0, wy1, Hex(0x3B2414));
  c.Rect(wx1, wy0, wx1 + 12, wy1, Hex(0x3B2414));
  c.Rect((wx0 + wx1) / 2 - 5, wy0, (wx0 + wx1) / 2 + 5, wy1, Hex(0x3B2414));
  c.Rect(wx0, (wy0 + wy1) / 2 - 4, wx1, (wy0 + wy1) / 2 + 4, Hex(0x3B2414));
  // Light from the window across the wall.
  c.Polygon({{wx0, wy1 + 16}, {wx1, wy1 + 16}, {wx1 - 60, 470}, {wx0 - 160, 470}}, Hex(0xF0A060, 0.12));
  // Bookshelf.
  c.Rect(30, 60, 200, 420, Hex(0x2E1A0E));
  for (int shelf = 0; shelf < 4; ++shelf) {
    const double top = 72 + shelf * 86;
    c.Rect(38, top + 72, 192, top + 80, Hex(0x4A2C16));
    for (double x = 42; x < 186;) {
      const double bw = 8 + Next(seed) % 10, bh = 44 + Next(seed) % 26;
      static const std::uint32_t kBooks[] = {0x7A2E2E, 0x2E4A7A, 0x3E6B3A, 0x8A6A2A, 0x5A3A6A, 0x6A6A6A};
      c.Rect(x, top + 72 - bh, std::min(x + bw, 188.0), top + 72, Hex(kBooks[Next(seed) % 6]));
      x += bw + 1;
    }
  }
  // Floor.
  c.VGradient(0, 470, 800, 600, Hex(0x5A3A22), Hex(0x2A1A10));
  for (double y = 490; y < 600; y += 22) c.Rect(0, y, 800, y + 2, Hex(0x1E120A, 0.6));
  // Desk with a lamp.
  c.Rect(250, 400, 700, 420, Hex(0x5C3A1E));
  c.Rect(260, 420, 690, 500, Hex(0x3E2612));
  c.Rect(270, 430, 450, 490, Hex(0x4A2E18));
  c.Rect(350, 455, 370, 462, Hex(0xC9A24A));
  c.Glow(630, 360, 110, Hex(0xFFE6A0, 0.55));
  c.Rect(626, 330, 634, 400, Hex(0x2A2A2A));
  c.Ellipse(630, 398, 26, 6, Hex(0x2A2A2A));
  c.Polygon({{600, 350}, {660, 350}, {648, 318}, {612, 318}}, Hex(0x1F6B3A));
  // Papers and a cup.
  c.Polygon({{300, 398}, {380, 392}, {386, 402}, {306, 408}}, Hex(0xE8E2D0));
  c.Rect(540, 376, 562, 400, Hex(0xE8E8E8));
  c.Ellipse(551, 377, 11, 3, Hex(0x4A2A12));
  // Dusk tint over everything.
  c.Rect(0, 0, 800, 600, Hex(0x30104A, 0.12));
  return c;
}

Canvas OfficeNight() {
  Canvas c = Office();
  c.Rect(0, 0, 800, 600, Hex(0x060A26, 0.62));
  // The window's sky gone dark, a few lights left in the town.
  c.VGradient(430, 70, 750, 240, Hex(0x05081A, 0.85), Hex(0x101838, 0.5));
  std::uint32_t seed = 77;
  for (int i = 0; i < 14; ++i) c.Ellipse(440 + Next(seed) % 300, 80 + Next(seed) % 140, 1.2, 1.2, Hex(0xE8ECFF, 0.9));
  c.Glow(630, 360, 150, Hex(0xFFE6A0, 0.45));  // the lamp is still on
  return c;
}

Canvas Detective() {
  Canvas c(260, 480);
  const Rgba coat = Hex(0xB8925A), coatDark = Hex(0x8A6A3E), skin = Hex(0xF1C9A5), hat = Hex(0x2B2B33);
  c.Ellipse(130, 470, 90, 10, Hex(0x000000, 0.35));                                  // shadow
  c.Polygon({{70, 190}, {190, 190}, {225, 465}, {35, 465}}, coat);                    // coat
  c.Polygon({{130, 200}, {190, 190}, {205, 330}, {135, 465}}, coatDark);              // coat's right half in shade
  c.Polygon({{70, 195}, {40, 200}, {20, 360}, {48, 365}, {80, 240}}, coat);           // left arm
  c.Polygon({{190, 195}, {220, 200}, {240, 360}, {212, 365}, {180, 240}}, coatDark);  // right arm
  c.Ellipse(34, 372, 14, 12, skin);
  c.Ellipse(226, 372, 14, 12, skin);
  c.Polygon({{112, 185}, {148, 185}, {140, 230}, {120, 230}}, Hex(0xF4F4F4));  // shirt
  c.Polygon({{126, 192}, {134, 192}, {138, 250}, {130, 262}, {122, 250}}, Hex(0x8A1E2A));  // tie
  c.Polygon({{95, 185}, {126, 190}, {110, 250}}, coatDark);                               // lapels
  c.Polygon({{165, 185}, {134, 190}, {150, 250}}, Hex(0x6E5230));
  for (double y : {290.0, 330.0, 370.0}) c.Ellipse(120, y, 4, 4, Hex(0x4A3A22));
  c.Rect(118, 160, 142, 192, skin);  // neck
  c.Ellipse(130, 130, 40, 46, skin);  // head
  c.Ellipse(112, 132, 4, 5, Hex(0x2A1E1A));
  c.Ellipse(148, 132, 4, 5, Hex(0x2A1E1A));
  c.Polygon({{116, 156}, {144, 156}, {138, 160}, {122, 160}}, Hex(0xB0705A));  // mouth
  c.Ellipse(130, 96, 78, 14, hat);                                         // brim
  c.Polygon({{88, 96}, {92, 50}, {130, 40}, {168, 50}, {172, 96}}, hat);    // crown
  c.Rect(90, 82, 170, 92, Hex(0x6A1E22));                                  // band
  return c;
}

Canvas Client() {
  Canvas c(220, 470);
  const Rgba coat = Hex(0x4E6A7A), coatDark = Hex(0x3A5060), skin = Hex(0xF3D2B8), hair = Hex(0x1E1620);
  c.Ellipse(110, 462, 80, 8, Hex(0x000000, 0.35));                               // shadow
  c.Polygon({{62, 180}, {158, 180}, {196, 458}, {24, 458}}, coat);                  // raincoat
  c.Polygon({{110, 190}, {158, 180}, {176, 330}, {116, 458}}, coatDark);          // its shaded half
  c.Polygon({{62, 186}, {40, 196}, {34, 330}, {58, 334}, {72, 232}}, coat);       // arms
  c.Polygon({{158, 186}, {180, 196}, {186, 330}, {162, 334}, {148, 232}}, coatDark);
  c.Ellipse(104, 300, 16, 13, skin);  // hands held together, with the key
  c.Ellipse(120, 302, 15, 12, skin);
  c.Rect(106, 292, 126, 297, Hex(0xC9A24A));
  c.Rect(102, 152, 118, 184, skin);  // neck
  c.Polygon({{70, 120}, {150, 120}, {160, 230}, {60, 230}}, hair);  // long hair behind
  c.Ellipse(110, 118, 36, 42, skin);                                // face
  c.Polygon({{72, 112}, {80, 74}, {110, 64}, {142, 76}, {150, 116}, {130, 96}, {92, 96}}, hair);
  c.Ellipse(96, 120, 3.5, 4, Hex(0x2A1E1A));
  c.Ellipse(124, 120, 3.5, 4, Hex(0x2A1E1A));
  c.Polygon({{102, 146}, {118, 146}, {114, 149}, {106, 149}}, Hex(0xB0605A));
  // Rain drops on the coat.
  std::uint32_t seed = 9;
  for (int i = 0; i < 40; ++i) c.Ellipse(40 + Next(seed) % 140, 190 + Next(seed) % 260, 1.3, 2.6, Hex(0xCFE6F5, 0.55));
  return c;
}

Canvas Cat() {
  Canvas c(120, 100);
  const Rgba fur = Hex(0x18161C);
  c.Ellipse(60, 72, 40, 26, fur);  // body
  c.Polygon({{95, 80}, {112, 60}, {116, 30}, {108, 28}, {104, 58}, {88, 74}}, fur);  // tail
  c.Ellipse(60, 38, 28, 24, fur);  // head
  c.Polygon({{36, 30}, {38, 6}, {54, 20}}, fur);
  c.Polygon({{84, 30}, {82, 6}, {66, 20}}, fur);
  c.Polygon({{40, 24}, {41, 12}, {49, 20}}, Hex(0x5A3040));
  c.Polygon({{80, 24}, {79, 12}, {71, 20}}, Hex(0x5A3040));
  c.Polygon({{56, 48}, {64, 48}, {60, 53}}, Hex(0xC07080));  // nose
  return c;
}

// Three eye cells stacked: open, half shut, shut. Each cell is 40 x 12 with fur behind.
Canvas CatEyes() {
  Canvas c(40, 36);
  const Rgba fur = Hex(0x18161C), iris = Hex(0xC8E04A), pupil = Hex(0x101010);
  c.Rect(0, 0, 40, 36, fur);
  for (double ex : {10.0, 30.0}) {
    c.Ellipse(ex, 6, 7, 5, iris);
    c.Ellipse(ex, 6, 1.6, 4.5, pupil);
    c.Ellipse(ex, 18, 7, 2.2, iris);
    c.Ellipse(ex, 18, 1.6, 2, pupil);
    c.Rect(ex - 7, 29.5, ex + 7, 31, Hex(0x6A6A40));
  }
  return c;
}

const char kCatAnm[] =
    "SIZE 120 100\r\n"
    "FRAME\r\n"
    "TIME 600\r\n"
    "SPRITE\r\n"
    "FILE cat.png\r\n"
    "DEST 0 0\r\n"
    "SRC 0 0\r\n"
    "SIZE 120 100\r\n"
    "SPRITE END\r\n"
    "SPRITE\r\n"
    "FILE cat_eyes.png\r\n"
    "TYPE EYE\r\n"
    "ID 0\r\n"
    "DEST 40 30\r\n"
    "SRC 0 0\r\n"
    "SIZE 40 12\r\n"
    "OFFSET 0 12\r\n"
    "SPRITE END\r\n"
    "FRAME END\r\n";

// The IMG mask effects reveal the new picture where the mask is bright first: bright at the top,
// darker downwards, with streaks of rain that run ahead, so a picture comes in like rain on glass.
Canvas RainMask() {
  Canvas c(800, 600);
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  std::vector<double> lead(800, 0.0);  // how far each column runs ahead of the line
  for (int streak = 0; streak < 140; ++streak) {
    const int x = static_cast<int>(next() * 800), width = 1 + static_cast<int>(next() * 6);
    const double ahead = 0.05 + next() * 0.3;
    for (int dx = -width; dx <= width; ++dx) {
      if (x + dx < 0 || x + dx >= 800) continue;
      const double fall = ahead * (1.0 - std::abs(dx) / (width + 1.0));
      lead[static_cast<std::size_t>(x + dx)] = std::max(lead[static_cast<std::size_t>(x + dx)], fall);
    }
  }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const double v = std::clamp(1.0 - y / 600.0 + lead[static_cast<std::size_t>(x)], 0.0, 1.0) * 0.97 + 0.015;
      c.Over(x, y, Rgba{v, v, v, 1.0}, 1.0);
    }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  if (root.empty()) return 2;
  fs::create_directories(root / "bg");
  fs::create_directories(root / "chara");
  bool ok = Office().WritePng(root / "bg" / "office.png");
  ok = OfficeNight().WritePng(root / "bg" / "office_night.png") && ok;
  ok = Detective().WritePng(root / "chara" / "detective.png") && ok;
  ok = Client().WritePng(root / "chara" / "client.png") && ok;
  ok = Cat().WritePng(root / "chara" / "cat.png") && ok;
  ok = CatEyes().WritePng(root / "chara" / "cat_eyes.png") && ok;
  ok = RainMask().WritePng(root / "bg" / "mask_rain.png") && ok;
  ok = demo::WriteText(root / "chara" / "cat.anm", kCatAnm) && ok;
  if (!ok) std::fprintf(stderr, "pictures: cannot write into %s\n", root.string().c_str());
  return ok ? 0 : 1;
}
