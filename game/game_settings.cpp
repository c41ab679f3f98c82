/*
 * Turns the rows of setting.csv into the engine's settings and answers later lookups in the same
 * table. LoadSettings puts defaults in place, opens the system archives, and hands each row to
 * ReadSettingRow, so a setting without a row keeps its default. Player options are kept apart:
 * ResetConfig builds them from fixed values and then from the table's option rows, both at start
 * and whenever they are reset. The table therefore stays loaded, and its key and value columns
 * must be found before anything reads a row.
 */
#include "game/game.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/system_commands.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "script/date_format.h"
#include "script/layer_names.h"

namespace {

// "h:mm" gives minutes; a plain number is minutes.
int ParseMinutes(const std::string& cell) {
  std::size_t colon = cell.find(':');
  if (colon == std::string::npos) return AtoiLike(cell);
  // For "7:30" the parts 7 and 30 go to MinutesOfDay, and the result is held to the range of int.
  return ClampToInt(MinutesOfDay(AtoiLike(cell.substr(0, colon)), AtoiLike(cell.substr(colon + 1))));
}

// A string shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The virtual key named in a shortcut row, or 0 when the name is not known.
int KeyFromName(const std::string& name) {
  // Letters and digits have their character code as virtual key code. A lone "F" is answered here,
  // which is why the next test asks for more than one character.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0];
  if (name.size() > 1 && name[0] == 'F') {
    int n = AtoiLike(name.substr(1));
    // F1 is 0x70, so F5 gives 0x6F + 5 = 0x74 and F24 gives 0x87.
    return n >= 1 && n <= 24 ? 0x6F + n : 0;
  }
  static const std::pair<const char*, int> named[] = {
      {"ENTER", 0x0D}, {"SPACE", 0x20}, {"BS", 0x08},    {"TAB", 0x09},     {"ESCAPE", 0x1B}, {"INSERT", 0x2D},
      {"DELETE", 0x2E}, {"PAGEUP", 0x21}, {"PAGEDOWN", 0x22}, {"END", 0x23}, {"HOME", 0x24},   {"UP", 0x26},
      {"DOWN", 0x28},  {"LEFT", 0x25},  {"RIGHT", 0x27}};
  for (const auto& [n, key] : named)
    if (name == n) return key;
  return 0;
}

}  // namespace

// Fails only when the system archive or an archive named in a row cannot be added. An unreadable
// setting.csv shows a message, but loading goes on.
bool CGame::LoadSettings() {
  SetBaseFolder(GetRootFolder());
  // Emptied here so that the resize further down fills each list with zeros and keeps no flag from
  // an earlier load.
  for (auto& flags : variables_.listSeen) flags.clear();
  settings_ = SettingsState();
  settings_.saveFolder = {false, "save\\"};
  settings_.fontName = settings_.settingsFontName = "ＭＳ ゴシック"_sj;
  FontEffect = 0;
  SaveSlotCount = 100;
  ScreenWidth = 800;
  ScreenHeight = 600;
  FadeFrames = 30;
  DialogOpenFrames = 20;
  WindowOpenFrames = 10;
  LayerCount = 7;
  ResetShortcutKeys();
  // Must come before the rows are read: DeclareSharedVariable skips names already present, so old
  // records would block the new ones.
  variables_.ints.clear();

  CArcManager& archives = CArcManager::Instance();
  archives.AddArchive("system_extension.dat", "");  // optional; searched first
  if (!archives.AddArchive("system", "system")) {
    ShowErrorBox(this, "%s ファイルが開けません"_sj, "system");
    return false;
  }
  const std::string settingsPath = ResolvePath("system\\setting.csv");
  if (!settings_.table.Load(settingsPath)) ShowErrorBox(this, "%s ファイルが開けません"_sj, settingsPath.c_str());
  settings_.keyColumn = settings_.table.FindColumn("項目"_sj);
  settings_.valueColumn = settings_.table.FindColumn("パラメータ"_sj);
  for (int row = 0; row < settings_.table.GetRowCount(); ++row)
    if (!ReadSettingRow(row)) return false;

  // Zero means no row gave a value. This waits until all rows are read because the font size may
  // come after the spacing; a size of 24 gives a spacing of 36. The colours below work the same
  // way, and black from a row is not mistaken for unset, since its alpha makes it 0xFF000000.
  if (settings_.lineSpacing == 0) settings_.lineSpacing = settings_.fontSize * 3 / 2;
  if (settings_.readTextColor == 0) settings_.readTextColor = settings_.fontColor;
  if (settings_.readChoiceColor == 0) settings_.readChoiceColor = settings_.fontColor;
  // Needs the table and both columns. The false leaves out ApplyResetConfig, so no glyph cache is
  // rebuilt and no volume applied here.
  ResetConfig(false);

  static const char* const kListFiles[LIST_COUNT] = {"system\\album\\list.csv", "system\\flashback\\list.csv",
                                                     "system\\music\\list.csv", "system\\config\\voice.csv"};
  for (int t = 0; t < LIST_COUNT; ++t) {
    variables_.lists[t].Load(ResolvePath(kListFiles[t]));
    variables_.listSeen[t].resize(static_cast<std::size_t>(variables_.lists[t].GetRowCount()), 0);
  }
  LoadSystemData();
  return true;
}

// Handles one row by its key; the cells from the value column onward are its parameters. Unknown
// keys are ignored. False comes back only for an archive that cannot be added, and it ends
// LoadSettings.
bool CGame::ReadSettingRow(int row) {
  const CCsvTable& t = settings_.table;
  const int p = settings_.valueColumn;
  // Without a value column the index stays -1 for each offset; adding the offset would make -1 + 1
  // = 0 and read the first column.
  auto cell = [&](int offset) { return t.GetCell(row, p < 0 ? -1 : p + offset, ""); };
  auto number = [&](int offset) { return t.GetInt(row, p < 0 ? -1 : p + offset, 0); };
  auto color = [&](int offset) { return static_cast<std::uint32_t>(ParseHex(cell(offset))); };
  const std::string key = t.GetCell(row, settings_.keyColumn, "");

  if (key == "画面解像度"_sj) {
    ScreenWidth = number(0);
    ScreenHeight = number(1);
  } else if (key == "レイヤー数"_sj) {
    LayerCount = number(0);
  } else if (key == "セーブファイル数"_sj) {
    SaveSlotCount = number(0);
  } else if (key == "フェード時間"_sj) {
    // An empty cell reads as 0 and is raised to 1, so the three durations are at least one frame.
    FadeFrames = std::max(1, number(0));
  } else if (key == "ダイアログ開閉時間"_sj) {
    DialogOpenFrames = std::max(1, number(0));
  } else if (key == "ウィンドウ開閉時間"_sj) {
    WindowOpenFrames = std::max(1, number(0));
  } else if (key == "フォント名"_sj) {
    settings_.fontName = settings_.settingsFontName = cell(0);
  } else if (key == "フォントサイズ"_sj) {
    settings_.fontSize = number(0);
  } else if (key == "フォント色"_sj) {
    settings_.fontColor = color(0) | 0xFF000000u;
  } else if (key == "フォント行間"_sj) {
    settings_.lineSpacing = number(0);
  } else if (key == "フォント効果"_sj) {
    const std::string v = cell(0);
    FontEffect = v == "ふち"_sj ? 2 : v == "影"_sj ? 1 : 0;
  } else if (key == "フォント効果の色"_sj) {
    // Unlike the text colours, this one keeps the top byte as the cell gives it.
    settings_.fontEffectColor = color(0);
  } else if (key == "既読テキストの色"_sj) {
    settings_.readTextColor = color(0) | 0xFF000000u;
  } else if (key == "既読選択肢の色"_sj) {
    settings_.readChoiceColor = color(0) | 0xFF000000u;
  } else if (key == "名前の色"_sj) {
    settings_.nameColor = color(0) | 0xFF000000u;
  } else if (key == "時刻"_sj) {
    // Only the first row with times counts. It must also stand above the map rows, because a map
    // row that finds no times adds a slot of its own and this test then fails.
    if (settings_.timeSlots.empty()) {
      for (int c = 0;; ++c) {
        const std::string v = cell(c);
        // The times end at the first cell that does not begin with a digit.
        if (v.empty() || v[0] < '0' || v[0] > '9') break;
        settings_.timeSlots.push_back(ParseMinutes(v));
      }
    }
  } else if (StartsWith(key, "マップ"_sj)) {
    if (settings_.timeSlots.empty()) settings_.timeSlots.push_back(0);
    const int map = AtoiLike(key.substr(std::strlen("マップ"_sj)));
    const std::size_t n = settings_.timeSlots.size();
    if (map >= 0 && map < 10000) {
      // The layouts lie in one flat list, n time slots for each map. With n = 3, map 2 needs 9
      // entries and fills 6, 7 and 8. Maps may come in any order, as the list only grows; the
      // limit on the map number bounds its size.
      const std::size_t needed = n * (static_cast<std::size_t>(map) + 1);
      if (settings_.mapLayouts.size() < needed) settings_.mapLayouts.resize(needed);
      for (std::size_t j = 0; j < n; ++j) settings_.mapLayouts[static_cast<std::size_t>(map) * n + j] = cell(static_cast<int>(j));
    }
  } else if (key == "AP") {
    settings_.apMode = cell(0) == "あり"_sj ? 1 : 0;
  } else if (key == "時間経過"_sj) {
    settings_.minutesPerMapMove = ParseMinutes(cell(0));
  } else if (key == "セーブフォルダ"_sj) {
    // In place of a folder below the system's program folder: one below the user's data folder.
    std::string folder = cell(0);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    settings_.saveFolder = {true, folder};
  } else if (key == "共有変数"_sj) {
    DeclareSharedVariable(row);
  } else if (key == "ショートカットキー"_sj) {
    const std::string command = cell(0);
    std::string name = cp932::ToUpper(cell(1));
    // The name is already in capitals, as KeyFromName expects. "SHIFT+F5" loses its first 6
    // characters and "F5" is looked up; a name that is not known leaves the key code as it was.
    for (int i = 0; i < kShortcutCount; ++i) {
      if (command != ShortcutTable()[i].name) continue;
      ShortcutKey& k = ShortcutKeys()[i];
      std::string rest = name;
      k.shift = StartsWith(rest, "SHIFT+");
      if (k.shift) rest = rest.substr(6);
      if (int vk = KeyFromName(rest)) k.key = vk;
    }
  } else if (key == "禁則文字"_sj) {
    settings_.kinsoku = cell(0);
  } else if (key == "禁則文字改行"_sj) {
    settings_.kinsokuNewline = cell(0);
  } else if (key == "ボイス分類"_sj) {
    // Rows beyond the 32nd are ignored; the system voice classes below have a count and limit of
    // their own.
    if (settings_.voiceClassCount < 32) settings_.voiceClasses[settings_.voiceClassCount++] = {cell(0), cell(1)};
  } else if (key == "システムボイス分類"_sj) {
    if (settings_.systemVoiceClassCount < 32)
      settings_.systemVoiceClasses[settings_.systemVoiceClassCount++] = {cell(0), cell(1)};
  } else if (key == "アーカイブ"_sj) {
    const std::string file = cell(0);
    if (!CArcManager::Instance().AddArchive(file, cell(1))) {
      ShowErrorBox(this, "%s ファイルが開けません"_sj, file.c_str());
      return false;
    }
  }
  return true;
}

// Reads a name followed by options in any order, up to the first empty cell. With the cells -5 and
// セーブしない the variable starts at -5 and has noSave set; if several numbers are given, the last one
// counts. The shared mark makes ApplyStagedScript skip the variable, so loading a slot does not
// overwrite its value.
void CGame::DeclareSharedVariable(int row) {
  const int p = settings_.valueColumn;
  if (p < 0) return;
  const std::string name = settings_.table.GetCell(row, p, "");
  if (variables_.ints.count(name)) return;  // the first row wins
  VariableRecord record;
  record.shared = 1;
  for (int c = p + 1;; ++c) {
    const std::string option = settings_.table.GetCell(row, c, "");
    if (option.empty()) break;
    if (option == "セーブしない"_sj) record.noSave = 1;
    else if (option[0] == '-' || (option[0] >= '0' && option[0] <= '9')) record.value = AtoiLike(option);
  }
  variables_.ints[name] = record;
}

// The value is narrowed to int before ClampConfig applies the item's own range, so a large 64-bit
// product ends at the limit instead of wrapping.
void CGame::SetClamped(int item, std::int64_t value) {
  const int v = static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  settings_.config[static_cast<std::size_t>(item)] = ClampConfig(item, v);
}

// The search does not stop at a match, so a name used by buttons of several items sets each of
// them.
void CGame::ReadConfigRow(const std::string& name, std::int64_t number) {
  // The items 0 .. 12 by their buttons' names; each value held to its item's range.
  for (int item = 0; item <= CFG_VIBRATION; ++item) {
    const ConfigItemInfo& info = ConfigItems()[static_cast<std::size_t>(item)];
    for (int button = 0; button < info.ButtonCount(); ++button) {
      if (name != info.buttons[button]) continue;
      switch (item) {
        // The step buttons write to the text speed itself: the first gives 0, the second 50, the
        // third 100.
        case CFG_TEXT_SPEED_STEP: SetClamped(CFG_TEXT_SPEED, button * 50); break;
        case CFG_TEXT_SPEED: SetClamped(CFG_TEXT_SPEED, number); break;
        // The scale is turned round: 0 gives 120, 50 gives 60 and 100 gives 0.
        case CFG_AUTO_SPEED: SetClamped(CFG_AUTO_SPEED, 120 - number * 120 / 100); break;
        case CFG_VOLUME_BGM:
        case CFG_VOLUME_VOICE:
        // A percentage becomes a volume with 256 as full: 50 gives 128.
        case CFG_VOLUME_SE: SetClamped(item, number * 256 / 100); break;
        default: SetClamped(item, button); break;
      }
    }
  }
}

// Sets fixed defaults first, then lets the option rows of the table override them; the keyword
// list is rebuilt in the same pass. With 'apply' the result also reaches the running game.
void CGame::ResetConfig(bool apply) {
  // Taken before the fill clears it, since ApplyResetConfig puts the window mode back.
  const int screen = settings_.config[CFG_SCREEN];
  settings_.config.fill(0);
  settings_.config[CFG_SCREEN] = 1;
  settings_.config[CFG_TEXT_SPEED] = 50;
  settings_.config[CFG_VOLUME_BGM] = settings_.config[CFG_VOLUME_VOICE] = settings_.config[CFG_VOLUME_SE] = 256;
  settings_.config[CFG_AUTO_SPEED] = 60;
  settings_.config[CFG_READ_MARK] = 1;
  settings_.fontName = settings_.settingsFontName;
  // All bits set, so each voice switch bit starts on.
  settings_.voiceSwitchMask = -1;

  const CCsvTable& t = settings_.table;
  const int p = settings_.valueColumn;
  settings_.keywords.clear();
  for (int row = 0; row < t.GetRowCount(); ++row) {
    const std::string key = t.GetCell(row, settings_.keyColumn, "");
    if (p < 0) break;
    if (key == "コンフィグ"_sj) {
      ReadConfigRow(t.GetCell(row, p, ""), t.GetInt(row, p + 1, 0));
    } else if (key == "キーワード"_sj) {
      const std::string name = t.GetCell(row, p, "");
      std::string text = t.GetCell(row, p + 1, "");
      const std::string gaiji = "外字"_sj;
      if (StartsWith(text, gaiji.c_str()) && text.size() > gaiji.size() && text[gaiji.size()] >= '0' &&
          text[gaiji.size()] <= '9') {
        // The number becomes the second byte of a CP932 user-defined character, whose codes begin
        // at F0 40: 外字0 gives F0 40 and 外字5 gives F0 45.
        const int code = AtoiLike(text.substr(gaiji.size())) + 64;
        text = std::string{static_cast<char>(0xF0), static_cast<char>(code)};
      }
      settings_.keywords.push_back({name, text, text});
    }
  }
  if (apply) ApplyResetConfig(screen);
}

void CGame::ApplyResetConfig(int screen) {
  // The window mode is never reset; the switches that the open page shows go off; the font and
  // the volumes take effect at once.
  settings_.config[CFG_SCREEN] = screen;
  // Only a switch whose control is on the open system screen is cleared; with no such screen open,
  // no switch variable changes.
  for (int k = 0; k < 4; ++k)
    if (SystemScreenLayout() && SystemScreenLayout()->FindControl(ConfigItems()[CFG_SWITCH_0 + k].buttons[0]) >= 0)
      SetInt("CONFIG_SWITCH" + std::to_string(k), 0);
  // ResetConfig has put back the font name from the settings, so glyphs drawn with the former font
  // must go.
  RebuildGlyphCaches();
  for (int channel = 0; channel < CHANNEL_COUNT; ++channel) ApplyChannelVolume(channel);
}

// The first row with the key wins; -1 means there is none.
int CGame::FindSettingRow(const std::string& key) const {
  for (int row = 0; row < settings_.table.GetRowCount(); ++row)
    if (settings_.table.GetCell(row, settings_.keyColumn, "") == key) return row;
  return -1;
}

// 'def' stands in for a missing row only: a row whose value cell is blank gives an empty string.
std::string CGame::GetSetting(const std::string& key, const std::string& def) const {
  int row = FindSettingRow(key);
  return row < 0 ? def : settings_.table.GetCell(row, settings_.valueColumn, "");
}

// For keys that occur in several rows: the value cell must equal 'cls', and the answer is the cell
// to its right. The first matching row wins.
std::string CGame::GetClassSetting(const std::string& key, const std::string& cls, const std::string& def) const {
  const int p = settings_.valueColumn;
  if (p < 0) return def;
  for (int row = 0; row < settings_.table.GetRowCount(); ++row)
    if (settings_.table.GetCell(row, settings_.keyColumn, "") == key && settings_.table.GetCell(row, p, "") == cls)
      return settings_.table.GetCell(row, p + 1, "");
  return def;
}
