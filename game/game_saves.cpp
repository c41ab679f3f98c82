/*
 * Keeps the save slots: where each body is stored, how it is opened again, and the table of slot
 * headers and pictures. Numbered slots and the quick slot are files, while the ring and single
 * slots are snapshots in memory; the slot number alone picks the path. Saving a numbered slot runs
 * StoreSlotBody and then ReadSlotHeader. Loading runs OpenSlotBody first and FinishSlotLoad once
 * the staged state has been applied. Headers are read for the whole table at once, pictures one at
 * a time on demand.
 */
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "game/game_save.h"
#include "platform/engine_globals.h"

namespace {

// The slot table never grows past this many entries, whatever the settings say.
constexpr int kMaxSlotTable = 10000;

}  // namespace

// Walks the chunks in body order. The case, title, date and speaker are stored only after their
// reads succeed, so a chunk that breaks off leaves the value 'info' came in with.
void ParseSlotHeader(const CSaveReader& reader, SaveSlotInfo& info) {
  using namespace game_save;
  // Counts text chunks, one per message line. Chunks past the size of info.lines are counted but
  // not read.
  std::size_t line = 0;
  for (const SaveChunk& chunk : reader.Chunks()) {
    CByteReader in = reader.Payload(chunk);
    if (chunk.tag == kText) {
      if (line < info.lines.size()) {
        std::string text;
        // A line is a series of runs. All four parts must be read to reach the next run; a run
        // that breaks off is dropped, while the runs before it stay.
        while (in.Remaining() > 0) {
          std::string run = ReadInvertedString(in);
          ReadInvertedString(in);  // ruby
          ReadInvertedInt(in);     // size
          ReadInvertedInt(in);     // colour
          if (!in.Ok()) break;
          text += run;
        }
        info.lines[line] = std::move(text);
      }
      ++line;
    } else if (chunk.tag == kCase) {
      const int value = ReadInvertedInt(in);
      if (in.Ok()) info.caseNumber = value;
    } else if (chunk.tag == kTitle) {
      std::string title = ReadInvertedString(in);
      if (in.Ok()) info.title = std::move(title);
    } else if (chunk.tag == kDate) {
      int v[5];
      for (int& x : v) x = ReadInvertedInt(in);
      // The five numbers are taken together or not at all, so a short chunk cannot leave a
      // half-filled date.
      if (in.Ok()) std::tie(info.year, info.month, info.day, info.hour, info.minute) = std::tie(v[0], v[1], v[2], v[3], v[4]);
    } else if (chunk.tag == kWindow) {
      const int visible = ReadInvertedInt(in);
      ReadInvertedInt(in);  // style
      std::string speaker = ReadInvertedString(in);
      // A window that was hidden when saving gives the slot no speaker, even if the chunk names
      // one.
      if (in.Ok() && visible != 0) info.speaker = std::move(speaker);
    }
  }
}

// The first thumbnail chunk decides: if it is bad, no later one is tried.
std::optional<SavedThumbnail> ParseSlotThumbnail(const CSaveReader& reader) {
  for (const SaveChunk& chunk : reader.Chunks()) {
    if (chunk.tag != game_save::kThumbnail) continue;
    CByteReader in = reader.Payload(chunk);
    SavedThumbnail t;
    t.width = ReadInvertedInt(in);
    t.height = ReadInvertedInt(in);
    if (!in.Ok() || t.width <= 0 || t.height <= 0 || t.width > game_save::kMaxThumbnailSide ||
        t.height > game_save::kMaxThumbnailSide)
      return std::nullopt;
    // With both sides at most 4096, count is at most 16,777,216 and count * 4 at most 67,108,864,
    // so neither product wraps even where size_t has 32 bits.
    const std::size_t count = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    if (count * 4 > in.Remaining()) return std::nullopt;  // checked before the pixels are allocated
    t.pixels.resize(count);
    for (std::uint32_t& p : t.pixels) p = static_cast<std::uint32_t>(ReadInvertedInt(in));
    return t;
  }
  return std::nullopt;
}

std::unique_ptr<CImage32> MakeThumbnailImage(CDisplay* display, const SavedThumbnail& thumbnail) {
  auto image = std::make_unique<CImage32>(display, thumbnail.width, thumbnail.height);
  image->CopyBlock(0, 0, thumbnail.width, thumbnail.height, thumbnail.pixels.data());
  return image;
}

// Neighbouring boxes share their edge formula, so they cover the screen without gap or overlap.
// For W = 800 and w = 3 the columns are 0-265, 266-532 and 533-799.
std::vector<std::uint32_t> ReduceToThumbnail(const std::uint32_t* screen, int W, int H, int stride, int w, int h) {
  std::vector<std::uint32_t> out;
  // Enlarging is refused: with w <= W and h <= H each box holds at least one pixel, so the
  // division by n below never meets zero.
  if (!screen || W <= 0 || H <= 0 || w <= 0 || h <= 0 || w > W || h > H) return out;
  out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int ty = 0; ty < h; ++ty) {
    const int y0 = static_cast<int>(static_cast<long long>(ty) * H / h);
    const int y1 = static_cast<int>(static_cast<long long>(ty + 1) * H / h);
    for (int tx = 0; tx < w; ++tx) {
      const int x0 = static_cast<int>(static_cast<long long>(tx) * W / w);
      const int x1 = static_cast<int>(static_cast<long long>(tx + 1) * W / w);
      std::uint64_t b = 0, g = 0, r = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const std::uint32_t p = screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)];
          b += p & 0xFF;
          g += (p >> 8) & 0xFF;
          r += (p >> 16) & 0xFF;
        }
      const std::uint64_t n = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
      out[static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx)] =
          0xFF000000u | static_cast<std::uint32_t>(r / n) << 16 | static_cast<std::uint32_t>(g / n) << 8 |
          static_cast<std::uint32_t>(b / n);
    }
  }
  return out;
}

// Only the quick slot and 0 .. SaveSlotCount - 1 have a path, for example save7.dat for slot 7;
// other numbers give none.
std::optional<std::string> CGame::SlotFilePath(int slot, bool create) const {
  if (slot != SLOT_QUICK && (slot < 0 || slot >= SaveSlotCount)) return std::nullopt;
  const auto folder = SaveFolderPath(create);
  if (!folder) return std::nullopt;
  if (slot == SLOT_QUICK) return *folder + "/qsave.dat";
  char name[32];
  std::snprintf(name, sizeof name, "save%d.dat", slot);
  return *folder + "/" + name;
}

bool CGame::StoreSlotBody(int slot, CSaveWriter& writer) {
  if (slot == SLOT_RING) {
    // While a single snapshot is held the ring takes no entry. SaveGame makes the same test before
    // it builds a body.
    if (!saves_.single.Empty()) return false;
    saves_.ring.Push(writer.Detach());
    return true;
  }
  if (slot == SLOT_SINGLE) {
    saves_.single.body = writer.Detach();
    return true;
  }
  const auto path = SlotFilePath(slot, true);
  if (!path) return false;
  writer.SetPath(*path);
  if (!writer.Flush()) return false;
  // Reached only after a successful flush, so a failed write changes neither mark.
  if (slot == SLOT_QUICK) saves_.quickSaveExists = true;
  else saves_.lastSlot = slot;
  return true;
}

std::optional<CSaveReader> CGame::OpenSlotBody(int slot) const {
  if (slot == SLOT_RING) return CSaveReader::FromSnapshot(saves_.ring.Entry(0));
  if (slot == SLOT_SINGLE) return CSaveReader::FromSnapshot(saves_.single);
  const auto path = SlotFilePath(slot, false);
  if (!path) return std::nullopt;
  return CSaveReader::OpenFile(*path);
}

// A load uses up the snapshot it came from, and loading from a file drops the whole ring. LoadGame
// calls this after the tear-down, so a rejected body leaves the snapshots in place.
void CGame::FinishSlotLoad(int slot) {
  if (slot >= 0) saves_.lastSlot = slot;
  if (slot == SLOT_RING) saves_.ring.Pop();
  else if (slot == SLOT_SINGLE) saves_.single = SaveSnapshot();
  else ClearSnapshotRing();
}

void CGame::ReadSlotTable() {
  saves_.slots.clear();
  // Reset before the loop, because ReadSlotHeader compares each file's time with the newest slot
  // found so far.
  saves_.newestSlot = -1;
  const int count = std::clamp(SaveSlotCount, 0, kMaxSlotTable);
  saves_.slots.resize(static_cast<std::size_t>(count));
  for (int slot = 0; slot < count; ++slot) ReadSlotHeader(slot);
}

void CGame::ReadSlotHeader(int slot) {
  if (slot < 0 || slot >= std::min(SaveSlotCount, kMaxSlotTable)) return;
  // A save can come before the table was read: slot 5 with an empty table grows it to 6 entries.
  if (saves_.slots.size() <= static_cast<std::size_t>(slot)) saves_.slots.resize(static_cast<std::size_t>(slot) + 1);
  SaveSlotInfo& info = saves_.slots[static_cast<std::size_t>(slot)];
  // The picture is carried across the reset, since reading a header does not load one; SaveGame
  // replaces it afterwards.
  std::unique_ptr<CImage32> thumbnail = std::move(info.thumbnail);
  info = SaveSlotInfo();
  info.thumbnail = std::move(thumbnail);
  const auto path = SlotFilePath(slot, false);
  std::int64_t time = 0;
  auto reader = path ? CSaveReader::OpenFile(*path, &time) : std::nullopt;
  if (!reader) return;
  info.used = 1;
  info.fileTime = time;
  // A strictly later time is needed to take over, so of two files with equal times the one read
  // first stays newest.
  if (saves_.newestSlot < 0 || static_cast<std::size_t>(saves_.newestSlot) >= saves_.slots.size() ||
      saves_.slots[static_cast<std::size_t>(saves_.newestSlot)].fileTime < time)
    saves_.newestSlot = slot;
  ParseSlotHeader(*reader, info);
}

// Opens the file only while the entry has no picture. A failure is not remembered, so the next
// call tries the file again.
bool CGame::LoadSlotThumbnail(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= saves_.slots.size()) return false;
  SaveSlotInfo& info = saves_.slots[static_cast<std::size_t>(slot)];
  if (info.thumbnail) return true;
  const auto path = SlotFilePath(slot, false);
  auto reader = path ? CSaveReader::OpenFile(*path) : std::nullopt;
  auto saved = reader ? ParseSlotThumbnail(*reader) : std::nullopt;
  if (!saved) return false;
  info.thumbnail = MakeThumbnailImage(this, *saved);
  return true;
}
