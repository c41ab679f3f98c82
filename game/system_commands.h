// The ten system commands and the shortcut keys that run them (the game object enables and runs
// them: CGame::IsSystemCommandEnabled and CGame::ExecuteSystemCommand, in system_commands.cpp).
#pragma once

#include <array>

enum SystemCommand : int {
  CMD_LOG = 0,
  CMD_AUTO = 1,
  CMD_SKIP = 2,
  CMD_QUICK_LOAD = 3,
  CMD_QUICK_SAVE = 4,
  CMD_LOAD = 5,
  CMD_SAVE = 6,
  CMD_CONFIG = 7,
  CMD_HIDE_WINDOW = 8,
  CMD_MENU = 9,
};

struct ShortcutEntry {
  SystemCommand command;
  const char* name;  // CP932: the setting's command name and the window button's control name
  int defaultKey;    // virtual key, 0 for none
  bool defaultShift;
};

struct ShortcutKey {
  int key = 0;
  bool shift = false;
  // A press matches when it is this key with Shift exactly as bound: S is not Shift+S, and an
  // entry without a key never matches.
  bool Matches(int pressed, bool shiftHeld) const { return key != 0 && pressed == key && shiftHeld == shift; }
};

constexpr int kShortcutCount = 10;

// The fixed table, in its order.
const std::array<ShortcutEntry, kShortcutCount>& ShortcutTable();
// The keys in force, filled by the settings.
std::array<ShortcutKey, kShortcutCount>& ShortcutKeys();
// Every entry back to its default key.
void ResetShortcutKeys();
