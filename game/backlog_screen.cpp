#include "game/backlog_screen.h"

#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "host/cp932_literal.h"

namespace {

constexpr std::uint32_t kSelectedLeft = 0x800000FFu, kSelectedRight = 0x400000FFu;
constexpr std::uint32_t kTrack = 0x80C0C0C0u, kThumb = 0xFFC0C0C0u, kArrow = 0xFFFFFFFFu;

}  // namespace

int CBacklogScreen::Bar::ThumbTop(int first, int count) const {
  return rect.top + w + static_cast<int>(std::int64_t{first} * track / count);
}

int CBacklogScreen::Bar::ThumbBottom(int first, int visible, int count) const {
  return rect.top + w + static_cast<int>((std::int64_t{first} + visible) * track / count);
}

CBacklogScreen::Bar CBacklogScreen::ScrollBar() const {
  Bar bar;
  bar.rect = ControlRect(game_.LogLayout(), "スクロール"_sj);
  bar.w = bar.rect.right - bar.rect.left;
  bar.track = bar.rect.bottom - bar.rect.top - 2 * bar.w;
  return bar;
}

int CBacklogScreen::Count() const { return game_.BacklogCount(); }

int CBacklogScreen::MaxFirst() const { return std::max(Count() - game_.Backlog().visible, 0); }

bool CBacklogScreen::StyleDiffers(int entry) const {
  return !SameWindowStyle(game_.BacklogEntry(entry).style, game_.Backlog().layoutStyle);
}

Rect CBacklogScreen::Row(int i) const { return ControlRect(game_.LogLayout(), NumberedName("ログ%d"_sj, i).c_str()); }

int CBacklogScreen::RowAtPoint(int x, int y, int rows) const {
  for (int i = 0; i < rows; ++i)
    if (Row(i).Contains(x, y)) return i;
  return -1;
}

void CBacklogScreen::Mark() { game_.MarkAllDirty(); }

void CBacklogScreen::ClampView() {
  BacklogState& b = game_.Backlog();
  b.first = std::clamp(b.first, 0, MaxFirst());
  b.selected = std::clamp(b.selected, -1, Count() - 1);
}

void CBacklogScreen::Open() {
  BacklogState& b = game_.Backlog();
  const int n = Count();
  b.selected = n - 1;
  b.first = std::max(n - 1, 0);
  b.layout.reset();
  // The newest page's style, or the window's own with nothing kept; the load pulls first back
  // so that the newest page stands in the last row.
  game_.LoadLogLayout(n > 0 ? game_.BacklogEntry(n - 1).style : game_.Message().style);
}

void CBacklogScreen::Leave() {
  BacklogState& b = game_.Backlog();
  b.layout.reset();
  b.selected = -1;
  b.first = 0;
  game_.FadeOutChannel(CHANNEL_VOICE, 0);
}

void CBacklogScreen::OnMouseMove(int x, int y) {
  BacklogState& b = game_.Backlog();
  const int n = Count();
  if (game_.IsPointerCaptured()) {
    // The thumb follows the pointer: the track's length stands for all the entries.
    const Bar bar = ScrollBar();
    if (bar.track <= 0) return;
    const std::int64_t moved = (std::int64_t{y} - b.anchorY) * n / bar.track;
    const int first = static_cast<int>(std::clamp<std::int64_t>(b.anchorFirst + moved, 0, MaxFirst()));
    if (first != b.first) {
      b.first = first;
      Mark();
    }
    return;
  }
  const int row = RowAtPoint(x, y, std::min(n - b.first, b.visible));
  if (row < 0 || b.first + row == b.selected) return;
  b.selected = b.first + row;
  Mark();
  game_.PlaySe("カーソルSE"_sj);
}

void CBacklogScreen::OnLButtonDown(int x, int y) {
  BacklogState& b = game_.Backlog();
  // One click does one thing: a decide that loads the other layout is not tried again on it.
  const int row = b.selected - b.first;
  if (b.selected >= 0 && b.selected < Count() && row >= 0 && row < b.visible && Row(row).Contains(x, y)) {
    game_.Decide();
    return;
  }
  if (ClickScrollBar(x, y)) return;
  if (PointInControl(game_.LogLayout(), "戻る"_sj, x, y)) game_.Cancel();
}

bool CBacklogScreen::ClickScrollBar(int x, int y) {
  BacklogState& b = game_.Backlog();
  const int n = Count();
  const Bar bar = ScrollBar();
  if (!bar.rect.Contains(x, y) || n <= b.visible) return false;
  if (y < bar.rect.top + bar.w) {
    b.first = std::max(b.first - 1, 0);
  } else if (y >= bar.rect.bottom - bar.w) {
    b.first = std::min(b.first + 1, MaxFirst());
  } else if (bar.track > 0) {
    // The track pages by one row less than the view, so that one entry stays in sight.
    if (y < bar.ThumbTop(b.first, n)) {
      b.first = std::max(b.first - b.visible + 1, 0);
    } else if (y >= bar.ThumbBottom(b.first, b.visible, n)) {
      b.first = std::min(b.first + b.visible - 1, MaxFirst());
    } else {
      b.anchorFirst = b.first;
      b.anchorX = x;
      b.anchorY = y;
      game_.CapturePointer();
    }
  }
  Mark();
  return true;
}

void CBacklogScreen::OnLButtonUp(int, int) { game_.ReleasePointer(); }

void CBacklogScreen::OnMouseWheel(int notches, int, int) {
  BacklogState& b = game_.Backlog();
  const int n = Count();
  // Rolled toward the player with the end in sight: back to the game.
  if (notches > 0 && b.first + b.visible >= n) {
    game_.Cancel();
    return;
  }
  if (b.visible >= n) return;
  const int old = b.first, oldVisible = b.visible;
  b.first = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{old} + notches, 0, MaxFirst()));
  Mark();
  if (b.first == old || b.selected < old || b.selected >= old + oldVisible) return;
  // The chosen entry moves with the view; one of the other style brings its layout, with the
  // entry under the pointer where that row lies.
  b.selected = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{b.selected} + notches, 0, n - 1));
  if (!StyleDiffers(b.selected)) return;
  game_.LoadLogLayout(game_.BacklogEntry(b.selected).style);
  b.first = notches >= 0 ? b.selected - b.visible + 1 : b.selected;
  int x = 0, y = 0;
  game_.GetCursorPosition(&x, &y);
  if (const int row = RowAtPoint(x, y, b.visible); row >= 0) b.first = b.selected - row;
  ClampView();
}

void CBacklogScreen::OnKeyDown(int key, bool firstPress) {
  // A drag holds the keys; Escape still reaches the back action, which ends it.
  if (game_.IsPointerCaptured()) return;
  if (key == host::vk::kUp) MoveSelection(-1, firstPress);
  else if (key == host::vk::kDown) MoveSelection(1, firstPress);
  else if ((key == host::vk::kReturn || key == host::vk::kSpace) && firstPress) game_.Decide();
}

void CBacklogScreen::MoveSelection(int step, bool firstPress) {
  BacklogState& b = game_.Backlog();
  const int n = Count();
  if (step < 0 && b.selected < 1) return;
  if (step > 0 && b.selected >= n - 1) {
    // Down past the newest page closes, but holding the key down does not.
    if (firstPress) game_.Cancel();
    return;
  }
  b.selected += step;
  b.first = std::max(std::min(b.first, b.selected), b.selected - b.visible + 1);
  if (StyleDiffers(b.selected)) {
    game_.LoadLogLayout(game_.BacklogEntry(b.selected).style);
    b.first = step < 0 ? b.selected : std::max(b.selected - b.visible + 1, 0);
  }
  ClampView();
  Mark();
  game_.PlaySe("カーソルSE"_sj);
}

void CBacklogScreen::Decide() {
  BacklogState& b = game_.Backlog();
  if (b.selected < 0 || b.selected >= Count()) return;
  const CMessagePage& entry = game_.BacklogEntry(b.selected);
  if (StyleDiffers(b.selected)) {
    // The first decide on a page of the other style only shows it in its own layout.
    b.first = b.selected;
    game_.LoadLogLayout(entry.style);
    ClampView();
    return;
  }
  // A voice whose file is gone, or whose class is off, plays as silence.
  if (!entry.voice.empty()) game_.PlayAudio(entry.voice, CHANNEL_VOICE, false, false, 0, 100, false);
}

void CBacklogScreen::Draw(int x, int y) {
  CSceneLayout* layout = game_.LogLayout();
  if (!layout) return;
  const BacklogState& b = game_.Backlog();
  layout->DrawControl(-1, 1.0f, 0, 0.0f);
  for (int i = 0; i < b.visible && b.first + i < Count(); ++i) DrawRow(i);
  DrawScrollBar();
  DrawControlUnderCursor(layout, "戻る"_sj, x, y);
}

void CBacklogScreen::DrawRow(int i) {
  CSceneLayout* layout = game_.LogLayout();
  const BacklogState& b = game_.Backlog();
  const int index = b.first + i;
  const CMessagePage& entry = game_.BacklogEntry(index);
  const SettingsState& settings = game_.Settings();
  if (index == b.selected && b.visible > 1) {
    const int control = layout->FindControl(NumberedName("ログ%d"_sj, i).c_str());
    const CImage32* image = control >= 0 ? layout->Control(control).image : nullptr;
    if (image && !image->Empty()) {
      layout->DrawControl(control, 1.0f, 0, 0.0f);
    } else {
      const Rect r = Row(i);
      game_.DrawGradientQuad(r.left, r.top, r.right, r.bottom, kSelectedLeft, kSelectedRight, kSelectedRight,
                             kSelectedLeft);
    }
  }
  CGlyphCache* font = game_.GlyphCache(FONT_100);
  if (const Rect r = ControlRect(layout, NumberedName("名前%d"_sj, i).c_str()); !r.Empty() && font)
    font->DrawString(r.left, r.top, entry.speaker, settings.nameColor);
  if (const Rect r = ControlRect(layout, NumberedName("テキスト%d"_sj, i).c_str()); !r.Empty()) {
    // A page of the other style is only hinted at until it is shown in its own layout.
    if (!StyleDiffers(index)) game_.DrawTextBlock(r.left, r.top, entry.lines, settings.fontColor, &r);
    else if (font) font->DrawString(r.left, r.top, "‥‥‥"_sj, settings.fontColor);
  }
  if (!entry.voice.empty()) layout->Draw(NumberedName("ボイス%d"_sj, i).c_str(), 1.0f, 0, 0.0f);
}

void CBacklogScreen::DrawScrollBar() {
  const BacklogState& b = game_.Backlog();
  const int n = Count();
  const Bar bar = ScrollBar();
  if (n <= b.visible || bar.rect.Empty()) return;
  const int l = bar.rect.left, t = bar.rect.top, r = bar.rect.right, bottom = bar.rect.bottom, w = bar.w;
  game_.FillRect(l, t, r, bottom, kTrack);
  if (bar.track > 0) game_.FillRect(l + 2, bar.ThumbTop(b.first, n), r - 2, bar.ThumbBottom(b.first, b.visible, n), kThumb);
  CGlyphCache* arrows = game_.GlyphCache(FONT_50);
  game_.FillRect(l + 2, t + 2, r - 2, t + w - 2, kThumb);
  game_.FillRect(l + 2, bottom - w + 2, r - 2, bottom - 2, kThumb);
  if (!arrows) return;
  arrows->DrawString((l + r - 12) / 2, (2 * t + w - 12) / 2, "▲"_sj, kArrow);
  arrows->DrawString((l + r - 12) / 2, (2 * bottom - w - 12) / 2, "▼"_sj, kArrow);
}
