// The engine's one bitmap type: 32-bit pixels 0xAARRGGBB with alpha, loaded from PNG, BMP or
// TIM2 through the archive layer or made blank, drawn into its owner display's back buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

enum ColorFilter { FILTER_NONE = 0, FILTER_MONOCHROME = 1, FILTER_SEPIA = 2, FILTER_NEGATIVE = 3 };

// A texture-mapped vertex: screen position and position in source pixels of the image.
struct TexVertex {
  float x, y, u, v;
};

// Pixel rows of one picture as a decoder gives them.
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
  bool Empty() const { return pixels.empty(); }
};

// The one limit on pictures, guarding memory: at most 2^25 pixels (128 MiB), of any shape.
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 25;
// Divides rather than multiplies, so no pair of sides can overflow.
inline bool ImageSizeAllowed(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImagePixels && h <= kMaxImagePixels / w;
}

// The decoders; each leaves the result empty when the data is not a whole picture of its kind.
DecodedImage DecodePng(const std::uint8_t* data, std::size_t size);
DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size);
DecodedImage DecodeTim2(const std::uint8_t* data, std::size_t size);

class CImage32 {
 public:
  struct RowSpan {
    int first = 0, end = 0;
    bool operator==(const RowSpan&) const = default;
  };

  // Loads the file by its upper-cased extension: "PNG", "TM2", anything else as BMP. scale other
  // than 1.0 (held to 0.1..2.0) resamples the picture. A missing or bad file gives an empty image.
  CImage32(CDisplay* owner, const std::string& path, float scale = 1.0f);
  // A blank, transparent black image.
  CImage32(CDisplay* owner, int width, int height);
  // A picture already decoded (tests, tools).
  CImage32(CDisplay* owner, DecodedImage picture, float scale = 1.0f);
  CImage32(const CImage32&) = delete;
  CImage32& operator=(const CImage32&) = delete;

  bool Empty() const { return pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int SourceWidth() const { return sourceWidth_; }
  int SourceHeight() const { return sourceHeight_; }
  float Scale() const { return scale_; }
  bool IsOpaque() const { return opaque_; }
  const Rect& OpaqueBox() const { return box_; }
  const std::vector<RowSpan>& RowSpans() const { return spans_; }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  std::uint32_t* Pixels() { return pixels_.data(); }
  CDisplay* Owner() const { return owner_; }

  // Copies width x height packed pixels to (x, y); the caller keeps the block inside the image.
  void CopyBlock(int x, int y, int width, int height, const void* pixels);
  // alpha := (blue + green + red) / 3 for every pixel.
  void AlphaFromGrey();
  void ApplyColorFilter(ColorFilter filter);

  // 1:1 draw of a source rectangle to (dstX, dstY), copying or alpha-blending by the row spans.
  void Blit(int dstX, int dstY, int width, int height, int srcX, int srcY, std::uint32_t argb);
  // Maps [srcX0, srcX1) x [srcY0, srcY1) onto the screen rectangle (x0, y0)-(x1, y1); reversed
  // corners mirror. blend 0 = alpha, otherwise additive.
  void Draw(float x0, float y0, float x1, float y1, int srcX0, int srcY0, int srcX1, int srcY1, std::uint32_t argb,
            int blend);
  void DrawTexturedTriangle(TexVertex a, TexVertex b, TexVertex c, std::uint32_t argb, int blend);

 private:
  void Adopt(DecodedImage picture, float scale);
  void MakeEmpty();
  void ComputeCoverage();
  void Resample(float scale);

  CDisplay* owner_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0, height_ = 0;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  Rect box_{};
  float scale_ = 1.0f;
  bool opaque_ = true;
  std::vector<RowSpan> spans_;
};
