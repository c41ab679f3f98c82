// The contents of system.dat as read from a verified body, before any of it is applied.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/save_container.h"
#include "game/variables.h"

struct SystemDataImage {
  struct ReadLines {
    std::string script;  // as stored: relative to the root
    SavedBits bits;
  };
  struct WordEntry {
    std::int32_t panels = 0;
    std::vector<std::string> history;
    std::vector<std::string> registered;
  };
  std::vector<std::pair<std::string, std::int32_t>> shared;
  std::vector<std::pair<int, std::int32_t>> config;  // item, value
  std::array<std::optional<SavedBits>, LIST_COUNT> lists;
  std::vector<std::pair<std::string, std::string>> keywords;
  std::optional<std::int32_t> lastSlot;
  std::vector<ReadLines> readLines;
  std::optional<std::int32_t> voiceMask;
  std::optional<std::int32_t> titleVoiceMask;
  std::optional<std::string> fontName;
  std::optional<WordEntry> wordEntry;
};

// Reads every chunk of a verified system.dat body. A chunk whose fields do not fit in it is
// passed over whole; unknown tags are skipped.
SystemDataImage ParseSystemData(const CSaveReader& reader);

// The chunk tags of system.dat.
namespace system_data {
constexpr std::uint32_t kVariables = MakeSaveTag("VAR ");
constexpr std::uint32_t kAlbum = MakeSaveTag("ALBM");
constexpr std::uint32_t kFlashback = MakeSaveTag("FLSH");
constexpr std::uint32_t kMusic = MakeSaveTag("MSIC");
constexpr std::uint32_t kVoice = MakeSaveTag("CHAR");
constexpr std::uint32_t kKeyword = MakeSaveTag("KYWD");
constexpr std::uint32_t kLastSlot = MakeSaveTag("FILE");
constexpr std::uint32_t kReadLines = MakeSaveTag("READ");
constexpr std::uint32_t kVoiceClasses = MakeSaveTag("VCMS");
constexpr std::uint32_t kTitleVoices = MakeSaveTag("TTVC");
constexpr std::uint32_t kFont = MakeSaveTag("FONT");
constexpr std::uint32_t kWordEntry = MakeSaveTag("INPT");
constexpr std::array<std::uint32_t, LIST_COUNT> kListTags = {kAlbum, kFlashback, kMusic, kVoice};
// File names in the save folder.
constexpr const char* kFileName = "system.dat";
constexpr const char* kBackupName = "system.dat.bak";
constexpr const char* kDamagedName = "system.dat.damaged";
}  // namespace system_data
