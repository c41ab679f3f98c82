// The dialogs' lists: rows of CP932 text, one of them selected (or none), scrolled by a
// vertical scroll bar when they do not all fit; as a check list every row has a check box.
//
// Keys: Up, Down, Page Up, Page Down, Home and End move the selection; Space toggles the
// selected row's check. The pointer: a click on a row selects it (and toggles its check); the
// scroll bar's arrows step a row, its track a page, its thumb drags; the wheel scrolls.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/modal_controls.h"

class CListBox final : public CDialogControl {
 public:
  // font: the dialog's (not owned). onSelectionChange runs after every change of the selection
  // made by the player.
  CListBox(const Rect& bounds, const CGlyphCache& font, bool checks, std::function<void()> onSelectionChange = {});

  void AddString(std::string text);
  int Count() const { return static_cast<int>(rows_.size()); }
  const std::string& Text(int row) const { return rows_[static_cast<std::size_t>(row)].text; }
  int Selection() const { return selection_; }
  // Selects a row (-1: none) and scrolls it into view; no notice.
  void SetSelection(int row);
  bool Checked(int row) const { return rows_[static_cast<std::size_t>(row)].checked; }
  void SetChecked(int row, bool checked) { rows_[static_cast<std::size_t>(row)].checked = checked; }
  int TopRow() const { return top_; }
  int VisibleRows() const;
  int RowHeight() const { return rowHeight_; }
  // Where a row is drawn (empty when it is scrolled out of view) and the scroll bar's parts
  // (empty without a scroll bar).
  Rect RowRect(int row) const;
  Rect UpArrowRect() const;
  Rect DownArrowRect() const;
  Rect ThumbRect() const;

  void Draw(const WidgetPaint& paint, bool focused) const override;
  bool OnKey(int virtualKey, std::uint32_t flags) override;
  void OnPress(int x, int y, std::uint32_t flags) override;
  void OnDrag(int x, int y) override;
  void OnRelease(int x, int y) override { dragFrom_ = -1; }
  bool OnWheel(int notches) override;

 private:
  struct Row {
    std::string text;
    bool checked = false;
  };
  bool HasScrollBar() const { return Count() > VisibleRows(); }
  int MaxTop() const { return std::max(Count() - VisibleRows(), 0); }
  void ScrollTo(int top) { top_ = std::clamp(top, 0, MaxTop()); }
  void Choose(int row);  // selects, scrolls into view, tells the owner
  int Inner() const { return 1; }
  int BarWidth() const;
  Rect Track() const;  // between the arrows
  void DrawRow(const WidgetPaint& p, int row, bool focused) const;
  void DrawScrollBar(const WidgetPaint& p) const;

  const CGlyphCache& font_;
  bool checks_;
  std::function<void()> onSelectionChange_;
  std::vector<Row> rows_;
  int rowHeight_;
  int selection_ = -1;
  int top_ = 0;
  int dragFrom_ = -1;    // the pointer's y where a thumb drag began, -1 for none
  int dragTop_ = 0;      // the top row then
};
