// How the configuration screen's buttons, sliders and keys change the player's settings. Every
// value stays in its item's range, whatever asked for it.
#include <algorithm>
#include <cstdint>

#include "game/config_screen.h"
#include "game/game.h"
#include "host/cp932_literal.h"

namespace {

const ConfigItemInfo& Info(int item) { return ConfigItems()[static_cast<std::size_t>(item)]; }

bool IsSlider(int item) { return item == CFG_TEXT_SPEED || item == CFG_AUTO_SPEED || IsVolumeItem(item); }
bool IsSwitch(int item) { return item >= CFG_SWITCH_0 && item < CFG_SWITCH_0 + 4; }
bool IsVoiceClass(int item) { return item >= CFG_VOICE_0 && item < CFG_ITEM_COUNT; }

std::string SwitchVariable(int item) { return "CONFIG_SWITCH" + std::to_string(item - CFG_SWITCH_0); }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The step of the speed buttons ("低速", "中速", "高速") that a text speed shows.
int SpeedStep(int speed) { return speed == 50 ? 1 : speed < 50 ? 0 : 2; }

}  // namespace

bool CConfigScreen::Press(int item, int value, int x) {
  if (item == CFG_SCREEN) return SetScreenMode(value);
  if (item == CFG_TEXT_SPEED_STEP) return SetValue(CFG_TEXT_SPEED, value * 50);
  if (IsSlider(item)) {
    StartDrag(item, x);
    return false;
  }
  if (item == CFG_SYSTEM_VOICE) return AdvanceSystemVoice(1);
  if (IsSwitch(item)) return SetSwitch(item, value);
  if (IsVoiceClass(item)) return PressVoiceClass(item, value);
  return SetValue(item, value);
}

bool CConfigScreen::AdjustItem(int item, bool right) {
  const int toward = TowardSecondButton(item, right) ? 1 : 0;
  const int step = right ? 10 : -10;
  switch (item) {
    case CFG_SCREEN: return SetScreenMode(toward);
    case CFG_TEXT_SPEED_STEP: return StepTextSpeed(right ? 1 : -1);
    case CFG_TEXT_SPEED: return SetValue(item, game_.GetConfig(CFG_TEXT_SPEED) + step);
    case CFG_AUTO_SPEED: return SetValue(item, game_.GetConfig(CFG_AUTO_SPEED) - step);  // larger at the left
    case CFG_SYSTEM_VOICE: return AdvanceSystemVoice(right ? 1 : -1);
    default: break;
  }
  if (IsVolumeItem(item)) return SetValue(item, game_.GetConfig(static_cast<ConfigItem>(item)) + step);
  if (item >= CFG_BACK && item <= CFG_FONT) return false;
  if (IsSwitch(item)) return SetSwitch(item, toward);
  // Left switches a voice on, Right off, whatever the buttons' places.
  if (IsVoiceClass(item)) return !IsVoiceClassLocked(item) && SetVoiceClass(item, !right);
  return SetValue(item, toward);
}

bool CConfigScreen::SetValue(int item, int value) {
  const auto id = static_cast<ConfigItem>(item);
  const int clamped = ClampConfig(item, value);
  if (game_.GetConfig(id) == clamped) return false;
  game_.SetConfig(id, clamped);
  if (IsVolumeItem(item))
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) game_.ApplyChannelVolume(channel);
  return true;
}

bool CConfigScreen::SetScreenMode(int value) {
  const bool changed = SetValue(CFG_SCREEN, value);
  const int display = game_.IsWindowed() ? 1 : 0;
  if (ClampConfig(CFG_SCREEN, value) == display) return changed;
  game_.ToggleFullScreen();
  return true;
}

bool CConfigScreen::SetSwitch(int item, int value) {
  const std::string name = SwitchVariable(item);
  const int current = game_.HasVariable(name) ? game_.GetInt(name) : 0;
  if (current == value) return false;
  game_.SetInt(name, value);
  return true;
}

bool CConfigScreen::IsVoiceClassLocked(int item) const {
  const int c = item - CFG_VOICE_0;
  const CCsvTable* list = game_.GetListTable(LIST_VOICE);
  return list && c < list->GetRowCount() && game_.GetListSeenFlags(LIST_VOICE, c) == 0;
}

bool CConfigScreen::SetVoiceClass(int item, bool on) {
  int& mask = game_.MutableSettings().voiceSwitchMask;
  const std::uint32_t bit = 1u << (item - CFG_VOICE_0);
  const std::uint32_t before = static_cast<std::uint32_t>(mask);
  mask = static_cast<int>(on ? before | bit : before & ~bit);
  return static_cast<std::uint32_t>(mask) != before;
}

bool CConfigScreen::PressVoiceClass(int item, int value) {
  const int c = item - CFG_VOICE_0;
  const bool on = value != 0;
  if (IsVoiceClassLocked(item) || !SetVoiceClass(item, on)) return false;
  // A class's key is a file-name prefix: switching "A" switches "A1" and "A2" with it, and
  // switching "A1" on switches "A" on too.
  const auto& classes = game_.Settings().voiceClasses;
  const std::string& key = classes[static_cast<std::size_t>(c)].value;
  if (key.empty()) return true;
  for (int k = 0; k < 32; ++k) {
    const std::string& other = classes[static_cast<std::size_t>(k)].value;
    if (k == c || other.empty()) continue;
    if (StartsWith(other, key)) SetVoiceClass(CFG_VOICE_0 + k, on);
    if (StartsWith(key, other) && on) SetVoiceClass(CFG_VOICE_0 + k, true);
  }
  return true;
}

bool CConfigScreen::AdvanceSystemVoice(int step) {
  // The next speaker with a name, at most once round all 32.
  const auto& speakers = game_.Settings().systemVoiceClasses;
  const int current = game_.GetConfig(CFG_SYSTEM_VOICE);
  for (int n = 1; n <= 32; ++n) {
    const int index = ((current + step * n) % 32 + 32) % 32;
    if (!speakers[static_cast<std::size_t>(index)].name.empty()) return SetValue(CFG_SYSTEM_VOICE, index);
  }
  return false;
}

bool CConfigScreen::StepTextSpeed(int step) {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  int next = SpeedStep(game_.GetConfig(CFG_TEXT_SPEED)) + step;
  // Past the steps this page has no button for.
  while (next >= 0 && next <= 2 && ControlRect(layout, Info(CFG_TEXT_SPEED_STEP).buttons[next]).Empty()) next += step;
  if (next < 0 || next > 2) return false;
  return SetValue(CFG_TEXT_SPEED, next * 50);
}

int CConfigScreen::ShownButton(int item) const {
  switch (item) {
    case CFG_SCREEN:
    case CFG_EFFECT:
    case CFG_SKIP_MODE:
    case CFG_SKIP_CONTINUE:
    case CFG_READ_MARK:
    case CFG_AUTO_SKIP_READ:
    case CFG_VIBRATION: return game_.GetConfig(static_cast<ConfigItem>(item));
    case CFG_TEXT_SPEED_STEP: return SpeedStep(game_.GetConfig(CFG_TEXT_SPEED));  // the step in force
    default: break;
  }
  if (IsSwitch(item)) {
    const std::string name = SwitchVariable(item);
    return game_.HasVariable(name) && game_.GetInt(name) != 0 ? 1 : 0;
  }
  if (IsVoiceClass(item)) return (static_cast<std::uint32_t>(game_.Settings().voiceSwitchMask) >> (item - CFG_VOICE_0)) & 1u;
  return 0;
}

bool CConfigScreen::TowardSecondButton(int item, bool right) const {
  // The second button lies to the right of the first, or (also without a second) to the left.
  const CSceneLayout* layout = game_.SystemScreenLayout();
  const Rect first = ControlRect(layout, Info(item).buttons[0]);
  const Rect second = Info(item).buttons[1] ? ControlRect(layout, Info(item).buttons[1]) : Rect{};
  const bool secondOnTheRight = Info(item).buttons[1] && first.left < second.left;
  return right == secondOnTheRight;
}

void CConfigScreen::StartDrag(int item, int x) {
  // The slider is lit while it is dragged, and takes the pointer at once.
  game_.SystemScreens().configItem = item;
  game_.CapturePointer();
  DragTo(x);
}

void CConfigScreen::DragTo(int x) {
  const int item = game_.SystemScreens().configItem;
  if (!IsSlider(item)) return;
  CSceneLayout* layout = game_.SystemScreenLayout();
  const char* name = Info(item).buttons[0];
  const Rect r = ControlRect(layout, name);
  const std::int64_t knob = layout ? layout->GetImageSize(name).cx : 0;
  // The knob's centre follows the pointer along the track; a knob as wide as the track (or
  // wider) leaves the whole control as the track.
  std::int64_t travel = std::int64_t{r.right} - r.left - knob, at = std::int64_t{x} - knob / 2 - r.left;
  if (travel <= 0) {
    travel = std::int64_t{r.right} - r.left;
    at = std::int64_t{x} - r.left;
  }
  if (travel <= 0) return;
  const std::int64_t top = item == CFG_TEXT_SPEED ? 100 : item == CFG_AUTO_SPEED ? 120 : 256;
  std::int64_t value = std::clamp<std::int64_t>(at * top / travel, 0, top);
  if (item == CFG_AUTO_SPEED) value = top - value;
  if (SetValue(item, static_cast<int>(value))) game_.MarkDirty(r);
}
