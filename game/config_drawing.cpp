// What the configuration screen shows over its background: the lit row, the button of each
// item's value, the slider knobs, the system voice's speaker, the switches, the voices heard so
// far, and the buttons under the pointer.
#include <algorithm>
#include <cstdint>

#include "game/config_screen.h"
#include "game/game.h"
#include "host/cp932_literal.h"

namespace {

const ConfigItemInfo& Info(int item) { return ConfigItems()[static_cast<std::size_t>(item)]; }

}  // namespace

void CConfigScreen::Draw(int x, int y) {
  CSceneLayout* layout = game_.SystemScreenLayout();
  if (!layout) return;
  const int lit = game_.SystemScreens().configItem;
  if (lit >= 0 && Info(lit).row) layout->Draw(Info(lit).row, 1.0f, 0, 0.0f);
  DrawValues();
  DrawSliders();
  if (game_.IsPromptOpen()) return;
  for (const char* name : {"戻る"_sj, "名前入力"_sj, "ボイス分類"_sj, "フォント"_sj, "初期化"_sj})
    DrawControlUnderCursor(layout, name, x, y);
  DrawPageTabsUnderCursor(layout, x, y);
}

void CConfigScreen::DrawValues() {
  CSceneLayout* layout = game_.SystemScreenLayout();
  // The button of each two-way item's value, the speed step in force, the switches and the
  // voices (those not heard yet show neither button).
  for (int item : {CFG_SCREEN, CFG_EFFECT, CFG_SKIP_MODE, CFG_SKIP_CONTINUE, CFG_AUTO_SKIP_READ, CFG_VIBRATION,
                   CFG_READ_MARK, CFG_TEXT_SPEED_STEP})
    layout->Draw(Info(item).buttons[std::clamp(ShownButton(item), 0, Info(item).ButtonCount() - 1)], 1.0f, 0, 0.0f);
  layout->Draw(Info(CFG_SYSTEM_VOICE).buttons[0], 1.0f, game_.GetConfig(CFG_SYSTEM_VOICE), 0.0f);
  for (int item = CFG_SWITCH_0; item < CFG_ITEM_COUNT; ++item) {
    if (item >= CFG_VOICE_0 && IsVoiceClassLocked(item)) continue;
    layout->Draw(Info(item).buttons[ShownButton(item)], 1.0f, 0, 0.0f);
  }
}

void CConfigScreen::DrawSliders() {
  CSceneLayout* layout = game_.SystemScreenLayout();
  // Each knob at its value along its track; the speed's knob stays in its track at 100.
  const float speed = std::min(game_.GetConfig(CFG_TEXT_SPEED) / 99.0f, 1.0f);
  layout->Draw(Info(CFG_TEXT_SPEED).buttons[0], 1.0f, 0, speed);
  layout->Draw(Info(CFG_AUTO_SPEED).buttons[0], 1.0f, 0, 1.0f - game_.GetConfig(CFG_AUTO_SPEED) / 120.0f);
  for (int item : {CFG_VOLUME_BGM, CFG_VOLUME_SE, CFG_VOLUME_VOICE})
    layout->Draw(Info(item).buttons[0], 1.0f, 0, game_.GetConfig(static_cast<ConfigItem>(item)) / 256.0f);
}
