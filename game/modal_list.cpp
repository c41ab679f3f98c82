/*
 * Lays out, draws and scrolls a list from its rows, the selected row and the top row. Keys that
 * move the selection and clicks on a row go through Choose, which clamps the row, has SetSelection
 * scroll it into view and then runs the owner's callback. The wheel and the scroll bar go through
 * ScrollTo instead and leave the selection alone, even out of view. The scroll bar is drawn and
 * hit-tested from the same rectangles, computed anew at each call. A thumb drag begins in OnPress,
 * is followed by OnDrag and lasts until OnRelease.
 */
#include "game/modal_list.h"

#include <cmath>

#include "host/cp932.h"
#include "host/host.h"
#include "platform/glyph_cache.h"

namespace {

constexpr int kWheelRows = 3;  // rows a notch of the wheel scrolls

// The longest prefix of whole characters no wider than width.
std::string_view FitWidth(const CGlyphCache& font, std::string_view text, int width) {
  // end moves on only after a character has fitted, so the one that passes the width is left out
  // whole and no double-byte character is split.
  std::size_t end = 0;
  int w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = cp932::CharLength(text, i);
    w += font.MeasureString(text.substr(i, n)).cx;
    if (w > width) break;
    i += n;
    end = i;
  }
  return text.substr(0, end);
}

// The right and bottom edges are outside, so adjoining parts share no pixel and an empty rectangle
// holds no point.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

CListBox::CListBox(const Rect& bounds, const CGlyphCache& font, bool checks, std::function<void()> onSelectionChange)
    : CDialogControl(bounds),
      font_(font),
      checks_(checks),
      onSelectionChange_(std::move(onSelectionChange)),
      rowHeight_(font.CellSize() + 3) {}

void CListBox::AddString(std::string text) { rows_.push_back({std::move(text), false}); }

// Rounds down, so a row that would be cut off at the bottom does not count; at least 1 keeps
// paging and scrolling working in a very low box. With 98 pixels inside and rows of 19, 5 rows
// show.
int CListBox::VisibleRows() const { return std::max((bounds_.bottom - bounds_.top - 2 * Inner()) / rowHeight_, 1); }

int CListBox::BarWidth() const { return font_.CellSize() + 4; }

void CListBox::SetSelection(int row) {
  selection_ = row >= 0 && row < Count() ? row : -1;
  if (selection_ < 0) return;
  // Scrolls no further than needed: a row above the view becomes the top one, a row below it the
  // last one. With 5 rows visible from row 0, selecting row 12 makes 8 the top row.
  if (selection_ < top_) ScrollTo(selection_);
  else if (selection_ >= top_ + VisibleRows()) ScrollTo(selection_ - VisibleRows() + 1);
}

void CListBox::Choose(int row) {
  if (Count() == 0) return;
  row = std::clamp(row, 0, Count() - 1);
  // Compared before SetSelection overwrites the old row. The callback comes last, so it already
  // sees the new selection, and it stays silent when a key at either end changes nothing.
  const bool changed = row != selection_;
  SetSelection(row);
  if (changed && onSelectionChange_) onSelectionChange_();
}

Rect CListBox::RowRect(int row) const {
  if (row < top_ || row >= top_ + VisibleRows() || row >= Count()) return {};
  const int y = bounds_.top + Inner() + (row - top_) * rowHeight_;
  const int right = bounds_.right - Inner() - (HasScrollBar() ? BarWidth() : 0);
  return Rect{bounds_.left + Inner(), y, right, y + rowHeight_};
}

Rect CListBox::UpArrowRect() const {
  if (!HasScrollBar()) return {};
  const int x = bounds_.right - Inner() - BarWidth(), y = bounds_.top + Inner();
  return Rect{x, y, x + BarWidth(), y + BarWidth()};
}

Rect CListBox::DownArrowRect() const {
  if (!HasScrollBar()) return {};
  const int x = bounds_.right - Inner() - BarWidth(), y = bounds_.bottom - Inner() - BarWidth();
  return Rect{x, y, x + BarWidth(), y + BarWidth()};
}

Rect CListBox::Track() const {
  const Rect up = UpArrowRect(), down = DownArrowRect();
  return Rect{up.left, up.bottom, up.right, down.top};
}

Rect CListBox::ThumbRect() const {
  if (!HasScrollBar()) return {};
  const Rect t = Track();
  const int h = t.bottom - t.top;
  // The thumb's share of the track is the visible share of the rows, but at least 8 pixels so it
  // can be grabbed, and no more than the track.
  const int thumb = std::min(std::max(h * VisibleRows() / Count(), 8), h);
  // A scroll bar means more rows than fit, so MaxTop is at least 1 here. With a track of 100, 20
  // rows and 5 visible, the thumb is 25 high and top row 15 puts it at 75, flush with the track's
  // end.
  const int y = t.top + (h - thumb) * top_ / MaxTop();
  return Rect{t.left, y, t.right, y + thumb};
}

void CListBox::DrawRow(const WidgetPaint& p, int row, bool focused) const {
  const Rect r = RowRect(row);
  if (row == selection_)
    p.display.FillRect(r.left, r.top, r.right, r.bottom, focused ? ModalLook::kSelection : ModalLook::kSelectionIdle);
  int x = r.left + 2;
  const int y = r.top + (rowHeight_ - p.look.cell) / 2;
  if (checks_) {
    const int box = p.look.cell - 2;
    const Rect b{x, y + 1, x + box, y + 1 + box};
    DrawPanel(p.display, b, 1, ModalLook::kFieldFocusEdge, ModalLook::kField);
    if (Checked(row)) p.display.FillRect(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2, ModalLook::kCaret);
    x += p.look.cell + 2;
  }
  DrawPlainText(p.font, x, y, FitWidth(font_, Text(row), r.right - x), ModalLook::kText);
}

void CListBox::DrawScrollBar(const WidgetPaint& p) const {
  const Rect t = Track(), thumb = ThumbRect();
  p.display.FillRect(t.left, t.top, t.right, t.bottom, ModalLook::kButton);
  DrawPanel(p.display, thumb, 1, ModalLook::kButtonEdge, ModalLook::kSelectionIdle);
  for (const bool up : {true, false}) {
    const Rect a = up ? UpArrowRect() : DownArrowRect();
    DrawPanel(p.display, a, 1, ModalLook::kButtonEdge, ModalLook::kButton);
    // A small triangle of rows, pointing up or down.
    const int cx = (a.left + a.right) / 2, n = (a.bottom - a.top) / 4, y0 = (a.top + a.bottom - n) / 2;
    // Each row is two pixels wider than the one nearer the tip: for an arrow 16 high, n is 4 and
    // the widths are 2, 4, 6 and 8.
    for (int i = 0; i < n; ++i) {
      const int half = up ? i : n - 1 - i;
      p.display.FillRect(cx - half - 1, y0 + i, cx + half + 1, y0 + i + 1, ModalLook::kButtonLabel);
    }
  }
}

void CListBox::Draw(const WidgetPaint& p, bool focused) const {
  DrawPanel(p.display, bounds_, Inner(), focused ? ModalLook::kFieldFocusEdge : ModalLook::kFieldEdge, ModalLook::kField);
  for (int row = top_; row < Count() && row < top_ + VisibleRows(); ++row) DrawRow(p, row, focused);
  if (HasScrollBar()) DrawScrollBar(p);
}

bool CListBox::OnKey(int virtualKey, std::uint32_t flags) {
  // One row less than the view, so a page from the first visible row lands on the last without
  // scrolling.
  const int page = std::max(VisibleRows() - 1, 1);
  const int at = selection_;
  switch (virtualKey) {
    case host::vk::kUp: Choose(at < 0 ? 0 : at - 1); return true;
    case host::vk::kDown: Choose(at < 0 ? 0 : at + 1); return true;
    case host::vk::kPrior: Choose(at < 0 ? 0 : at - page); return true;
    case host::vk::kNext: Choose(at < 0 ? 0 : at + page); return true;
    case host::vk::kHome: Choose(0); return true;
    case host::vk::kEnd: Choose(Count() - 1); return true;
    case host::vk::kSpace:
      if (!checks_) return false;
      // A held key repeats with kKeyWasDown set; the check flips on the first press only, though
      // the repeats still count as handled.
      if ((flags & host::kKeyWasDown) == 0 && at >= 0) SetChecked(at, !Checked(at));
      return true;
    default: return false;
  }
}

void CListBox::OnPress(int x, int y, std::uint32_t flags) {
  // The bar's whole column is handled here and returns, so a press on it never selects the row
  // beside it.
  if (HasScrollBar() && x >= UpArrowRect().left) {
    const Rect thumb = ThumbRect();
    if (Inside(UpArrowRect(), x, y)) ScrollTo(top_ - 1);
    else if (Inside(DownArrowRect(), x, y)) ScrollTo(top_ + 1);
    else if (y < thumb.top) ScrollTo(top_ - VisibleRows());
    else if (y >= thumb.bottom) ScrollTo(top_ + VisibleRows());
    else {
      dragFrom_ = y;
      dragTop_ = top_;
    }
    return;
  }
  const int row = top_ + (y - bounds_.top - Inner()) / rowHeight_;
  // Division rounds towards zero, so a y just above the first row would otherwise count as the top
  // row.
  if (y < bounds_.top + Inner() || row >= Count() || row >= top_ + VisibleRows()) return;
  Choose(row);
  if (checks_) SetChecked(row, !Checked(row));
}

void CListBox::OnDrag(int x, int y) {
  if (dragFrom_ < 0) return;
  const Rect t = Track(), thumb = ThumbRect();
  // The thumb's top can move only by the track less the thumb; that distance stands for MaxTop
  // rows.
  const int travel = (t.bottom - t.top) - (thumb.bottom - thumb.top);
  // Measured from where the drag began, not from the last move, so rounding does not add up. With
  // 80 pixels of travel and MaxTop 40, moving 8 pixels scrolls 4 rows.
  if (travel > 0) ScrollTo(dragTop_ + static_cast<int>(std::lround(static_cast<double>(y - dragFrom_) * MaxTop() / travel)));
}

bool CListBox::OnWheel(int notches) {
  ScrollTo(top_ + notches * kWheelRows);
  return true;
}
