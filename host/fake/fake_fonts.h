// A rasteriser for the tests: every character is a solid block with a few rows cut out, the cut
// rows chosen by the character's value, so that glyphs are deterministic and tell apart.
#pragma once

#include <string>
#include <vector>

#include "host/font_faces.h"

namespace host {

class FakeFontFaces final : public IFontFaces {
 public:
  std::unique_ptr<IFontFace> Open(std::string_view cp932FaceName, int pixelSize) override;
  // The machine's faces as the test lists them, through SelectableFamilies.
  std::vector<std::string> ListFamilies() override { return SelectableFamilies(families); }

  // The coverage the fake draws at a canvas pixel for a character at an em size.
  static std::uint8_t Coverage(char32_t character, int pixelSize, int x, int y);

  std::vector<std::string> opened;       // face names asked for, CP932
  std::vector<char32_t> rendered;        // every character drawn, in order
  bool failOpen = false;                 // Open gives null
  std::vector<FontFamilyRecord> families;  // none unless a test adds them
};

}  // namespace host
