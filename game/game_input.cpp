// Who serves a pointer or key event: an open yes/no prompt first, then an open system screen,
// then (with none open) the pause button, the screen task, and last the current mode: the
// text, the choices, the click regions, the message window's buttons and the decide keys.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "game/system_commands.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

namespace {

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
  if (layout->GetNamedControlRect(name).Contains(x, y)) return true;
  const std::string control = "選択:"_sj + Choices()[static_cast<std::size_t>(index)].text;
  return layout->GetNamedControlRect(control.c_str()).Contains(x, y);
}

void CGame::PlayChoiceCursorSound() {
  // A SELECT_SCREEN layout may turn the cursor sound off (its flag bit 1).
  if (CustomChoiceLayout() && (ChoiceFlags() & 2u) == 0) return;
  PlaySe("カーソルSE"_sj);
}

void CGame::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (IsPromptOpen()) return OnPromptMouseMove(x, y);
  if (IsSystemScreenOpen()) {
    if (CSystemScreen* screen = ScreenHandler(OpenScreen())) screen->OnMouseMove(x, y);
    return;
  }
  if (detective_.userPaused) return;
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
  // Of the screens only the backlog takes the wheel, even under a prompt.
  if (IsSystemScreenOpen()) {
    if (CSystemScreen* screen = ScreenHandler(OpenScreen()); screen && OpenScreen() == SCREEN_LOG)
      screen->OnMouseWheel(notches, x, y);
    return false;
  }
  if (detective_.userPaused) return false;
  if (CScreenTask* task = Task()) task->OnMouseWheel(flags, notches, x, y);
  else OnModeWheel(notches);
  return false;
}

void CGame::OnModeWheel(int notches) {
  const GameMode mode = modes_.mode;
  if (mode == MODE_TEXT && notches != 0) Decide();
  if (mode != MODE_CLICK_WAIT && mode != MODE_PAGE_WAIT && mode != MODE_CHOICE) return;
  // Rolling away opens the backlog, with its hover at the pointer; toward the player decides.
  if (notches < 0 && ExecuteSystemCommand(CMD_LOG)) {
    int x = 0, y = 0;
    GetCursorPosition(&x, &y);
    OnMouseMove(0, x, y);
  } else if (notches > 0 && mode != MODE_CHOICE) {
    Decide();
  }
}

bool CGame::StopSkippingByClick() {
  if (!IsSkipping()) return false;
  SetSkip(false);
  PlaySe("スイッチSE"_sj);
  MarkAllDirty();
  return true;
}

bool CGame::PressOnSystemScreen(int x, int y) {
  // The press lights what it lands on first, so that a pointer that stood still while the screen
  // opened under it still chooses what it points at.
  if (IsPromptOpen()) {
    OnPromptMouseMove(x, y);
    OnPromptLButtonDown(x, y);
    return true;
  }
  if (!IsSystemScreenOpen()) return false;
  if (CSystemScreen* screen = ScreenHandler(OpenScreen())) {
    screen->OnMouseMove(x, y);
    screen->OnLButtonDown(x, y);
  }
  return true;
}

void CGame::OnLButtonDown(std::uint32_t flags, int x, int y) {
  SetWaitCancelled(false);
  // A prompt, then an open screen: a press that a screen takes never reaches the game.
  if (PressOnSystemScreen(x, y)) return;
  // The culprit button, the meter and the clock window's pause.
  if (PressOnPanels(x, y)) return;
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
  if (windowShown && !message_.hidden && message_.visible && RunWindowButton(x, y)) return;
  // A hidden window: the click only shows it again.
  if (windowShown && message_.hidden) {
    MarkAllDirty();
    message_.hidden = false;
    return;
  }
  PressInMode(x, y);
}

void CGame::PressInMode(int x, int y) {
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
  if (IsSystemScreenOpen()) {
    if (CSystemScreen* screen = ScreenHandler(OpenScreen())) screen->OnLButtonUp(x, y);
    return;
  }
  if (CScreenTask* task = Task()) task->OnLButtonUp(flags, x, y);
}

void CGame::OnRButtonDown(std::uint32_t flags, int x, int y) {
  if (IsSystemScreenOpen() || detective_.userPaused) {
    Cancel();
    return;
  }
  if (CScreenTask* task = Task()) {
    task->OnRButtonDown(flags, x, y);
    Cancel();
    return;
  }
  if (StopSkippingByClick()) return;
  // A right click on the window, while it is shown, hides it (unless the settings say
  // otherwise); anywhere else, or while the window cannot be hidden, it opens the menu.
  if (!message_.hidden && message_.visible && message_.openCounter > 0 && message_.windowLayout &&
      GetSetting("右クリックで閉じる"_sj, "あり"_sj) == "あり"_sj) {
    for (int i = 0; i < message_.windowLayout->ControlCount(); ++i)
      if (message_.windowLayout->GetControlRect(i).Contains(x, y) && ExecuteSystemCommand(CMD_HIDE_WINDOW)) return;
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
  // The key that closed a box or dialog, still held, does not go on into the game.
  if (modal_.SwallowsRepeat(key, flags)) return;
  if (SwallowsComposingKey(key)) return;
  RouteKeyDown(key, repeat, flags);
  // Backspace is also a character for a text field, after its key.
  if (key == host::vk::kBack) OnCharacter(8);
}

void CGame::RouteKeyDown(int key, int repeat, std::uint32_t flags) {
  SetWaitCancelled(false);
  const bool first = (flags & host::kKeyWasDown) == 0;
  if (IsPromptOpen()) return OnPromptKeyDown(key, first);
  // The Escape step: one back action after every step that does not stop.
  auto escape = [&] {
    if (key == host::vk::kEscape) Cancel();
  };
  if (IsSystemScreenOpen()) {
    if (CSystemScreen* screen = ScreenHandler(OpenScreen())) screen->OnKeyDown(key, first);
    return escape();
  }
  if (detective_.userPaused) return escape();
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
  if (OnModeKey(key, first)) return;
  // The shortcut keys, on a first press, with Shift as it was held at this key.
  if (first) RunShortcutKey(key, (flags & host::kKeyShift) != 0);
  escape();
}

void CGame::StepChoiceHighlight(int step) {
  const int n = static_cast<int>(Choices().size());
  if (n > 0) {
    const int h = HoveredEntry();
    // A highlight not yet determined (negative) starts at the first choice.
    if (h < 0 || h >= n) SetHoveredEntry(0);
    else SetHoveredEntry((h + n + step) % n);
  }
  PlayChoiceCursorSound();
  if (CSceneLayout* layout = ActiveChoiceLayout()) layout->Invalidate(nullptr);
}

bool CGame::OnModeKey(int key, bool first) {
  switch (modes_.mode) {
    case MODE_CHOICE:
      if (key == host::vk::kUp || key == host::vk::kDown) {
        StepChoiceHighlight(key == host::vk::kUp ? -1 : 1);
        return true;
      }
      break;
    case MODE_CLICK_REGION:
    case MODE_MAP:
      return OnPointerKey(key, first);
    case MODE_MOVIE:
      break;
    default:
      // Down passes a wait even held down.
      if (key == host::vk::kDown) {
        Decide();
        return true;
      }
      break;
  }
  if (IsDecideKey(key) && first) {
    Decide();
    return true;
  }
  return false;
}

bool CGame::OnPointerKey(int key, bool first) {
  const bool arrow = key == host::vk::kLeft || key == host::vk::kRight || key == host::vk::kUp || key == host::vk::kDown;
  if (!arrow && !IsDecideKey(key)) return false;
  // The keys drive the pointer: 16-pixel steps, held on the screen; Enter clicks there.
  int x = 0, y = 0;
  GetCursorPosition(&x, &y);
  if (key == host::vk::kLeft) x = std::max(x - 16, 0);
  if (key == host::vk::kRight) x = std::min(x + 16, ScreenWidth - 1);
  if (key == host::vk::kUp) y = std::max(y - 16, 0);
  if (key == host::vk::kDown) y = std::min(y + 16, ScreenHeight - 1);
  if (IsDecideKey(key) && first && x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) OnLButtonDown(0, x, y);
  if (arrow) WarpCursor(x, y);
  return true;
}

bool CGame::PressOnPanels(int x, int y) {
  const std::string_view task = Task() ? Task()->GetName() : "";
  auto inControl = [&](const CSceneLayout& layout, const char* name) {
    return layout.GetNamedControlRect(name).Contains(x - layout.OriginX(), y - layout.OriginY());
  };
  CSceneLayout* meter = message_.meterLayouts[message_.meterIndex ? 1 : 0].get();
  if (meter && detective_.meterVisible) {
    const bool deciding = modes_.mode == MODE_CHOICE || modes_.mode == MODE_MAP || task == "IconSelect";
    if (GetInt("DP") >= 80 && detective_.culpritFace < 0 && saves_.single.Empty() && deciding &&
        inControl(*meter, "犯人入力"_sj)) {
      StartCulpritSelection();
      return true;
    }
    for (int i = 0; i < meter->ControlCount(); ++i) {
      if (!meter->GetControlRect(i).Contains(x - meter->OriginX(), y - meter->OriginY())) continue;
      // A click on the meter shows the other of its two layouts.
      if (message_.meterLayouts[message_.meterIndex ? 0 : 1]) message_.meterIndex = message_.meterIndex ? 0 : 1;
      MarkAllDirty();
      return true;
    }
    return false;  // the pause button is not offered while the meter shows
  }
  // With the clock window's pause on, the next click anywhere only ends the pause.
  if (detective_.userPaused) {
    detective_.userPaused = false;
    MarkAllDirty();
    return true;
  }
  CSceneLayout* clock = ClockLayout();
  const GameMode m = modes_.mode;
  const bool waiting = m == MODE_CLICK_WAIT || m == MODE_PAGE_WAIT || m == MODE_CHOICE || task == "IconSelect";
  if (detective_.clock.running && clock && !detective_.commandTargetActive && !detective_.itemWindow.visible &&
      waiting && inControl(*clock, "ポーズ"_sj)) {
    detective_.userPaused = true;
    MarkAllDirty();
    return true;
  }
  return false;
}

void CGame::StartCulpritSelection() {
  // The game as it stands comes back when the culprit-selection script has ended.
  SaveGame(SLOT_SINGLE);
  SetMode(MODE_SCRIPT);
  detective_.meterVisible = false;
  DropCurrentScript();
  SetBaseFolder(GetRootFolder());
  OpenScript(ResolvePath(GetSetting("犯人選択スクリプト"_sj, "")), true);
  ResetFrameClock();
  SetMode(MODE_SCRIPT);
}
