// What the saves topic keeps in the game object: the in-memory snapshots, the save slot table,
// and the player's records that only system.dat keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/save_container.h"
#include "platform/image32.h"
#include "platform/size.h"

// One entry of the slot table that the save and load screens show.
struct SaveSlotInfo {
  int used = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  int caseNumber = 1;
  std::int64_t fileTime = 0;  // nanoseconds since the epoch
  std::string title;
  std::string speaker;
  std::array<std::string, 32> lines;
  std::unique_ptr<CImage32> thumbnail;
};

struct SaveState {
  CSnapshotRing ring;
  SaveSnapshot single;
  int lastSlot = 0;
  bool quickSaveExists = false;
  // Kept in system.dat for the title screen (title voices already played) and the keyword
  // entry screen (its panels, the typed history and the registered words, newest first).
  std::int32_t titleVoiceMask = 0;
  std::int32_t keyboardPanels = 0;
  std::vector<std::string> wordHistory;
  std::vector<std::string> registeredWords;
  // The slot table of the save and load screens.
  std::vector<SaveSlotInfo> slots;
  int newestSlot = -1;
  // The size of the thumbnails numbered saves carry while no system screen is open: the control
  // "サムネイル" of the save screen's layout, read the first time it is needed.
  std::optional<Size> thumbnailSize;
};
