/*
 * Stores the settings and progress that are not tied to one save slot in a single file of tagged
 * chunks, and brings them back. SaveSystemData builds the chunks from variables_, settings_ and
 * saves_, deals with the old file and then writes the new one. LoadSystemData opens that file or
 * else its backup, lets ParseSystemData turn it into an image, and copies the image into the same
 * three members. Shared variables must exist and the seen lists must have their size before
 * loading, because stored entries without a place there are dropped.
 */
#include <algorithm>

#include "game/game.h"
#include "game/system_data.h"
#include "host/cp932_literal.h"
#include "host/safe_file.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/kana_entry.h"

namespace {

using namespace system_data;

// Bit counts of read-line and seen sets stay far below this; a larger count is damage.
constexpr std::int32_t kMaxBits = 1 << 28;

// Chooses the layout of the album chunk for both saving and loading: a 32-bit word per entry with
// variants, one bit per entry without. The chunk does not record which was used, so the setting
// has to be the same both times.
bool AlbumHasVariants(const CGame& game) { return game.GetSetting("アルバム差分判定"_sj, "") == "あり"_sj; }

// Items with a null tag are not stored and are passed over here. The -1 makes the parser ignore a
// chunk that matches no item.
int ConfigItemOfTag(std::uint32_t tag) {
  for (int item = 0; item < CFG_ITEM_COUNT; ++item) {
    const char* t = ConfigItems()[static_cast<std::size_t>(item)].tag;
    if (t && SaveTagFromString(t) == tag) return item;
  }
  return -1;
}

// Strings of a counted list; the count is bounded by the bytes left (each string takes one).
std::optional<std::vector<std::string>> ReadStringList(CByteReader& in) {
  const std::int32_t count = ReadInvertedInt(in);
  if (!in.Ok() || count < 0 || static_cast<std::size_t>(count) > in.Remaining()) return std::nullopt;
  std::vector<std::string> list;
  for (std::int32_t i = 0; i < count && in.Ok(); ++i) list.push_back(ReadInvertedString(in));
  if (!in.Ok()) return std::nullopt;
  return list;
}

// Moves a damaged file out of the way under a name that is not taken, so that it is never
// overwritten by the next write.
void KeepAside(const std::string& folder, const std::string& path) {
  std::string target = folder + "/" + kDamagedName;
  for (int n = 1; host::FileExists(target) && n < 1000; ++n) target = folder + "/" + kDamagedName + std::to_string(n);
  // When the bare name and the suffixes 1 to 999 are all taken, the file stays where it is.
  if (!host::FileExists(target)) host::RenameFile(path, target);
}

}  // namespace

// Changes no game state. A field whose chunk is absent or fails to read stays unset in the image,
// which the loader takes as "keep the present value", and a broken chunk does not stop the ones
// after it.
SystemDataImage ParseSystemData(const CSaveReader& reader) {
  SystemDataImage image;
  for (const SaveChunk& chunk : reader.Chunks()) {
    CByteReader in = reader.Payload(chunk);
    const std::uint32_t tag = chunk.tag;
    if (tag == kVariables) {
      // Pairs are gathered here first, so that a chunk breaking off in the middle adds none of its
      // variables to the image.
      std::vector<std::pair<std::string, std::int32_t>> pairs;
      while (in.Remaining() > 0 && in.Ok()) {
        std::string name = ReadInvertedString(in);
        const std::int32_t value = ReadInvertedInt(in);
        if (in.Ok()) pairs.emplace_back(std::move(name), value);
      }
      if (in.Ok()) image.shared.insert(image.shared.end(), pairs.begin(), pairs.end());
    } else if (auto list = std::find(kListTags.begin(), kListTags.end(), tag); list != kListTags.end()) {
      if (auto bits = ReadSavedBits(in, BitBytes::kRoundUp, kMaxBits))
        image.lists[static_cast<std::size_t>(list - kListTags.begin())] = std::move(*bits);
    } else if (tag == kKeyword) {
      std::string name = ReadInvertedString(in);
      std::string text = ReadInvertedString(in);
      if (in.Ok()) image.keywords.emplace_back(std::move(name), std::move(text));
    } else if (tag == kLastSlot || tag == kVoiceClasses || tag == kTitleVoices) {
      const std::int32_t value = ReadInvertedInt(in);
      if (!in.Ok()) continue;
      if (tag == kLastSlot) image.lastSlot = value;
      else if (tag == kVoiceClasses) image.voiceMask = value;
      else image.titleVoiceMask = value;
    } else if (tag == kReadLines) {
      std::string script = ReadInvertedString(in);
      auto bits = in.Ok() ? ReadSavedBits(in, BitBytes::kRoundDown, kMaxBits) : std::nullopt;
      if (bits) image.readLines.push_back({std::move(script), std::move(*bits)});
    } else if (tag == kFont) {
      std::string name = ReadInvertedString(in);
      if (in.Ok()) image.fontName = std::move(name);
    } else if (tag == kWordEntry) {
      SystemDataImage::WordEntry entry;
      entry.panels = ReadInvertedInt(in);
      auto history = in.Ok() ? ReadStringList(in) : std::nullopt;
      auto registered = history ? ReadStringList(in) : std::nullopt;
      // Reached with no value when either list failed; the whole chunk is then dropped, panels
      // included, so the three parts change together or not at all.
      if (!registered) continue;
      entry.history = std::move(*history);
      entry.registered = std::move(*registered);
      image.wordEntry = std::move(entry);
    } else if (const int item = ConfigItemOfTag(tag); item >= 0) {
      const std::int32_t value = ReadInvertedInt(in);
      if (in.Ok()) image.config.emplace_back(item, value);
    }
  }
  return image;
}

std::optional<std::string> CGame::SaveFolderPath(bool create) const {
  const SaveFolder& folder = settings_.saveFolder;
  if (!folder.inUserData) {
    // A folder of the game, unless the game folder cannot be written: then the same folder
    // below the user's data folder.
    auto inGame = host::FolderBelow("", folder.path, false);
    // A folder that exists is tested itself; one that does not is judged by the current folder. In
    // that second case a caller that does not want it created gets an empty result, which the
    // loader treats as nothing to load.
    if (inGame ? host::IsWritableFolder(*inGame) : host::IsWritableFolder(".")) {
      if (inGame || !create) return inGame;
      return host::FolderBelow("", folder.path, true);
    }
  }
  return host::FolderBelow(host::UserDataFolder(), folder.path, create);
}

int CGame::SaveSystemData() {
  SetBaseFolder(GetRootFolder());
  CSaveWriter w;

  w.BeginChunk(kVariables);
  for (const auto& [name, record] : variables_.ints) {
    if (!record.shared || record.noSave) continue;
    w.String(name);
    w.Int(record.value);
  }
  w.EndChunk();

  for (int item = 0; item < CFG_ITEM_COUNT; ++item) {
    const char* tag = ConfigItems()[static_cast<std::size_t>(item)].tag;
    if (!tag) continue;
    w.BeginChunk(SaveTagFromString(tag));
    w.Int(settings_.config[static_cast<std::size_t>(item)]);
    w.EndChunk();
  }

  for (int t = 0; t < LIST_COUNT; ++t) {
    const auto& flags = variables_.listSeen[static_cast<std::size_t>(t)];
    std::vector<std::uint8_t> bytes;
    std::int32_t bits;
    if (t == LIST_ALBUM && AlbumHasVariants(*this)) {
      // Each word goes out lowest byte first, so 0x01020304 becomes 04 03 02 01, and the bit count
      // is 32 per entry.
      bits = static_cast<std::int32_t>(flags.size() * 32);
      for (std::int32_t word : flags)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * b)));
    } else {
      bits = static_cast<std::int32_t>(flags.size());
      bytes.assign((flags.size() + 7) / 8, 0);
      // One bit per entry, lowest bit first: entry 10 is bit 2 of byte 1. Only zero or nonzero
      // survives, as the loader sets -1 for a stored 1.
      for (std::size_t k = 0; k < flags.size(); ++k)
        if (flags[k]) bytes[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    }
    w.BeginChunk(kListTags[static_cast<std::size_t>(t)]);
    w.Bits(bits, bytes, bytes.size());
    w.EndChunk();
  }

  for (const Keyword& k : settings_.keywords) {
    // A keyword at its default gets no chunk, and the loader leaves such a keyword as it is.
    if (k.text == k.defaultText) continue;
    w.BeginChunk(kKeyword);
    w.String(k.name);
    w.String(k.text);
    w.EndChunk();
  }

  w.BeginChunk(kLastSlot);
  w.Int(saves_.lastSlot);
  w.EndChunk();

  for (const auto& [script, set] : variables_.readLines) {
    w.BeginChunk(kReadLines);
    w.String(MakeRelativePath(script));
    // The byte count is rounded down here, unlike in the seen lists: 20 bits go with 2 bytes,
    // where a list would have 3. The parser's kRoundDown for this tag has to match.
    w.Bits(set.Size(), set.Bytes(), static_cast<std::size_t>(set.Size()) / 8);
    w.EndChunk();
  }

  w.BeginChunk(kVoiceClasses);
  w.Int(settings_.voiceSwitchMask);
  w.EndChunk();

  if (saves_.titleVoiceMask != 0) {
    w.BeginChunk(kTitleVoices);
    w.Int(saves_.titleVoiceMask);
    w.EndChunk();
  }

  if (settings_.fontName != settings_.settingsFontName) {
    w.BeginChunk(kFont);
    w.String(settings_.fontName);
    w.EndChunk();
  }

  if (saves_.keyboardPanels != 0 || !saves_.wordHistory.empty() || !saves_.registeredWords.empty()) {
    w.BeginChunk(kWordEntry);
    w.Int(saves_.keyboardPanels);
    for (const auto* list : {&saves_.wordHistory, &saves_.registeredWords}) {
      w.Int(static_cast<std::int32_t>(list->size()));
      for (const std::string& word : *list) w.String(word);
    }
    w.EndChunk();
  }

  w.EmptyChunk(kEndTag);

  const auto folder = SaveFolderPath(true);
  if (!folder) return 0;
  const std::string path = *folder + "/" + kFileName;
  // The file being replaced becomes the backup when it is good; a damaged one is kept aside.
  if (auto old = host::ReadWholeFile(path, kMaxSaveFileSize)) {
    // Only a file that passes the reader's check may replace the backup, so a damaged one cannot
    // push out the last good copy. This has to happen before Flush writes to the same path.
    if (CSaveReader::FromFileBytes(*old)) host::WriteFileSafely(*folder + "/" + kBackupName, old->data(), old->size());
    else KeepAside(*folder, path);
  }
  w.SetPath(path);
  return w.Flush() ? 1 : 0;
}

// Returns false when there is no folder or neither the file nor its backup opens; variables and
// settings are then untouched, and only quickSaveExists has been set.
bool CGame::LoadSystemData() {
  SetBaseFolder(GetRootFolder());
  const auto folder = SaveFolderPath(false);
  saves_.quickSaveExists = false;
  if (!folder) return false;
  host::RemoveStaleTemporaryFiles(*folder);
  if (auto quick = host::ReadWholeFile(*folder + "/qsave.dat", kMaxSaveFileSize))
    saves_.quickSaveExists = CSaveReader::CheckFile(*quick);

  const std::string path = *folder + "/" + kFileName;
  auto reader = CSaveReader::OpenFile(path);
  // With the damaged file moved away, the next save finds nothing at this path to back up and
  // leaves the existing backup alone.
  if (!reader && host::FileExists(path)) KeepAside(*folder, path);
  if (!reader) reader = CSaveReader::OpenFile(*folder + "/" + kBackupName);
  if (!reader) return false;

  // The whole body is read and checked before anything changes.
  const SystemDataImage image = ParseSystemData(*reader);

  for (const auto& [name, value] : image.shared) {
    auto it = variables_.ints.find(name);
    // The same two conditions as in saving, so a stored value cannot reach a variable that is no
    // longer shared or is now marked noSave.
    if (it != variables_.ints.end() && it->second.shared && !it->second.noSave) it->second.value = value;
  }
  for (const auto& [item, value] : image.config) settings_.config[static_cast<std::size_t>(item)] = ClampConfig(item, value);
  for (int t = 0; t < LIST_COUNT; ++t) {
    const auto& stored = image.lists[static_cast<std::size_t>(t)];
    if (!stored) continue;
    auto& flags = variables_.listSeen[static_cast<std::size_t>(t)];
    const std::size_t n = static_cast<std::size_t>(stored->bitCount);
    const auto& b = stored->bytes;
    if (t == LIST_ALBUM && AlbumHasVariants(*this)) {
      // A word is taken only when all its 32 bits are counted and its four bytes are present. With
      // n = 70, entries 0 and 1 are read; entry 2 would need bit 95.
      for (std::size_t k = 0; 32 * k + 31 < n && k < flags.size() && 4 * k + 3 < b.size(); ++k)
        flags[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[4 * k]) | static_cast<std::uint32_t>(b[4 * k + 1]) << 8 |
                                             static_cast<std::uint32_t>(b[4 * k + 2]) << 16 |
                                             static_cast<std::uint32_t>(b[4 * k + 3]) << 24);
    } else {
      // Stops at the shortest of the stored count, the present list and the bytes, so entries
      // added to the list since the save keep their flags.
      for (std::size_t k = 0; k < n && k < flags.size() && k / 8 < b.size(); ++k)
        flags[k] = (b[k / 8] >> (k % 8)) & 1 ? -1 : 0;
    }
  }
  for (const auto& keyword : image.keywords) {
    auto it = std::find_if(settings_.keywords.begin(), settings_.keywords.end(),
                           [&](const Keyword& k) { return k.name == keyword.first; });
    // A keyword unknown to the settings is added with an empty default, so later saves write it
    // again as long as its text is not empty.
    if (it != settings_.keywords.end()) it->text = keyword.second;
    else settings_.keywords.push_back({keyword.first, keyword.second, std::string()});
  }
  // With 20 slots a stored 35 becomes 19 and -1 becomes 0. The test for zero slots is needed
  // because std::clamp requires its lower bound not to exceed the upper.
  if (image.lastSlot) saves_.lastSlot = SaveSlotCount > 0 ? std::clamp(*image.lastSlot, 0, SaveSlotCount - 1) : 0;
  // Stored script names are relative and are resolved again to form the map key. The stored set
  // replaces the one held for that script, while scripts without a chunk keep theirs.
  for (const auto& lines : image.readLines)
    variables_.readLines[ResolvePath(lines.script)] = CBitSet::FromBytes(lines.bits.bitCount, lines.bits.bytes);
  if (image.voiceMask) settings_.voiceSwitchMask = *image.voiceMask;
  if (image.titleVoiceMask) saves_.titleVoiceMask = *image.titleVoiceMask;
  if (image.fontName) settings_.fontName = *image.fontName;
  if (image.wordEntry) {
    saves_.keyboardPanels = image.wordEntry->panels;
    saves_.wordHistory = image.wordEntry->history;
    saves_.registeredWords = image.wordEntry->registered;
    // A damaged or foreign file may hold longer lists than the entry screen keeps.
    kana::HoldTo(saves_.wordHistory, kana::kHistoryLimit);
    kana::HoldTo(saves_.registeredWords, kana::kRegisteredLimit);
  }
  return true;
}
