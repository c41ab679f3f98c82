// The pieces the engine's boxes and dialogs are drawn from: their look (sizes follow the font's
// cell size), the frame with its caption line, text wrapped to a width, and a row of buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

class CGlyphCache;

struct ModalLook {
  explicit ModalLook(int cellSize);
  int cell;          // the font's cell size: a full-width character's advance and its height
  int pad;           // space between parts
  int border;        // the frame's width
  int captionHeight; // the caption line
  int lineHeight;    // one line of text
  int buttonHeight;
  int buttonMinWidth;

  // Colours, 0xAARRGGBB.
  static constexpr std::uint32_t kFrame = 0xFFA8B4CCu;
  static constexpr std::uint32_t kCaptionBar = 0xFF2C3E66u;
  static constexpr std::uint32_t kBody = 0xFF161C2Cu;
  static constexpr std::uint32_t kText = 0xFFF0F0F0u;
  static constexpr std::uint32_t kButton = 0xFF2A3246u;
  static constexpr std::uint32_t kButtonEdge = 0xFF6A7488u;
  static constexpr std::uint32_t kButtonLabel = 0xFFC8CCD4u;
  static constexpr std::uint32_t kButtonLit = 0xFF4A70B8u;
  static constexpr std::uint32_t kButtonLitEdge = 0xFFFFFFFFu;
  static constexpr std::uint32_t kButtonLitLabel = 0xFFFFFFFFu;
  // The dialogs' fields (edit lines, lists), their selection and caret.
  static constexpr std::uint32_t kField = 0xFF0A0E18u;
  static constexpr std::uint32_t kFieldEdge = 0xFF6A7488u;
  static constexpr std::uint32_t kFieldFocusEdge = 0xFFA8B4CCu;
  static constexpr std::uint32_t kSelection = 0xFF4A70B8u;
  static constexpr std::uint32_t kSelectionIdle = 0xFF34405Au;
  static constexpr std::uint32_t kCaret = 0xFFFFFFFFu;
};

// A rectangle's outline of the given width in one colour, its inside filled with another.
void DrawPanel(CDisplay& display, const Rect& r, int edge, std::uint32_t edgeColour, std::uint32_t fillColour);
// The frame of a box or dialog: the border, the caption line with its text, the body. Text is
// drawn plain (whatever the game's text style), here and in the other pieces.
void DrawModalFrame(CDisplay& display, const ModalLook& look, CGlyphCache& font, const Rect& r,
                    std::string_view caption);
// Draws CP932 text plain at (x, y).
void DrawPlainText(CGlyphCache& font, int x, int y, std::string_view text, std::uint32_t colour);

// CP932 text cut into lines no wider than maxWidth: at each '\n' ('\r' is dropped) and before a
// character that would pass the width, never inside a character. Spaces that would start a
// wrapped line are dropped. A character wider than maxWidth stands on a line of its own.
std::vector<std::string> WrapText(const CGlyphCache& font, std::string_view text, int maxWidth);

// Push buttons side by side, centred on a point. One button is lit: the one Enter chooses, moved
// by the arrow keys and Tab and by the pointer hovering a button. A left press and release on the
// same button chooses it.
class CButtonRow {
 public:
  CButtonRow(std::vector<std::string> labels, int lit);

  // Places the buttons with the row's centre at centreX and its top at top.
  void Place(const ModalLook& look, const CGlyphCache& font, int centreX, int top);
  // The row's width before placing.
  int Width(const ModalLook& look, const CGlyphCache& font) const;
  void Draw(CDisplay& display, const ModalLook& look, CGlyphCache& font) const;

  int Count() const { return static_cast<int>(labels_.size()); }
  int Lit() const { return lit_; }
  Rect ButtonRect(int i) const;
  // The button under the point, -1 for none.
  int At(int x, int y) const;

  // Input; each returns true when the row's picture changed.
  bool Hover(int x, int y);     // lights the button under the pointer
  bool Press(int x, int y);     // lights and arms the button under the pointer
  bool Step(int delta);         // moves the light, wrapping around
  // The button chosen by releasing the left button over the armed one, -1 for none.
  int Release(int x, int y);

 private:
  int ButtonWidth(const ModalLook& look, const CGlyphCache& font, int i) const;

  std::vector<std::string> labels_;
  std::vector<Rect> rects_;
  int lit_;
  int armed_ = -1;
};
