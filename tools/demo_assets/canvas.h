// The drawing surface of every picture generator of the demo: a straight-alpha canvas with
// "over" compositing and 4 x 4 supersampled shapes, written as PNG; the folder a generator
// writes into; and the small text files beside the pictures (scene layouts, animations).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/png_writer.h"

namespace demo {

// A straight-alpha colour, 0..1 per component.
using Rgba = RgbaF;

inline Rgba Mix(Rgba x, Rgba y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline Rgba Hex(std::uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  const Rgba& At(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  void Over(int x, int y, Rgba c, double coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const double a = std::clamp(c.a * coverage, 0.0, 1.0);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    const double out = a + d.a * (1 - a);
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }

  // Pixel-aligned, without supersampling: the rectangle (x0, y0)-(x1, y1), clipped.
  void Fill(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Over(x, y, c, 1.0);
  }

  // Fills where inside(x, y) holds, with the colour given per point.
  template <class Inside, class Colour>
  void Shape(double x0, double y0, double x1, double y1, Inside inside, Colour colour) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        if (hits) Over(x, y, colour(x + 0.5, y + 0.5), hits / 16.0);
      }
  }
  void Rect(double x0, double y0, double x1, double y1, Rgba c) {
    Shape(x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
          [&](double, double) { return c; });
  }
  void VGradient(double x0, double y0, double x1, double y1, Rgba top, Rgba bottom) {
    Shape(x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
          [&](double, double y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); });
  }
  // A rectangle with rounded corners of radius rad.
  void RoundRect(double x0, double y0, double x1, double y1, double rad, Rgba c) {
    Shape(x0, y0, x1, y1,
          [&](double x, double y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
            const double cx = std::clamp(x, x0 + rad, x1 - rad), cy = std::clamp(y, y0 + rad, y1 - rad);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
          },
          [&](double, double) { return c; });
  }
  void Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    Shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [&](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; },
          [&](double, double) { return c; });
  }
  // A filled polygon (points in order, even-odd rule).
  void Polygon(const std::vector<std::pair<double, double>>& p, Rgba c) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : p) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Shape(x0, y0, x1, y1,
          [&](double x, double y) {
            bool in = false;
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
              const auto [xi, yi] = p[i];
              const auto [xj, yj] = p[j];
              if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
          },
          [&](double, double) { return c; });
  }
  // A soft round glow whose alpha falls off with distance.
  void Glow(double cx, double cy, double r, Rgba c) {
    Shape(cx - r, cy - r, cx + r, cy + r, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; },
          [&](double x, double y) {
            const double t = 1 - std::hypot(x - cx, y - cy) / r;
            return Rgba{c.r, c.g, c.b, c.a * t * t};
          });
  }
  // Another canvas laid over this one with its top-left corner at (x, y).
  void Paste(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.h_; ++sy)
      for (int sx = 0; sx < other.w_; ++sx) Over(x + sx, y + sy, other.At(sx, sy), 1.0);
  }

  bool WritePng(const std::filesystem::path& path) const { return WriteRgbaPng(path, w_, h_, px_); }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// A small fixed generator, so the pictures are the same on every build.
inline std::uint32_t Next(std::uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return (s >> 16) & 0x7FFF;
}

// One control of a scene layout (.scn, written in UTF-8; the game build converts it to CP932):
// its name, rectangle and (optionally) image and source offset.
inline std::string Control(const std::string& name, int l, int t, int r, int b, const std::string& image = "",
                           int sx = 0, int sy = 0) {
  std::string s = "CONTROL\r\n  NAME \"" + name + "\"\r\n  POS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (!image.empty()) s += "  IMAGE " + image + "\r\n  SRC " + std::to_string(sx) + " " + std::to_string(sy) + "\r\n";
  return s + "CONTROL END\r\n";
}

// The folder a generator writes into: below (if given) in the demo's source folder, its one
// argument; made when missing. Empty, after a usage line, without the argument.
inline std::filesystem::path OutputFolder(int argc, char** argv, const std::filesystem::path& below = {}) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DEMO_SOURCE_FOLDER\n", argc > 0 ? argv[0] : "demo_asset");
    return {};
  }
  std::filesystem::path dir = argv[1];
  if (!below.empty()) dir /= below;
  std::filesystem::create_directories(dir);
  return dir;
}

inline bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace demo
