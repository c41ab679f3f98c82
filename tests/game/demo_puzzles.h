// The warehouse lock's puzzles of the demo, played as a player plays them through the game's
// handlers: the riddle answered かぎ, the first choice of the timed choice, the key (item 1) picked,
// the target watched, the lighthouse (spot 3) pointed at on the chart. Keys where the screen
// takes keys, else (and for the point, always) the mouse.
#pragma once

#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "screens/item_select_screen.h"
#include "screens/riddle_screen.h"
#include "screens/target_screens.h"
#include "screens/timer_select_screen.h"

namespace test {

// One input toward the goal on the puzzle screen now running; false when none runs. The point
// selection is clicked and updated at the lighthouse at once, as its click is taken at the
// pointer of the update.
inline bool PlayPuzzleStep(CGame& g, bool keys) {
  namespace vk = host::vk;
  auto press = [&](int key) { g.OnKeyDown(key, 1, 0); };
  auto click = [&](const Rect& r) {
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    g.OnMouseMove(0, x, y);
    g.OnLButtonDown(host::kMouseLeft, x, y);
  };
  CScreenTask* task = g.Task();
  if (auto* riddle = dynamic_cast<CRiddleScreen*>(task)) {
    const std::string& text = riddle->Text();
    const bool button = text == "かぎ"_sj;
    const int tcol = text.empty() ? 15 : 4, trow = text.empty() ? 0 : 1;  // か, then ぎ
    if (!keys) {
      const Rect grid = riddle->Layout().GetNamedControlRect("文字"_sj);
      const int w = grid.right - grid.left, h = grid.bottom - grid.top;
      click(button ? riddle->Layout().GetNamedControlRect("決定"_sj)
                   : Rect{grid.left + w * tcol / 17, grid.top + h * trow / 5, grid.left + w * (tcol + 1) / 17,
                          grid.top + h * (trow + 1) / 5});
      return true;
    }
    const int col = riddle->CursorColumn(), row = riddle->CursorRow();
    if (row < 0) press(vk::kRight);
    else if (button && row != CRiddleScreen::kButtonRow) press(vk::kDown);
    else if (button) press(col * 4 / 17 != 3 ? vk::kRight : vk::kReturn);
    else if (row != trow) press(row < trow ? vk::kDown : vk::kUp);
    else if (col != tcol) press(col > tcol ? vk::kLeft : vk::kRight);
    else press(vk::kReturn);
    return true;
  }
  if (dynamic_cast<CTimerSelectScreen*>(task)) {
    press(vk::kReturn);
    return true;
  }
  if (dynamic_cast<CItemSelectScreen*>(task)) {
    const ItemWindowState& w = g.Detective().itemWindow;
    // Without the item layout (a game with no window set up) only the keys reach the items.
    if (keys || !g.ItemLayout()) press(w.cursor < 1 ? vk::kRight : vk::kReturn);
    else click(g.ItemLayout()->GetNamedControlRect(("選択"_sj + std::to_string(1 - w.firstVisible)).c_str()));
    return true;
  }
  if (auto* point = dynamic_cast<CPointSelectScreen*>(task)) {
    const Rect r = point->Layout().GetNamedControlRect("3");
    g.OnLButtonDown(host::kMouseLeft, r.left + 10, r.top + 10);
    g.Update(1, r.left + 10, r.top + 10);
    return true;
  }
  return dynamic_cast<CTargetAnimationScreen*>(task) != nullptr;  // it only runs out
}

}  // namespace test
