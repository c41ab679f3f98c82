// Drawing a CImage32 into its owner's back buffer: the 1:1 road (Blit) and the textured
// triangles that serve every tinted, scaled, mirrored, rotated or additive draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/image32.h"
#include "platform/pixel_loops.h"
#include "platform/texture_rows.h"

namespace {

inline bool IsWhite(std::uint32_t argb) { return (argb & 0x00FFFFFFu) == 0x00FFFFFFu; }
// Maps alpha 0..255 to a weight of 0..129: 255 gives 129, 128 gives 64. Blit and
// DrawTexturedTriangle both take their weight from here, so a picture keeps its opacity whichever
// road draws it.
inline int OpacityFactor(std::uint32_t argb) { return static_cast<int>((argb >> 24) * 129 / 255); }

struct TexPoint {
  double x, y, u, v;
};

}  // namespace

void CImage32::Blit(int dstX, int dstY, int width, int height, int srcX, int srcY, std::uint32_t argb) {
  if (pixels_.empty() || !owner_ || !owner_->Pixels()) return;
  // A resampled picture or a coloured tint needs the triangles. Draw hands back only untinted,
  // unscaled calls, so the two methods cannot call each other endlessly. The far corners are
  // summed in 64 bits because dstX + width could overflow an int.
  if (scale_ != 1.0f || !IsWhite(argb)) {
    Draw(static_cast<float>(dstX), static_cast<float>(dstY), static_cast<float>(static_cast<std::int64_t>(dstX) + width),
         static_cast<float>(static_cast<std::int64_t>(dstY) + height), srcX, srcY,
         static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(srcX) + width, INT32_MIN, INT32_MAX)),
         static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(srcY) + height, INT32_MIN, INT32_MAX)),
         argb, 0);
    return;
  }
  // A plain copy needs both an opaque picture and full alpha in argb; white with a lower alpha
  // passes the test above but has to blend.
  const bool copy = opaque_ && argb == 0xFFFFFFFFu;
  const std::int64_t screenW = owner_->Width(), screenH = owner_->Height();
  std::int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY;
  std::int64_t w = std::min(width, width_), h = std::min(height, height_);
  // Each cut on the left or top moves source and target together, so pixels stay aligned: dstX =
  // -5, srcX = 2, width = 10 becomes dx = 0, sx = 7, w = 5. The source's right edge is left to the
  // row spans, its bottom edge to kEnd.
  if (sx < 0) dx -= sx, w += sx, sx = 0;
  if (sy < 0) dy -= sy, h += sy, sy = 0;
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dx + w > screenW) w = screenW - dx;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  if (dy + h > screenH) h = screenH - dy;
  if (w <= 0 || h <= 0) return;
  const int f = OpacityFactor(argb);
  std::uint32_t* screen = owner_->Pixels();
  const PixelLoops& loops = owner_->Loops();
  const CDisplay::RowRange dirty = owner_->DirtyRows();
  // Rows are limited to the dirty range and to those the picture has below sy, which also keeps
  // the index into spans_ in range.
  const std::int64_t kEnd = std::min<std::int64_t>({h, height_ - sy, dirty.end - dy});
  for (std::int64_t k = std::max<std::int64_t>(0, dirty.first - dy); k < kEnd; ++k) {
    const RowSpan span = spans_[static_cast<std::size_t>(sy + k)];
    // Span columns count from the picture's left edge, so sx is taken off before adding dx. With
    // dx = 100, sx = 4, w = 8 and a span of 10..20, columns 106 to 107 are drawn.
    int xs = static_cast<int>(dx + std::max<std::int64_t>(span.first - sx, 0));
    int xe = static_cast<int>(dx + std::min<std::int64_t>(span.end - sx, w));
    const int row = static_cast<int>(dy + k);
    owner_->ClipToDirtySpan(row, &xs, &xe);
    if (xs >= xe) continue;
    std::uint32_t* d = screen + static_cast<std::size_t>(row) * screenW + xs;
    const std::uint32_t* s = &pixels_[static_cast<std::size_t>(sy + k) * width_ + static_cast<std::size_t>(xs - dx + sx)];
    if (copy) std::memcpy(d, s, static_cast<std::size_t>(xe - xs) * 4);
    else loops.blendRow(d, s, xe - xs, f);
  }
}

void CImage32::Draw(float x0, float y0, float x1, float y1, int srcX0, int srcY0, int srcX1, int srcY1,
                    std::uint32_t argb, int blend) {
  if (pixels_.empty()) return;
  const int w = ClampTrunc(static_cast<double>(x1) - x0 + 0.5);
  const int h = ClampTrunc(static_cast<double>(y1) - y0 + 0.5);
  // White ignores alpha, so a half-transparent draw at matching size still takes the Blit road,
  // with its corner floored to a whole pixel.
  if (static_cast<std::int64_t>(w) == static_cast<std::int64_t>(srcX1) - srcX0 &&
      static_cast<std::int64_t>(h) == static_cast<std::int64_t>(srcY1) - srcY0 && blend == 0 && scale_ == 1.0f &&
      IsWhite(argb)) {
    Blit(ClampTrunc(std::floor(x0)), ClampTrunc(std::floor(y0)), w, h, srcX0, srcY0, argb);
    return;
  }
  const auto fx0 = static_cast<float>(srcX0), fy0 = static_cast<float>(srcY0);
  const auto fx1 = static_cast<float>(srcX1), fy1 = static_cast<float>(srcY1);
  const TexVertex p0{x0, y0, fx0, fy0}, p1{x1, y0, fx1, fy0}, p2{x1, y1, fx1, fy1}, p3{x0, y1, fx0, fy1};
  // DrawTexturedTriangle drops triangles whose signed area is not positive. Mirroring one axis
  // reverses the winding, so the last two corners are swapped to restore it; mirroring both axes
  // is a half turn and leaves it unchanged.
  if ((x0 < x1) == (y0 < y1)) {
    DrawTexturedTriangle(p0, p1, p2, argb, blend);
    DrawTexturedTriangle(p0, p2, p3, argb, blend);
  } else {
    DrawTexturedTriangle(p0, p2, p1, argb, blend);
    DrawTexturedTriangle(p0, p3, p2, argb, blend);
  }
}

// Treats u and v as linear functions of the screen position, solves them once from the corners,
// then evaluates them at the start of each row. The corners must run clockwise on the screen,
// where y grows downwards.
void CImage32::DrawTexturedTriangle(TexVertex a, TexVertex b, TexVertex c, std::uint32_t argb, int blend) {
  if (pixels_.empty() || !owner_ || !owner_->Pixels()) return;
  const int f = OpacityFactor(argb);
  // Tint weights run from 0 to 128, in the order blue, green, red; a full channel of 255 gives
  // 128.
  const int tint[3] = {static_cast<int>((argb & 0xFF) * 128 / 255), static_cast<int>(((argb >> 8) & 0xFF) * 128 / 255),
                       static_cast<int>(((argb >> 16) & 0xFF) * 128 / 255)};
  const double sc = scale_;
  TexPoint v[3] = {{a.x, a.y, a.u, a.v}, {b.x, b.y, b.u, b.v}, {c.x, c.y, c.u, c.v}};
  // Callers give u and v in pixels of the unscaled source, while pixels_ holds the resampled
  // picture: at scale 0.5, u = 64 becomes 32.
  if (scale_ != 1.0f)
    for (TexPoint& p : v) p.u *= sc, p.v *= sc;

  // B and C follow A in cyclic order, so choosing another starting corner does not change the sign
  // of S.
  const int ia = TopVertex(v[0].y, v[1].y, v[2].y);
  const TexPoint& A = v[ia];
  const TexPoint& B = v[(ia + 1) % 3];
  const TexPoint& C = v[(ia + 2) % 3];
  const double S = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
  // S is twice the signed area and the divisor below. Written as a negation, the test also rejects
  // NaN from bad coordinates.
  if (!(S > 0)) return;

  // For corners (0,0), (10,0), (10,10) with u = 0, 20, 20, S is 100, dudx is 2 and dudy is 0: two
  // texels per pixel across, none down.
  const double dudx = ((B.u - A.u) * (C.y - A.y) - (C.u - A.u) * (B.y - A.y)) / S;
  const double dudy = ((C.u - A.u) * (B.x - A.x) - (B.u - A.u) * (C.x - A.x)) / S;
  const double u0 = A.u - dudy * A.y - dudx * A.x;
  const double dvdx = ((B.v - A.v) * (C.y - A.y) - (C.v - A.v) * (B.y - A.y)) / S;
  const double dvdy = ((C.v - A.v) * (B.x - A.x) - (B.v - A.v) * (C.x - A.x)) / S;
  const double v0 = A.v - dvdy * A.y - dvdx * A.x;
  // Steps are 16.16 fixed point, so 2.0 becomes 131072. Negative steps are kept as unsigned
  // values, whose additions wrap with defined behaviour.
  const std::uint32_t ustep = static_cast<std::uint32_t>(ClampTrunc32(dudx * 65536));
  const std::uint32_t vstep = static_cast<std::uint32_t>(ClampTrunc32(dvdx * 65536));

  const int screenW = owner_->Width(), screenH = owner_->Height();
  std::uint32_t* screen = owner_->Pixels();
  // Per triangle: the picture, weights and steps; per row only the start coordinates.
  TexturedRow row;
  row.texels = pixels_.data();
  row.width = width_;
  row.height = height_;
  row.ustep = ustep;
  row.vstep = vstep;
  row.f = f;
  for (int k = 0; k < 3; ++k) row.tint[k] = tint[k];
  row.tinted = !IsWhite(argb);
  row.additive = blend != 0;
  const TextureLoops& loops = TextureLoopsFor(owner_->Loops());
  // The texels and screen pixels of the row a few rows ahead are asked for early: the walk of a
  // small or turned triangle defeats the processor's own prefetching.
  constexpr int kAhead = 4;
  const std::uint32_t uAhead = static_cast<std::uint32_t>(ClampTrunc32(kAhead * dudy * 65536));
  const std::uint32_t vAhead = static_cast<std::uint32_t>(ClampTrunc32(kAhead * dvdy * 65536));
  ScanTriangleRows(A, B, C, screenW, screenH, [&](int y, double fy, int xs, int xe) {
    owner_->ClipToDirtySpan(y, &xs, &xe);
    if (xs >= xe) return;
    // Sampled at the pixel centre, hence xs + 0.5. This must follow ClipToDirtySpan, which can
    // move xs; an earlier start would shift the texture.
    row.u = static_cast<std::uint32_t>(ClampTrunc32((fy * dudy + (xs + 0.5) * dudx + u0) * 65536));
    row.v = static_cast<std::uint32_t>(ClampTrunc32((fy * dvdy + (xs + 0.5) * dvdx + v0) * 65536));
    TexturedRow ahead = row;
    ahead.u += uAhead;
    ahead.v += vAhead;
    PrefetchTexturedRow(xe - xs, ahead);
    // One request per 16 pixels, or 64 bytes. The extra 15 reach the last block of an unaligned
    // run: columns 15 to 16 ask at 15 and 31. The minimum keeps the address within the row.
    if (y + kAhead < screenH)
      for (int x = xs; x < xe + 15; x += 16)
        __builtin_prefetch(screen + static_cast<std::size_t>(y + kAhead) * screenW + std::min(x, screenW - 1), 1);
    DrawTexturedRow(loops, screen + static_cast<std::size_t>(y) * screenW + xs, xe - xs, row);
  });
}
