// The dialogs' edit line: one line of CP932 text within a byte limit, with a caret and a
// selection, scrolled sideways to keep the caret in view, typed into through the machine's text
// input (the input method's composition is shown at the caret, underlined, until it is committed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "game/modal_controls.h"

// The text of an edit line. Every position is a character boundary and the text never holds
// more than the limit's bytes, control characters or a lone lead byte at its end.
class CEditBuffer {
 public:
  explicit CEditBuffer(std::size_t limit) : limit_(limit) {}

  // Replaces the text, cleaned as typed text is and cut at the limit by whole characters; the
  // caret goes to the end, nothing is selected.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  std::size_t Limit() const { return limit_; }
  std::size_t Caret() const { return caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  // The selected bytes [first, second).
  std::pair<std::size_t, std::size_t> Selection() const;

  // Typed text replaces the selection at the caret: control characters (and a lone lead byte at
  // its end) are left out, and of the rest as many whole characters as the limit leaves room
  // for. Each edit returns true when the text changed.
  bool Insert(std::string_view typed);
  bool Backspace();  // the selection, or the character before the caret
  bool Delete();     // the selection, or the character after the caret
  void DeleteSelection();
  // Caret moves; extend keeps the selection's other end where it was, otherwise a selection
  // collapses to the side moved towards.
  void Left(bool extend);
  void Right(bool extend);
  void Home(bool extend) { MoveTo(0, extend); }
  void End(bool extend) { MoveTo(text_.size(), extend); }
  void SelectAll();
  // The caret to the boundary at or before 'offset' (clamped to the text).
  void MoveTo(std::size_t offset, bool extend);

  // Boundaries of 'text' around an offset that is one.
  static std::size_t Previous(std::string_view text, std::size_t offset);
  static std::size_t Next(std::string_view text, std::size_t offset);
  static std::size_t Floor(std::string_view text, std::size_t offset);

 private:
  std::string text_;
  std::size_t limit_;
  std::size_t caret_ = 0, anchor_ = 0;
};

class CEditLine final : public CDialogControl {
 public:
  // font: the dialog's (not owned); limit in bytes.
  CEditLine(const Rect& bounds, const CGlyphCache& font, std::size_t limit);

  void SetText(std::string_view text);
  const std::string& Text() const { return buffer_.Text(); }
  const CEditBuffer& Buffer() const { return buffer_; }
  const std::string& Composition() const { return composition_; }
  // The byte offset (in the shown text: the text with the composition at the caret) of the
  // first character in view.
  std::size_t ScrollOffset() const { return scroll_; }

  void Draw(const WidgetPaint& paint, bool focused) const override;
  bool OnKey(int virtualKey, std::uint32_t flags) override;
  bool OnText(std::string_view text) override;
  bool OnComposition(std::string_view text, int caret) override;
  void OnPress(int x, int y, std::uint32_t flags) override;
  void OnDrag(int x, int y) override;
  void OnRelease(int x, int y) override { dragging_ = false; }
  void OnFocus(bool gained, bool byKeyboard) override;
  bool WantsText() const override { return true; }
  bool IsComposing() const override { return !composition_.empty(); }
  Rect CaretRect() const override;

 private:
  // The text as shown: the composition at the caret; and the caret's place in it.
  std::string Shown() const;
  std::size_t ShownCaret() const { return buffer_.Caret() + compositionCaret_; }
  int TextLeft() const { return bounds_.left + kInset; }
  int TextWidth() const { return std::max(bounds_.right - bounds_.left - 2 * kInset - 1, 1); }
  // Keeps the caret in view; brings text back into view when there is room for it.
  void Scroll();
  // The text boundary nearest to a point's x.
  std::size_t OffsetAt(int x) const;

  static constexpr int kInset = 3;
  const CGlyphCache& font_;
  CEditBuffer buffer_;
  std::string composition_;
  std::size_t compositionCaret_ = 0;
  std::size_t scroll_ = 0;
  bool dragging_ = false;
};
