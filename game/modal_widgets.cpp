/*
 * Draws boxes from filled rectangles and plain text, with sizes all derived from the font's cell
 * size, and runs a row of buttons. Panels underlie both the frame and the buttons, and the frame's
 * caption is cut by the same wrapping as other text. A button row has to be placed before it is
 * drawn or hit-tested, since Place fills the rectangles that Draw and At use. Hover, Press and
 * Step move the light, while a choice by pointer needs Press to arm a button and Release to
 * confirm it.
 */
#include "game/modal_widgets.h"

#include <algorithm>

#include "host/cp932.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"

// The other sizes are computed from the clamped cell, which is declared first and so set first. A
// cell of 24 gives pad 12, border 2, caption and buttons 36 high, lines of 30 and buttons at least
// 96 wide.
ModalLook::ModalLook(int cellSize)
    : cell(std::max(cellSize, 1)),
      pad(std::max(cell / 2, 2)),
      border(std::max(cell / 12, 1)),
      captionHeight(cell + pad),
      lineHeight(cell + cell / 4),
      buttonHeight(cell + pad),
      buttonMinWidth(4 * cell) {}

void DrawPanel(CDisplay& display, const Rect& r, int edge, std::uint32_t edgeColour, std::uint32_t fillColour) {
  display.FillRect(r.left, r.top, r.right, r.top + edge, edgeColour);
  display.FillRect(r.left, r.bottom - edge, r.right, r.bottom, edgeColour);
  // The sides run between the top and bottom strips, so the corners are not filled twice.
  display.FillRect(r.left, r.top + edge, r.left + edge, r.bottom - edge, edgeColour);
  display.FillRect(r.right - edge, r.top + edge, r.right, r.bottom - edge, edgeColour);
  display.FillRect(r.left + edge, r.top + edge, r.right - edge, r.bottom - edge, fillColour);
}

void DrawPlainText(CGlyphCache& font, int x, int y, std::string_view text, std::uint32_t colour) {
  // FontEffect is global and shared with the game's own text, so it is put back after drawing.
  const int style = FontEffect;
  FontEffect = TEXT_PLAIN;
  font.DrawString(x, y, text, colour);
  FontEffect = style;
}

void DrawModalFrame(CDisplay& display, const ModalLook& look, CGlyphCache& font, const Rect& r,
                    std::string_view caption) {
  DrawPanel(display, r, look.border, ModalLook::kFrame, ModalLook::kBody);
  const int inner = r.left + look.border, top = r.top + look.border;
  display.FillRect(inner, top, r.right - look.border, top + look.captionHeight, ModalLook::kCaptionBar);
  // A caption wider than the box keeps what fits.
  const std::vector<std::string> fit = WrapText(font, caption, r.right - r.left - 2 * (look.border + look.pad));
  // WrapText gives at least one line even for an empty caption, so front() is valid. Only the
  // first line is drawn, so a line break in the caption also ends it.
  DrawPlainText(font, inner + look.pad, top + (look.captionHeight - look.cell) / 2, fit.front(), ModalLook::kText);
}

std::vector<std::string> WrapText(const CGlyphCache& font, std::string_view text, int maxWidth) {
  // Text ends at the first NUL; without one, find gives npos and the whole text is kept.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines(1);
  int width = 0;
  bool wrapped = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view ch = text.substr(i, cp932::CharLength(text, i));
    i += ch.size();
    if (ch == "\r") continue;
    if (ch == "\n") {
      lines.emplace_back();
      width = 0;
      wrapped = false;
      continue;
    }
    const int w = font.MeasureString(ch).cx;
    // Requiring width > 0 lets a character wider than maxWidth go on an empty line instead of
    // wrapping again and again.
    if (width > 0 && width + w > maxWidth) {
      lines.emplace_back();
      width = 0;
      wrapped = true;
    }
    // Only lines begun by wrapping lose their leading spaces; after a '\n' they stay as
    // indentation.
    if (width == 0 && wrapped && ch == " ") continue;
    lines.back() += ch;
    width += w;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// With no buttons the light is clamped to 0, so clamp never gets an upper bound below its lower
// one.
CButtonRow::CButtonRow(std::vector<std::string> labels, int lit)
    : labels_(std::move(labels)), rects_(labels_.size()), lit_(std::clamp(lit, 0, std::max(Count() - 1, 0))) {}

int CButtonRow::ButtonWidth(const ModalLook& look, const CGlyphCache& font, int i) const {
  return std::max(look.buttonMinWidth, font.MeasureString(labels_[static_cast<std::size_t>(i)]).cx + 2 * look.pad);
}

int CButtonRow::Width(const ModalLook& look, const CGlyphCache& font) const {
  int w = 0;
  for (int i = 0; i < Count(); ++i) w += ButtonWidth(look, font, i) + (i > 0 ? look.pad : 0);
  return w;
}

void CButtonRow::Place(const ModalLook& look, const CGlyphCache& font, int centreX, int top) {
  // Widths of 40 and 60 with a pad of 6 make 106, so a centre of 100 starts the row at 47 and the
  // second button at 93.
  int x = centreX - Width(look, font) / 2;
  for (int i = 0; i < Count(); ++i) {
    const int w = ButtonWidth(look, font, i);
    rects_[static_cast<std::size_t>(i)] = Rect{x, top, x + w, top + look.buttonHeight};
    x += w + look.pad;
  }
}

void CButtonRow::Draw(CDisplay& display, const ModalLook& look, CGlyphCache& font) const {
  for (int i = 0; i < Count(); ++i) {
    const Rect& r = rects_[static_cast<std::size_t>(i)];
    const bool lit = i == lit_;
    DrawPanel(display, r, lit ? look.border : 1, lit ? ModalLook::kButtonLitEdge : ModalLook::kButtonEdge,
              lit ? ModalLook::kButtonLit : ModalLook::kButton);
    const std::string& label = labels_[static_cast<std::size_t>(i)];
    const int x = (r.left + r.right - font.MeasureString(label).cx) / 2;
    DrawPlainText(font, x, r.top + (look.buttonHeight - look.cell) / 2, label,
                  lit ? ModalLook::kButtonLitLabel : ModalLook::kButtonLabel);
  }
}

Rect CButtonRow::ButtonRect(int i) const {
  return i >= 0 && i < Count() ? rects_[static_cast<std::size_t>(i)] : Rect{};
}

int CButtonRow::At(int x, int y) const {
  for (int i = 0; i < Count(); ++i) {
    const Rect& r = rects_[static_cast<std::size_t>(i)];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

bool CButtonRow::Hover(int x, int y) {
  const int i = At(x, y);
  // Off the buttons the light stays where it was, so Enter still has a button to choose.
  if (i < 0 || i == lit_) return false;
  lit_ = i;
  return true;
}

bool CButtonRow::Press(int x, int y) {
  // A press beside the buttons sets -1 and so disarms any earlier one.
  armed_ = At(x, y);
  return Hover(x, y);
}

bool CButtonRow::Step(int delta) {
  const int n = Count();
  if (n <= 1) return false;
  // The second remainder brings a negative result into range: from button 0 of 3, a step of -1
  // gives 2.
  lit_ = ((lit_ + delta) % n + n) % n;
  return true;
}

int CButtonRow::Release(int x, int y) {
  // Letting go elsewhere, even on another button, cancels the press.
  const int chosen = armed_ >= 0 && At(x, y) == armed_ ? armed_ : -1;
  armed_ = -1;
  return chosen;
}
