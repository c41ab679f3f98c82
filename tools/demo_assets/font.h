// Lettering for the demo's picture generators: text in the system's Japanese face (through the
// machine layer's font faces) at one pixel size. Full-width characters advance by the size,
// ASCII by half of it, as the game measures them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/sdl/freetype_faces.h"
#include "tools/demo_assets/canvas.h"

namespace demo {

class Font {
 public:
  explicit Font(int size) : size_(size), face_(faces_.Open("ＭＳ ゴシック"_sj, size)) {}
  // False without the face; then nothing is drawn.
  bool Ok() const { return face_ != nullptr; }
  int Size() const { return size_; }
  int Width(const std::string& utf8) const {
    int w = 0;
    for (char32_t ch : cp932::ToUtf32(cp932::FromUtf8(utf8))) w += Advance(ch);
    return w;
  }
  // Draws with the em box's top-left at (x, y), cut down to whole pixels.
  void Draw(Canvas& c, double x, double y, const std::string& utf8, Rgba colour) {
    if (!face_) return;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(size_) * size_);
    for (char32_t ch : cp932::ToUtf32(cp932::FromUtf8(utf8))) {
      if (face_->Render(ch, cell.data(), size_, size_, size_))
        Stamp(c, static_cast<int>(x), static_cast<int>(y), cell, colour);
      x += Advance(ch);
    }
  }
  // The same over a soft shadow one pixel down and to the right.
  void Shadowed(Canvas& c, double x, double y, const std::string& utf8, Rgba colour) {
    Draw(c, x + 1, y + 1, utf8, {0, 0, 0, colour.a * 0.7});
    Draw(c, x, y, utf8, colour);
  }
  // Centred in the box (l, t)-(r, b).
  void Centre(Canvas& c, int l, int t, int r, int b, const std::string& utf8, Rgba colour) {
    Draw(c, (l + r - Width(utf8)) / 2, (t + b - size_) / 2, utf8, colour);
  }

 private:
  int Advance(char32_t ch) const { return ch < 0x80 ? size_ / 2 : size_; }
  void Stamp(Canvas& c, int x, int y, const std::vector<std::uint8_t>& cell, Rgba colour) const {
    for (int py = 0; py < size_; ++py)
      for (int px = 0; px < size_; ++px)
        if (const std::uint8_t a = cell[static_cast<std::size_t>(py) * size_ + px]) c.Over(x + px, y + py, colour, a / 255.0);
  }

  int size_;
  host::FreeTypeFaces faces_;
  std::unique_ptr<host::IFontFace> face_;
};

}  // namespace demo
