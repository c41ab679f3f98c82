/*
 * Turns pointer and key events on the configuration screen into value changes, page turns and
 * actions. The page and the lit row live in the game's SystemScreenState, and the values change
 * through Press and AdjustItem. The keys keep no selection of their own: Navigate and Adjust work
 * out the current item from the cursor's position and then warp the cursor to a button, where the
 * next key press finds it. While the pointer is captured, moves go to the slider drag and keys are
 * ignored.
 */
#include "game/config_screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

constexpr const char* kFirstPage = "system\\config\\bg.scn";
constexpr const char* kNumberedPage = "system\\config\\bg%d.scn";

// The index is not checked, so callers must rule out -1, the mark for no item, first.
const ConfigItemInfo& Info(int item) { return ConfigItems()[static_cast<std::size_t>(item)]; }

bool IsDecideKey(int key) { return key == host::vk::kReturn || key == host::vk::kSpace; }

}  // namespace

void CConfigScreen::Open() {
  SystemScreenState& s = game_.SystemScreens();
  s.page = 0;
  s.configItem = -1;
  LoadScreenLayout(game_, kFirstPage);
  game_.ResetFrameClock();
}

void CConfigScreen::Leave() {
  // The settings are kept as soon as the player leaves them.
  game_.SystemScreens().configItem = -1;
  game_.SaveSystemData();
}

void CConfigScreen::OnMouseMove(int x, int y) {
  SystemScreenState& s = game_.SystemScreens();
  if (game_.IsPointerCaptured()) {
    DragTo(x);
    return;
  }
  CSceneLayout* layout = game_.SystemScreenLayout();
  if (!layout) return;
  int item = -1;
  // The last match wins. The speed step and the speed slider share one row name, so that row
  // always gives the slider, item 3.
  for (int i = 0; i < CFG_ITEM_COUNT; ++i)
    if (Info(i).row && PointInControl(layout, Info(i).row, x, y)) item = i;
  if (item == s.configItem) return;
  // The old row is invalidated before configItem is overwritten, so both the row going dark and
  // the one lighting up are redrawn.
  if (s.configItem >= 0 && Info(s.configItem).row) layout->Invalidate(Info(s.configItem).row);
  if (item >= 0) layout->Invalidate(Info(item).row);
  s.configItem = item;
}

void CConfigScreen::OnLButtonDown(int x, int y) {
  ClickButtons(x, y);
  if (const int tab = PageTabAt(game_.SystemScreenLayout(), x, y); tab >= 0)
    if (LoadScreenPage(game_, kFirstPage, kNumberedPage, tab)) game_.PlaySe("決定SE"_sj);
  EnterActionAt(x, y);
}

void CConfigScreen::ClickButtons(int x, int y) {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  bool changed = false;
  for (int item = 0; item < CFG_ITEM_COUNT; ++item) {
    // Back, the name, the voice classes and the font are the Enter actions below.
    if (item >= CFG_BACK && item <= CFG_FONT) continue;
    // Press stands left of the || so that it still runs after an earlier button has changed
    // something; the other way round it would be skipped. However many values change, the click
    // sounds once.
    for (int button = 0; button < Info(item).ButtonCount(); ++button)
      if (PointInControl(layout, Info(item).buttons[button], x, y)) changed = Press(item, button, x) || changed;
  }
  if (!changed) return;
  game_.PlaySe("スイッチSE"_sj);
  game_.MarkAllDirty();
}

void CConfigScreen::OnLButtonUp(int, int) {
  // The end of a slider drag.
  if (game_.ReleasePointer()) game_.PlaySe("スイッチSE"_sj);
}

// Held arrow keys repeat, while page turns and the decide keys act on the first press only. The
// decide keys reach just the actions of EnterActionAt; value buttons are changed with Left and
// Right.
void CConfigScreen::OnKeyDown(int key, bool firstPress) {
  if (game_.IsPointerCaptured()) return;
  const int page = game_.SystemScreens().page;
  switch (key) {
    case host::vk::kUp: Navigate(-1); break;
    case host::vk::kDown: Navigate(1); break;
    case host::vk::kLeft: Adjust(false); break;
    case host::vk::kRight: Adjust(true); break;
    case host::vk::kPrior:
    case host::vk::kNext:
      if (firstPress) LoadScreenPage(game_, kFirstPage, kNumberedPage, page + (key == host::vk::kPrior ? -1 : 1));
      break;
    default:
      if (IsDecideKey(key) && firstPress) {
        int x = 0, y = 0;
        game_.GetCursorPosition(&x, &y);
        EnterActionAt(x, y);
      }
      break;
  }
}

// Shared by clicks and the decide keys; at most one action runs. The reset only opens its prompt
// here, and the values change in OnPromptYes.
void CConfigScreen::EnterActionAt(int x, int y) {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  bool changed = false;  // by a dialog's answer: the whole screen shows it
  if (PointInControl(layout, "名前入力"_sj, x, y)) changed = game_.EditHeroName();
  else if (PointInControl(layout, "ボイス分類"_sj, x, y)) changed = game_.ChooseVoiceClasses();
  else if (PointInControl(layout, "フォント"_sj, x, y)) changed = game_.ChooseFont();
  else if (PointInControl(layout, "初期化"_sj, x, y)) game_.OpenPrompt("設定を初期化しますか？"_sj);
  else if (PointInControl(layout, "戻る"_sj, x, y)) game_.Cancel();
  if (changed) game_.MarkAllDirty();
}

void CConfigScreen::OnPromptYes() {
  game_.ResetConfig(true);
  game_.MarkAllDirty();
}

int CConfigScreen::ItemAtPointer() const {
  int x = 0, y = 0;
  game_.GetCursorPosition(&x, &y);
  const CSceneLayout* layout = game_.SystemScreenLayout();
  for (int item = 0; item < CFG_ITEM_COUNT; ++item)
    for (int button = 0; button < Info(item).ButtonCount(); ++button) {
      // The match on y is exact and works because MovePointerTo halves the same sum: a button from
      // 100 to 121 gives 110 in both. A pointer moved by hand to 111 is on no item.
      const Rect r = ControlRect(layout, Info(item).buttons[button]);
      // On the button's centre line, both ends included.
      if (!r.Empty() && (r.top + r.bottom) / 2 == y && r.left <= x && x <= r.right) return item;
    }
  return -1;
}

void CConfigScreen::Navigate(int step) {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  // The items with a first button, in reading order.
  std::vector<std::pair<std::int64_t, int>> order;
  for (int item = 0; item < CFG_ITEM_COUNT; ++item) {
    const Rect r = ControlRect(layout, Info(item).buttons[0]);
    // Top decides first, then left: (100, 40) gives 6553640, (100, 300) gives 6553900 and (101, 0)
    // gives 6619136. The mask keeps left out of the part that holds top. Items without a first
    // button on this page are left out.
    if (!r.Empty()) order.emplace_back(std::int64_t{r.top} * 65536 + (r.left & 0xFFFF), item);
  }
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int current = ItemAtPointer();
  const auto n = static_cast<std::int64_t>(order.size());
  std::int64_t at = -1;
  for (std::int64_t i = 0; i < n; ++i)
    if (order[static_cast<std::size_t>(i)].second == current) at = i;
  // Adding n before the second remainder keeps the index from going negative: Up from 0 of 5 items
  // gives (-1 + 5) % 5 = 4, the last. With no current item either key goes to the first.
  const std::int64_t next = at < 0 ? 0 : ((at + step) % n + n) % n;
  MovePointerTo(order[static_cast<std::size_t>(next)].second);
}

// The sound plays even when no item is under the pointer. The item is found before its value
// changes, and the pointer then follows to the button showing the new value, or to the screen mode
// when there was none.
void CConfigScreen::Adjust(bool right) {
  game_.PlaySe("スイッチSE"_sj);
  const int item = ItemAtPointer();
  if (item >= 0) AdjustItem(item, right);
  MovePointerTo(item >= 0 ? item : CFG_SCREEN);
}

void CConfigScreen::MovePointerTo(int item) {
  // Each item in the table has at least one button, so the upper bound is never below 0, which
  // std::clamp requires. A one-button item always gets its only button.
  const char* button = Info(item).buttons[std::clamp(ShownButton(item), 0, Info(item).ButtonCount() - 1)];
  const Rect r = ControlRect(game_.SystemScreenLayout(), button);
  // A button the page lacks leaves the pointer where it is.
  if (!r.Empty()) game_.WarpCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Runs even when the pointer stayed put, so a value changed by Adjust is still redrawn.
  game_.MarkAllDirty();
}
