// Who serves a pointer or key event: an open yes/no prompt first, then an open system screen,
// then (with none open) the pause button, the screen task, and last the current mode: the
// text, the choices, the click regions, the message window's buttons and the decide keys.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "game/system_commands.h"
#include "host/safe_file.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

bool Contains(const Rect& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

bool IsDecideKey(int key) { return key == host::vk::kReturn || key == host::vk::kSpace; }

}  // namespace

bool CGame::PointOnChoice(const CSceneLayout* layout, int index, int x, int y) const {
  if (!layout || index < 0 || index >= static_cast<int>(Choices().size())) return false;
  // Its row in "選択肢" (rows of one line pitch, centred), or one of its own controls.
  const std::int64_t n = static_cast<std::int64_t>(Choices().size()), h = settings_.lineSpacing;
  const Rect r = layout->GetNamedControlRect("選択肢"_sj);
  if (h > 0 && r.left <= x && x < r.right) {
    const std::int64_t top = (static_cast<std::int64_t>(r.top) + r.bottom - n * h) / 2 + index * h;
    if (top <= y && y < top + h) return true;
  }
  char name[32];
  std::snprintf(name, sizeof name, "ウィンドウ%d(選択)"_sj, index);
  if (Contains(layout->GetNamedControlRect(name), x, y)) return true;
  const std::string control = "選択:"_sj + Choices()[static_cast<std::size_t>(index)].text;
  return Contains(layout->GetNamedControlRect(control.c_str()), x, y);
}

void CGame::PlayChoiceCursorSound() {
  // A SELECT_SCREEN layout may turn the cursor sound off (its flag bit 1).
  if (CustomChoiceLayout() && (ChoiceFlags() & 2u) == 0) return;
  PlaySe("カーソルSE"_sj);
}

void CGame::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (message_.userPaused) return;
  if (CScreenTask* task = Task()) {
    task->OnMouseMove(flags, x, y);
    return;
  }
  if (modes_.mode != MODE_CHOICE) return;
  CSceneLayout* layout = ActiveChoiceLayout();
  const int old = HoveredEntry();
  const int hovered = ChoiceAtPoint(layout, x, y);
  if (hovered == old) return;
  SetHoveredEntry(hovered);
  if (layout) layout->Invalidate(nullptr);
  if (hovered != -1) PlayChoiceCursorSound();
}

bool CGame::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {
  // Partial deltas add up across messages; rolling away from the player gives negative notches.
  const std::int64_t sum = std::int64_t{delta} + message_.wheelRemainder;
  message_.wheelRemainder = static_cast<int>(sum % host::kWheelDelta);
  const int notches = static_cast<int>(-(sum / host::kWheelDelta));
  if (message_.userPaused) return false;
  if (CScreenTask* task = Task()) {
    task->OnMouseWheel(flags, notches, x, y);
    return false;
  }
  switch (modes_.mode) {
    case MODE_TEXT:
      if (notches != 0) Decide();
      break;
    case MODE_CLICK_WAIT:
    case MODE_PAGE_WAIT:
      // Rolling away opens the backlog (with the system commands); toward the player decides.
      if (notches > 0) Decide();
      break;
    default:
      break;
  }
  return false;
}

bool CGame::StopSkippingByClick() {
  if (!IsSkipping()) return false;
  SetSkip(false);
  PlaySe("スイッチSE"_sj);
  MarkAllDirty();
  return true;
}

void CGame::OnLButtonDown(std::uint32_t flags, int x, int y) {
  SetWaitCancelled(false);
  // With the clock window's pause on, the next click anywhere only ends the pause.
  if (message_.userPaused) {
    message_.userPaused = false;
    MarkAllDirty();
    return;
  }
  if (CScreenTask* task = Task()) {
    task->OnLButtonDown(flags, x, y);
    return;
  }
  // A click skips the opening.
  if (IsOpeningScript()) {
    EndGame();
    return;
  }
  // While skipping, a click only stops it.
  if (StopSkippingByClick()) return;
  // The message window's command buttons take the click; a movie covers the window.
  const bool windowShown = modes_.mode != MODE_MOVIE;
  if (windowShown && !message_.hidden && message_.visible && message_.windowLayout) {
    for (const ShortcutEntry& entry : ShortcutTable())
      if (Contains(message_.windowLayout->GetNamedControlRect(entry.name), x, y)) return;
  }
  // A hidden window: the click only shows it again.
  if (windowShown && message_.hidden) {
    MarkAllDirty();
    message_.hidden = false;
    return;
  }
  switch (modes_.mode) {
    case MODE_CHOICE:
      // Only the highlighted choice is picked: a first click on a row that was never hovered
      // does nothing.
      if (HoveredEntry() >= 0 && PointOnChoice(ActiveChoiceLayout(), HoveredEntry(), x, y)) Decide();
      break;
    case MODE_CLICK_REGION: {
      const int h = HoveredEntry();
      if (h >= 0 && h < static_cast<int>(ClickRegions().size())) PickLine(ClickRegions()[static_cast<std::size_t>(h)].line);
      break;
    }
    default:
      Decide();
      break;
  }
}

void CGame::OnLButtonUp(std::uint32_t flags, int x, int y) {
  if (CScreenTask* task = Task()) task->OnLButtonUp(flags, x, y);
}

void CGame::OnRButtonDown(std::uint32_t flags, int x, int y) {
  if (message_.userPaused) {
    Cancel();
    return;
  }
  if (CScreenTask* task = Task()) {
    task->OnRButtonDown(flags, x, y);
    Cancel();
    return;
  }
  if (StopSkippingByClick()) return;
  // A right click on the window hides it (unless the settings say otherwise).
  if (!message_.hidden && message_.windowLayout && GetSetting("右クリックで閉じる"_sj, "あり"_sj) == "あり"_sj) {
    for (int i = 0; i < message_.windowLayout->ControlCount(); ++i)
      if (Contains(message_.windowLayout->GetControlRect(i), x, y)) return;
  }
  Cancel();
}

bool CGame::OnSetCursor(bool inClient, bool focused) {
  if (!inClient || !focused) return false;
  message_.cursor = GameCursor::kGame;
  // A hovered click region shows its own highlight instead of the pointer; so does the point
  // select screen.
  if (modes_.mode == MODE_CLICK_REGION && !Task() && HoveredEntry() >= 0) message_.cursor = GameCursor::kHidden;
  else if (Task() && std::string(Task()->GetName()) == "PointSelect") message_.cursor = GameCursor::kHidden;
  return true;
}

void CGame::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  SetWaitCancelled(false);
  const bool first = (flags & host::kKeyWasDown) == 0;
  auto escape = [&] {
    if (key == host::vk::kEscape) Cancel();
  };
  if (message_.userPaused) return escape();
  if (CScreenTask* task = Task()) {
    if (task->OnKeyDown(key, repeat, flags) != 0) return escape();
  }
  if (IsOpeningScript()) {
    EndGame();
    return;
  }
  if (IsSkipping()) {
    SetSkip(false);
    MarkAllDirty();
    return;
  }
  // Quick save and quick load on their shortcut keys, with Shift as the key was pressed.
  if (first && !Task()) {
    const bool shift = (flags & host::kKeyShift) != 0;
    ShortcutKey save, load;
    for (int i = 0; i < kShortcutCount; ++i) {
      if (ShortcutTable()[i].command == CMD_QUICK_SAVE) save = ShortcutKeys()[i];
      if (ShortcutTable()[i].command == CMD_QUICK_LOAD) load = ShortcutKeys()[i];
    }
    if (save.Matches(key, shift)) {
      SaveGame(SLOT_QUICK);
      return;
    }
    if (load.Matches(key, shift)) {
      // A damaged quick save counts as none, as a missing one does.
      if (!OpenSlotBody(SLOT_QUICK)) {
        Saves().quickSaveExists = false;
        ShowMessageBox("クイックセーブのデータがありません"_sj, "クイックロード"_sj, host::MessageBoxButtons::kOk);
        return;
      }
      LoadGame(SLOT_QUICK);
      return;
    }
  }
  switch (modes_.mode) {
    case MODE_CHOICE:
      if (key == host::vk::kUp || key == host::vk::kDown) {
        const int n = static_cast<int>(Choices().size());
        if (n > 0) {
          const int h = HoveredEntry();
          // A highlight not yet determined (negative) starts at the first choice.
          if (h < 0 || h >= n) SetHoveredEntry(0);
          else SetHoveredEntry((h + n + (key == host::vk::kUp ? -1 : 1)) % n);
        }
        PlayChoiceCursorSound();
        if (CSceneLayout* layout = ActiveChoiceLayout()) layout->Invalidate(nullptr);
        return;
      }
      if (IsDecideKey(key) && first) {
        Decide();
        return;
      }
      break;
    case MODE_CLICK_REGION:
    case MODE_MAP: {
      const bool arrow = key == host::vk::kLeft || key == host::vk::kRight || key == host::vk::kUp || key == host::vk::kDown;
      if (!arrow && !IsDecideKey(key)) break;
      // The keys drive the pointer: 16-pixel steps, held on the screen; Enter clicks there.
      int x = 0, y = 0;
      if (host_.window) host_.window->CursorPosition(&x, &y);
      if (key == host::vk::kLeft) x = std::max(x - 16, 0);
      if (key == host::vk::kRight) x = std::min(x + 16, ScreenWidth - 1);
      if (key == host::vk::kUp) y = std::max(y - 16, 0);
      if (key == host::vk::kDown) y = std::min(y + 16, ScreenHeight - 1);
      if (IsDecideKey(key) && first && x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) OnLButtonDown(0, x, y);
      if (arrow && host_.window) host_.window->WarpCursor(x, y);
      return;
    }
    case MODE_MOVIE:
      if (IsDecideKey(key) && first) {
        Decide();
        return;
      }
      break;
    default:
      if ((IsDecideKey(key) && first) || key == host::vk::kDown) {
        Decide();
        return;
      }
      break;
  }
  escape();
}
