// Saving a running game into a slot and restoring it. A load is staged first: the whole body is
// parsed and checked, scripts and pictures are opened, and only then is the game torn down and
// the staged state applied, so that a bad body changes nothing.
#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "game/game.h"
#include "game/game_save.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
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

struct StagedFrame {
  int kind = 0;  // 0 script, 1 map, 2 map with its jump flag
  std::string name;
  int elementPosition = 0;
  int line = 0;
  std::string bgm;
  std::unique_ptr<CScriptDocument> document;
};

struct StagedLayer {
  int layer = 0;
  std::unique_ptr<CAnimation> image;
};

// Everything a body says, checked, before any of it reaches the game.
struct StagedGame {
  std::vector<std::pair<std::string, int>> variables;
  std::vector<std::pair<std::string, CBitSet>> eventSeen;
  std::vector<BlockEntry> blocks;
  int pageStart = 0;
  std::vector<StagedFrame> frames;
  bool hasRegions = false, hasChoices = false, hasClickWait = false;
  std::vector<ClickRegion> regions;
  std::vector<ChoiceItem> choices;
  std::optional<std::pair<std::string, int>> choiceLayout;  // SELECT_SCREEN: path, flags
  int clickWaitLine = 0;
  bool clickWaitCursor = false;
  std::array<MessageLine, kMessageLines> lines;
  std::vector<StagedLayer> layers;
  std::optional<int> colorMap;
  std::vector<std::pair<int, int>> alphas;
  std::optional<std::array<int, 4>> effect;
  bool windowVisible = false;
  int windowStyle = 0;
  std::string speaker;
  std::array<std::optional<std::string>, 2> faces;
  bool dateWindow = false;
  GameDateTime date;
  bool hasDate = false;
  std::string title;
  std::array<std::string, 5> sounds;  // looping file per channel
  std::array<int, 5> volumes{};
  std::array<bool, 5> hasVolume{};
  std::string lastVoice;
  std::optional<std::array<int, 3>> etc;
};

}  // namespace

bool CGame::SaveGame(int slot) {
  const bool file = slot == SLOT_QUICK || (slot >= 0 && slot < SaveSlotCount);
  if (!file && slot != SLOT_RING && slot != SLOT_SINGLE) return false;
  if (file) SaveSystemData();
  const int caseNumber = GetInt("CASE");
  if (slot == SLOT_RING && !saves_.single.Empty()) return false;
  SetBaseFolder(GetRootFolder());

  CSaveWriter w;
  w.BeginChunk(kVariables);
  for (const auto& [name, record] : variables_.ints) {
    if (record.shared) continue;
    w.String(Cut255(name));
    w.Int(record.value);
  }
  w.EndChunk();
  w.BeginChunk(kEventSeen);
  for (const auto& [name, set] : variables_.eventSeen) {
    w.String(Cut255(Relative(name)));
    w.Bits(set.Size(), set.Bytes(), static_cast<std::size_t>(set.Size()) / 8);
  }
  w.EndChunk();
  w.BeginChunk(kBlockStack);
  for (const BlockEntry& e : script_.blockStack) {
    w.Int(e.line);
    w.Int(e.loop);
  }
  w.EndChunk();
  w.BeginChunk(kPageStart);
  w.Int(script_.pageStartLine);
  w.EndChunk();

  // The current position goes onto the call stack for the time of the two chunks, then comes
  // back exactly: the running document is moved into the frame and out again.
  const std::size_t depth = script_.callStack.size();
  PushCallFrame();
  w.BeginChunk(kCallStack);
  for (const ScriptFrame& f : script_.callStack) {
    w.Int(f.IsMap() ? (f.jump ? 2 : 1) : 0);
    w.String(Cut255(f.IsMap() ? f.name : Relative(f.name)));
    w.Int(f.elementPosition);
    w.Int(f.line);
  }
  w.EndChunk();
  w.BeginChunk(kFrameMusic);
  for (const ScriptFrame& f : script_.callStack) w.String(Cut255(Relative(f.bgm)));
  w.EndChunk();
  if (script_.callStack.size() > depth) {
    ScriptFrame top = std::move(script_.callStack.back());
    script_.callStack.pop_back();
    if (!top.IsMap()) script_.document = std::move(top.document);
  }

  if (modes_.mode == MODE_CLICK_REGION) {
    w.BeginChunk(kClickRegions);
    for (const ClickRegion& r : waits_.regions) {
      w.Int(r.command);
      w.Int(static_cast<std::int32_t>(r.colour));
      w.Int(r.place);
      w.Int(r.line);
    }
    w.EndChunk();
  }
  if (waits_.customChoiceLayout) {
    w.BeginChunk(kChoiceLayout);
    w.String(Cut255(Relative(waits_.customChoiceLayout->GetFileName())));
    w.Int(static_cast<std::int32_t>(waits_.choiceFlags));
    w.EndChunk();
  }
  if (modes_.mode == MODE_CHOICE) {
    w.BeginChunk(kChoices);
    for (const ChoiceItem& c : waits_.choices) {
      w.String(Cut255(c.text));
      w.Int(-1);
      w.Int(c.line);
    }
    w.EndChunk();
  }
  if (modes_.mode == MODE_CLICK_WAIT) {
    w.BeginChunk(kClickWait);
    w.Int(message_.lineIndex);
    w.Int(message_.clickWaitCursor ? 1 : 0);
    w.EndChunk();
  }
  for (const MessageLine& line : message_.lines) {
    w.BeginChunk(kText);
    for (const TextRun& run : line) {
      w.String(Cut255(run.text));
      w.String(Cut255(run.ruby));
      w.Int(run.size);
      w.Int(static_cast<std::int32_t>(run.colour));
    }
    w.EndChunk();
  }
  for (int layer = 0; layer < layers_.Count(); ++layer) {
    const CAnimation* image = layers_.current[static_cast<std::size_t>(layer)].get();
    if (!image) continue;
    w.BeginChunk(kLayer);
    w.Int(layer);
    std::vector<std::uint8_t> state;
    image->SaveState(state);
    // SaveState writes inverted fields already; Bytes inverts, so it is given the plain bytes.
    for (std::uint8_t& b : state) b = static_cast<std::uint8_t>(~b);
    w.Bytes(state.data(), state.size());
    w.EndChunk();
  }
  if (layers_.colorMap != FILTER_NONE) {
    w.BeginChunk(kColorMap);
    w.Int(layers_.colorMap);
    w.EndChunk();
  }
  for (int layer = 0; layer < layers_.Count(); ++layer) {
    const int alpha = layers_.alpha[static_cast<std::size_t>(layer)];
    if (alpha == 255) continue;
    w.BeginChunk(kLayerAlpha);
    w.Int(layer);
    w.Int(alpha);
    w.EndChunk();
  }
  if (render_.screen.effect != 0) {
    w.BeginChunk(kEffect);
    w.Int(render_.screen.effect);
    w.Int(static_cast<std::int32_t>(render_.screen.colour));
    w.Int(render_.screen.place);
    w.Int(render_.screen.level);
    w.EndChunk();
  }
  w.BeginChunk(kWindow);
  w.Int(message_.visible ? 1 : 0);
  w.Int(message_.style);
  w.String(Cut255(message_.speaker));
  w.EndChunk();
  for (int i = 0; i < 2; ++i) {
    if (message_.facePaths[static_cast<std::size_t>(i)].empty()) continue;
    w.BeginChunk(kFace);
    w.Int(i);
    w.String(Cut255(Relative(message_.facePaths[static_cast<std::size_t>(i)])));
    w.EndChunk();
  }
  w.BeginChunk(kDateWindow);
  w.Int(script_.dateWindow ? 1 : 0);
  w.EndChunk();
  w.BeginChunk(kDate);
  for (int v : {script_.date.year, script_.date.month, script_.date.day, script_.date.hour, script_.date.minute}) w.Int(v);
  w.EndChunk();
  w.BeginChunk(kTitle);
  w.String(Cut255(script_.saveTitle));
  w.EndChunk();
  w.BeginChunk(kCase);
  w.Int(caseNumber);
  w.EndChunk();
  w.BeginChunk(kSounds);
  {
    std::lock_guard<std::recursive_mutex> soundLock(sound_.SoundLock());
    for (const auto& [channel, path] : sound_.LoopingFiles()) {
      w.Int(channel);
      w.String(Cut255(Relative(path)));
      w.Int(channel >= 0 && channel < CHANNEL_COUNT ? sound_.Channel(channel).targetVolume : 100);
    }
  }
  w.EndChunk();
  w.BeginChunk(kLastVoice);
  w.String(Cut255(Relative(sound_.CurrentVoiceFile())));
  w.EndChunk();

  std::unique_ptr<CImage32> thumbnail;
  const int tw = saves_.thumbnailWidth, th = saves_.thumbnailHeight;
  if (slot >= 0 && tw > 0 && th > 0 && tw <= ScreenWidth && th <= ScreenHeight) {
    std::vector<std::uint32_t> pixels = RenderThumbnail(tw, th);
    if (!pixels.empty()) {
      w.BeginChunk(kThumbnail);
      w.Int(tw);
      w.Int(th);
      for (std::uint32_t p : pixels) w.Int(static_cast<std::int32_t>(p));
      w.EndChunk();
      thumbnail = std::make_unique<CImage32>(this, tw, th);
      thumbnail->CopyBlock(0, 0, tw, th, pixels.data());
    }
  }
  w.BeginChunk(kEtc);
  w.Int(waits_.textWait);
  w.Int(layers_.speakingLayer);
  w.Int(layers_.speakerId);
  w.EndChunk();
  w.EmptyChunk(kEndTag);

  if (!StoreSlotBody(slot, w)) {
    ShowMessageBox("セーブに失敗しました"_sj, "セーブ"_sj, host::MessageBoxButtons::kOk);
    return false;
  }
  if (slot >= 0) {
    ReadSlotHeader(slot);
    // The entry's old picture goes in any case: it showed the file that was replaced.
    if (static_cast<std::size_t>(slot) < saves_.slots.size())
      saves_.slots[static_cast<std::size_t>(slot)].thumbnail = std::move(thumbnail);
  }
  if (file) {
    PlaySe("成功SE"_sj);
    PlaySe("セーブSE"_sj);
  }
  return true;
}

std::vector<std::uint32_t> CGame::RenderThumbnail(int w, int h) {
  if (Width() != ScreenWidth || Height() != ScreenHeight || !Pixels()) return {};
  // The choice window is drawn fully open; the pointer stands outside every control.
  const int choiceCounter = waits_.choiceCounter;
  if (modes_.mode == MODE_CHOICE) waits_.choiceCounter = WindowOpenFrames;
  SetThumbnailRender(true);
  MarkAllDirty();
  Render(ScreenWidth, ScreenHeight);
  // The next frame redraws what the player sees.
  MarkAllDirty();
  SetThumbnailRender(false);
  waits_.choiceCounter = choiceCounter;
  return ReduceToThumbnail(Pixels(), ScreenWidth, ScreenHeight, ScreenWidth, w, h);
}

bool CGame::LoadGame(int slot) {
  std::optional<CSaveReader> reader = OpenSlotBody(slot);
  if (!reader) return false;
  SetBaseFolder(GetRootFolder());

  // Phase one: parse and check everything; nothing in the game changes.
  StagedGame s;
  std::size_t textLine = 0;
  std::size_t bgmIndex = 0;
  for (const SaveChunk& chunk : reader->Chunks()) {
    CByteReader in = reader->Payload(chunk);
    const std::uint32_t tag = chunk.tag;
    if (tag == kVariables) {
      while (in.Remaining() > 0) {
        std::string name = ReadInvertedString(in);
        const int value = ReadInvertedInt(in);
        if (!in.Ok()) return false;
        s.variables.emplace_back(std::move(name), value);
      }
    } else if (tag == kEventSeen) {
      while (in.Remaining() > 0) {
        std::string name = ReadInvertedString(in);
        auto bits = ReadSavedBits(in, BitBytes::kRoundDown, kMaxEventBits);
        if (!in.Ok() || !bits) return false;
        s.eventSeen.emplace_back(ResolvePath(name), CBitSet::FromBytes(bits->bitCount, std::move(bits->bytes)));
      }
    } else if (tag == kBlockStack) {
      while (in.Remaining() > 0) {
        BlockEntry e;
        e.line = ReadInvertedInt(in);
        e.loop = ReadInvertedInt(in);
        if (!in.Ok() || e.line < 0) return false;
        s.blocks.push_back(e);
      }
    } else if (tag == kPageStart) {
      s.pageStart = ReadInvertedInt(in);
      if (!in.Ok()) return false;
    } else if (tag == kCallStack) {
      while (in.Remaining() > 0) {
        StagedFrame f;
        f.kind = ReadInvertedInt(in);
        f.name = ReadInvertedString(in);
        f.elementPosition = ReadInvertedInt(in);
        f.line = ReadInvertedInt(in);
        if (!in.Ok() || f.kind < 0 || f.kind > 2 || s.frames.size() >= kMaxFrames) return false;
        f.elementPosition = std::max(f.elementPosition, 0);
        f.line = std::max(f.line, 0);
        if (f.kind == 0) {
          f.name = ResolvePath(f.name);
          BaseFolderScope folder(f.name);
          if (std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(f.name)) f.document = ParseScript(*file);
        }
        SetBaseFolder(GetRootFolder());
        s.frames.push_back(std::move(f));
      }
    } else if (tag == kFrameMusic) {
      while (in.Remaining() > 0) {
        std::string bgm = ReadInvertedString(in);
        if (!in.Ok()) return false;
        if (bgmIndex < s.frames.size()) s.frames[bgmIndex].bgm = bgm.empty() ? bgm : ResolvePath(bgm);
        ++bgmIndex;
      }
    } else if (tag == kClickRegions) {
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
    } else if (tag == kChoiceLayout) {
      std::string path = ReadInvertedString(in);
      const int flags = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      if (!path.empty()) s.choiceLayout = std::make_pair(ResolvePath(path), flags);
    } else if (tag == kChoices) {
      while (in.Remaining() > 0) {
        ChoiceItem c;
        c.text = ReadInvertedString(in);
        ReadInvertedInt(in);  // placeholder
        c.line = ReadInvertedInt(in);
        if (!in.Ok()) return false;
        if (c.line >= 0) s.choices.push_back(std::move(c));
      }
      s.hasChoices = true;
    } else if (tag == kClickWait) {
      const int line = ReadInvertedInt(in);
      const int cursor = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      s.hasClickWait = true;
      s.clickWaitLine = std::clamp(line, 0, kMessageLines - 1);
      s.clickWaitCursor = cursor != 0;
    } else if (tag == kText) {
      MessageLine line;
      while (in.Remaining() > 0) {
        TextRun run;
        run.text = ReadInvertedString(in);
        run.ruby = ReadInvertedString(in);
        run.size = ReadInvertedInt(in);
        run.colour = static_cast<std::uint32_t>(ReadInvertedInt(in));
        if (!in.Ok()) return false;
        if (run.size != 50 && run.size != 75 && run.size != 150 && run.size != 200) run.size = 100;
        line.push_back(std::move(run));
      }
      if (textLine < s.lines.size()) s.lines[textLine] = std::move(line);
      ++textLine;
    } else if (tag == kLayer) {
      const int layer = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      if (layer < 0 || layer >= LayerCount) continue;
      auto image = std::make_unique<CAnimation>(this, layer, "", "", 0);
      if (!image->LoadState(in)) return false;
      std::erase_if(s.layers, [&](const StagedLayer& l) { return l.layer == layer; });
      s.layers.push_back({layer, std::move(image)});
    } else if (tag == kColorMap) {
      const int mode = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      if (mode >= FILTER_NONE && mode <= FILTER_NEGATIVE) s.colorMap = mode;
    } else if (tag == kLayerAlpha) {
      const int layer = ReadInvertedInt(in);
      const int alpha = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      if (layer >= 0 && layer < LayerCount) s.alphas.emplace_back(layer, std::clamp(alpha, 0, 255));
    } else if (tag == kEffect) {
      std::array<int, 4> e{};
      for (int& v : e) v = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      if (e[0] > 0) s.effect = e;
    } else if (tag == kWindow) {
      const int visible = ReadInvertedInt(in);
      const int style = ReadInvertedInt(in);
      std::string speaker = ReadInvertedString(in);
      if (!in.Ok()) return false;
      s.windowVisible = visible != 0;
      s.windowStyle = style != 0 ? 1 : 0;
      s.speaker = std::move(speaker);
    } else if (tag == kFace) {
      const int face = ReadInvertedInt(in);
      std::string path = ReadInvertedString(in);
      if (!in.Ok()) return false;
      if (face == 0 || face == 1) s.faces[static_cast<std::size_t>(face)] = path.empty() ? path : ResolvePath(path);
    } else if (tag == kDateWindow) {
      const int visible = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      s.dateWindow = visible != 0;
    } else if (tag == kDate) {
      int v[5];
      for (int& x : v) x = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      s.date.year = v[0];
      s.date.month = v[1];
      s.date.day = v[2];
      s.date.hour = v[3];
      s.date.minute = v[4];
      s.hasDate = true;
    } else if (tag == kTitle) {
      s.title = ReadInvertedString(in);
      if (!in.Ok()) return false;
    } else if (tag == kSounds) {
      while (in.Remaining() > 0) {
        const int channel = ReadInvertedInt(in);
        std::string path = ReadInvertedString(in);
        const int volume = ReadInvertedInt(in);
        if (!in.Ok()) return false;
        if (channel < 0 || channel >= 5 || path.empty()) continue;
        s.sounds[static_cast<std::size_t>(channel)] = ResolvePath(path);
        s.volumes[static_cast<std::size_t>(channel)] = std::clamp(volume, 0, 100);
        s.hasVolume[static_cast<std::size_t>(channel)] = true;
      }
    } else if (tag == kLastVoice) {
      std::string voice = ReadInvertedString(in);
      if (!in.Ok()) return false;
      s.lastVoice = voice.empty() ? voice : ResolvePath(voice);
    } else if (tag == kEtc) {
      std::array<int, 3> e{};
      for (int& v : e) v = ReadInvertedInt(in);
      if (!in.Ok()) return false;
      s.etc = e;
    }
    // The case and thumbnail chunks, and chunks of other kinds, are skipped.
  }
  // Choices and click regions lead into the resumed script: targets past its end are dropped.
  if (!s.frames.empty() && s.frames.back().document) {
    const int count = s.frames.back().document->GetCount();
    std::erase_if(s.choices, [&](const ChoiceItem& c) { return c.line > count; });
    std::erase_if(s.regions, [&](const ClickRegion& r) { return r.line > count; });
  }
  // The game resumes from the top frame: without a script (or map) to go back to, nothing changes.
  if (s.frames.empty() || (s.frames.back().kind == 0 && !s.frames.back().document)) {
    ShowMessageBox("このデータから再開できるスクリプトがありません"_sj, "ロード"_sj, host::MessageBoxButtons::kOk);
    return false;
  }

  // Phase two: tear down and apply.
  TearDown();
  SetMode(MODE_PAGE_WAIT);
  for (auto& [name, value] : s.variables) {
    auto it = variables_.ints.find(name);
    if (it != variables_.ints.end() && it->second.shared) continue;
    SetInt(name, value);
  }
  for (auto& [name, set] : s.eventSeen) variables_.eventSeen[name] = std::move(set);
  script_.blockStack = s.blocks;
  for (StagedFrame& f : s.frames) {
    ScriptFrame frame;
    frame.document = std::move(f.document);
    frame.name = f.name;
    frame.elementPosition = f.elementPosition;
    frame.line = f.line;
    frame.bgm = f.bgm;
    frame.jump = f.kind == 2 ? 1 : 0;
    // The saved position was pushed last, over the whole block stack; the frames under it
    // cannot tell where their blocks began, so they share the bottom.
    frame.blockBase = &f == &s.frames.back() ? static_cast<int>(script_.blockStack.size()) : 0;
    // A frame whose script could not be opened is a map frame to the runner: leave it out.
    if (f.kind == 0 && !frame.document) continue;
    script_.callStack.push_back(std::move(frame));
  }
  if (s.hasRegions) {
    waits_.regions = std::move(s.regions);
    SetMode(MODE_CLICK_REGION);
  }
  if (s.choiceLayout) {
    SetChoiceLayout(s.choiceLayout->first.c_str(), -1);
    waits_.choiceFlags = static_cast<std::uint32_t>(s.choiceLayout->second);
  }
  if (s.hasChoices) {
    waits_.choices = std::move(s.choices);
    waits_.hovered = -2;
    SetMode(MODE_CHOICE);
  }
  if (s.hasClickWait) {
    message_.lineIndex = s.clickWaitLine;
    SetMode(MODE_CLICK_WAIT);
    message_.clickWaitCursor = s.clickWaitCursor;
  }
  message_.lines = std::move(s.lines);
  for (StagedLayer& l : s.layers) SetLayerImage(l.layer, std::move(l.image));
  if (s.colorMap) SetColorMap(*s.colorMap);
  for (const auto& [layer, alpha] : s.alphas) SetLayerAlpha(layer, alpha);
  if (s.effect) RestoreScreenEffect((*s.effect)[0], static_cast<std::uint32_t>((*s.effect)[1]), (*s.effect)[2], (*s.effect)[3]);
  message_.visible = s.windowVisible;
  SetWindowStyle(s.windowStyle);
  message_.speaker = s.speaker;
  message_.openCounter = s.windowVisible ? WindowOpenFrames : 0;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!s.faces[i]) continue;
    message_.facePaths[i] = *s.faces[i];
    message_.faces[i].reset();
    if (!s.faces[i]->empty()) message_.faces[i] = std::make_unique<CAnimation>(this, -1, *s.faces[i], "", 0);
  }
  script_.dateWindow = s.dateWindow;
  if (s.hasDate) script_.date = s.date;
  script_.saveTitle = s.title;
  sound_.SetCurrentVoiceFile(s.lastVoice);
  message_.voice = s.lastVoice;
  if (s.etc) {
    SetTextWait((*s.etc)[0]);
    SetSpeakingLayer((*s.etc)[1], (*s.etc)[2]);
  }
  for (int channel = 0; channel < 5; ++channel) {
    const std::string& path = s.sounds[static_cast<std::size_t>(channel)];
    if (!path.empty()) PlayAudio(path, channel, true, false, 0, s.volumes[static_cast<std::size_t>(channel)], false);
    else FadeOutChannel(channel, 0);
  }
  PlaySe("成功SE"_sj);
  PlaySe("ロードSE"_sj);
  FinishSlotLoad(slot);

  const int minutes = settings_.minutesPerMapMove;
  settings_.minutesPerMapMove = 0;
  ReturnFromScript();
  settings_.minutesPerMapMove = minutes;
  script_.pageStartLine = std::max(s.pageStart, 0);
  MarkAllDirty();
  return true;
}
