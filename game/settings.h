// What the settings table configures: kept by the game object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/config_items.h"
#include "platform/csv_table.h"

// Where saves go: a folder of the game, or one under the user's data folder (in place of a
// folder below the system's program folder).
struct SaveFolder {
  bool inUserData = false;
  std::string path;  // CP932, ends with '\'; relative to the game folder or the user data folder
};

struct NamedValue {
  std::string name;
  std::string value;
};

struct Keyword {
  std::string name;
  std::string text;
  std::string defaultText;
};

struct SettingsState {
  CCsvTable table;
  int keyColumn = -1;    // "項目"
  int valueColumn = -1;  // "パラメータ"

  SaveFolder saveFolder;
  std::string fontName;          // in use
  std::string settingsFontName;  // as the settings name it
  int fontSize = 24;
  int lineSpacing = 36;
  std::uint32_t fontColor = 0xFFFFFFFF;
  std::uint32_t fontEffectColor = 0;
  std::uint32_t nameColor = 0xFFFF8080;
  std::uint32_t readTextColor = 0;
  std::uint32_t readChoiceColor = 0;
  std::string kinsoku;         // "禁則文字": may hang past the line end
  std::string kinsokuNewline;  // "禁則文字改行": pulls the preceding character to the next line
  std::vector<int> timeSlots;  // thresholds in minutes
  std::vector<std::string> mapLayouts;
  int minutesPerMapMove = 0;
  int apMode = 0;
  std::array<NamedValue, 32> voiceClasses;
  std::array<NamedValue, 32> systemVoiceClasses;
  int voiceClassCount = 0;
  int systemVoiceClassCount = 0;
  std::vector<Keyword> keywords;
  std::array<int, CFG_ITEM_COUNT> config{};
  int voiceSwitchMask = -1;
};
