#include "game/system_commands.h"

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

std::array<ShortcutKey, kShortcutCount>& ShortcutKeys() {
  static std::array<ShortcutKey, kShortcutCount> keys;
  return keys;
}

void ResetShortcutKeys() {
  for (int i = 0; i < kShortcutCount; ++i) ShortcutKeys()[i] = {ShortcutTable()[i].defaultKey, ShortcutTable()[i].defaultShift};
}
