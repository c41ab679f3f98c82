// Shaded triangles, meshes, gradient rectangles and flat rectangles straight into the back buffer.
#include <algorithm>

#include "platform/display.h"
#include "platform/engine_globals.h"
#include "platform/pixel_loops.h"

namespace {

struct ShadeVertex {
  double x, y;
  double c[4];  // blue, green, red, alpha
};

ShadeVertex MakeVertex(float x, float y, std::uint32_t colour) {
  ShadeVertex v{x, y, {}};
  // Takes the bytes from the lowest up: 0x80FF4020 gives {32, 64, 255, 128}.
  for (int k = 0; k < 4; ++k) v.c[k] = static_cast<double>((colour >> (8 * k)) & 0xFF);
  return v;
}

}  // namespace

void CDisplay::DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t colour0,
                            std::uint32_t colour1, std::uint32_t colour2) {
  if (pixels_.empty()) return;
  const ShadeVertex v[3] = {MakeVertex(x0, y0, colour0), MakeVertex(x1, y1, colour1), MakeVertex(x2, y2, colour2)};
  // The top vertex first, keeping the winding.
  const int ia = TopVertex(y0, y1, y2);
  const ShadeVertex& A = v[ia];
  const ShadeVertex& B = v[(ia + 1) % 3];
  const ShadeVertex& C = v[(ia + 2) % 3];

  // S is twice the signed area, positive when A, B, C run clockwise on the screen, where y grows
  // downwards. The negated test drops flat and counter-clockwise triangles, and also NaN
  // coordinates.
  const double S = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
  if (!(S > 0)) return;

  double ddx[4], ddy[4], k0[4];
  std::int16_t step[4];
  // Each channel is a plane, k0 + x * ddx + y * ddy, through the three corners. With A (0, 0) at
  // 0, B (10, 0) at 100 and C (10, 10) at 100, S is 100, ddx 10, ddy 0 and k0 0.
  for (int k = 0; k < 4; ++k) {
    ddx[k] = ((B.c[k] - A.c[k]) * (C.y - A.y) - (C.c[k] - A.c[k]) * (B.y - A.y)) / S;
    ddy[k] = ((C.c[k] - A.c[k]) * (B.x - A.x) - (B.c[k] - A.c[k]) * (C.x - A.x)) / S;
    k0[k] = A.c[k] - ddy[k] * A.y - ddx[k] * A.x;
    // Colours are scaled by 128 for the row loop: 255 becomes 32640, which still fits in 16 bits.
    step[k] = static_cast<std::int16_t>(ClampTrunc(ddx[k] * 128));
  }

  ScanTriangleRows(A, B, C, width_, height_, [&](int y, double fy, int xs, int xe) {
    // Clipped before the start colour is computed, so val belongs to the first pixel really drawn.
    // It is sampled at the pixel's centre: with ddx 10 and xs 2, 2.5 * 10 * 128 = 3200, a colour
    // of 25.
    ClipToDirtySpan(y, &xs, &xe);
    if (xs >= xe) return;
    std::int16_t val[4];
    for (int k = 0; k < 4; ++k)
      val[k] = static_cast<std::int16_t>(ClampTrunc((fy * ddy[k] + (xs + 0.5) * ddx[k] + k0[k]) * 128));
    loops_->gouraudRow(&pixels_[static_cast<std::size_t>(y) * width_ + xs], xe - xs, val, step);
  });
}

void CDisplay::DrawMesh(const MeshVertex* vertices, int columns, int rows) {
  if (!vertices || rows < 2 || columns < 2) return;
  for (int i = 0; i + 1 < rows; ++i) {
    for (int j = 0; j + 1 < columns; ++j) {
      const MeshVertex& a = vertices[i * columns + j];
      const MeshVertex& b = vertices[i * columns + j + 1];
      const MeshVertex& c = vertices[(i + 1) * columns + j + 1];
      const MeshVertex& d = vertices[(i + 1) * columns + j];
      // Both triangles share the diagonal a to c and run the same way round, so DrawTriangle drops
      // the cells of a mirrored mesh. A grid of 3 columns and 2 rows has 2 cells, hence 4
      // triangles.
      DrawTriangle(a.x, a.y, b.x, b.y, c.x, c.y, a.colour, b.colour, c.colour);
      DrawTriangle(a.x, a.y, c.x, c.y, d.x, d.y, a.colour, c.colour, d.colour);
    }
  }
}

void CDisplay::DrawGradientQuad(int x0, int y0, int x1, int y1, std::uint32_t topLeft, std::uint32_t topRight,
                                std::uint32_t bottomRight, std::uint32_t bottomLeft) {
  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  // If just one axis is reversed, S is negative for both triangles and nothing is drawn.
  DrawTriangle(fx0, fy0, fx1, fy0, fx1, fy1, topLeft, topRight, bottomRight);
  DrawTriangle(fx0, fy0, fx1, fy1, fx0, fy1, topLeft, bottomRight, bottomLeft);
}

void CDisplay::FillRect(int x0, int y0, int x1, int y1, std::uint32_t argb) {
  // Stretches alpha from 0..255 to 0..256, so full opacity is exactly 256: 255 gives 256, 128
  // gives 128, 1 gives 1.
  const int d = static_cast<int>((argb >> 24) * 256 / 255);
  if (d == 0 || pixels_.empty()) return;
  const int xa = std::max(x0, 0), xb = std::min(x1, width_);
  const int ya = std::max(y0, 0), yb = std::min(y1, height_);
  for (int y = ya; y < yb; ++y) {
    int xs = xa, xe = xb;
    ClipToDirtySpan(y, &xs, &xe);
    if (xs < xe) loops_->fillRow(&pixels_[static_cast<std::size_t>(y) * width_ + xs], xe - xs, argb, d);
  }
}
