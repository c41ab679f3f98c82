// The state of the detective play that the system calls set and the frame update, the heads-up
// panels, the detective screens and the saves read: the game clock with its time limits, the
// command menu, the riddle answers and the typed keyword, the culprit meter, the map faces and
// the items. One of each per game object.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display.h"

// The game clock and what it drives.
struct GameClockState {
  std::int32_t seconds = 0;      // day number * 86400 + seconds of the day
  std::int32_t frameCount = 0;   // frames counted toward the next clock second
  std::int32_t speed = 1000;     // real milliseconds per clock second
  bool running = false;
  std::int32_t autoAdvanceWait = 20000;  // clock seconds after which a click or page wait ends; 0 never
  std::int32_t autoAdvanceCount = 0;
  bool mapDisplay = false;       // the map strip shows, and a choice offered now runs on the clock
  std::int64_t stripOffset = 0;  // pixels the map faces' state strip has moved (12 per clock second)
  // Time limits of the command selection, in clock seconds; 0 = not set.
  std::int32_t deadline = 0;
  std::int32_t windowStart = 0;
  std::int32_t windowEnd = 0;
  std::int32_t result = 0;         // pending result of a limit: 95, 96 or 97; 0 none
  std::int32_t selectButtons = 0;  // value 4: the map button, value 2: the item button
};

// One command-menu entry: a verb of the command-name table and its target areas.
struct CommandMenuEntry {
  std::int32_t command = 0;          // 0..15
  std::array<Rect, 8> rect{};        // target area k
  std::uint32_t mask = 0;            // bit 31 enabled, bit k area k present
  bool operator==(const CommandMenuEntry&) const = default;
};
constexpr std::uint32_t kCommandEnabled = 0x80000000u;
constexpr int kKeywordCommand = 15;  // 文字入力: its areas open the keyword keyboard

struct KeyboardPosition {
  std::int32_t x = -1, y = -1;  // -1, -1: no position
  bool operator==(const KeyboardPosition&) const = default;
};

// What the command-select and riddle screens take from the calls; a new game keeps it (the menu
// lives until the command-select screen closes, the answers until the next riddle, the typed
// word until the next entry).
struct CommandSelectState {
  std::array<CommandMenuEntry, 8> menu{};
  std::array<KeyboardPosition, 8> keyboard{};
  std::array<std::string, 8> riddleAnswers;  // at most 127 bytes each
  std::string inputWord;                     // "CANCEL" when word entry was cancelled
};

// A face on the map strip, or the hero's place; an empty place marks a free record.
struct MapFaceRecord {
  std::string place;  // at most 7 bytes
  std::int32_t face = 0;
  std::int32_t state = 0;
  bool operator==(const MapFaceRecord&) const = default;
};
constexpr std::size_t kMapPlaceBytes = 7;
constexpr int kMapFaceCount = 15;

// The item window that item_select prepares for the item-select screen.
struct ItemWindowState {
  bool visible = false;
  int cursor = 0;
  int firstVisible = 0;
  int listedCount = 0;
  std::array<int, 100> listed{};  // the item numbers held, ascending; listedCount of them
  int argument = 0;
  int rememberedSelection = -1;
};
constexpr int kItemCount = 100;

struct DetectiveState {
  GameClockState clock;
  bool userPaused = false;           // the clock window's pause button
  bool commandTargetActive = false;  // the command-select screen shows its own panels
  // The culprit meter; its value is the variable "DP".
  bool meterVisible = false;
  std::string meterText;  // at most 127 bytes
  std::int32_t culpritFace = -1;
  MapFaceRecord currentPlace{"", 1, 0};
  std::array<MapFaceRecord, kMapFaceCount> mapFaces{};
  std::array<std::uint8_t, kItemCount> itemFlags{};
  ItemWindowState itemWindow;
  CommandSelectState select;

  // A new game: everything back to its first value, except what the command-select and riddle
  // screens still hold.
  void ResetForNewGame() {
    CommandSelectState kept = std::move(select);
    *this = DetectiveState();
    select = std::move(kept);
  }
};
