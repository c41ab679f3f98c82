/*
 * Decides which player commands are allowed at the moment and runs them. Shortcut keys and message
 * window buttons both look their command up in one fixed table and end in ExecuteSystemCommand,
 * which asks IsSystemCommandEnabled before acting. Key bindings live in a second, changeable array
 * matched to the table by index, so the two must keep the same order.
 */
#include "game/system_commands.h"

#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/host.h"

const std::array<ShortcutEntry, kShortcutCount>& ShortcutTable() {
  static const std::array<ShortcutEntry, kShortcutCount> table = {{
      {CMD_QUICK_LOAD, "クイックロード"_sj, 'L', false},
      {CMD_QUICK_SAVE, "クイックセーブ"_sj, 'S', false},
      {CMD_LOG, "ログ"_sj, host::vk::kUp, false},
      {CMD_AUTO, "オート"_sj, 'A', false},
      {CMD_SKIP, "スキップ"_sj, 0, false},
      {CMD_LOAD, "ロード"_sj, 0, false},
      {CMD_SAVE, "セーブ"_sj, 0, false},
      {CMD_CONFIG, "コンフィグ"_sj, 0, false},
      {CMD_HIDE_WINDOW, "閉じる"_sj, 0, false},
      {CMD_MENU, "メニュー"_sj, 0, false},
  }};
  return table;
}

// Returned by reference, so a write by the caller changes the bindings in use. The table's
// defaults are not filled in here; ResetShortcutKeys copies them.
std::array<ShortcutKey, kShortcutCount>& ShortcutKeys() {
  static std::array<ShortcutKey, kShortcutCount> keys;
  return keys;
}

void ResetShortcutKeys() {
  for (int i = 0; i < kShortcutCount; ++i) ShortcutKeys()[i] = {ShortcutTable()[i].defaultKey, ShortcutTable()[i].defaultShift};
}


namespace {

// Every mode in which the story plays: all but the script's own steps, movies, the timed
// selection and the title and logo screens.
bool IsPlayMode(GameMode mode) {
  switch (mode) {
    case MODE_SCRIPT:
    case MODE_CONDITION:
    case MODE_DATE:
    case MODE_MOVIE:
    case MODE_TIMER_SELECT:
    case MODE_TITLE:
    case MODE_LOGO:
      return false;
    default:
      // A mode newly added to the enum counts as play unless it is listed above.
      return true;
  }
}

// The modes in which the game stands still waiting for the player: a save can resume there.
bool IsSaveMode(GameMode mode) {
  return mode == MODE_CLICK_WAIT || mode == MODE_PAGE_WAIT || mode == MODE_CHOICE || mode == MODE_CLICK_REGION ||
         mode == MODE_MAP;
}

// The save modes without MODE_MAP; hiding the window is allowed only in these.
bool IsWaitForPlayer(GameMode mode) {
  return mode == MODE_CLICK_WAIT || mode == MODE_PAGE_WAIT || mode == MODE_CHOICE || mode == MODE_CLICK_REGION;
}

}  // namespace

// An opening script or a demo refuses every command. CMD_SKIP alone is not refused while skipping,
// so the same command can end it.
bool CGame::IsSystemCommandEnabled(SystemCommand command) const {
  if (IsOpeningScript() || IsDemo()) return false;
  const GameMode mode = Mode();
  const bool skipping = IsSkipping();
  const bool windowOpen = WindowOpenCounter() != 0;
  const bool play = IsPlayMode(mode) && !skipping;
  switch (command) {
    case CMD_LOG: return play && ScreenHandler(SCREEN_LOG) != nullptr;
    case CMD_CONFIG: return play;
    case CMD_AUTO: return windowOpen && !skipping;
    case CMD_SKIP: return windowOpen;
    case CMD_QUICK_LOAD:
    case CMD_LOAD:
    case CMD_MENU: return play && !IsReplaying();
    case CMD_QUICK_SAVE:
    case CMD_SAVE: {
      // Saving is also allowed in other modes while this task is open. The std::string makes the
      // test compare the text, not the pointers.
      const bool iconSelect = Task() && std::string(Task()->GetName()) == "IconSelect";
      return (IsSaveMode(mode) || iconSelect) && !skipping && !IsReplaying() && saves_.single.Empty() &&
             !detective_.itemWindow.visible;  // the item window's choice is never saved
    }
    case CMD_HIDE_WINDOW: return IsWaitForPlayer(mode) && !skipping && windowOpen;
    default: return false;
  }
}

// Returns 0 when the command is refused, otherwise 1, even if a quick load without data only shows
// the message box.
int CGame::ExecuteSystemCommand(SystemCommand command) {
  if (!IsSystemCommandEnabled(command)) return 0;
  switch (command) {
    case CMD_LOG: OpenSystemScreen(SCREEN_LOG); break;
    case CMD_AUTO:
    case CMD_SKIP: ToggleAutoOrSkip(command == CMD_AUTO); break;
    case CMD_QUICK_LOAD:
      if (!HasQuickSave()) {
        ShowMessageBox("クイックセーブのデータがありません"_sj, "クイックロード"_sj, host::MessageBoxButtons::kOk);
        break;
      }
      OpenSystemScreen(SCREEN_QUICK_LOAD_PROMPT);
      break;
    case CMD_QUICK_SAVE: OpenSystemScreen(SCREEN_QUICK_SAVE_PROMPT); break;
    case CMD_LOAD:
    case CMD_SAVE:
    case CMD_CONFIG:
      PlaySe("決定SE"_sj);
      OpenSystemScreen(command == CMD_LOAD ? SCREEN_LOAD : command == CMD_SAVE ? SCREEN_SAVE : SCREEN_CONFIG);
      break;
    case CMD_HIDE_WINDOW:
      SetWindowHidden(true);
      MarkAllDirty();
      break;
    case CMD_MENU: OpenSystemScreen(SCREEN_MENU); break;
  }
  return 1;
}

void CGame::ToggleAutoOrSkip(bool autoCommand) {
  // Auto and skip never hold together: turning one on turns the other off.
  auto invalidate = [this](const char* control) {
    if (CSceneLayout* layout = WindowLayout()) layout->Invalidate(control);
  };
  PlaySe("スイッチSE"_sj);
  if (autoCommand) SetAuto(!IsAuto());
  else SetSkip(!IsSkip());
  invalidate(autoCommand ? "オート"_sj : "スキップ"_sj);
  // Switching one off ends here, as does switching one on while the other is off. With skip on and
  // auto just switched on, both hold: skip is cleared and its button is marked too.
  if (!IsAuto() || !IsSkip()) return;
  if (autoCommand) SetSkip(false);
  else SetAuto(false);
  invalidate(autoCommand ? "スキップ"_sj : "オート"_sj);
}

// Opens the slot on each call and refreshes the stored flag, so the answer doesn't rest on an
// earlier check.
bool CGame::HasQuickSave() {
  saves_.quickSaveExists = OpenSlotBody(SLOT_QUICK).has_value();
  return saves_.quickSaveExists;
}

// Tries the bindings in table order: if two commands share a key, the first enabled one runs.
// False means that no command took the key.
bool CGame::RunShortcutKey(int key, bool shift) {
  for (int i = 0; i < kShortcutCount; ++i) {
    const SystemCommand command = ShortcutTable()[static_cast<std::size_t>(i)].command;
    // A disabled command passes the key on: one key may serve several commands.
    if (!ShortcutKeys()[static_cast<std::size_t>(i)].Matches(key, shift) || !IsSystemCommandEnabled(command)) continue;
    ExecuteSystemCommand(command);
    return true;
  }
  return false;
}

// Unlike a key, a click on a disabled command's button is still used up: the search stops and true
// is returned.
bool CGame::RunWindowButton(int x, int y) {
  const CSceneLayout* layout = WindowLayout();
  if (!layout) return false;
  for (const ShortcutEntry& entry : ShortcutTable()) {
    if (!layout->GetNamedControlRect(entry.name).Contains(x, y)) continue;
    ExecuteSystemCommand(entry.command);  // a disabled one does nothing
    return true;
  }
  return false;
}

void CGame::InvalidateWindowButtons(int x, int y) {
  SystemScreenState& s = systemScreen_;
  if (CSceneLayout* layout = WindowLayout()) {
    for (const ShortcutEntry& entry : ShortcutTable()) {
      const Rect r = layout->GetNamedControlRect(entry.name);
      // Compares the previous cursor position with the new one, so both the button left and the
      // button entered are redrawn. The stored position may therefore change only after the loop.
      if (r.Contains(s.hoverX, s.hoverY) || r.Contains(x, y)) MarkDirty(r);
    }
  }
  s.hoverX = x;
  s.hoverY = y;
}
