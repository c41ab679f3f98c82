/*
 * Edits one line of CP932 bytes and shows it through a window that slides over the text.
 * CEditBuffer holds the committed text with the caret and anchor; CEditLine lays the uncommitted
 * composition over it at the caret, so offsets in the shown text differ from buffer offsets while
 * composing. Handlers that change the text, caret or composition finish with Scroll, which leaves
 * scroll_ on a character boundary at or before the shown caret. Draw relies on that when it
 * measures from scroll_ to the caret.
 */
#include "game/modal_edit_line.h"

#include <algorithm>

#include "host/cp932.h"
#include "host/host.h"
#include "platform/glyph_cache.h"

namespace {

bool IsControl(std::string_view ch) {
  return ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F);
}

// Typed text without control characters and without a lone lead byte at its end.
std::string Clean(std::string_view typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t n = cp932::CharLength(typed, i);
    const std::string_view ch = typed.substr(i, n);
    i += n;
    // A lone lead byte would pair up with whatever byte came to follow it in the text. The bytes
    // "A", tab, 0x82 come out as "A".
    const bool loneLead = n == 1 && cp932::IsLeadByte(static_cast<unsigned char>(ch[0]));
    if (!IsControl(ch) && !loneLead) out.append(ch);
  }
  return out;
}

}  // namespace

// -- CEditBuffer

std::size_t CEditBuffer::Previous(std::string_view text, std::size_t offset) {
  // Walks from the start because a trail byte can have the value of an ASCII letter or of a lead
  // byte, so looking one byte back cannot tell where a character begins. With characters at 0, 1
  // and 3, Previous of 3 is 1; Previous of 0 is 0.
  std::size_t last = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); i += cp932::CharLength(text, i)) last = i;
  return last;
}

std::size_t CEditBuffer::Next(std::string_view text, std::size_t offset) {
  return offset < text.size() ? offset + cp932::CharLength(text, offset) : text.size();
}

std::size_t CEditBuffer::Floor(std::string_view text, std::size_t offset) {
  // With characters at 0, 1 and 3, an offset of 2 gives 1; an offset past the end gives the size.
  std::size_t i = 0;
  while (i < text.size() && i + cp932::CharLength(text, i) <= offset) i += cp932::CharLength(text, i);
  return i;
}

void CEditBuffer::SetText(std::string_view text) {
  text_ = std::string(cp932::SafeCut(Clean(text), limit_));
  caret_ = anchor_ = text_.size();
}

std::pair<std::size_t, std::size_t> CEditBuffer::Selection() const {
  return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

bool CEditBuffer::Insert(std::string_view typed) {
  const std::string clean = Clean(typed);
  const auto [first, last] = Selection();
  const std::size_t kept = text_.size() - (last - first);
  // Room is counted as if the selection were gone: with a limit of 10, 9 bytes of text and 2 of
  // them selected, kept is 7 and 3 bytes are free, enough for one two-byte character. The
  // comparison keeps the unsigned difference from wrapping.
  const std::string_view fit = cp932::SafeCut(clean, limit_ > kept ? limit_ - kept : 0);
  // Leaves before the replace, so typing that does not fit at all keeps the selection.
  if (fit.empty()) return false;
  text_.replace(first, last - first, fit);
  caret_ = anchor_ = first + fit.size();
  return true;
}

void CEditBuffer::DeleteSelection() {
  const auto [first, last] = Selection();
  text_.erase(first, last - first);
  caret_ = anchor_ = first;
}

bool CEditBuffer::Backspace() {
  if (!HasSelection()) {
    if (caret_ == 0) return false;
    anchor_ = Previous(text_, caret_);
  }
  DeleteSelection();
  return true;
}

bool CEditBuffer::Delete() {
  if (!HasSelection()) {
    if (caret_ == text_.size()) return false;
    anchor_ = Next(text_, caret_);
  }
  DeleteSelection();
  return true;
}

void CEditBuffer::Left(bool extend) {
  if (!extend && HasSelection()) return MoveTo(Selection().first, false);
  MoveTo(Previous(text_, caret_), extend);
}

void CEditBuffer::Right(bool extend) {
  if (!extend && HasSelection()) return MoveTo(Selection().second, false);
  MoveTo(Next(text_, caret_), extend);
}

void CEditBuffer::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void CEditBuffer::MoveTo(std::size_t offset, bool extend) {
  caret_ = Floor(text_, std::min(offset, text_.size()));
  if (!extend) anchor_ = caret_;
}

// -- CEditLine

CEditLine::CEditLine(const Rect& bounds, const CGlyphCache& font, std::size_t limit)
    : CDialogControl(bounds), font_(font), buffer_(limit) {}

void CEditLine::SetText(std::string_view text) {
  buffer_.SetText(text);
  composition_.clear();
  compositionCaret_ = 0;
  scroll_ = 0;
  Scroll();
}

std::string CEditLine::Shown() const {
  std::string shown = buffer_.Text();
  shown.insert(buffer_.Caret(), composition_);
  return shown;
}

void CEditLine::Scroll() {
  const std::string shown = Shown();
  const std::size_t caret = ShownCaret();
  auto width = [&](std::size_t a, std::size_t b) {
    return font_.MeasureString(std::string_view(shown).substr(a, b - a)).cx;
  };
  // Starts no further right than the caret, then moves right until the caret fits, then back left
  // while all the remaining text fits. With 10-pixel characters of one byte and a TextWidth of 50,
  // a caret at the end of 8 characters gives 3; cutting the text to 6 brings it back to 1.
  std::size_t s = CEditBuffer::Floor(shown, std::min(scroll_, caret));
  while (s < caret && width(s, caret) > TextWidth()) s = CEditBuffer::Next(shown, s);
  while (s > 0 && width(CEditBuffer::Previous(shown, s), shown.size()) <= TextWidth()) s = CEditBuffer::Previous(shown, s);
  scroll_ = s;
}

void CEditLine::Draw(const WidgetPaint& p, bool focused) const {
  DrawPanel(p.display, bounds_, 1, focused ? ModalLook::kFieldFocusEdge : ModalLook::kFieldEdge, ModalLook::kField);
  const std::string shown = Shown();
  const std::size_t caret = buffer_.Caret();
  const auto [selFirst, selLast] = buffer_.Selection();
  const int top = (bounds_.top + bounds_.bottom - p.look.cell) / 2, right = TextLeft() + TextWidth();
  int x = TextLeft();
  for (std::size_t i = scroll_; i < shown.size();) {
    const std::string_view ch = std::string_view(shown).substr(i, cp932::CharLength(shown, i));
    const int w = font_.MeasureString(ch).cx;
    if (x + w > right) break;
    const bool composed = i >= caret && i < caret + composition_.size();
    // Selection offsets belong to the buffer and match the shown text only while no composition is
    // inserted.
    if (focused && composition_.empty() && i >= selFirst && i < selLast)
      p.display.FillRect(x, top - 1, x + w, top + p.look.cell + 1, ModalLook::kSelection);
    DrawPlainText(p.font, x, top, ch, ModalLook::kText);
    if (composed) p.display.FillRect(x, top + p.look.cell, x + w, top + p.look.cell + 1, ModalLook::kText);
    x += w;
    i += ch.size();
  }
  if (!focused) return;
  const int cx = TextLeft() + font_.MeasureString(std::string_view(shown).substr(scroll_, ShownCaret() - scroll_)).cx;
  p.display.FillRect(cx, top - 1, cx + 1, top + p.look.cell + 1, ModalLook::kCaret);
}

bool CEditLine::OnKey(int virtualKey, std::uint32_t flags) {
  const bool shift = (flags & host::kKeyShift) != 0;
  switch (virtualKey) {
    case host::vk::kBack: buffer_.Backspace(); break;
    case host::vk::kDelete: buffer_.Delete(); break;
    case host::vk::kLeft: buffer_.Left(shift); break;
    case host::vk::kRight: buffer_.Right(shift); break;
    case host::vk::kHome: buffer_.Home(shift); break;
    case host::vk::kEnd: buffer_.End(shift); break;
    // Enter and Escape end up here, and the false lets the dialog act on them. The keys above
    // count as handled even when they change nothing.
    default: return false;
  }
  Scroll();
  return true;
}

bool CEditLine::OnText(std::string_view text) {
  composition_.clear();
  compositionCaret_ = 0;
  buffer_.Insert(text);
  Scroll();
  return true;
}

bool CEditLine::OnComposition(std::string_view text, int caret) {
  // A composition types over the selection, as a commit would.
  if (composition_.empty() && !text.empty() && buffer_.HasSelection()) buffer_.DeleteSelection();
  composition_ = std::string(text);
  compositionCaret_ = CEditBuffer::Floor(composition_, static_cast<std::size_t>(std::max(caret, 0)));
  Scroll();
  return true;
}

std::size_t CEditLine::OffsetAt(int x) const {
  const std::string& text = buffer_.Text();
  // Going one character left of the view lets a drag past the left edge scroll the text, one
  // character for each move.
  if (x < TextLeft()) return CEditBuffer::Previous(text, scroll_);
  int px = TextLeft();
  for (std::size_t i = scroll_; i < text.size(); i += cp932::CharLength(text, i)) {
    const int w = font_.MeasureString(std::string_view(text).substr(i, cp932::CharLength(text, i))).cx;
    // The middle of a character divides it: for one 10 pixels wide at px 100, x 104 gives the
    // offset before it and x 105 the one after.
    if (x < px + w / 2) return i;
    px += w;
  }
  return text.size();
}

void CEditLine::OnPress(int x, int y, std::uint32_t flags) {
  // While the input method composes, the caret stays where the composition is.
  if (IsComposing()) return;
  buffer_.MoveTo(OffsetAt(x), (flags & host::kMouseShift) != 0);
  dragging_ = true;
  Scroll();
}

void CEditLine::OnDrag(int x, int y) {
  if (!dragging_ || IsComposing()) return;
  buffer_.MoveTo(OffsetAt(x), true);
  Scroll();
}

void CEditLine::OnFocus(bool gained, bool byKeyboard) {
  if (gained && byKeyboard) buffer_.SelectAll();
  if (!gained) {
    composition_.clear();
    compositionCaret_ = 0;
  }
  Scroll();
}

Rect CEditLine::CaretRect() const {
  const std::string shown = Shown();
  // Uses the start of the composition, not the caret inside it, so the candidates stay put while
  // that caret moves. A long composition can scroll its own start out of view; the maximum then
  // gives the left edge and keeps the subtraction below from wrapping.
  const std::size_t caret = std::max(buffer_.Caret(), scroll_);
  const int x = TextLeft() + font_.MeasureString(std::string_view(shown).substr(scroll_, caret - scroll_)).cx;
  const int top = (bounds_.top + bounds_.bottom - font_.CellSize()) / 2;
  return Rect{x, top - 1, x + 1, top + font_.CellSize() + 1};
}
