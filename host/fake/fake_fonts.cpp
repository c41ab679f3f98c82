#include "host/fake/fake_fonts.h"

#include <cstring>

namespace host {

namespace {

class FakeFontFace final : public IFontFace {
 public:
  FakeFontFace(FakeFontFaces& owner, int pixelSize) : owner_(owner), pixelSize_(pixelSize) {}
  std::string FamilyName() const override { return "Fake Gothic"; }
  int PixelSize() const override { return pixelSize_; }
  bool Render(char32_t character, std::uint8_t* canvas, int width, int height, int stride) override {
    if (!canvas || width <= 0 || height <= 0 || stride < width) return false;
    owner_.rendered.push_back(character);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        canvas[static_cast<std::size_t>(y) * stride + x] = FakeFontFaces::Coverage(character, pixelSize_, x, y);
    return true;
  }

 private:
  FakeFontFaces& owner_;
  int pixelSize_;
};

}  // namespace

std::unique_ptr<IFontFace> FakeFontFaces::Open(std::string_view cp932FaceName, int pixelSize) {
  opened.emplace_back(cp932FaceName);
  if (failOpen || pixelSize <= 0) return nullptr;
  return std::make_unique<FakeFontFace>(*this, pixelSize);
}

std::uint8_t FakeFontFaces::Coverage(char32_t character, int pixelSize, int x, int y) {
  // Half the em wide below U+0100 (and for half-width forms), the whole em otherwise; an
  // eighth of the em margin on every side; the em split into eight bands, three of which are
  // left empty by the character's value.
  const bool half = character < 0x100 || (character >= 0xFF61 && character <= 0xFF9F);
  const int w = half ? pixelSize / 2 : pixelSize;
  const int m = pixelSize / 8;
  if (x < m || x >= w - m || y < m || y >= pixelSize - m) return 0;
  const int band = y * 8 / pixelSize;
  const unsigned bits = (static_cast<unsigned>(character) * 2654435761u) >> 24;
  if (((bits >> band) & 1) && band != 1 && band != 6) return 0;
  return 255;
}

}  // namespace host
