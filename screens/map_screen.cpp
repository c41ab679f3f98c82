#include "screens/map_screen.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "game/save_container.h"
#include "game/system_commands.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

namespace {

constexpr int kBgmChannel = 1;

bool Contains(const Rect& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Drawing of the hovered place waits while a system screen covers the map.
bool NoSystemScreen(const CGame& game) { return game.SystemScreenLayout() == nullptr; }

}  // namespace

std::unique_ptr<CScreenTask> CreateMapScreen(CGame& game, const std::string& schedule, const std::string& layoutName,
                                             const std::string& bgm, bool jump) {
  return std::make_unique<CMapScreen>(game, schedule, layoutName, bgm, jump);
}

std::string MapLayoutName(const SettingsState& settings, const GameDateTime& date, int map) {
  const std::size_t k = settings.timeSlots.size();
  if (k == 0) return "";
  // Unsigned, as the thresholds are minutes of the day: a negative time lies after all of them.
  const auto t = static_cast<std::uint64_t>(MinutesOfDay(date.hour, date.minute));
  std::size_t slot = 0;
  while (slot + 1 < k && t >= static_cast<std::uint64_t>(static_cast<std::int64_t>(settings.timeSlots[slot + 1]))) ++slot;
  const std::int64_t index = std::int64_t{map} * static_cast<std::int64_t>(k) + static_cast<std::int64_t>(slot);
  if (index < 0 || index >= static_cast<std::int64_t>(settings.mapLayouts.size())) return "";
  return settings.mapLayouts[static_cast<std::size_t>(index)];
}

std::vector<std::string> MapMessageLines(std::string_view text, int count) {
  const std::size_t length = text.size();
  const std::size_t n = count < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(count), length);
  std::vector<std::string> lines;
  // '/' is never a trail byte, so a byte search finds only real breaks.
  for (std::size_t p = 0; p < n;) {
    std::size_t e = text.find('/', p);
    if (e == std::string_view::npos || e >= n) e = n;
    std::string run;
    for (std::size_t i = p; i < e;) {
      if (!cp932::IsLeadByte(static_cast<unsigned char>(text[i]))) {
        run += text[i++];
      } else if (i + 1 < length && text[i + 1] != '/') {
        run.append(text.substr(i, 2));  // whole, even when the count cuts it
        i += 2;
      } else {
        ++i;  // a lead byte without its trail is dropped, and the '/' stays a break
      }
    }
    lines.push_back(std::move(run));
    p = e + 1;
  }
  return lines;
}

CMapScreen::CMapScreen(CGame& game, std::string schedule, const std::string& layoutName, std::string bgm, bool jump)
    : game_(game), schedule_(std::move(schedule)), bgm_(std::move(bgm)), jump_(jump) {
  std::string layoutPath;
  {
    BaseFolderScope root(GetRootFolder());
    layoutPath = ResolvePath(layoutName);
    layout_ = std::make_unique<CSceneLayout>(&game_, layoutPath);
  }
  places_.resize(static_cast<std::size_t>(layout_->ControlCount()));
  SetPhase(MapPhase::kFadeIn);
  LoadSchedule(schedule_, layoutPath);
  if (s_.phase == MapPhase::kFadeIn) PlayBgm();
  game_.ResetFrameClock();
}

CMapScreen::~CMapScreen() { game_.ResetFrameClock(); }

void CMapScreen::SetPhase(MapPhase phase) {
  s_.phase = phase;
  s_.fade = 0;
  s_.shown = 0;
  game_.MarkAllDirty();
  if (phase == MapPhase::kFadeIn) s_.hovered = -1;
  if (phase == MapPhase::kFadeOut && !bgm_.empty()) game_.FadeOutChannel(kBgmChannel, 0);
}

void CMapScreen::PlayBgm() {
  if (!bgm_.empty()) game_.PlayAudio(bgm_, kBgmChannel, true, false, 0, 100, false);
}

int CMapScreen::Update(int frames, int x, int y) {
  for (CMapPlace& p : places_)
    if (p.person) p.person->Update(frames);
  MarkQuickButtons(x, y);
  if (!s_.message.empty()) {
    // Nothing else runs while the after-move message is up.
    s_.shown = ClampInt(std::min<std::int64_t>(std::int64_t{s_.shown} + frames, static_cast<std::int64_t>(s_.message.size())));
    MarkText(s_.message, s_.shown);
    return 1;
  }
  switch (s_.phase) {
    case MapPhase::kFadeIn:
      if (StepFade(frames)) SetPhase(MapPhase::kChoosing);
      return 1;
    case MapPhase::kChoosing:
      Hover(x, y);
      return 1;
    case MapPhase::kAfterMove:
      SetPhase(MapPhase::kFadeOut);  // the after-move message has been closed
      return 1;
    case MapPhase::kFadeOut:
      return StepFade(frames) ? RunChosenEvent() : 1;
    case MapPhase::kFinished:
      break;
  }
  return 0;
}

bool CMapScreen::StepFade(int frames) {
  game_.MarkAllDirty();
  if (s_.fade == FadeFrames) return true;
  s_.fade = ClampInt(std::min<std::int64_t>(std::int64_t{s_.fade} + std::max(frames, 0), FadeFrames));
  return false;
}

int CMapScreen::PlaceAt(int x, int y) const {
  for (int i = layout_->ControlCount() - 1; i >= 0; --i) {
    if (!Contains(layout_->GetControlRect(i), x, y)) continue;
    return places_[static_cast<std::size_t>(i)].script.empty() ? -1 : i;
  }
  return -1;
}

void CMapScreen::Hover(int x, int y) {
  const int now = PlaceAt(x, y);
  if (now == s_.hovered) return;
  // Both the place left and the place entered change their picture and the message.
  MarkPlace(s_.hovered);
  s_.hovered = now;
  MarkPlace(now);
}

int CMapScreen::RunChosenEvent() {
  BaseFolderScope keep(GetBaseFolder());  // the snapshot resets it; the map gives it back as it was
  const bool valid = s_.hovered >= 0 && s_.hovered < static_cast<int>(places_.size());
  const CMapPlace* place = valid ? &places_[static_cast<std::size_t>(s_.hovered)] : nullptr;
  const bool snapshot = place && game_.SaveGame(SLOT_RING);
  if (place && OpenEventScript(place->script)) {
    game_.MarkEventSeen(schedule_, place->row);
    return 0;
  }
  // Nothing happened: no snapshot of it, the row stays open, and the map comes back.
  if (snapshot) game_.Saves().ring.Pop();
  SetPhase(MapPhase::kFadeIn);
  PlayBgm();
  return 1;
}

bool CMapScreen::OpenEventScript(const std::string& script) {
  // The script's name is relative to the schedule's folder; the base comes back afterwards.
  BaseFolderScope folder(schedule_);
  return game_.OpenScript(ResolvePath(script), !jump_);
}

void CMapScreen::OnLButtonDown(std::uint32_t flags, int x, int y) {
  // A quick load replaces this screen: nothing of it is touched afterwards.
  if (Contains(layout_->GetNamedControlRect("クイックセーブ"_sj), x, y)) return void(game_.ExecuteSystemCommand(CMD_QUICK_SAVE));
  if (Contains(layout_->GetNamedControlRect("クイックロード"_sj), x, y)) return void(game_.ExecuteSystemCommand(CMD_QUICK_LOAD));
  if (!s_.message.empty()) return AdvanceMessage();
  if (s_.phase != MapPhase::kChoosing || s_.hovered < 0) return;
  s_.message = places_[static_cast<std::size_t>(s_.hovered)].afterMessage;
  game_.PlaySe("決定SE"_sj);
  SetPhase(MapPhase::kAfterMove);  // an empty message ends the phase at the next update
}

int CMapScreen::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  if (s_.message.empty() || (key != host::vk::kSpace && key != host::vk::kReturn)) return 0;
  if (flags & host::kKeyWasDown) return 0;  // a held key does not skip the message
  AdvanceMessage();
  return 1;
}

void CMapScreen::AdvanceMessage() {
  if (s_.message.empty()) return;
  const int length = ClampInt(static_cast<std::int64_t>(s_.message.size()));
  if (s_.shown < length) s_.shown = length;
  else s_.message.clear();
  game_.MarkAllDirty();
}

int CMapScreen::OnCancel() {
  if (s_.phase != MapPhase::kAfterMove || s_.message.empty()) return 0;
  s_.message.clear();
  SetPhase(MapPhase::kChoosing);  // the place stays hovered until the next hover test
  return 1;
}

void CMapScreen::MarkPlace(int place) {
  if (place < 0 || place >= static_cast<int>(places_.size())) return;
  const std::string& name = layout_->Control(place).name;
  if (name.empty()) {
    game_.MarkDirty(layout_->GetControlRect(place));
  } else {
    layout_->Invalidate(name.c_str());
    layout_->Invalidate(("背景:"_sj + name).c_str());
    layout_->Invalidate(("地名:"_sj + name).c_str());
  }
  layout_->Invalidate("メッセージ"_sj);
  MarkText(places_[static_cast<std::size_t>(place)].message, -1);
}

void CMapScreen::MarkText(std::string_view text, int count) {
  layout_->Invalidate("テキスト"_sj);
  if (CGlyphCache* font = game_.GlyphCache(FONT_100)) {
    const Rect area = layout_->GetNamedControlRect("テキスト"_sj);
    const int cell = font->CellSize();
    std::int64_t top = area.top;
    // A glyph covers a whole cell and its shadow two pixels more, whatever its advance.
    for (const std::string& line : MapMessageLines(text, count)) {
      const std::int64_t right = std::int64_t{area.left} + font->MeasureString(line).cx + cell + 2;
      game_.MarkDirty({area.left, ClampInt(top), ClampInt(right), ClampInt(top + cell + 2)});
      top += std::int64_t{cell} * 4 / 3;
    }
  }
  // The click-wait icon moves by itself while the whole message stands.
  if (!s_.message.empty() && s_.shown >= static_cast<std::int64_t>(s_.message.size())) game_.MarkDirty(ClickWaitIconRect());
}

void CMapScreen::MarkQuickButtons(int x, int y) {
  // Their highlight follows the pointer: marked when the pointer goes over or off them.
  auto follow = [&](const char* name, bool& over) {
    const bool now = Contains(layout_->GetNamedControlRect(name), x, y);
    if (now != over) layout_->Invalidate(name);
    over = now;
  };
  follow("クイックセーブ"_sj, s_.overQuickSave);
  follow("クイックロード"_sj, s_.overQuickLoad);
}

Rect CMapScreen::ClickWaitIconRect() const {
  Rect r = layout_->GetNamedControlRect("カーソル"_sj);
  if (r.Empty()) r = layout_->GetNamedControlRect("テキスト"_sj);
  const Size s = game_.GetClickWaitIconSize();
  return {ClampInt(std::int64_t{r.right} - s.cx), ClampInt(std::int64_t{r.bottom} - s.cy), r.right, r.bottom};
}

void CMapScreen::Draw(int x, int y) {
  if (s_.phase == MapPhase::kFinished) return;
  layout_->DrawControl(-1, 1.0f, 0, 0.0f);
  DrawPlaceControls("背景:"_sj);
  DrawPlaceControls("");
  for (CMapPlace& p : places_)
    if (p.person) p.person->Draw(0, 0, 0xFFFFFFFFu, 0, 0, 0, false);
  DrawPlaceControls("地名:"_sj);
  DrawActionPoints();
  game_.DrawDateDigits(*layout_, 1.0f);
  DrawMessageWindow();
  for (const char* button : {"クイックセーブ"_sj, "クイックロード"_sj})
    if (Contains(layout_->GetNamedControlRect(button), x, y)) layout_->Draw(button, 1.0f, 0, 0.0f);
  if (s_.phase == MapPhase::kFadeIn || s_.phase == MapPhase::kFadeOut) {
    const std::int64_t v = s_.phase == MapPhase::kFadeIn ? std::int64_t{FadeFrames} - s_.fade : s_.fade;
    const auto alpha = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v * 255 / std::max(FadeFrames, 1), 0, 255));
    game_.FillRect(0, 0, ScreenWidth, ScreenHeight, alpha << 24);
  }
  game_.DrawHud(x, y);
}

void CMapScreen::DrawPlaceControls(const char* prefix) {
  if (s_.hovered < 0 || s_.hovered >= layout_->ControlCount() || !NoSystemScreen(game_)) return;
  const std::string& name = layout_->Control(s_.hovered).name;
  if (*prefix == '\0' && name.empty()) return layout_->DrawControl(s_.hovered, 1.0f, 0, 0.0f);
  if (!name.empty()) layout_->Draw((prefix + name).c_str(), 1.0f, 0, 0.0f);
}

void CMapScreen::DrawActionPoints() {
  const auto& vars = game_.Variables();
  const auto ap = vars.find("AP");
  const int n = ap == vars.end() ? 0 : ap->second.value;
  // The marks end at the first one the layout lacks, however many points there are.
  char name[24];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "AP%d", i);
    if (layout_->FindControl(name) < 0) break;
    layout_->Draw(name, 1.0f, 0, 0.0f);
  }
}

void CMapScreen::DrawMessageWindow() {
  if (!s_.message.empty()) {
    layout_->Draw("メッセージ"_sj, 1.0f, 0, 0.0f);
    if (s_.shown >= static_cast<std::int64_t>(s_.message.size())) {
      const Rect icon = ClickWaitIconRect();
      game_.DrawClickWaitIcon(icon.left, icon.top);
    }
    DrawMessageText(s_.message, s_.shown);
  } else if (s_.phase == MapPhase::kChoosing) {
    layout_->Draw("メッセージ"_sj, 1.0f, 0, 0.0f);
    if (s_.hovered >= 0) DrawMessageText(places_[static_cast<std::size_t>(s_.hovered)].message, -1);
  }
}

void CMapScreen::DrawMessageText(std::string_view text, int count) {
  CGlyphCache* font = game_.GlyphCache(FONT_100);
  if (!font) return;
  const Rect area = layout_->GetNamedControlRect("テキスト"_sj);
  std::int64_t top = area.top;
  for (const std::string& line : MapMessageLines(text, count)) {
    font->DrawString(area.left, ClampInt(top), line, game_.Settings().fontColor);
    top += std::int64_t{font->CellSize()} * 4 / 3;
  }
}
