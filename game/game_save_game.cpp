// Saving a running game into a slot and restoring it, through the chunk list of
// save_chunks.cpp. A load is staged first: the whole body is parsed and checked, scripts and
// pictures are opened, and only then is the game torn down and the staged state applied, so
// that a bad body changes nothing. Numbered saves carry a thumbnail of the screen.
#include <algorithm>

#include "game/game.h"
#include "game/game_save.h"
#include "game/save_chunks.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

namespace {

using namespace game_save;

// The save screen's layout: its thumbnail control sizes the thumbnails of numbered saves.
constexpr const char* kSaveScreenLayout = "system\\save\\save.scn";

Size ThumbnailControlSize(const CSceneLayout& layout) {
  const Rect r = layout.GetNamedControlRect("サムネイル"_sj);
  return r.Empty() ? Size{} : Size{r.right - r.left, r.bottom - r.top};
}

// The thumbnail of a numbered save: the frame reduced to the thumbnail control's size; none
// without a control that fits the screen, or without a screen.
std::optional<SavedThumbnail> TakeThumbnail(CGame& game) {
  const Size size = game.SaveThumbnailSize();
  if (size.cx <= 0 || size.cy <= 0 || size.cx > ScreenWidth || size.cy > ScreenHeight) return std::nullopt;
  std::vector<std::uint32_t> pixels = game.RenderThumbnail(size.cx, size.cy);
  if (pixels.empty()) return std::nullopt;
  return SavedThumbnail{size.cx, size.cy, std::move(pixels)};
}

// Choices and click regions lead into the resumed script: targets past its end are dropped.
void DropTargetsPastTheScript(StagedGame& s) {
  if (s.frames.empty() || !s.frames.back().document) return;
  const int count = s.frames.back().document->GetCount();
  std::erase_if(s.choices, [&](const ChoiceItem& c) { return c.line > count; });
  std::erase_if(s.regions, [&](const ClickRegion& r) { return r.line > count; });
}

// Phase one of a load: every chunk of a kind this engine reads, in the order of the body (the
// case, the thumbnail and tags of other kinds are skipped), then the targets checked.
bool StageBody(const CSaveReader& reader, StagedGame& s) {
  for (const SaveChunk& chunk : reader.Chunks()) {
    const ChunkCodec* codec = FindChunkCodec(chunk.tag);
    if (!codec || !codec->stage) continue;
    CByteReader in = reader.Payload(chunk);
    if (!codec->stage(in, s)) return false;
  }
  DropTargetsPastTheScript(s);
  return true;
}

// The game resumes from the top frame: without a script (or map) to go back to, it cannot.
bool CanResume(const StagedGame& s) { return !s.frames.empty() && (s.frames.back().kind != 0 || s.frames.back().document); }

}  // namespace

Size CGame::SaveThumbnailSize() {
  // The open system screen's control; without one the save screen's layout, read once.
  if (const CSceneLayout* open = SystemScreenLayout()) return ThumbnailControlSize(*open);
  if (saves_.thumbnailSize) return *saves_.thumbnailSize;
  BaseFolderScope root(GetRootFolder());
  const std::string path = ResolvePath(kSaveScreenLayout);
  saves_.thumbnailSize = CArcManager::Instance().Exists(path) ? ThumbnailControlSize(CSceneLayout(this, path)) : Size{};
  return *saves_.thumbnailSize;
}

std::vector<std::uint32_t> CGame::RenderThumbnail(int w, int h) {
  if (Width() != ScreenWidth || Height() != ScreenHeight || !Pixels()) return {};
  // The game as it stands under the system screens: the choice window fully open, the menu,
  // the screen and the prompt not there, the pointer outside every control.
  SystemScreenState& screens = systemScreen_;
  const int choiceCounter = waits_.choiceCounter;
  const int counters[3] = {screens.menuCounter, screens.screenCounter, screens.promptCounter};
  if (modes_.mode == MODE_CHOICE) waits_.choiceCounter = WindowOpenFrames;
  screens.menuCounter = screens.screenCounter = screens.promptCounter = 0;
  SetThumbnailRender(true);
  MarkAllDirty();
  Render(ScreenWidth, ScreenHeight);
  // The next frame redraws what the player sees.
  MarkAllDirty();
  SetThumbnailRender(false);
  waits_.choiceCounter = choiceCounter;
  screens.menuCounter = counters[0];
  screens.screenCounter = counters[1];
  screens.promptCounter = counters[2];
  return ReduceToThumbnail(Pixels(), ScreenWidth, ScreenHeight, ScreenWidth, w, h);
}

void CGame::WriteSaveBody(const SaveSource& source, CSaveWriter& w) {
  // The running document moves into the pushed frame and out again.
  const std::size_t depth = script_.callStack.size();
  PushCallFrame();
  WriteGameChunks(source, w);
  if (script_.callStack.size() > depth) {
    ScriptFrame top = std::move(script_.callStack.back());
    script_.callStack.pop_back();
    if (!top.IsMap()) script_.document = std::move(top.document);
  }
  w.EmptyChunk(kEndTag);
}

bool CGame::SaveGame(int slot) {
  const bool file = slot == SLOT_QUICK || (slot >= 0 && slot < SaveSlotCount);
  if (!file && slot != SLOT_RING && slot != SLOT_SINGLE) return false;
  if (file) SaveSystemData();
  SaveSource source{*this, GetInt("CASE"), std::nullopt};
  if (slot == SLOT_RING && !saves_.single.Empty()) return false;
  SetBaseFolder(GetRootFolder());
  if (slot >= 0) source.thumbnail = TakeThumbnail(*this);

  CSaveWriter w;
  WriteSaveBody(source, w);
  if (!StoreSlotBody(slot, w)) {
    ShowMessageBox("セーブに失敗しました"_sj, "セーブ"_sj, host::MessageBoxButtons::kOk);
    return false;
  }
  if (slot >= 0) {
    ReadSlotHeader(slot);
    // The entry's old picture goes in any case: it showed the file that was replaced.
    if (static_cast<std::size_t>(slot) < saves_.slots.size())
      saves_.slots[static_cast<std::size_t>(slot)].thumbnail =
          source.thumbnail ? MakeThumbnailImage(this, *source.thumbnail) : nullptr;
  }
  if (file) {
    PlaySe("成功SE"_sj);
    PlaySe("セーブSE"_sj);
  }
  return true;
}

bool CGame::LoadGame(int slot) {
  std::optional<CSaveReader> reader = OpenSlotBody(slot);
  if (!reader) return false;
  SetBaseFolder(GetRootFolder());

  // Phase one: parse and check everything; nothing in the game changes.
  StagedGame s(*this);
  if (!StageBody(*reader, s)) return false;
  if (!CanResume(s)) {
    ShowMessageBox("このデータから再開できるスクリプトがありません"_sj, "ロード"_sj, host::MessageBoxButtons::kOk);
    return false;
  }

  // Phase two: tear down and apply.
  TearDown();
  SetMode(MODE_PAGE_WAIT);
  ApplyStagedScript(s);
  ApplyStagedWaits(s);
  ApplyStagedScene(s);
  ApplyStagedDetective(s);
  ApplyStagedSounds(s);
  PlaySe("成功SE"_sj);
  PlaySe("ロードSE"_sj);
  FinishSlotLoad(slot);
  ResumeLoadedGame(s.pageStart);
  return true;
}

void CGame::ResumeLoadedGame(int pageStart) {
  // The saved position is the top frame: returning to it resumes there (a map frame re-enters
  // the map without the time passing).
  const int minutes = settings_.minutesPerMapMove;
  settings_.minutesPerMapMove = 0;
  ReturnFromScript();
  settings_.minutesPerMapMove = minutes;
  script_.pageStartLine = std::max(pageStart, 0);
  MarkAllDirty();
}

void CGame::ApplyStagedScript(StagedGame& s) {
  for (auto& [name, value] : s.variables) {
    auto it = variables_.ints.find(name);
    if (it != variables_.ints.end() && it->second.shared) continue;
    SetInt(name, value);
  }
  for (auto& [name, set] : s.eventSeen) variables_.eventSeen[name] = std::move(set);
  script_.blockStack = s.blocks;
  for (StagedFrame& f : s.frames) {
    // A frame whose script could not be opened is a map frame to the runner: leave it out.
    if (f.kind == 0 && !f.document) continue;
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
    script_.callStack.push_back(std::move(frame));
  }
}

void CGame::ApplyStagedWaits(StagedGame& s) {
  waits_.picked = -1;  // a pick made after the save never carries into the loaded game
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
}

void CGame::ApplyStagedScene(StagedGame& s) {
  message_.lines = std::move(s.lines);
  message_.layoutStale = true;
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
  message_.dateCounter = s.dateWindow ? WindowOpenFrames : 0;
  if (s.hasDate) script_.date = s.date;
  script_.saveTitle = s.title;
  if (s.hero) hero_ = *s.hero;
  message_.voice = s.lastVoice;
  if (s.etc) {
    SetTextWait((*s.etc)[0]);
    SetSpeakingLayer((*s.etc)[1], (*s.etc)[2]);
  }
}

void CGame::ApplyStagedSounds(const StagedGame& s) {
  sound_.SetCurrentVoiceFile(s.lastVoice);
  for (int channel = 0; channel < 5; ++channel) {
    const std::string& path = s.sounds[static_cast<std::size_t>(channel)];
    if (!path.empty()) PlayAudio(path, channel, true, false, 0, s.volumes[static_cast<std::size_t>(channel)], false);
    else FadeOutChannel(channel, 0);
  }
}
