// The player's configuration: 54 items, each with its system.dat tag, the names of the layout
// buttons that set it and the name of its row on the configuration screen.
#pragma once

#include <array>

enum ConfigItem : int {
  CFG_SCREEN = 0,
  CFG_EFFECT = 1,
  CFG_TEXT_SPEED_STEP = 2,
  CFG_TEXT_SPEED = 3,
  CFG_SKIP_MODE = 4,
  CFG_SKIP_CONTINUE = 5,
  CFG_READ_MARK = 6,
  CFG_AUTO_SPEED = 7,
  CFG_VOLUME_BGM = 8,
  CFG_VOLUME_VOICE = 9,
  CFG_VOLUME_SE = 10,
  CFG_AUTO_SKIP_READ = 11,
  CFG_VIBRATION = 12,
  CFG_SYSTEM_VOICE = 13,
  CFG_BACK = 14,
  CFG_NAME_ENTRY = 15,
  CFG_VOICE_CLASSES = 16,
  CFG_FONT = 17,
  CFG_SWITCH_0 = 18,
  CFG_VOICE_0 = 22,
  CFG_ITEM_COUNT = 54,
};

struct ConfigItemInfo {
  const char* tag;         // four-letter system.dat tag, or null
  const char* buttons[4];  // CP932 control names setting the values 0, 1, 2 (null after the last)
  const char* row = nullptr;  // the row control lit under the pointer ("BGM(選択)"), or null
  int ButtonCount() const;
};

// The table of items 0 .. 53.
const std::array<ConfigItemInfo, CFG_ITEM_COUNT>& ConfigItems();

// The item's value held to its range: the sliders' spans (text speed 0-100, auto speed 0-120,
// volumes 0-256), the system voice's 32 speakers, else one value per button.
int ClampConfig(int item, int value);

// The three volume sliders (music, voices, sound effects).
bool IsVolumeItem(int item);
