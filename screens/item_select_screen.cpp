/*
 * Runs a two-column cursor over the held items. Keys, wheel, clicks and cancel only set bits in
 * input_, which the next Update turns into moves or a result; pointer movement changes the cursor
 * at once. Both paths call ListHeldItems first, so the cursor is fitted to the current item flags
 * before it is used. Cursor, first row and list live in the game's item window state, not in the
 * screen. Update returns 0 once V is set, otherwise 1.
 */
#include "screens/item_select_screen.h"

#include <algorithm>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/host.h"
#include "screens/cursor_keys.h"
#include "screens/system_call_screens.h"

namespace {

// OnKeyDown ORs BitOfKey's result straight into input_, so the class's bits must match those of
// cursor_keys.
static_assert(cursor_keys::SameBits<CItemSelectScreen>());

constexpr int kPlaces = 6;

Rect PlaceRect(const CGame& game, int i) {
  const CSceneLayout* layout = game.ItemLayout();
  return layout ? layout->GetNamedControlRect(("選択"_sj + std::to_string(i)).c_str()) : Rect{};
}

}  // namespace

void ListHeldItems(ItemWindowState& w, const std::uint8_t* flags, int count) {
  w.listedCount = 0;
  for (int n = 0; n < count && n < static_cast<int>(w.listed.size()); ++n)
    if (flags[n] != 0) w.listed[static_cast<std::size_t>(w.listedCount++)] = n;
  const int n = w.listedCount;
  w.cursor = std::clamp(w.cursor, 0, std::max(n - 1, 0));
  // Clearing the low bit keeps the first place on a row start. With 9 items, cursor 8 and first 0,
  // the loop below steps to 4, showing items 4 to 8.
  w.firstVisible = std::clamp(w.firstVisible, 0, w.cursor) & ~1;
  while (w.cursor >= w.firstVisible + kPlaces) w.firstVisible += 2;
}

std::unique_ptr<CScreenTask> CreateItemSelectScreen(CGame& game) { return std::make_unique<CItemSelectScreen>(game); }

int CItemSelectScreen::Update(int, int, int) {
  DetectiveState& d = game_.Detective();
  ItemWindowState& w = d.itemWindow;
  ListHeldItems(w, d.itemFlags.data(), kItemCount);
  int c = w.cursor, f = w.firstVisible;
  const int n = w.listedCount;
  if ((input_ & kLeft) && c % 2 == 1) c -= 1;
  if ((input_ & kRight) && c % 2 == 0 && c < n - 1) c += 1;
  if ((input_ & kUp) && c >= 2) c -= 2;
  // A short last row is still reachable: with 5 items, down from 3 gives min(5, 4) = 4.
  if ((input_ & kDown) && c / 2 < (n + 1) / 2 - 1) c = std::min(c + 2, n - 1);
  if ((input_ & kScrollUp) && f >= 2) f -= 2, c -= 2;
  if ((input_ & kScrollDown) && f + 6 <= n - 1) f += 2, c = std::min(c + 2, n - 1);
  // The cursor stays in view: whole rows up, then down.
  if (c < f) f -= 2 * ((f - c + 1) / 2);
  while (c >= f + kPlaces) f += 2;
  if (c != w.cursor) {
    w.cursor = c;
    w.firstVisible = f;
    game_.PlaySe("カーソルSE"_sj);
  }
  if (input_ & (kUp | kDown | kLeft | kRight | kScrollUp | kScrollDown)) game_.MarkAllDirty();
  // With nothing listed the cursor is 0 and n is 0, so a decision is dropped.
  if ((input_ & kDecide) && f <= w.cursor && w.cursor < f + kPlaces && w.cursor < n) {
    game_.SetInt("V", w.cursor - f + 1);
    game_.SetInt("K", w.listed[static_cast<std::size_t>(w.cursor)]);
    game_.PlaySe("決定SE"_sj);
    return 0;
  }
  if (input_ & kCancel) {
    game_.SetInt("V", 22);
    game_.PlaySe("キャンセルSE"_sj);
    return 0;
  }
  input_ = 0;
  return 1;
}

void CItemSelectScreen::OnMouseMove(std::uint32_t, int x, int y) {
  DetectiveState& d = game_.Detective();
  ItemWindowState& w = d.itemWindow;
  ListHeldItems(w, d.itemFlags.data(), kItemCount);
  int c = w.cursor;
  // Places past the last listed item are skipped, leaving the cursor where it was.
  for (int i = 0; i < kPlaces; ++i)
    if (PlaceRect(game_, i).Contains(x, y) && w.firstVisible + i < w.listedCount) c = w.firstVisible + i;
  if (c == w.cursor) return;
  w.cursor = c;
  game_.PlaySe("カーソルSE"_sj);
  game_.MarkAllDirty();
}

void CItemSelectScreen::OnMouseWheel(std::uint32_t, int notches, int, int) {
  if (notches < 0) input_ |= kScrollUp;
  if (notches > 0) input_ |= kScrollDown;
}

void CItemSelectScreen::OnLButtonDown(std::uint32_t, int x, int y) {
  const ItemWindowState& w = game_.Detective().itemWindow;
  if (PlaceRect(game_, w.cursor - w.firstVisible).Contains(x, y)) input_ |= kDecide;
}

int CItemSelectScreen::OnKeyDown(int key, int, std::uint32_t) {
  input_ |= cursor_keys::BitOfKey(key);
  return key == host::vk::kBack || cursor_keys::BitOfKey(key) != 0 ? 1 : 0;  // Backspace is taken and ignored
}

int CItemSelectScreen::OnCancel() {
  input_ |= kCancel;
  return 1;
}

void CItemSelectScreen::Draw(int x, int y) {
  game_.DrawLayers();
  game_.DrawHud(x, y);
}
