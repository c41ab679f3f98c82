/*
 * Builds 32-bit images from files, decoded pictures or blank sizes, and edits their pixels in
 * place. A decoded picture passes through one gate that checks its size, takes over its pixels,
 * works out which columns are visible and then scales it if asked. A blank image skips that route
 * and counts as visible everywhere, ready for blocks to be copied in. Pixels are packed without
 * row padding, so the row stride is the image width.
 */
#include "platform/image32.h"

#include <algorithm>
#include <cstring>

#include "platform/arc_manager.h"
#include "platform/paths.h"
#include "platform/pixel_loops.h"

CImage32::CImage32(CDisplay* owner, const std::string& path, float scale) : owner_(owner) {
  DecodedImage picture;
  // A file that cannot be loaded leaves the picture empty, which Adopt turns away. Any extension
  // other than the two tested is decoded as BMP, and the comparison is case-sensitive.
  if (auto bytes = CArcManager::Instance().LoadFile(path)) {
    const std::string ext = GetFileExtension(path);
    if (ext == "PNG") picture = DecodePng(bytes->data(), bytes->size());
    else if (ext == "TM2") picture = DecodeTim2(bytes->data(), bytes->size());
    else picture = DecodeBmp(bytes->data(), bytes->size());
  }
  Adopt(std::move(picture), scale);
}

CImage32::CImage32(CDisplay* owner, DecodedImage picture, float scale) : owner_(owner) {
  Adopt(std::move(picture), scale);
}

CImage32::CImage32(CDisplay* owner, int width, int height) : owner_(owner) {
  if (!ImageSizeAllowed(width, height)) return;
  width_ = sourceWidth_ = width;
  height_ = sourceHeight_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  // The pixels start out transparent, yet the box and spans cover the full image, because
  // CopyBlock adds pixels later without recomputing them.
  box_ = Rect{0, 0, width, height};
  opaque_ = false;
  spans_.assign(static_cast<std::size_t>(height), RowSpan{0, width});
}

void CImage32::Adopt(DecodedImage picture, float scale) {
  // The pixel count must match the size exactly, since all later indexing relies on it. A rejected
  // picture leaves the members untouched.
  if (picture.Empty() || !ImageSizeAllowed(picture.width, picture.height) ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    return;
  pixels_ = std::move(picture.pixels);
  width_ = sourceWidth_ = picture.width;
  height_ = sourceHeight_ = picture.height;
  ComputeCoverage();
  if (scale != 1.0f) Resample(scale);
}

// The image of a missing file: no pixels, size 0 x 0, opaque, an all-zero box.
void CImage32::MakeEmpty() {
  pixels_.clear();
  spans_.clear();
  width_ = height_ = sourceWidth_ = sourceHeight_ = 0;
  box_ = Rect{};
  scale_ = 1.0f;
  opaque_ = true;
}

// Alpha 4 and up counts as visible, and alpha below 252 anywhere makes the image not opaque. A row
// with alphas 0, 9, 0, 200, 0 gets the span [1, 4), including the gap inside it.
void CImage32::ComputeCoverage() {
  spans_.assign(static_cast<std::size_t>(height_), RowSpan{});
  box_ = Rect{};
  opaque_ = true;
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = &pixels_[static_cast<std::size_t>(y) * width_];
    RowSpan& span = spans_[static_cast<std::size_t>(y)];
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t a = row[x] >> 24;
      if (a < 252) opaque_ = false;
      if (a > 3) {
        if (span.end == 0) span.first = x;
        span.end = x + 1;
      }
    }
    if (span.end == 0) continue;
    // Equal left and right mean that no visible row has been found yet, as a span with ink is at
    // least one column wide.
    if (box_.left == box_.right) {
      box_ = Rect{span.first, y, span.end, y + 1};
    } else {
      box_.left = std::min(box_.left, span.first);
      box_.right = std::max(box_.right, span.end);
      box_.bottom = y + 1;
    }
  }
}

void CImage32::Resample(float scale) {
  scale = std::clamp(scale, 0.1f, 2.0f);
  scale_ = scale;
  const int nw = static_cast<int>(static_cast<float>(sourceWidth_) * scale + 0.5f);
  const int nh = static_cast<int>(static_cast<float>(sourceHeight_) * scale + 0.5f);
  if (!ImageSizeAllowed(nw, nh)) {
    MakeEmpty();
    return;
  }
  // Source pixels per output pixel in 16.16 fixed point; a scale of 0.5 gives 131072.
  const std::int64_t step = static_cast<std::int64_t>(65536.0f / scale);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
  auto axis = [step](std::int64_t index, int n, int* i0, int* i1, std::uint32_t* frac) {
    // Lines up pixel centres, with one whole pixel added so that the left neighbour is whole - 1.
    // At scale 0.5, index 0 gives 98304: neighbours 0 and 1 with a fraction of 128, an even mix.
    const std::int64_t p = step / 2 + 32768 + index * step;
    const std::int64_t whole = p >> 16;
    *i1 = static_cast<int>(std::min<std::int64_t>(whole, n - 1));
    *i0 = static_cast<int>(std::max<std::int64_t>(whole - 1, 0));
    *frac = static_cast<std::uint32_t>((p >> 8) & 0xFF);
  };
  for (int r = 0; r < nh; ++r) {
    int y0, y1;
    std::uint32_t fy;
    axis(r, sourceHeight_, &y0, &y1, &fy);
    const std::uint32_t* row0 = &pixels_[static_cast<std::size_t>(y0) * sourceWidth_];
    const std::uint32_t* row1 = &pixels_[static_cast<std::size_t>(y1) * sourceWidth_];
    for (int c = 0; c < nw; ++c) {
      int x0, x1;
      std::uint32_t fx;
      axis(c, sourceWidth_, &x0, &x1, &fx);
      // The four weights add up to 65536, so a channel sum is at most 255 * 65536, which fits 32
      // bits and shifts back to 0 to 255.
      const std::uint32_t w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy), w10 = (256 - fx) * fy, w11 = fx * fy;
      std::uint32_t result = 0;
      for (int k = 0; k < 32; k += 8) {
        const std::uint32_t v = ((row0[x0] >> k) & 0xFF) * w00 + ((row0[x1] >> k) & 0xFF) * w01 +
                                ((row1[x0] >> k) & 0xFF) * w10 + ((row1[x1] >> k) & 0xFF) * w11;
        result |= (v >> 16) << k;
      }
      out[static_cast<std::size_t>(r) * nw + c] = result;
    }
  }
  // Replaced only now because the loops above read the old pixels throughout.
  pixels_ = std::move(out);
  width_ = nw;
  height_ = nh;
}

void CImage32::CopyBlock(int x, int y, int width, int height, const void* pixels) {
  // The block is not clipped: the caller must keep it inside the image, as RenderGlyph does. The
  // source rows are packed at the block's own width.
  if (pixels_.empty() || !pixels) return;
  const auto* src = static_cast<const std::uint32_t*>(pixels);
  for (int row = 0; row < height; ++row)
    std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * width_ + x], src + static_cast<std::size_t>(row) * width,
                static_cast<std::size_t>(width) * 4);
}

void CImage32::AlphaFromGrey() {
  for (std::uint32_t& p : pixels_) {
    const std::uint32_t grey = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
    p = (p & 0x00FFFFFFu) | (grey << 24);
  }
}

void CImage32::ApplyColorFilter(ColorFilter filter) {
  // Per new red, green, blue: the factors of old red, green, blue in 1/256 and an offset.
  static const std::int16_t kMatrices[4][12] = {
      {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0},
      {85, 85, 85, 0, 85, 85, 85, 0, 85, 85, 85, 0},
      {120, 88, 88, 0, 72, 104, 72, 0, 64, 64, 96, 0},
      {-256, 0, 0, 255, 0, -256, 0, 255, 0, 0, -256, 255},
  };
  // The filter value indexes the matrix table, so it is checked before use.
  if (filter < FILTER_NONE || filter > FILTER_NEGATIVE || pixels_.empty()) return;
  const PixelLoops& loops = owner_ ? owner_->Loops() : SimdPixelLoops();
  // With no row padding, the whole image can go through as one long row.
  loops.colourMatrixRow(pixels_.data(), static_cast<int>(pixels_.size()), kMatrices[filter]);
}
