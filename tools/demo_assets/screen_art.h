// The look shared by the demo's windows and system screens, drawn on the generators' canvas
// with their lettering: a glass panel and its frame, button faces, the lit amber, the dimmed
// scene under a screen.
#pragma once

#include <string>

#include "tools/demo_assets/canvas.h"
#include "tools/demo_assets/font.h"

namespace demo {

const Rgba kFrame{0.55, 0.62, 0.78, 0.85}, kGlass{0.05, 0.07, 0.14, 0.82}, kText{0.92, 0.93, 0.96, 1.0},
    kDimText{0.62, 0.66, 0.76, 1.0}, kLit{1.0, 0.82, 0.35, 1.0}, kLitFace{0.45, 0.32, 0.08, 0.95},
    kIdleFace{0.20, 0.24, 0.36, 0.9};

inline void Panel(Canvas& c, double x0, double y0, double x1, double y1) {
  c.RoundRect(x0, y0, x1, y1, 10, kFrame);
  c.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 8, kGlass);
}

// A button face with its label centred, idle or lit.
inline void Button(Canvas& c, Font& font, int x0, int y0, int x1, int y1, const std::string& label, bool lit) {
  c.RoundRect(x0, y0, x1, y1, 5, lit ? kLit : kFrame);
  c.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 4, lit ? kLitFace : kIdleFace);
  if (!label.empty()) font.Centre(c, x0, y0, x1, y1, label, lit ? Rgba{1, 0.95, 0.8, 1} : kText);
}

// The screen dimmed under a screen or a box.
inline void Dim(Canvas& c, double alpha) { c.Fill(0, 0, c.Width(), c.Height(), {0.0, 0.01, 0.04, alpha}); }

}  // namespace demo

// The interface generators' earlier name for these (art::Canvas, art::Font, art::Panel ...).
namespace art = demo;
