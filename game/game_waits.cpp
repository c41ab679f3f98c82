// What the script waits on: clicks and pages, choices, click regions on a picture, condition
// chains and frame counts; the skip and effect tests that shorten every wait; auto mode.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "host/cp932_literal.h"

void CGame::WaitClick(bool page, bool cursor) {
  // A page wait waits only for a page that holds text.
  if (page && message_.lineIndex == 0 && message_.lines[0].empty()) return;
  SetMode(page ? MODE_PAGE_WAIT : MODE_CLICK_WAIT);
  waits_.waitCancelled = false;
  message_.clickWaitCursor = cursor;
}

void CGame::AddChoice(const std::string& text, int line, const std::string& condition) {
  ClearMessage(true);  // the page before the choice goes to the log
  // The first option of a group starts a new list.
  if (modes_.mode != MODE_CHOICE) waits_.choices.clear();
  if (Evaluate(condition, 1) != 0) waits_.choices.push_back({text, line});
  SetMode(MODE_CHOICE);
  waits_.hovered = -2;
  waits_.picked = -1;
}

void CGame::SetChoiceLayout(const char* path, int flags) {
  waits_.customChoiceLayout.reset();
  if (path && *path) waits_.customChoiceLayout = std::make_unique<CSceneLayout>(this, path);
  waits_.choiceFlags = static_cast<std::uint32_t>(flags);
}

void CGame::TestCondition(const std::string& condition, int line) {
  if (modes_.mode != MODE_CONDITION) waits_.picked = -1;  // a new chain
  SetMode(MODE_CONDITION);
  if (waits_.picked == -1 && Evaluate(condition, 1) != 0) waits_.picked = line;
}

int CGame::AddClickRegion(int command, int place, std::uint32_t colour, int line) {
  ClearMessage(true);
  if (modes_.mode != MODE_CLICK_REGION) waits_.regions.clear();
  waits_.regions.push_back({command, colour, place, line});
  SetMode(MODE_CLICK_REGION);
  waits_.hovered = -1;
  waits_.picked = -1;
  return -1;
}

void CGame::WaitFrames(int frames, bool force) {
  if (!force && (AreEffectsOff() || IsSkipping())) return;
  // A script wait of no frames does not wait: with no length and no task the mode would never
  // end. A forced wait of 0 parks the script while a screen task runs.
  if (!force && frames <= 0) return;
  frames = std::max(frames, 0);
  SetMode(MODE_WAIT_FRAMES);
  int length = frames;
  if (script_.demo && frames > 0) {
    // A demo catches up the frames lost to loading, each wait shortened to at most half.
    length = std::max((frames + 1) / 2, frames - clock_.frameDebt);
    clock_.frameDebt += length - frames;
  }
  modes_.waitLength = length;
  waits_.unskippable = force;
}

void CGame::WaitForSound(std::uint32_t mask) {
  waits_.soundWaitMask = mask;
  SetMode(MODE_WAIT_SOUND);
}

int CGame::SetTextWait(int wait) {
  waits_.textWait = wait;
  return wait;
}

bool CGame::AreEffectsOff() const { return GetConfig(CFG_EFFECT) != 0 && !script_.demo; }

bool CGame::IsSkipping() const {
  if (script_.demo || script_.openingScript) return false;
  if (modes_.mode == MODE_CHOICE || modes_.mode == MODE_CLICK_REGION || modes_.task) return false;
  if (modes_.mode == MODE_WAIT_FRAMES && waits_.unskippable) return false;
  if (waits_.waitCancelled && GetSetting("ウェイトのキャンセル"_sj, "") == "あり"_sj) return true;
  // Holding Ctrl skips as the skip mode does.
  const bool control = host_.window && host_.window->IsControlHeld();
  return (waits_.skip || control) && (GetConfig(CFG_SKIP_MODE) == 1 || IsLineRead(script_.pageStartLine));
}

int CGame::ColourDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    d += ca > cb ? ca - cb : cb - ca;
  }
  return d;
}

void CGame::OnPixelHit(std::uint32_t colour, int place) {
  // Every region is tried: of several that match, the one added last wins.
  for (std::size_t i = 0; i < waits_.regions.size(); ++i) {
    const ClickRegion& r = waits_.regions[i];
    if (r.place == place && ColourDistance(colour, r.colour) < 16) waits_.hovered = static_cast<int>(i);
  }
}

int CGame::ChoiceAtPoint(const CSceneLayout* layout, int x, int y) const {
  if (!layout) return -1;
  int hovered = -1;
  const std::int64_t n = static_cast<std::int64_t>(waits_.choices.size());
  const std::int64_t h = settings_.lineSpacing;
  const Rect r = layout->GetNamedControlRect("選択肢"_sj);
  if (h > 0 && n > 0 && x >= r.left && x < r.right) {
    const std::int64_t top = (static_cast<std::int64_t>(r.top) + r.bottom - n * h) / 2;
    if (y >= top && y < top + n * h) hovered = static_cast<int>((y - top) / h);
  }
  auto inside = [x, y](const Rect& c) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; };
  for (std::size_t i = 0; i < waits_.choices.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ウィンドウ%d(選択)"_sj, static_cast<int>(i));
    if (inside(layout->GetNamedControlRect(name))) hovered = static_cast<int>(i);
    const std::string control = "選択:"_sj + waits_.choices[i].text;
    if (inside(layout->GetNamedControlRect(control.c_str()))) hovered = static_cast<int>(i);
  }
  return hovered;
}

void CGame::LeaveChoice() {
  SetMode(MODE_SCRIPT);
  // The options and a SELECT_SCREEN layout last only for the choice they were made for.
  waits_.choices.clear();
  SetChoiceLayout(nullptr, -1);
}

void CGame::StepModeWait(int frames, int x, int y) {
  switch (modes_.mode) {
    case MODE_CLICK_WAIT:
    case MODE_PAGE_WAIT:
      // Auto mode: once the voice is silent, the counter runs up to the auto speed. It is
      // compared before it grows.
      if (waits_.autoMode && !IsSkipping() && !IsChannelPlaying(CHANNEL_VOICE)) {
        if (waits_.autoCounter > GetConfig(CFG_AUTO_SPEED)) {
          waits_.autoCounter = 0;
          Decide();
        } else {
          waits_.autoCounter += frames;
        }
      }
      // A time limit that fired ends the wait: the game hurries on to the selection.
      if (detective_.clock.result != 0) {
        ClearMessage(false);
        Decide();
      }
      break;
    case MODE_CHOICE:
      if (waits_.choices.empty()) {
        LeaveChoice();  // every option's condition was false
        break;
      }
      if (waits_.hovered == -2) {
        waits_.hovered = ChoiceAtPoint(ActiveChoiceLayout(), x, y);
        MarkAllDirty();
      }
      if (waits_.picked != -1) {
        PushReturn(waits_.picked);
        LeaveChoice();
      }
      break;
    case MODE_CLICK_REGION:
      // Every layer's picture tests its hit map under the pointer (OnPixelHit).
      waits_.hovered = -1;
      for (int layer = 0; layer < layers_.Count(); ++layer)
        if (CAnimation* image = LayerImage(layer)) image->HitTest(x, y);
      if (waits_.picked != -1) {
        PushReturn(waits_.picked);
        SetMode(MODE_SCRIPT);
        waits_.regions.clear();
      }
      break;
    case MODE_CONDITION:
      if (waits_.picked != -1) PushReturn(waits_.picked);
      SetMode(MODE_SCRIPT);
      break;
    case MODE_WAIT_SOUND:
      modes_.waitElapsed = modes_.waitLength;
      for (int c = 0; c < CHANNEL_COUNT; ++c) {
        if (!((waits_.soundWaitMask >> c) & 1u) || sound_.Channel(c).fadeOutLength != 0) continue;
        if (IsSkipping()) FadeOutChannel(c, 0);
        if (IsChannelPlaying(c)) modes_.waitElapsed = 0;
      }
      break;
    default:
      break;
  }
}
