// The save chunks of the detective state: MTE2 (the meter), ICSL (the command menu of a running
// command selection), INPT (the typed word), CLOK (the clock and its limits), MPFC (the hero's
// place and the map faces) and ITEM (the item flags).
// A game without the panel of a chunk still writes it once its state is not a new game's, so
// that a running clock, items and places survive a save there too.
#include <algorithm>

#include "game/save_chunks.h"
#include "host/cp932.h"
#include "screens/icon_select_screen.h"

namespace {

constexpr std::size_t kMeterTextBytes = 127;
constexpr std::size_t kFaceRecordBytes = 16;  // place[8], face, state
constexpr std::size_t kFaceBytes = kFaceRecordBytes * (1 + kMapFaceCount);
constexpr std::size_t kItemBytes = 13;        // 104 bits, 100 used
constexpr std::size_t kMenuEntryBytes = 4 + 8 * 16 + 4;  // command, eight areas, mask
constexpr std::size_t kMenuBytes = 8 * kMenuEntryBytes;  // 1088
constexpr std::size_t kKeyboardBytes = 8 * 8;             // 64

const DetectiveState& D(const SaveSource& s) { return s.game.Detective(); }

void PutInt(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int32_t GetInt(const std::uint8_t* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

void PutRecord(std::uint8_t* p, const MapFaceRecord& r) {
  std::fill(p, p + 8, 0);
  std::copy_n(r.place.data(), std::min(r.place.size(), kMapPlaceBytes), p);
  PutInt(p + 8, r.face);
  PutInt(p + 12, r.state);
}
// A place fills its 8 bytes up to a terminator; one without is cut to 7 bytes, whole characters.
MapFaceRecord GetRecord(const std::uint8_t* p) {
  const auto* c = reinterpret_cast<const char*>(p);
  const std::string_view place(c, static_cast<std::size_t>(std::find(c, c + 8, '\0') - c));
  return {std::string(cp932::SafeCut(place, kMapPlaceBytes)), GetInt(p + 8), GetInt(p + 12)};
}

bool ClockIsNew(const GameClockState& c) {
  const GameClockState n;
  return c.seconds == n.seconds && c.speed == n.speed && c.autoAdvanceWait == n.autoAdvanceWait &&
         c.windowStart == 0 && c.windowEnd == 0 && c.deadline == 0 && c.selectButtons == 0 && !c.running;
}

}  // namespace

// -- MTE2: shown, the culprit's face and the meter's text.
bool HasMeterChunk(const SaveSource& s, int) {
  const DetectiveState& d = D(s);
  return s.game.HasMeterLayout() || d.meterVisible || d.culpritFace != -1 || !d.meterText.empty();
}
void WriteMeter(const SaveSource& s, int, CSaveWriter& w) {
  w.Int(D(s).meterVisible ? 1 : 0);
  w.Int(D(s).culpritFace);
  w.String(cp932::SafeCut(D(s).meterText, kMeterTextBytes));
}
bool StageMeter(CByteReader& in, StagedGame& s) {
  StagedMeter m;
  m.visible = ReadInvertedInt(in) != 0;
  m.culpritFace = ReadInvertedInt(in);
  const std::string text = ReadInvertedString(in);
  if (!in.Ok()) return false;
  m.text = cp932::SafeCut(text, kMeterTextBytes);
  s.detective.meter = std::move(m);
  return true;
}

// -- ICSL: the command menu and the keyboard positions while the command selection runs.
bool InCommandSelect(const SaveSource& s, int) {
  CScreenTask* task = s.game.Task();
  return task && std::string_view(task->GetName()) == "IconSelect";
}
void WriteCommandSelect(const SaveSource& s, int, CSaveWriter& w) {
  std::array<std::uint8_t, kMenuBytes + kKeyboardBytes> bytes{};
  std::uint8_t* p = bytes.data();
  for (const CommandMenuEntry& e : D(s).select.menu) {
    PutInt(p, e.command);
    for (std::size_t k = 0; k < e.rect.size(); ++k)
      for (int i = 0; i < 4; ++i) {
        const Rect& r = e.rect[k];
        PutInt(p + 4 + 16 * k + 4 * static_cast<std::size_t>(i), i == 0 ? r.left : i == 1 ? r.top : i == 2 ? r.right : r.bottom);
      }
    PutInt(p + kMenuEntryBytes - 4, static_cast<std::int32_t>(e.mask));
    p += kMenuEntryBytes;
  }
  for (const KeyboardPosition& k : D(s).select.keyboard) {
    PutInt(p, k.x);
    PutInt(p + 4, k.y);
    p += 8;
  }
  w.Bytes(bytes.data(), bytes.size());
}
bool StageCommandSelect(CByteReader& in, StagedGame& s) {
  std::array<std::uint8_t, kMenuBytes + kKeyboardBytes> bytes{};
  if (!ReadInverted(in, bytes.data(), bytes.size())) return false;
  StagedCommandSelect c;
  const std::uint8_t* p = bytes.data();
  for (CommandMenuEntry& e : c.menu) {
    e.command = GetInt(p);
    for (std::size_t k = 0; k < e.rect.size(); ++k) {
      const std::uint8_t* r = p + 4 + 16 * k;
      e.rect[k] = {GetInt(r), GetInt(r + 4), GetInt(r + 8), GetInt(r + 12)};
    }
    e.mask = static_cast<std::uint32_t>(GetInt(p + kMenuEntryBytes - 4));
    p += kMenuEntryBytes;
  }
  for (KeyboardPosition& k : c.keyboard) {
    k = {GetInt(p), GetInt(p + 4)};
    p += 8;
  }
  s.detective.commandSelect = c;
  return true;
}

// -- INPT: the keyword typed last.
bool HasInputWord(const SaveSource& s, int) { return !D(s).select.inputWord.empty(); }
void WriteInputWord(const SaveSource& s, int, CSaveWriter& w) { w.String(cp932::SafeCut(D(s).select.inputWord, 255)); }
bool StageInputWord(CByteReader& in, StagedGame& s) {
  std::string word = ReadInvertedString(in);
  if (!in.Ok()) return false;
  s.detective.inputWord = std::move(word);
  return true;
}

// -- CLOK: the clock, its speed and auto advance, the limits, the buttons, running, the layout.
bool HasClockChunk(const SaveSource& s, int) {
  return s.game.ClockLayout() || !ClockIsNew(D(s).clock) || s.game.ClockWindowLayout() != 0;
}
void WriteClock(const SaveSource& s, int, CSaveWriter& w) {
  const GameClockState& c = D(s).clock;
  for (std::int32_t v : {c.seconds, c.speed, c.autoAdvanceWait, c.windowStart, c.windowEnd, c.deadline, c.selectButtons})
    w.Int(v);
  w.Int(c.running ? 1 : 0);
  w.Int(s.game.ClockWindowLayout() == 1 ? 1 : 0);
}
bool StageClock(CByteReader& in, StagedGame& s) {
  std::array<std::int32_t, 9> v{};
  for (std::int32_t& x : v) x = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  StagedClock c;
  c.clock.seconds = v[0];
  c.clock.speed = v[1];
  c.clock.autoAdvanceWait = v[2];
  c.clock.windowStart = v[3];
  c.clock.windowEnd = v[4];
  c.clock.deadline = v[5];
  c.clock.selectButtons = v[6];
  c.clock.running = v[7] != 0;
  c.layout = v[8] == 1 ? 1 : 0;
  s.detective.clock = c;
  return true;
}

// -- MPFC: the hero's record and the 15 map faces as 16-byte records, then the map strip flag.
bool HasMapFacesChunk(const SaveSource& s, int) {
  const DetectiveState& d = D(s);
  const DetectiveState fresh;
  return s.game.HasMapFrameLayout() || d.currentPlace != fresh.currentPlace || d.mapFaces != fresh.mapFaces ||
         d.clock.mapDisplay;
}
void WriteMapFaces(const SaveSource& s, int, CSaveWriter& w) {
  std::array<std::uint8_t, kFaceBytes> bytes{};
  PutRecord(bytes.data(), D(s).currentPlace);
  for (std::size_t i = 0; i < D(s).mapFaces.size(); ++i)
    PutRecord(bytes.data() + kFaceRecordBytes * (i + 1), D(s).mapFaces[i]);
  w.Bytes(bytes.data(), bytes.size());
  w.Int(D(s).clock.mapDisplay ? 1 : 0);
}
bool StageMapFaces(CByteReader& in, StagedGame& s) {
  std::array<std::uint8_t, kFaceBytes> bytes{};
  ReadInverted(in, bytes.data(), bytes.size());
  const int mapDisplay = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  StagedMapFaces m;
  m.currentPlace = GetRecord(bytes.data());
  for (std::size_t i = 0; i < m.faces.size(); ++i) m.faces[i] = GetRecord(bytes.data() + kFaceRecordBytes * (i + 1));
  m.mapDisplay = mapDisplay != 0;
  s.detective.map = std::move(m);
  return true;
}

// -- ITEM: one bit per item, least significant first; the four bits past the hundredth are 0.
bool HasItemsChunk(const SaveSource& s, int) {
  const auto& f = D(s).itemFlags;
  return s.game.HasItemLayout() || std::any_of(f.begin(), f.end(), [](std::uint8_t v) { return v != 0; });
}
void WriteItems(const SaveSource& s, int, CSaveWriter& w) {
  std::array<std::uint8_t, kItemBytes> bits{};
  for (std::size_t k = 0; k < D(s).itemFlags.size(); ++k)
    if (D(s).itemFlags[k]) bits[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
  w.Bytes(bits.data(), bits.size());
}
bool StageItems(CByteReader& in, StagedGame& s) {
  std::array<std::uint8_t, kItemBytes> bits{};
  if (!ReadInverted(in, bits.data(), bits.size())) return false;
  std::array<std::uint8_t, kItemCount> flags{};
  for (std::size_t k = 0; k < flags.size(); ++k) flags[k] = (bits[k / 8] >> (k % 8)) & 1u;
  s.detective.items = flags;
  return true;
}

void CGame::ApplyStagedDetective(const StagedGame& s) {
  const StagedDetective& d = s.detective;
  if (d.meter) {
    detective_.meterVisible = d.meter->visible;
    detective_.culpritFace = d.meter->culpritFace;
    detective_.meterText = d.meter->text;
  }
  if (d.inputWord) detective_.select.inputWord = *d.inputWord;
  if (d.clock) {
    const bool mapDisplay = detective_.clock.mapDisplay;  // the map chunk's
    detective_.clock = d.clock->clock;
    detective_.clock.mapDisplay = mapDisplay;
    SetClockWindowLayout(d.clock->layout);
  }
  if (d.map) {
    detective_.currentPlace = d.map->currentPlace;
    detective_.mapFaces = d.map->faces;
    detective_.clock.mapDisplay = d.map->mapDisplay;
  }
  if (d.items) detective_.itemFlags = *d.items;
  if (d.commandSelect) {
    // The command selection that was running opens again over its menu, the script parked.
    detective_.select.menu = d.commandSelect->menu;
    detective_.select.keyboard = d.commandSelect->keyboard;
    WaitFrames(0, true);
    SetTask(CreateIconSelectScreen(*this, 0));
  }
}
