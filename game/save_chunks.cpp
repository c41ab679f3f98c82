// The chunks of a game save: for each kind, the writer that puts the running game into its
// payload and, beside it, the stager that reads the payload back into a StagedGame, checked.
// Paths are stored relative to the game's root with backslashes and resolved again on load;
// strings longer than a field holds are cut on a character boundary.
#include "game/save_chunks.h"

#include <algorithm>
#include <mutex>

#include "host/cp932.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "script/script_reader.h"

namespace {

using namespace game_save;

constexpr std::int32_t kMaxEventBits = 1 << 28;
constexpr std::size_t kMaxFrames = 4096;  // call-stack frames a body may hold

// Strings are stored with a one-byte length: longer ones are cut on a character boundary.
std::string Cut255(const std::string& s) { return s.size() <= 255 ? s : std::string(cp932::SafeCut(s, 255)); }

std::string Relative(const std::string& path) { return path.empty() ? std::string() : MakeRelativePath(path); }
std::string Resolved(const std::string& path) { return path.empty() ? path : ResolvePath(path); }

const CGame& G(const SaveSource& s) { return s.game; }

// -- VAR: the integer variables without the shared mark (system.dat keeps the shared ones).
void WriteVariables(const SaveSource& s, int, CSaveWriter& w) {
  for (const auto& [name, record] : G(s).Variables()) {
    if (record.shared) continue;
    w.String(Cut255(name));
    w.Int(record.value);
  }
}
bool StageVariables(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    std::string name = ReadInvertedString(in);
    const int value = ReadInvertedInt(in);
    if (!in.Ok()) return false;
    s.variables.emplace_back(std::move(name), value);
  }
  return true;
}

// -- EVNT: the event-seen sets, each with bit count / 8 bytes.
void WriteEventSeen(const SaveSource& s, int, CSaveWriter& w) {
  for (const auto& [name, set] : G(s).EventSeenSets()) {
    w.String(Cut255(Relative(name)));
    w.Bits(set.Size(), set.Bytes(), static_cast<std::size_t>(set.Size()) / 8);
  }
}
bool StageEventSeen(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    std::string name = ReadInvertedString(in);
    auto bits = ReadSavedBits(in, BitBytes::kRoundDown, kMaxEventBits);
    if (!in.Ok() || !bits) return false;
    s.eventSeen.emplace_back(ResolvePath(name), CBitSet::FromBytes(bits->bitCount, std::move(bits->bytes)));
  }
  return true;
}

// -- STAC: the block stack from the bottom.
void WriteBlockStack(const SaveSource& s, int, CSaveWriter& w) {
  for (const BlockEntry& e : G(s).BlockStack()) {
    w.Int(e.line);
    w.Int(e.loop);
  }
}
bool StageBlockStack(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    BlockEntry e;
    e.line = ReadInvertedInt(in);
    e.loop = ReadInvertedInt(in);
    if (!in.Ok() || e.line < 0) return false;
    s.blocks.push_back(e);
  }
  return true;
}

// -- PRGR: the line the message page began at; set after the resume.
void WritePageStart(const SaveSource& s, int, CSaveWriter& w) { w.Int(G(s).PageStartLine()); }
bool StagePageStart(CByteReader& in, StagedGame& s) {
  s.pageStart = ReadInvertedInt(in);
  return in.Ok();
}

// -- SCRP: the call stack, the frame of the current position last.
void WriteCallStack(const SaveSource& s, int, CSaveWriter& w) {
  for (const ScriptFrame& f : G(s).CallStack()) {
    w.Int(f.IsMap() ? (f.jump ? 2 : 1) : 0);
    w.String(Cut255(f.IsMap() ? f.name : Relative(f.name)));
    w.Int(f.elementPosition);
    w.Int(f.line);
  }
}
// A script frame's script is opened here, from its own folder, so that a load that cannot
// resume fails before the game is touched.
void OpenFrameScript(StagedFrame& f) {
  f.name = ResolvePath(f.name);
  BaseFolderScope folder(f.name);
  if (std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(f.name)) f.document = ParseScript(*file);
}
bool StageCallStack(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    StagedFrame f;
    f.kind = ReadInvertedInt(in);
    f.name = ReadInvertedString(in);
    f.elementPosition = std::max(ReadInvertedInt(in), 0);
    f.line = std::max(ReadInvertedInt(in), 0);
    if (!in.Ok() || f.kind < 0 || f.kind > 2 || s.frames.size() >= kMaxFrames) return false;
    if (f.kind == 0) OpenFrameScript(f);
    SetBaseFolder(GetRootFolder());
    s.frames.push_back(std::move(f));
  }
  return true;
}

// -- MBGM: each frame's music, in the order of the frames; extra entries are ignored.
void WriteFrameMusic(const SaveSource& s, int, CSaveWriter& w) {
  for (const ScriptFrame& f : G(s).CallStack()) w.String(Cut255(Relative(f.bgm)));
}
bool StageFrameMusic(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    std::string bgm = ReadInvertedString(in);
    if (!in.Ok()) return false;
    if (s.framesWithMusic < s.frames.size()) s.frames[s.framesWithMusic].bgm = Resolved(bgm);
    ++s.framesWithMusic;
  }
  return true;
}

// -- CLIC: the click regions of MODE_CLICK_REGION.
bool InClickRegion(const SaveSource& s, int) { return G(s).Mode() == MODE_CLICK_REGION; }
void WriteClickRegions(const SaveSource& s, int, CSaveWriter& w) {
  for (const ClickRegion& r : G(s).ClickRegions()) {
    w.Int(r.command);
    w.Int(static_cast<std::int32_t>(r.colour));
    w.Int(r.place);
    w.Int(r.line);
  }
}
bool StageClickRegions(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    ClickRegion r;
    r.command = ReadInvertedInt(in);
    r.colour = static_cast<std::uint32_t>(ReadInvertedInt(in));
    r.place = ReadInvertedInt(in);
    r.line = ReadInvertedInt(in);
    if (!in.Ok()) return false;
    if (r.line >= 0 && r.place >= 0 && r.place < LayerCount) s.regions.push_back(r);
  }
  s.hasRegions = true;
  return true;
}

// -- SLSC: the SELECT_SCREEN choice layout and its flags.
bool HasChoiceLayout(const SaveSource& s, int) { return G(s).CustomChoiceLayout() != nullptr; }
void WriteChoiceLayout(const SaveSource& s, int, CSaveWriter& w) {
  w.String(Cut255(Relative(G(s).CustomChoiceLayout()->GetFileName())));
  w.Int(static_cast<std::int32_t>(G(s).ChoiceFlags()));
}
bool StageChoiceLayout(CByteReader& in, StagedGame& s) {
  std::string path = ReadInvertedString(in);
  const int flags = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  if (!path.empty()) s.choiceLayout = std::make_pair(ResolvePath(path), flags);
  return true;
}

// -- SLCT: the options of MODE_CHOICE; each carries a placeholder -1 before its target.
bool InChoice(const SaveSource& s, int) { return G(s).Mode() == MODE_CHOICE; }
void WriteChoices(const SaveSource& s, int, CSaveWriter& w) {
  for (const ChoiceItem& c : G(s).Choices()) {
    w.String(Cut255(c.text));
    w.Int(-1);
    w.Int(c.line);
  }
}
bool StageChoices(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    ChoiceItem c;
    c.text = ReadInvertedString(in);
    ReadInvertedInt(in);  // placeholder
    c.line = ReadInvertedInt(in);
    if (!in.Ok()) return false;
    if (c.line >= 0) s.choices.push_back(std::move(c));
  }
  s.hasChoices = true;
  return true;
}

// -- KEYW: the line text goes on and the cursor flag of MODE_CLICK_WAIT.
bool InClickWait(const SaveSource& s, int) { return G(s).Mode() == MODE_CLICK_WAIT; }
void WriteClickWait(const SaveSource& s, int, CSaveWriter& w) {
  // A full page (index 32) is stored as its last line: the format holds 0 to 31.
  w.Int(std::min(G(s).Message().lineIndex, kMessageLines - 1));
  w.Int(G(s).ClickWaitCursor() ? 1 : 0);
}
bool StageClickWait(CByteReader& in, StagedGame& s) {
  const int line = ReadInvertedInt(in);
  const int cursor = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  s.hasClickWait = true;
  s.clickWaitLine = std::clamp(line, 0, kMessageLines - 1);
  s.clickWaitCursor = cursor != 0;
  return true;
}

// -- TEXT: one chunk per line of the page, empty ones too; chunks past the last line are ignored.
int MessageLineCount(const SaveSource& s) { return static_cast<int>(G(s).Message().lines.size()); }
void WriteText(const SaveSource& s, int index, CSaveWriter& w) {
  for (const TextRun& run : G(s).Message().lines[static_cast<std::size_t>(index)]) {
    w.String(Cut255(run.text));
    w.String(Cut255(run.ruby));
    w.Int(run.size);
    w.Int(static_cast<std::int32_t>(run.colour));
  }
}
bool StageText(CByteReader& in, StagedGame& s) {
  MessageLine line;
  while (in.Remaining() > 0) {
    TextRun run;
    run.text = ReadInvertedString(in);
    run.ruby = ReadInvertedString(in);
    run.size = ReadInvertedInt(in);
    run.colour = static_cast<std::uint32_t>(ReadInvertedInt(in));
    if (!in.Ok()) return false;
    line.push_back(std::move(run));  // any size draws with the nearest cache and keeps its height
  }
  if (s.textChunks < s.lines.size()) s.lines[s.textChunks] = std::move(line);
  ++s.textChunks;
  return true;
}

// -- LAY2: a layer's picture with its animation state; a later chunk for a layer wins.
int LayerSlots(const SaveSource& s) { return G(s).LayerSlotCount(); }
bool HasLayerImage(const SaveSource& s, int layer) { return G(s).LayerImage(layer) != nullptr; }
void WriteLayer(const SaveSource& s, int layer, CSaveWriter& w) {
  w.Int(layer);
  std::vector<std::uint8_t> state;
  G(s).LayerImage(layer)->SaveState(state);
  // SaveState writes inverted fields already; Bytes inverts, so it is given the plain bytes.
  for (std::uint8_t& b : state) b = static_cast<std::uint8_t>(~b);
  w.Bytes(state.data(), state.size());
}
bool StageLayer(CByteReader& in, StagedGame& s) {
  const int layer = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  if (layer < 0 || layer >= LayerCount) return true;
  auto image = std::make_unique<CAnimation>(&s.game, layer, "", "", 0);
  if (!image->LoadState(in)) return false;
  std::erase_if(s.layers, [&](const StagedLayer& l) { return l.layer == layer; });
  s.layers.push_back({layer, std::move(image)});
  return true;
}

// -- CLMP: the colour map of the images loaded from now on, when one is set.
bool HasColorMap(const SaveSource& s, int) { return G(s).ColorMap() != FILTER_NONE; }
void WriteColorMap(const SaveSource& s, int, CSaveWriter& w) { w.Int(G(s).ColorMap()); }
bool StageColorMap(CByteReader& in, StagedGame& s) {
  const int mode = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  if (mode >= FILTER_NONE && mode <= FILTER_NEGATIVE) s.colorMap = mode;
  return true;
}

// -- LYAL: one chunk per layer that is not opaque.
bool HasLayerAlpha(const SaveSource& s, int layer) { return G(s).LayerAlpha(layer) != 255; }
void WriteLayerAlpha(const SaveSource& s, int layer, CSaveWriter& w) {
  w.Int(layer);
  w.Int(G(s).LayerAlpha(layer));
}
bool StageLayerAlpha(CByteReader& in, StagedGame& s) {
  const int layer = ReadInvertedInt(in);
  const int alpha = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  if (layer >= 0 && layer < LayerCount) s.alphas.emplace_back(layer, std::clamp(alpha, 0, 255));
  return true;
}

// -- EFC2: the lasting screen effect, set again at full strength on load.
bool HasEffect(const SaveSource& s, int) { return G(s).ScreenEffect().effect != 0; }
void WriteEffect(const SaveSource& s, int, CSaveWriter& w) {
  const ScreenEffectState& e = G(s).ScreenEffect();
  w.Int(e.effect);
  w.Int(static_cast<std::int32_t>(e.colour));
  w.Int(e.place);
  w.Int(e.level);
}
bool StageEffect(CByteReader& in, StagedGame& s) {
  std::array<int, 4> e{};
  for (int& v : e) v = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  if (e[0] > 0) s.effect = e;
  return true;
}

// -- WIND: the message window: shown, its style and the speaker.
void WriteWindow(const SaveSource& s, int, CSaveWriter& w) {
  w.Int(G(s).IsWindowVisible() ? 1 : 0);
  w.Int(G(s).Message().style);
  w.String(Cut255(G(s).Message().speaker));
}
bool StageWindow(CByteReader& in, StagedGame& s) {
  const int visible = ReadInvertedInt(in);
  const int style = ReadInvertedInt(in);
  std::string speaker = ReadInvertedString(in);
  if (!in.Ok()) return false;
  s.windowVisible = visible != 0;
  s.windowStyle = style != 0 ? 1 : 0;
  s.speaker = std::move(speaker);
  return true;
}

// -- FAC2: one chunk per face slot that shows a picture.
int FaceSlots(const SaveSource&) { return 2; }
bool HasFace(const SaveSource& s, int slot) { return !G(s).Message().facePaths[static_cast<std::size_t>(slot)].empty(); }
void WriteFace(const SaveSource& s, int slot, CSaveWriter& w) {
  w.Int(slot);
  w.String(Cut255(Relative(G(s).Message().facePaths[static_cast<std::size_t>(slot)])));
}
bool StageFace(CByteReader& in, StagedGame& s) {
  const int face = ReadInvertedInt(in);
  std::string path = ReadInvertedString(in);
  if (!in.Ok()) return false;
  if (face == 0 || face == 1) s.faces[static_cast<std::size_t>(face)] = Resolved(path);
  return true;
}

// -- DWIN, DATE, TITL: the date window, the in-game date and the save title.
void WriteDateWindow(const SaveSource& s, int, CSaveWriter& w) { w.Int(G(s).IsDateWindowVisible() ? 1 : 0); }
bool StageDateWindow(CByteReader& in, StagedGame& s) {
  s.dateWindow = ReadInvertedInt(in) != 0;
  return in.Ok();
}
void WriteDate(const SaveSource& s, int, CSaveWriter& w) {
  const GameDateTime& d = G(s).GameDate();
  for (int v : {d.year, d.month, d.day, d.hour, d.minute}) w.Int(v);
}
bool StageDate(CByteReader& in, StagedGame& s) {
  int v[5];
  for (int& x : v) x = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  s.date.year = v[0];
  s.date.month = v[1];
  s.date.day = v[2];
  s.date.hour = v[3];
  s.date.minute = v[4];
  s.hasDate = true;
  return true;
}
void WriteTitle(const SaveSource& s, int, CSaveWriter& w) { w.String(Cut255(G(s).SaveTitle())); }
bool StageTitle(CByteReader& in, StagedGame& s) {
  s.title = ReadInvertedString(in);
  return in.Ok();
}

// -- CPTR: the case number, for the slot lists only.
void WriteCase(const SaveSource& s, int, CSaveWriter& w) { w.Int(s.caseNumber); }

// -- NAME: the hero's names, kept while the settings ask for both.
bool AsksFullName(const SaveSource& s, int) { return G(s).AsksFullName(); }
void WriteHeroNames(const SaveSource& s, int, CSaveWriter& w) {
  w.String(Cut255(G(s).Hero().family));
  w.String(Cut255(G(s).Hero().given));
}
bool StageHeroNames(CByteReader& in, StagedGame& s) {
  HeroNames names;
  names.family = ReadInvertedString(in);
  names.given = ReadInvertedString(in);
  if (!in.Ok()) return false;
  s.hero = std::move(names);
  return true;
}

// -- SND2: the looping file of each channel with the channel's target volume, read under the
// sound lock; channels past the five are ignored on load.
void WriteSounds(const SaveSource& s, int, CSaveWriter& w) {
  CSoundChannels& sound = s.game.Sound();
  std::lock_guard<std::recursive_mutex> soundLock(sound.SoundLock());
  for (const auto& [channel, path] : sound.LoopingFiles()) {
    w.Int(channel);
    w.String(Cut255(Relative(path)));
    w.Int(channel >= 0 && channel < CHANNEL_COUNT ? sound.Channel(channel).targetVolume : 100);
  }
}
bool StageSounds(CByteReader& in, StagedGame& s) {
  while (in.Remaining() > 0) {
    const int channel = ReadInvertedInt(in);
    std::string path = ReadInvertedString(in);
    const int volume = ReadInvertedInt(in);
    if (!in.Ok()) return false;
    if (channel < 0 || channel >= 5 || path.empty()) continue;
    s.sounds[static_cast<std::size_t>(channel)] = ResolvePath(path);
    s.volumes[static_cast<std::size_t>(channel)] = std::clamp(volume, 0, 100);
  }
  return true;
}

// -- LSTV: the voice the script played last (the page's voice).
void WriteLastVoice(const SaveSource& s, int, CSaveWriter& w) {
  w.String(Cut255(Relative(s.game.Sound().CurrentVoiceFile())));
}
bool StageLastVoice(CByteReader& in, StagedGame& s) {
  std::string voice = ReadInvertedString(in);
  if (!in.Ok()) return false;
  s.lastVoice = Resolved(voice);
  return true;
}

// -- THUM: the thumbnail of a numbered save, for the slot lists only.
bool HasThumbnail(const SaveSource& s, int) { return s.thumbnail.has_value(); }
void WriteThumbnail(const SaveSource& s, int, CSaveWriter& w) {
  w.Int(s.thumbnail->width);
  w.Int(s.thumbnail->height);
  for (std::uint32_t p : s.thumbnail->pixels) w.Int(static_cast<std::int32_t>(p));
}

// -- ETC1: the text wait, the speaking layer and the speaker id.
void WriteEtc(const SaveSource& s, int, CSaveWriter& w) {
  w.Int(G(s).TextWait());
  w.Int(G(s).SpeakingLayer());
  w.Int(G(s).SpeakerId());
}
bool StageEtc(CByteReader& in, StagedGame& s) {
  std::array<int, 3> e{};
  for (int& v : e) v = ReadInvertedInt(in);
  if (!in.Ok()) return false;
  s.etc = e;
  return true;
}

// The chunks in the order of the body.
//
// Tag history: a chunk whose layout changes gets a new tag, and the stager of the old tag stays
// in this list, so that older saves still load.
//   LAY2  layer index, then the animation's own state (the second layout of the layer chunk).
//   EFC2  effect, colour, place, level (the second layout of the screen effect).
//   FAC2  face slot, then its picture's path (the second layout of the face).
//   SND2  per looping sound: channel, path, target volume (the second layout of the sounds).
//   MTE2  visible, culprit face, text (the second layout of the meter).
//   ETC1  text wait, speaking layer, speaker id: the first layout of this chunk.
// This engine never wrote the first layouts of LAY2, EFC2, FAC2, SND2 and MTE2 and has no
// stager for them: such a chunk is skipped like any tag of another kind.
//
// Not saved, and how a load rebuilds it: the shared variables and the read lines live in
// system.dat. A load starts from a torn-down game, so skip, auto, the screen task, running
// waits and layer transitions are gone, and nothing is picked; a body outside a choice, a
// click region or a click wait resumes as a page wait, or on the map when a map frame is on
// top. The window's open counter is full when the window is shown. The face pictures and the
// SELECT_SCREEN layout are loaded again from their paths, the scripts of the frames from theirs.
// The frames under the top one share the bottom of the block stack (only the top frame knows
// where its blocks begin). The clock's frame and auto-advance counts, a pending limit result and
// the map strip's offset start again from 0; the item window is closed; the command menu, the
// keyboard positions and the riddle answers keep the values of the running game unless the save
// was taken during the command selection (ICSL), which then opens again.
const ChunkCodec kChunks[] = {
    {kVariables, nullptr, nullptr, &WriteVariables, &StageVariables},
    {kEventSeen, nullptr, nullptr, &WriteEventSeen, &StageEventSeen},
    {kBlockStack, nullptr, nullptr, &WriteBlockStack, &StageBlockStack},
    {kPageStart, nullptr, nullptr, &WritePageStart, &StagePageStart},
    {kCallStack, nullptr, nullptr, &WriteCallStack, &StageCallStack},
    {kFrameMusic, nullptr, nullptr, &WriteFrameMusic, &StageFrameMusic},
    {kClickRegions, nullptr, &InClickRegion, &WriteClickRegions, &StageClickRegions},
    {kChoiceLayout, nullptr, &HasChoiceLayout, &WriteChoiceLayout, &StageChoiceLayout},
    {kChoices, nullptr, &InChoice, &WriteChoices, &StageChoices},
    {kClickWait, nullptr, &InClickWait, &WriteClickWait, &StageClickWait},
    {kText, &MessageLineCount, nullptr, &WriteText, &StageText},
    {kLayer, &LayerSlots, &HasLayerImage, &WriteLayer, &StageLayer},
    {kColorMap, nullptr, &HasColorMap, &WriteColorMap, &StageColorMap},
    {kLayerAlpha, &LayerSlots, &HasLayerAlpha, &WriteLayerAlpha, &StageLayerAlpha},
    {kEffect, nullptr, &HasEffect, &WriteEffect, &StageEffect},
    {kMeter, nullptr, &HasMeterChunk, &WriteMeter, &StageMeter},
    {kCommandSelect, nullptr, &InCommandSelect, &WriteCommandSelect, &StageCommandSelect},
    {kInputWord, nullptr, &HasInputWord, &WriteInputWord, &StageInputWord},
    {kClock, nullptr, &HasClockChunk, &WriteClock, &StageClock},
    {kMapFaces, nullptr, &HasMapFacesChunk, &WriteMapFaces, &StageMapFaces},
    {kItems, nullptr, &HasItemsChunk, &WriteItems, &StageItems},
    {kWindow, nullptr, nullptr, &WriteWindow, &StageWindow},
    {kFace, &FaceSlots, &HasFace, &WriteFace, &StageFace},
    {kDateWindow, nullptr, nullptr, &WriteDateWindow, &StageDateWindow},
    {kDate, nullptr, nullptr, &WriteDate, &StageDate},
    {kTitle, nullptr, nullptr, &WriteTitle, &StageTitle},
    {kCase, nullptr, nullptr, &WriteCase, nullptr},
    {kNames, nullptr, &AsksFullName, &WriteHeroNames, &StageHeroNames},
    {kSounds, nullptr, nullptr, &WriteSounds, &StageSounds},
    {kLastVoice, nullptr, nullptr, &WriteLastVoice, &StageLastVoice},
    {kThumbnail, nullptr, &HasThumbnail, &WriteThumbnail, nullptr},
    {kEtc, nullptr, nullptr, &WriteEtc, &StageEtc},
};

}  // namespace

std::span<const ChunkCodec> GameSaveChunks() { return kChunks; }

const ChunkCodec* FindChunkCodec(std::uint32_t tag) {
  for (const ChunkCodec& c : kChunks)
    if (c.tag == tag) return &c;
  return nullptr;
}

void WriteGameChunks(const SaveSource& source, CSaveWriter& w) {
  for (const ChunkCodec& c : kChunks) {
    const int count = c.count ? c.count(source) : 1;
    for (int i = 0; i < count; ++i) {
      if (c.present && !c.present(source, i)) continue;
      w.BeginChunk(c.tag);
      c.write(source, i, w);
      w.EndChunk();
    }
  }
}
