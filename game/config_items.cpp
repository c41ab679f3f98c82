/*
 * Describes every configuration item in one table, built on the first call of ConfigItems and kept
 * until the program ends. The table also sets the value ranges: ClampConfig gives the sliders and
 * the system voice spans of their own and takes every other range from the number of buttons.
 * Adding or removing a button name therefore changes which values an item accepts.
 */
#include "game/config_items.h"

#include <algorithm>
#include <deque>
#include <string>

#include "host/cp932_literal.h"

namespace {

// The switch and voice items have numbered button names; they are built once and kept.
const char* Keep(std::string s) {
  // The table stores bare pointers, so the strings must stay in place. In a growing vector a short
  // string's characters could move with it and leave its pointer dangling.
  static std::deque<std::string> kept;  // a deque never moves its elements
  kept.push_back(std::move(s));
  return kept.back().c_str();
}

std::array<ConfigItemInfo, CFG_ITEM_COUNT> Build() {
  std::array<ConfigItemInfo, CFG_ITEM_COUNT> t{};
  // A button's position is the value it stands for, so the order matters: effects are on at 0,
  // while the read mark is off at 0.
  t[CFG_SCREEN] = {"SCRN", {"フルスクリーン"_sj, "ウィンドウ"_sj}, "ウィンドウ(選択)"_sj};
  t[CFG_EFFECT] = {"SKEF", {"エフェクトON"_sj, "エフェクトOFF"_sj}, "エフェクト(選択)"_sj};
  t[CFG_TEXT_SPEED_STEP] = {nullptr, {"低速"_sj, "中速"_sj, "高速"_sj}, "テキスト表示スピード(選択)"_sj};
  t[CFG_TEXT_SPEED] = {"SPED", {"速度"_sj}, "テキスト表示スピード(選択)"_sj};
  t[CFG_SKIP_MODE] = {"SKNW", {"既読のみスキップ"_sj, "全てスキップ"_sj}, "スキップ判定(選択)"_sj};
  t[CFG_SKIP_CONTINUE] = {"SKCN", {"スキップ継続する"_sj, "スキップ継続しない"_sj}, "スキップ継続(選択)"_sj};
  t[CFG_READ_MARK] = {"SWRD", {"既読表示OFF"_sj, "既読表示ON"_sj}, "既読表示(選択)"_sj};
  t[CFG_AUTO_SPEED] = {"ATSP", {"オート速度"_sj}, "オート速度(選択)"_sj};
  t[CFG_VOLUME_BGM] = {"VOL0", {"BGM"}, "BGM(選択)"_sj};
  t[CFG_VOLUME_VOICE] = {"VOL1", {"VOICE"}, "VOICE(選択)"_sj};
  t[CFG_VOLUME_SE] = {"VOL2", {"SE"}, "SE(選択)"_sj};
  t[CFG_AUTO_SKIP_READ] = {"SKON", {"既読の自動スキップOFF"_sj, "既読の自動スキップON"_sj}, "既読の自動スキップ(選択)"_sj};
  t[CFG_VIBRATION] = {"VIBR", {"振動OFF"_sj, "振動ON"_sj}, "振動(選択)"_sj};
  t[CFG_SYSTEM_VOICE] = {"SYSV", {"システムボイス"_sj}, "システムボイス(選択)"_sj};
  t[CFG_BACK] = {nullptr, {"戻る"_sj}};
  t[CFG_NAME_ENTRY] = {nullptr, {"名前入力"_sj}};
  t[CFG_VOICE_CLASSES] = {nullptr, {"ボイス分類"_sj}};
  t[CFG_FONT] = {nullptr, {"フォント"_sj}};
  for (int k = 0; k < 4; ++k) {
    const std::string name = "スイッチ"_sj + std::to_string(k);
    t[CFG_SWITCH_0 + k] = {nullptr, {Keep(name + "OFF"), Keep(name + "ON")}, Keep(name + "(選択)"_sj)};
  }
  // The voices fill 22 to 53, the end of the table.
  for (int c = 0; c < 32; ++c) {
    const std::string name = "ボイス"_sj + std::to_string(c);
    t[CFG_VOICE_0 + c] = {nullptr, {Keep(name + "OFF"), Keep(name + "ON")}, Keep(name + "(選択)"_sj)};
  }
  return t;
}

}  // namespace

const std::array<ConfigItemInfo, CFG_ITEM_COUNT>& ConfigItems() {
  static const std::array<ConfigItemInfo, CFG_ITEM_COUNT> table = Build();
  return table;
}

// The bound is tested before the name, so four names without a closing null are not read past.
int ConfigItemInfo::ButtonCount() const {
  int n = 0;
  while (n < 4 && buttons[n]) ++n;
  return n;
}

// The items with their own case have a single button, which would otherwise hold them at 0. A
// volume of 300 becomes 256; a speed step of 7 becomes 2, the last of three buttons. An unknown
// item gives 0 before the table is indexed.
int ClampConfig(int item, int value) {
  int high = 0;
  switch (item) {
    case CFG_TEXT_SPEED: high = 100; break;
    case CFG_AUTO_SPEED: high = 120; break;
    case CFG_VOLUME_BGM:
    case CFG_VOLUME_VOICE:
    case CFG_VOLUME_SE: high = 256; break;
    case CFG_SYSTEM_VOICE: high = 31; break;
    default:
      if (item < 0 || item >= CFG_ITEM_COUNT) return 0;
      high = std::max(0, ConfigItems()[static_cast<std::size_t>(item)].ButtonCount() - 1);
      break;
  }
  return std::clamp(value, 0, high);
}

bool IsVolumeItem(int item) { return item == CFG_VOLUME_BGM || item == CFG_VOLUME_VOICE || item == CFG_VOLUME_SE; }

