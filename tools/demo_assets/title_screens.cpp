// Draws the demo's logos, title and extras and writes their layouts into the demo's source
// folder:
//   system/logo/     two logos (logo0.png, logo1.png) over black, bg.scn with "ロゴ0", "ロゴ1"
//   system/title/    the title by night (title.png) and, once the first episode is over, at
//                    dawn (title_done.png), the lit items (title_lit.png), bg.scn and bg_done.scn;
//                    the extras page (omake.png, omake_lit.png, omake.scn)
//   system/album/    the list (bg.png, bg_lit.png, bg.scn), the viewer's overlay (image.png,
//                    image.scn), the slot frame and blank, digits, category heading; the album's
//                    thumbnails and the harbour panorama (album/, 1400 x 600)
//   system/flashback/ the scene list's layout, frame, blank and digits; the scenes' thumbnails
//   system/music/    the music room's layout and digits; the pieces' pictures (music/)
//   bgm/night.ogg    the second piece of music, played by the night scene
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo_assets/screen_art.h"
#include "tools/sound_writer.h"

namespace fs = std::filesystem;
using demo::Canvas;
using demo::Control;
using demo::Hex;
using demo::Rgba;

namespace {

// The layouts repeat this size as the literal "SIZE 800 600", and most button and slot positions
// are literals too, so a change here has to be made there as well.
constexpr int kW = 800, kH = 600;
constexpr double kPi = 3.14159265358979323846;

// Makes the folder first, since a fresh output tree has none of the subfolders. A failed PNG write
// comes back as false, but create_directories throws when it cannot make the folder.
bool Write(const Canvas& c, const fs::path& p) {
  fs::create_directories(p.parent_path());
  return c.WritePng(p);
}
// The inner call needs its demo:: prefix: without it the name would find this wrapper again and
// recurse without end.
bool WriteText(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  return demo::WriteText(p, s);
}

// A skyline of a harbour town against a sky gradient, w wide.
void Town(Canvas& c, int w, int h, Rgba skyTop, Rgba skyBottom, Rgba land, std::uint32_t seed, bool lights) {
  c.VGradient(0, 0, w, h, skyTop, skyBottom);
  // Sizes and windows draw from one sequence, so a seed repeats the same town only for the same
  // height and the same lights setting: each window cell tested uses up a number that would
  // otherwise size the next building.
  std::uint32_t s = seed;
  for (int x = 0; x < w;) {
    // Width is 30 to 89 and height 60 to 229, whatever the canvas size. On a 120-high thumbnail
    // the ground line is at 86.4, so a 200-high building starts at -113.6, above the top edge; the
    // last building may likewise run past the right edge.
    const int bw = 30 + static_cast<int>(demo::Next(s) % 60), bh = 60 + static_cast<int>(demo::Next(s) % 170);
    c.Rect(x, h * 0.72 - bh, x + bw, h, land);
    // Cells of 6 x 8 at a pitch of 14 x 18, about one in three lit. They stop short of the right
    // wall and of the ground line.
    if (lights)
      for (int wy = static_cast<int>(h * 0.72 - bh) + 10; wy < h * 0.72 - 8; wy += 18)
        for (int wx = x + 6; wx < x + bw - 8; wx += 14)
          if (demo::Next(s) % 3 == 0) c.Rect(wx, wy, wx + 6, wy + 8, Hex(0xFFD27A, 0.85));
    x += bw + 4;
  }
  // Has to come after the buildings: their walls run down to h, and this band covers them from the
  // ground line on, which is 432 for a height of 600.
  c.VGradient(0, h * 0.72, w, h, Hex(0x10182A), Hex(0x050810));
}

// The fog drifting over the picture.
void Fog(Canvas& c, double alpha) {
  // Centres run from x = 120 to 770 and alternate between y = 380 and 420; these are fixed for an
  // 800 x 600 picture and do not scale.
  for (int i = 0; i < 6; ++i) c.Glow(120 + i * 130, 380 + (i % 2) * 40, 180, Hex(0xC8D0E0, alpha));
}

// The name is the control's key in the layout, the label is the text painted on the button. They
// may differ, as with "スタート", which shows "はじめから".
struct Item {
  const char* name;
  const char* label;
};

// A column of buttons at (x0, y0), pitch 44: the idle look on bg, the lit one on lit; the
// controls show the lit look at their own place.
std::string Buttons(Canvas& bg, Canvas& lit, demo::Font& font, const std::vector<Item>& items, int x0, int y0,
                    const std::string& litFile) {
  std::string scn;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Buttons are 36 high, which leaves a gap of 8. Five items from y0 = 300 end at 300 + 4 * 44 +
    // 36 = 512.
    const int y = y0 + static_cast<int>(i) * 44;
    demo::Button(bg, font, x0, y, x0 + 200, y + 36, items[i].label, false);
    demo::Button(lit, font, x0, y, x0 + 200, y + 36, items[i].label, true);
    // The last two arguments are the place in litFile to show. They equal the button's own corner
    // because lit is drawn at the same coordinates as bg; moving one without the other would show
    // the wrong part.
    scn += Control(items[i].name, x0, y, x0 + 200, y + 36, litFile, x0, y);
  }
  return scn;
}

bool Logos(const fs::path& root, demo::Font& big, demo::Font& small) {
  const fs::path dir = root / "system" / "logo";
  Canvas black(kW, kH), a(kW, kH), b(kW, kH);
  black.Fill(0, 0, kW, kH, Hex(0x000000));
  a.Fill(0, 0, kW, kH, Hex(0x000000));
  a.Ellipse(400, 250, 70, 70, Hex(0x6FA8DC));
  // Painted over the first disc, this leaves a ring 18 thick. The bar comes afterwards, or the
  // black would cut it away inside the ring.
  a.Ellipse(400, 250, 52, 52, Hex(0x000000));
  a.Rect(330, 246, 470, 254, Hex(0x6FA8DC));
  big.Centre(a, 0, 340, kW, 390, "霧ヶ丘ソフトウェア", demo::kText);
  b.Fill(0, 0, kW, kH, Hex(0x000000));
  small.Centre(b, 0, 250, kW, 280, "この作品はフィクションです", demo::kDimText);
  small.Centre(b, 0, 300, kW, 330, "登場する人物・団体は架空のものです", demo::kDimText);
  const std::string scn = "BG black.png\r\nSIZE 800 600\r\n" + Control("ロゴ0", 0, 0, kW, kH, "logo0.png") +
                          Control("ロゴ1", 0, 0, kW, kH, "logo1.png");
  // The chain stops at the first failure, so the files after it are not written. The layout goes
  // last, once its pictures exist.
  return Write(black, dir / "black.png") && Write(a, dir / "logo0.png") && Write(b, dir / "logo1.png") &&
         WriteText(dir / "bg.scn", scn);
}

bool Title(const fs::path& root, demo::Font& font, demo::Font& heading) {
  const fs::path dir = root / "system" / "title";
  const std::vector<Item> main = {{"スタート", "はじめから"}, {"コンティニュー", "つづきから"},
                                  {"コンフィグ", "コンフィグ"},   {"おまけ", "おまけ"},
                                  {"終了", "終了"}};
  bool ok = true;
  // Night first, then dawn. Both passes place the items identically, which lets the two layouts
  // share one title_lit.png.
  for (const bool done : {false, true}) {
    Canvas bg(kW, kH), lit(kW, kH);
    if (done) Town(bg, kW, kH, Hex(0x3A5A8C), Hex(0xF0B27A), Hex(0x1C2233), 7, false);
    else Town(bg, kW, kH, Hex(0x05070F), Hex(0x1B2440), Hex(0x0B0F1C), 7, true);
    Fog(bg, 0.14);  // the same below the skyline in both: the items look alike
    heading.Shadowed(bg, 60, 80, "霧ヶ丘探偵事務所", demo::kText);
    font.Draw(bg, 64, 140, done ? "第一話　了" : "体験版", done ? demo::kLit : demo::kDimText);
    const std::string items = Buttons(bg, lit, font, main, 60, 300, "title_lit.png");
    const std::string name = done ? "title_done" : "title";
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // way round it would be skipped.
    ok = Write(bg, dir / (name + ".png")) && ok;
    // The lit canvas is drawn in both passes, since Buttons also returns the controls, but saved
    // just once.
    if (!done) ok = Write(lit, dir / "title_lit.png") && ok;
    ok = WriteText(dir / (done ? "bg_done.scn" : "bg.scn"), "BG " + name + ".png\r\nSIZE 800 600\r\n" + items) && ok;
  }
  Canvas bg(kW, kH), lit(kW, kH);
  Town(bg, kW, kH, Hex(0x05070F), Hex(0x1B2440), Hex(0x0B0F1C), 7, true);
  // Dims the town before the heading and buttons are drawn, so that these keep their full
  // brightness.
  demo::Dim(bg, 0.45);
  heading.Shadowed(bg, 60, 80, "おまけ", demo::kText);
  const std::vector<Item> extras = {{"アルバム", "アルバム"}, {"フラッシュバック", "フラッシュバック"},
                                    {"ミュージック", "ミュージック"}, {"Web", "ウェブサイト"}, {"戻る", "戻る"}};
  const std::string items = Buttons(bg, lit, font, extras, 60, 260, "omake_lit.png");
  return ok && Write(bg, dir / "omake.png") && Write(lit, dir / "omake_lit.png") &&
         WriteText(dir / "omake.scn", "BG omake.png\r\nSIZE 800 600\r\n" + items);
}

// Cells 0-9 of 16 x 24 digits in a row.
Canvas Digits(demo::Font& font) {
  // Digit d fills x from 16 * d to 16 * d + 16, so 7 lies at 112 to 128. The digit controls in the
  // layouts are 16 x 24 to match one cell.
  Canvas c(160, 24);
  for (int d = 0; d < 10; ++d) font.Centre(c, d * 16, 0, d * 16 + 16, 24, std::string(1, static_cast<char>('0' + d)), demo::kText);
  return c;
}

// The frame around the chosen slot and the blank slot.
Canvas Frame(int w, int h) {
  // Four bars 3 thick along the edges; the inside is left unpainted, so that the chosen slot is
  // not covered.
  Canvas c(w, h);
  c.Fill(0, 0, w, 3, demo::kLit);
  c.Fill(0, h - 3, w, h, demo::kLit);
  c.Fill(0, 0, 3, h, demo::kLit);
  c.Fill(w - 3, 0, w, h, demo::kLit);
  return c;
}
Canvas Blank(int w, int h) {
  Canvas c(w, h);
  c.Fill(0, 0, w, h, Hex(0x1A2030, 0.9));
  return c;
}

// A miniature scene for a thumbnail: a sky, a skyline and a word.
Canvas Miniature(int w, int h, Rgba top, Rgba bottom, demo::Font& font, const std::string& word) {
  Canvas c(w, h);
  // A fixed seed of 3 gives thumbnails of one size the same skyline; they differ in sky and word.
  // The word falls in the dark band below the ground line: for a height of 120 it spans 90 to 116,
  // and the band starts at 86.4.
  Town(c, w, h, top, bottom, Hex(0x0B0F1C), 3, true);
  font.Centre(c, 0, h - 30, w, h - 4, word, demo::kText);
  return c;
}

// Thumbnails, frame and blank are all made at this size, so they fit the slot controls without
// scaling.
constexpr int kSlotW = 160, kSlotH = 120;
struct Box {
  int left, top, right, bottom;
};
// The six slots of a list page: three by two.
Box SlotRect(int i) {
  // Row by row from the left: slot 4 is column 1, row 1, so x = 310, y = 300, and its box ends at
  // 470, 420.
  const int x = 110 + (i % 3) * 200, y = 130 + (i / 3) * 170;
  return {x, y, x + kSlotW, y + kSlotH};
}

// The parts every list page shares: the panel, the slots' wells, back, the pages, the category
// button and heading, the completion digits. Returns the layout's controls.
std::string ListPage(Canvas& bg, Canvas& lit, demo::Font& font, demo::Font& heading, const std::string& title,
                     bool variants) {
  bg.VGradient(0, 0, kW, kH, Hex(0x101828), Hex(0x05070C));
  demo::Panel(bg, 80, 90, 720, 540);
  heading.Draw(bg, 100, 30, title, demo::kText);
  std::string scn;
  for (int i = 0; i < 6; ++i) {
    const Box r = SlotRect(i);
    // The well is 2 larger on each side than the control, so a border stays visible around a
    // thumbnail that fills the slot.
    bg.Fill(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, demo::kFrame);
    scn += Control("サムネイル" + std::to_string(i), r.left, r.top, r.right, r.bottom);
    // Under each slot, two single digits around a slash. For slot 0 they are at x = 160 and 192,
    // with the slash at 180 between them.
    if (variants) {
      font.Draw(bg, r.left + 70, r.bottom + 6, "/", demo::kDimText);
      scn += Control("差分達成" + std::to_string(i), r.left + 50, r.bottom + 4, r.left + 66, r.bottom + 28, "digits.png");
      scn += Control("差分枚数" + std::to_string(i), r.left + 82, r.bottom + 4, r.left + 98, r.bottom + 28, "digits.png");
    }
  }
  // This local type hides any other Button in the function, so the drawing call below has to be
  // written demo::Button.
  struct Button {
    const char* name;
    const char* label;
    int x0, y0, x1, y1;
  };
  // Page controls count from 0 while their labels count from 1: "ページ0" shows "1".
  for (const Button& b : {Button{"戻る", "戻る", 600, 480, 700, 516}, Button{"前", "前", 110, 480, 170, 516},
                          Button{"次", "次", 270, 480, 330, 516}, Button{"ページ0", "1", 180, 480, 220, 516},
                          Button{"ページ1", "2", 224, 480, 264, 516}, Button{"カテゴリ0", "すべて", 560, 30, 700, 66}}) {
    demo::Button(bg, font, b.x0, b.y0, b.x1, b.y1, b.label, false);
    demo::Button(lit, font, b.x0, b.y0, b.x1, b.y1, b.label, true);
    // The file name is fixed here, so each caller has to save its lit canvas as bg_lit.png beside
    // the layout. The same holds for digits.png.
    scn += Control(b.name, b.x0, b.y0, b.x1, b.y1, "bg_lit.png", b.x0, b.y0);
  }
  font.Draw(bg, 380, 488, "達成率", demo::kDimText);
  font.Draw(bg, 528, 488, "%", demo::kDimText);
  // The digits are numbered from the right: 3 is the leftmost, 1 stands next to the percent sign.
  scn += Control("達成率3", 460, 486, 476, 510, "digits.png") + Control("達成率2", 478, 486, 494, 510, "digits.png") +
         Control("達成率1", 496, 486, 512, 510, "digits.png");
  // Only the controls; the caller puts the BG and SIZE lines in front.
  return scn;
}

bool Album(const fs::path& root, demo::Font& font, demo::Font& heading) {
  const fs::path dir = root / "system" / "album";
  Canvas bg(kW, kH), lit(kW, kH);
  // Besides returning the controls, ListPage paints bg and lit, so it has to run before either is
  // saved.
  const std::string scn = "BG bg.png\r\nSIZE 800 600\r\n" + ListPage(bg, lit, font, heading, "アルバム", true);
  Canvas overlay(kW, kH), overlayLit(kW, kH);
  // A translucent strip over the bottom 60 rows carries the buttons. The rest of the overlay stays
  // unpainted, to leave the viewed picture visible.
  overlay.Fill(0, 540, kW, kH, Hex(0x05070C, 0.7));
  std::string view = "BG image.png\r\nSIZE 800 600\r\n";
  struct Button {
    const char* name;
    const char* label;
    int x0, x1;
  };
  for (const Button& b : {Button{"前", "前へ", 20, 120}, Button{"次", "次へ", 130, 230}, Button{"戻る", "戻る", 680, 780}}) {
    demo::Button(overlay, font, b.x0, 552, b.x1, 588, b.label, false);
    demo::Button(overlayLit, font, b.x0, 552, b.x1, 588, b.label, true);
    view += Control(b.name, b.x0, 552, b.x1, 588, "image_lit.png", b.x0, 552);
  }
  // The pictures of the album's own: thumbnails of the rows and the harbour panorama.
  const fs::path pics = root / "album";
  // Wider than the 800 of the screen, unlike the other pictures here.
  Canvas wide(1400, 600);
  Town(wide, 1400, 600, Hex(0x2B4A7A), Hex(0xE8A87C), Hex(0x1C2233), 11, false);
  for (int i = 0; i < 5; ++i) wide.Ellipse(200 + i * 260, 520, 60, 10, Hex(0xFFFFFF, 0.15));
  heading.Shadowed(wide, 560, 40, "夜明けの港", demo::kText);
  return Write(bg, dir / "bg.png") && Write(lit, dir / "bg_lit.png") && WriteText(dir / "bg.scn", scn) &&
         Write(overlay, dir / "image.png") && Write(overlayLit, dir / "image_lit.png") &&
         WriteText(dir / "image.scn", view) && Write(Frame(kSlotW, kSlotH), dir / "cursor.png") &&
         Write(Blank(kSlotW, kSlotH), dir / "al_blank.png") && Write(Digits(font), dir / "digits.png") &&
         Write(Miniature(kSlotW, kSlotH, Hex(0x2A1F2E), Hex(0x4A3340), font, "事務所"), pics / "th_office.png") &&
         Write(Miniature(kSlotW, kSlotH, Hex(0x1B2440), Hex(0x3A4A6A), font, "依頼人"), pics / "th_client.png") &&
         Write(Miniature(kSlotW, kSlotH, Hex(0x2B4A7A), Hex(0xE8A87C), font, "港"), pics / "th_harbour.png") &&
         Write(wide, pics / "harbour_wide.png");
}

bool Flashback(const fs::path& root, demo::Font& font, demo::Font& heading) {
  const fs::path dir = root / "system" / "flashback";
  Canvas bg(kW, kH), lit(kW, kH);
  // Without variants, so the slots get no digit pair; the completion digits remain, and digits.png
  // is still needed in this folder.
  const std::string scn = "BG bg.png\r\nSIZE 800 600\r\n" + ListPage(bg, lit, font, heading, "フラッシュバック", false);
  const fs::path pics = root / "flashback";
  return Write(bg, dir / "bg.png") && Write(lit, dir / "bg_lit.png") && WriteText(dir / "bg.scn", scn) &&
         Write(Frame(kSlotW, kSlotH), dir / "cursor.png") && Write(Blank(kSlotW, kSlotH), dir / "fl_blank.png") &&
         Write(Digits(font), dir / "digits.png") &&
         Write(Miniature(kSlotW, kSlotH, Hex(0x2A3040), Hex(0x56607A), font, "雨の午後"), pics / "th_rain.png") &&
         Write(Miniature(kSlotW, kSlotH, Hex(0x05070F), Hex(0x1B2440), font, "真夜中"), pics / "th_night.png");
}

bool Music(const fs::path& root, demo::Font& font, demo::Font& heading) {
  const fs::path dir = root / "system" / "music";
  Canvas bg(kW, kH), lit(kW, kH);
  bg.VGradient(0, 0, kW, kH, Hex(0x101828), Hex(0x05070C));
  demo::Panel(bg, 80, 90, 720, 540);
  heading.Draw(bg, 100, 30, "ミュージック", demo::kText);
  bg.Fill(100, 120, 460, 460, Hex(0x000000, 0.35));
  // The picture's backing reaches 2 beyond its control on each side. The control is 206 x 154, the
  // size the pieces' miniatures are drawn at below.
  bg.Fill(490, 120, 700, 278, demo::kFrame);
  std::string scn = "BG bg.png\r\nSIZE 800 600\r\n" + Control("ファイル", 100, 120, 460, 460) +
                    Control("画像", 492, 122, 698, 276);
  struct Button {
    const char* name;
    const char* label;
    int x0, y0, x1, y1;
  };
  for (const Button& b : {Button{"再生", "再生", 490, 300, 590, 336}, Button{"停止", "停止", 600, 300, 700, 336},
                          Button{"前の曲", "前の曲", 490, 346, 590, 382}, Button{"次の曲", "次の曲", 600, 346, 700, 382},
                          Button{"戻る", "戻る", 600, 480, 700, 516}}) {
    demo::Button(bg, font, b.x0, b.y0, b.x1, b.y1, b.label, false);
    demo::Button(lit, font, b.x0, b.y0, b.x1, b.y1, b.label, true);
    scn += Control(b.name, b.x0, b.y0, b.x1, b.y1, "bg_lit.png", b.x0, b.y0);
  }
  font.Draw(bg, 380, 488, "達成率", demo::kDimText);
  font.Draw(bg, 528, 488, "%", demo::kDimText);
  scn += Control("達成率3", 460, 486, 476, 510, "digits.png") + Control("達成率2", 478, 486, 494, 510, "digits.png") +
         Control("達成率1", 496, 486, 512, 510, "digits.png");
  const fs::path pics = root / "music";
  return Write(bg, dir / "bg.png") && Write(lit, dir / "bg_lit.png") && WriteText(dir / "bg.scn", scn) &&
         Write(Digits(font), dir / "digits.png") &&
         Write(Miniature(206, 154, Hex(0x2B3A5A), Hex(0x8A9AB8), font, "霧の街"), pics / "theme.png") &&
         Write(Miniature(206, 154, Hex(0x05070F), Hex(0x1B2440), font, "真夜中"), pics / "night.png");
}

// The night scene's music: a slow minor arpeggio over a low drone, looping.
std::vector<std::int16_t> NightTune(int rate) {
  const double beat = 0.6;
  const int bars = 8;
  // 8 bars of 4 beats at 0.6 s make 19.2 s, or 846720 frames at 44100. The buffer holds twice as
  // many samples, left and right interleaved.
  const std::size_t frames = static_cast<std::size_t>(rate * beat * 4 * bars);
  std::vector<std::int16_t> out(frames * 2);
  // Note numbers on the MIDI scale, where 69 is the A of 440 Hz and each step is a semitone.
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int step = static_cast<int>(t / (beat / 2));
    // A step is half a beat, 0.3 s, so 8 steps make a bar. Each bar has one chord, and the four
    // chords go round twice.
    const int* chord = chords[(step / 8) % 4];
    // Played an octave up by the + 12: note 57 becomes 69, hence 440 Hz. The three notes cycle on
    // across bar lines, so the second bar opens at step 8 with 8 % 3 = 2, its chord's top note.
    const double hz = 440.0 * std::pow(2.0, (chord[step % 3] + 12 - 69) / 12.0);
    // Time since the step began. The decay restarts from it with each note and falls to about 0.3
    // by the step's end.
    const double local = t - step * (beat / 2);
    double v = 0.25 * std::sin(2 * kPi * hz * t) * std::exp(-4.0 * local);
    // The drone holds the chord's first note two octaves down, without decay: 57 - 24 = 33 gives
    // 55 Hz.
    v += 0.08 * std::sin(2 * kPi * 440.0 * std::pow(2.0, (chord[0] - 24 - 69) / 12.0) * t);
    // The two voices together stay within 0.33, so the clamp does nothing at these volumes; it
    // keeps the conversion to 16 bits in range if they are raised.
    const auto s = static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 30000);
    out[2 * i] = s;
    out[2 * i + 1] = s;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = demo::OutputFolder(argc, argv);
  // Exit code 2 means there is no output folder; failures after this point give 1.
  if (root.empty()) return 2;
  demo::Font font(18), heading(32), small(20);
  // Checked before anything is written, so a missing font leaves no half-made set of pictures.
  if (!font.Ok() || !heading.Ok() || !small.Ok()) {
    std::fprintf(stderr, "title_screens: no Japanese font face (fonts-ipafont-gothic)\n");
    return 1;
  }
  // The 2 channels and the rate have to agree with NightTune's interleaved output, or the piece
  // plays at the wrong speed and pitch.
  const std::vector<std::uint8_t> night = soundwriter::EncodeOggVorbis(NightTune(44100), 2, 44100, 0.3f);
  // fopen does not create folders, so this one has to exist first.
  fs::create_directories(root / "bgm");
  std::FILE* f = std::fopen((root / "bgm" / "night.ogg").string().c_str(), "wb");
  // An empty result from the encoder counts as a failure, as does a short write. The null test
  // comes first, so fwrite never gets a null file.
  const bool tune = f && !night.empty() && std::fwrite(night.data(), 1, night.size(), f) == night.size();
  if (f) std::fclose(f);
  // Runs in order and stops at the first failure: if the tune was not written, no screen is drawn.
  // Logos takes the heading font as its big one.
  const bool ok = tune && Logos(root, heading, small) && Title(root, font, heading) && Album(root, font, heading) &&
                  Flashback(root, font, heading) && Music(root, font, heading);
  if (!ok) std::fprintf(stderr, "title_screens: cannot write into %s\n", root.string().c_str());
  return ok ? 0 : 1;
}
