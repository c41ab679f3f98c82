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
inline int OpacityFactor(std::uint32_t argb) { return static_cast<int>((argb >> 24) * 129 / 255); }

struct TexPoint {
  double x, y, u, v;
};

}  // namespace

void CImage32::Blit(int dstX, int dstY, int width, int height, int srcX, int srcY, std::uint32_t argb) {
  if (pixels_.empty() || !owner_ || !owner_->Pixels()) return;
  if (scale_ != 1.0f || !IsWhite(argb)) {
    Draw(static_cast<float>(dstX), static_cast<float>(dstY), static_cast<float>(static_cast<std::int64_t>(dstX) + width),
         static_cast<float>(static_cast<std::int64_t>(dstY) + height), srcX, srcY,
         static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(srcX) + width, INT32_MIN, INT32_MAX)),
         static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(srcY) + height, INT32_MIN, INT32_MAX)),
         argb, 0);
    return;
  }
  const bool copy = opaque_ && argb == 0xFFFFFFFFu;
  const std::int64_t screenW = owner_->Width(), screenH = owner_->Height();
  std::int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY;
  std::int64_t w = std::min(width, width_), h = std::min(height, height_);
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
  const std::int64_t kEnd = std::min<std::int64_t>({h, height_ - sy, dirty.end - dy});
  for (std::int64_t k = std::max<std::int64_t>(0, dirty.first - dy); k < kEnd; ++k) {
    const RowSpan span = spans_[static_cast<std::size_t>(sy + k)];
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
  if (static_cast<std::int64_t>(w) == static_cast<std::int64_t>(srcX1) - srcX0 &&
      static_cast<std::int64_t>(h) == static_cast<std::int64_t>(srcY1) - srcY0 && blend == 0 && scale_ == 1.0f &&
      IsWhite(argb)) {
    Blit(ClampTrunc(std::floor(x0)), ClampTrunc(std::floor(y0)), w, h, srcX0, srcY0, argb);
    return;
  }
  const auto fx0 = static_cast<float>(srcX0), fy0 = static_cast<float>(srcY0);
  const auto fx1 = static_cast<float>(srcX1), fy1 = static_cast<float>(srcY1);
  const TexVertex p0{x0, y0, fx0, fy0}, p1{x1, y0, fx1, fy0}, p2{x1, y1, fx1, fy1}, p3{x0, y1, fx0, fy1};
  if ((x0 < x1) == (y0 < y1)) {
    DrawTexturedTriangle(p0, p1, p2, argb, blend);
    DrawTexturedTriangle(p0, p2, p3, argb, blend);
  } else {
    DrawTexturedTriangle(p0, p2, p1, argb, blend);
    DrawTexturedTriangle(p0, p3, p2, argb, blend);
  }
}

namespace {

// The triangle's vertices sorted from the top one (clockwise) into p, its texture planes and
// steps into t; false when it is culled. The one home of the floating-point set-up, for the
// triangles drawn at once and those planned; the rows are walked by ScanTriangleRows.
bool SetUpTexturedTriangle(TexVertex a, TexVertex b, TexVertex c, float scale, TexturedRowPlan::Triangle* t,
                           TexPoint p[3]) {
  const double sc = scale;
  TexPoint v[3] = {{a.x, a.y, a.u, a.v}, {b.x, b.y, b.u, b.v}, {c.x, c.y, c.u, c.v}};
  if (scale != 1.0f)
    for (TexPoint& q : v) q.u *= sc, q.v *= sc;

  const int ia = TopVertex(v[0].y, v[1].y, v[2].y);
  const TexPoint& A = p[0] = v[ia];
  const TexPoint& B = p[1] = v[(ia + 1) % 3];
  const TexPoint& C = p[2] = v[(ia + 2) % 3];
  const double S = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
  if (!(S > 0)) return false;

  t->dudx = ((B.u - A.u) * (C.y - A.y) - (C.u - A.u) * (B.y - A.y)) / S;
  t->dudy = ((C.u - A.u) * (B.x - A.x) - (B.u - A.u) * (C.x - A.x)) / S;
  t->u0 = A.u - t->dudy * A.y - t->dudx * A.x;
  t->dvdx = ((B.v - A.v) * (C.y - A.y) - (C.v - A.v) * (B.y - A.y)) / S;
  t->dvdy = ((C.v - A.v) * (B.x - A.x) - (B.v - A.v) * (C.x - A.x)) / S;
  t->v0 = A.v - t->dvdy * A.y - t->dvdx * A.x;
  t->ustep = static_cast<std::uint32_t>(ClampTrunc32(t->dudx * 65536));
  t->vstep = static_cast<std::uint32_t>(ClampTrunc32(t->dvdx * 65536));
  return true;
}

// The texels and screen pixels of a row drawn a little later are asked for early: the walk of a
// small or turned triangle defeats the processor's own prefetching.
inline void PrefetchRow(const TexturedRow& row, std::uint32_t u, std::uint32_t v, std::uint32_t* screen, int screenW,
                        int screenH, int y, int xs, int xe) {
  PrefetchTexturedRow(xe - xs, row, u, v);
  if (y < screenH)
    for (int x = xs; x < xe + 15; x += 16)
      __builtin_prefetch(screen + static_cast<std::size_t>(y) * screenW + std::min(x, screenW - 1), 1);
}

}  // namespace

// What stays the same across every row of this picture drawn in this colour: the picture, the
// weights and the blend; the steps and start coordinates are the triangle's and the row's.
TexturedRow CImage32::RowSettings(std::uint32_t argb, int blend) const {
  TexturedRow row;
  row.texels = pixels_.data();
  row.width = width_;
  row.height = height_;
  row.f = OpacityFactor(argb);
  row.tint[0] = static_cast<int>((argb & 0xFF) * 128 / 255);
  row.tint[1] = static_cast<int>(((argb >> 8) & 0xFF) * 128 / 255);
  row.tint[2] = static_cast<int>(((argb >> 16) & 0xFF) * 128 / 255);
  row.tinted = !IsWhite(argb);
  row.additive = blend != 0;
  return row;
}

void CImage32::DrawTexturedTriangle(TexVertex a, TexVertex b, TexVertex c, std::uint32_t argb, int blend) {
  if (pixels_.empty() || !owner_ || !owner_->Pixels()) return;
  TexturedRowPlan::Triangle t;
  TexPoint p[3];
  if (!SetUpTexturedTriangle(a, b, c, scale_, &t, p)) return;
  const int screenW = owner_->Width(), screenH = owner_->Height();
  std::uint32_t* screen = owner_->Pixels();
  TexturedRow row = RowSettings(argb, blend);
  row.ustep = t.ustep;
  row.vstep = t.vstep;
  const TextureLoops& loops = TextureLoopsFor(owner_->Loops());
  constexpr int kAhead = 4;
  const std::uint32_t uAhead = static_cast<std::uint32_t>(ClampTrunc32(kAhead * t.dudy * 65536));
  const std::uint32_t vAhead = static_cast<std::uint32_t>(ClampTrunc32(kAhead * t.dvdy * 65536));
  ScanTriangleRows(p[0], p[1], p[2], screenW, screenH, [&](int y, double fy, int xs, int xe) {
    owner_->ClipToDirtySpan(y, &xs, &xe);
    if (xs >= xe) return;
    row.u = t.StartU(fy, xs);
    row.v = t.StartV(fy, xs);
    PrefetchRow(row, row.u + uAhead, row.v + vAhead, screen, screenW, screenH, y + kAhead, xs, xe);
    DrawTexturedRow(loops, screen + static_cast<std::size_t>(y) * screenW + xs, xe - xs, row);
  });
}

void CImage32::BeginTexturedPlan(TexturedRowPlan* plan) const {
  plan->Clear(scale_, owner_ ? owner_->Width() : 0, owner_ ? owner_->Height() : 0);
}

void CImage32::PlanTexturedTriangle(TexVertex a, TexVertex b, TexVertex c, TexturedRowPlan* plan) const {
  TexturedRowPlan::Triangle t;
  TexPoint p[3];
  if (!SetUpTexturedTriangle(a, b, c, plan->scale, &t, p)) return;
  const std::size_t before = plan->rows.size();
  const TextureLoops& loops = owner_ ? TextureLoopsFor(owner_->Loops()) : PlainTextureLoops();
  loops.planRows({p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, t, plan);
  if (plan->rows.size() > before) plan->triangles.push_back(t);
}

bool CImage32::PlanFits(const TexturedRowPlan& plan) const {
  return owner_ && plan.scale == scale_ && plan.screenWidth == owner_->Width() && plan.screenHeight == owner_->Height();
}

void CImage32::DrawTexturedPlan(const TexturedRowPlan& plan, std::uint32_t argb, int blend) {
  if (pixels_.empty() || !owner_ || !owner_->Pixels() || !PlanFits(plan)) return;
  const int screenW = owner_->Width(), screenH = owner_->Height();
  std::uint32_t* screen = owner_->Pixels();
  TexturedRow row = RowSettings(argb, blend);
  const TextureLoops& loops = TextureLoopsFor(owner_->Loops());
  constexpr int kAhead = 4;
  const TexturedRowPlan::Row* rows = plan.rows.data();
  const std::size_t count = plan.rows.size();
  // The plan's rows lie on the screen, so the dirty table is read directly.
  const std::vector<DirtySpan>& dirty = owner_->DirtyTable();
  if (dirty.size() != static_cast<std::size_t>(screenH)) return;
  std::uint32_t current = UINT32_MAX;
  TexturedRowLoop inside = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const TexturedRowPlan::Row& r = rows[i];
    const DirtySpan span = dirty[static_cast<std::size_t>(r.y)];
    const int xs = std::max(r.xs, span.min), xe = std::min(r.xe, span.max);
    if (xs >= xe) continue;
    const TexturedRowPlan::Triangle& t = plan.triangles[r.triangle];
    if (r.triangle != current) {
      current = r.triangle;
      row.ustep = t.ustep;
      row.vstep = t.vstep;
      inside = loops.pick(row);
    }
    const double fy = r.y + 0.5;
    row.u = xs == r.xs ? r.u : t.StartU(fy, xs);
    row.v = xs == r.xs ? r.v : t.StartV(fy, xs);
    // The row a few ahead in the plan, whichever triangle it belongs to (its own steps are close
    // enough for a hint).
    if (i + kAhead < count) {
      const TexturedRowPlan::Row& next = rows[i + kAhead];
      PrefetchRow(row, next.u, next.v, screen, screenW, screenH, next.y, next.xs, next.xe);
    }
    DrawTexturedRowWith(loops, inside, screen + static_cast<std::size_t>(r.y) * screenW + xs, xe - xs, row);
  }
}
