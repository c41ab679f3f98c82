// What the demo's interface generators draw with: a straight-alpha canvas with "over"
// compositing and 4 x 4 supersampled shapes, text set in the system's Japanese face, and the
// lines of a scene layout (.scn, written in UTF-8; the game build converts it to CP932).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/sdl/freetype_faces.h"
#include "tools/png_writer.h"

namespace art {

using Rgba = RgbaF;

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  int Width() const { return w_; }
  int Height() const { return h_; }

  void Over(int x, int y, Rgba c, double coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const double a = std::clamp(c.a * coverage, 0.0, 1.0);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    const double out = a + d.a * (1 - a);
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  void Fill(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Over(x, y, c, 1.0);
  }
  // A rectangle with rounded corners of radius rad.
  void RoundRect(double x0, double y0, double x1, double y1, double rad, Rgba c) {
    Supersample(x0, y0, x1, y1, c, [&](double px, double py) {
      if (px < x0 || px >= x1 || py < y0 || py >= y1) return false;
      const double cx = std::clamp(px, x0 + rad, x1 - rad), cy = std::clamp(py, y0 + rad, y1 - rad);
      return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rad * rad;
    });
  }
  // A filled polygon (points in order).
  void Polygon(const std::vector<std::pair<double, double>>& p, Rgba c) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : p) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Supersample(x0, y0, x1, y1, c, [&](double px, double py) {
      bool in = false;
      for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > py) != (p[j].second > py) &&
            px < (p[j].first - p[i].first) * (py - p[i].second) / (p[j].second - p[i].second) + p[i].first)
          in = !in;
      return in;
    });
  }
  bool WritePng(const std::filesystem::path& path) const { return WriteRgbaPng(path, w_, h_, px_); }

 private:
  template <class Inside>
  void Supersample(double x0, double y0, double x1, double y1, Rgba c, Inside inside) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        if (hits) Over(x, y, c, hits / 16.0);
      }
  }

  int w_, h_;
  std::vector<Rgba> px_;
};

// Text in the system's Japanese face at one pixel size: full-width characters advance by the
// size, ASCII by half of it, as the game measures them.
class Font {
 public:
  explicit Font(int size) : size_(size), face_(faces_.Open("ＭＳ ゴシック"_sj, size)) {}
  bool Ok() const { return face_ != nullptr; }
  int Size() const { return size_; }
  int Width(const std::string& utf8) const {
    int w = 0;
    for (char32_t ch : cp932::ToUtf32(cp932::FromUtf8(utf8))) w += Advance(ch);
    return w;
  }
  // Draws with the em box's top-left at (x, y).
  void Draw(Canvas& c, int x, int y, const std::string& utf8, Rgba colour) {
    if (!face_) return;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(size_) * size_);
    for (char32_t ch : cp932::ToUtf32(cp932::FromUtf8(utf8))) {
      face_->Render(ch, cell.data(), size_, size_, size_);
      for (int py = 0; py < size_; ++py)
        for (int px = 0; px < size_; ++px)
          if (const std::uint8_t a = cell[static_cast<std::size_t>(py) * size_ + px]) c.Over(x + px, y + py, colour, a / 255.0);
      x += Advance(ch);
    }
  }
  // Centred in the box (l, t)-(r, b).
  void Centre(Canvas& c, int l, int t, int r, int b, const std::string& utf8, Rgba colour) {
    Draw(c, (l + r - Width(utf8)) / 2, (t + b - size_) / 2, utf8, colour);
  }

 private:
  int Advance(char32_t ch) const { return ch < 0x80 ? size_ / 2 : size_; }

  int size_;
  host::FreeTypeFaces faces_;
  std::unique_ptr<host::IFontFace> face_;
};

// One control of a scene layout: its name, rectangle and (optionally) image and source offset.
inline std::string Control(const std::string& name, int l, int t, int r, int b, const std::string& image = "",
                           int sx = 0, int sy = 0) {
  std::string s = "CONTROL\r\n  NAME \"" + name + "\"\r\n  POS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (!image.empty()) s += "  IMAGE " + image + "\r\n  SRC " + std::to_string(sx) + " " + std::to_string(sy) + "\r\n";
  return s + "CONTROL END\r\n";
}

// The folder below the demo's source folder (the generator's one argument) that it writes into,
// made when missing; empty, after the usage line, without the argument.
inline std::filesystem::path OutputFolder(int argc, char** argv, const std::filesystem::path& below) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DEMO_SOURCE_FOLDER\n", argv[0]);
    return {};
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / below;
  std::filesystem::create_directories(dir);
  return dir;
}

inline bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// The look shared by the windows and screens: a glass panel, its frame, and the lit amber.
const Rgba kFrame{0.55, 0.62, 0.78, 0.85}, kGlass{0.05, 0.07, 0.14, 0.82}, kText{0.92, 0.93, 0.96, 1.0},
    kDimText{0.62, 0.66, 0.76, 1.0}, kLit{1.0, 0.82, 0.35, 1.0}, kLitFace{0.45, 0.32, 0.08, 0.95},
    kIdleFace{0.20, 0.24, 0.36, 0.9};

inline void Panel(Canvas& c, double x0, double y0, double x1, double y1) {
  c.RoundRect(x0, y0, x1, y1, 10, kFrame);
  c.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 8, kGlass);
}

// A button face with its label centred, idle or lit.
inline void Button(Canvas& c, Font& font, int x0, int y0, int x1, int y1, const std::string& label, bool lit) {
  c.RoundRect(x0, y0, x1, y1, 5, lit ? kLit : kFrame);
  c.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 4, lit ? kLitFace : kIdleFace);
  if (!label.empty()) font.Centre(c, x0, y0, x1, y1, label, lit ? Rgba{1, 0.95, 0.8, 1} : kText);
}

// The screen dimmed under a screen or a box.
inline void Dim(Canvas& c, double alpha) { c.Fill(0, 0, c.Width(), c.Height(), {0.0, 0.01, 0.04, alpha}); }

}  // namespace art
