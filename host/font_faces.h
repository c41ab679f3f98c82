// Font faces by Windows face name, and the rasteriser that draws one character's coverage.
// The real backend finds the face through fontconfig (with the language "ja", so that Japanese
// names such as "ＭＳ ゴシック" land on a Japanese face) and renders with FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// One face at one pixel size.
class IFontFace {
 public:
  virtual ~IFontFace() = default;
  // The family that was found (UTF-8), for the log and the tests.
  virtual std::string FamilyName() const = 0;
  // The em size in pixels the face was opened at.
  virtual int PixelSize() const = 0;
  // Clears the canvas (8-bit coverage, width x height, stride in bytes) and draws the character
  // into it: the pen at x = 0, the em box's top at y = 0 and its bottom at y = PixelSize(), the
  // baseline between them in the face's proportion of ascent to descent. Anything the glyph
  // paints outside the canvas is dropped. A character the face lacks draws as the face's
  // missing-glyph shape. False when nothing could be drawn.
  virtual bool Render(char32_t character, std::uint8_t* canvas, int width, int height, int stride) = 0;
};

// One face of the machine's font list, as the font describes itself.
struct FontFamilyRecord {
  enum class Spacing { kProportional, kDual, kMono, kCharCell };
  std::vector<std::pair<std::string, std::string>> names;  // (language, UTF-8 family name), in the font's order
  Spacing spacing = Spacing::kProportional;
  bool scalable = true;
};

// The family names a player may pick from, CP932, each once, in byte order: of each scalable face
// that is not proportional, its Japanese name (else its first), unless that name begins with '@'
// (a vertical-writing face), has no CP932 form, or is longer than a face name may be (31 bytes).
std::vector<std::string> SelectableFamilies(const std::vector<FontFamilyRecord>& faces);

class IFontFaces {
 public:
  virtual ~IFontFaces() = default;
  // The best face for a Windows face name (CP932) in Japanese text, at an em size in pixels.
  // Null when no face at all is available.
  virtual std::unique_ptr<IFontFace> Open(std::string_view cp932FaceName, int pixelSize) = 0;
  // The families of the Japanese faces for the font list (SelectableFamilies); empty without any.
  virtual std::vector<std::string> ListFamilies() = 0;
};

}  // namespace host
