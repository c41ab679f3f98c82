/*
 * Runs the menu in one of two forms: six text rows when the layout gives 選択肢 a non-empty
 * rectangle, otherwise one layout control per item. The highlighted item and the opening counter
 * live in the game's SystemScreenState, so input, deciding and drawing all work on the same two
 * values. Mouse and arrow keys move the highlight, and a click or a confirming key calls the
 * game's Decide. The menu's own Decide acts only while the counter is full, and Perform then
 * follows the item's entry in kItems.
 */
#include "game/menu_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

enum class ItemKind {
  kCommand,              // a system command, when it is enabled
  kScreen,               // opens a screen
  kClose,                // closes the menu
  kCommandAfterClosing,  // closes the menu, then a system command
};

struct MenuItem {
  const char* name;
  ItemKind kind;
  int target;  // the command or the screen
};

// The index here is the item number kept in menuItem. In the list form the row number serves as
// the item number too, so the first six entries must stay in the order of kListTexts: row 3 shows
// ゲーム終了 and performs 終了.
const MenuItem kItems[CMenuScreen::kItemCount] = {
    {"セーブ"_sj, ItemKind::kCommand, CMD_SAVE},
    {"ロード"_sj, ItemKind::kCommand, CMD_LOAD},
    {"コンフィグ"_sj, ItemKind::kCommand, CMD_CONFIG},
    {"終了"_sj, ItemKind::kScreen, SCREEN_QUIT_PROMPT},
    {"戻る"_sj, ItemKind::kScreen, SCREEN_SUSPEND_PROMPT},
    {"閉じる"_sj, ItemKind::kClose, 0},
    {"クイックロード"_sj, ItemKind::kCommand, CMD_QUICK_LOAD},
    {"クイックセーブ"_sj, ItemKind::kCommand, CMD_QUICK_SAVE},
    {"ログ"_sj, ItemKind::kCommand, CMD_LOG},
    {"前の選択肢"_sj, ItemKind::kScreen, SCREEN_CHOICE_BACK_PROMPT},
    {"ステータス"_sj, ItemKind::kScreen, SCREEN_STATUS},
    {"オート"_sj, ItemKind::kCommandAfterClosing, CMD_AUTO},
    {"スキップ"_sj, ItemKind::kCommandAfterClosing, CMD_SKIP},
};

// The texts of the list form's six rows.
const char* const kListTexts[CMenuScreen::kListRows] = {"ＳＡＶＥ"_sj,     "ＬＯＡＤ"_sj,       "ＳＹＳＴＥＭ"_sj,
                                                        "ゲーム終了"_sj, "タイトルに戻る"_sj, "メニューを閉じる"_sj};

// The item names in item order, for the keyboard's walk through the controls.
const char* const* ItemNames() {
  // Built once on first use and kept for the life of the program, so the returned pointer stays
  // valid.
  static const auto names = [] {
    std::array<const char*, CMenuScreen::kItemCount> n{};
    for (int i = 0; i < CMenuScreen::kItemCount; ++i) n[static_cast<std::size_t>(i)] = kItems[i].name;
    return n;
  }();
  return names.data();
}

// Item セーブ gives メニュー:セーブ when performed and メニュー:セーブ:選択 when highlighted.
std::string Voice(const char* item, const char* suffix) { return "メニュー:"_sj + std::string(item) + suffix; }

}  // namespace

const char* CMenuScreen::ItemName(int item) { return item >= 0 && item < kItemCount ? kItems[item].name : ""; }

bool CMenuScreen::IsListForm() const { return !ListRect().Empty(); }

Rect CMenuScreen::ListRect() const { return ControlRect(game_.MenuLayout(), "選択肢"_sj); }

// Centres the six rows in the rectangle: from 100 to 400 with a spacing of 40, (500 - 240) / 2
// puts the first row at 130 and the end of the last at 370.
int CMenuScreen::ListTop() const {
  const Rect r = ListRect();
  return (r.top + r.bottom - kListRows * game_.Settings().lineSpacing) / 2;
}

// The list form starts on its first row; the control form starts with nothing highlighted, which
// is -1.
void CMenuScreen::Open() { game_.SystemScreens().menuItem = IsListForm() ? 0 : -1; }

bool CMenuScreen::PointOnItem(int item, int x, int y) const {
  if (item < 0 || item >= kItemCount) return false;
  if (!IsListForm()) return PointInControl(game_.MenuLayout(), kItems[item].name, x, y);
  const Rect r = ListRect();
  const int pitch = game_.Settings().lineSpacing;
  const int top = ListTop() + item * pitch;
  // The far edges are excluded, so a point on the border of two rows belongs to the lower one
  // alone. Items from 6 up have no row.
  return pitch > 0 && item < kListRows && r.left <= x && x < r.right && top <= y && y < top + pitch;
}

void CMenuScreen::OnMouseMove(int x, int y) {
  SystemScreenState& s = game_.SystemScreens();
  CSceneLayout* layout = game_.MenuLayout();
  if (!layout) return;
  if (IsListForm()) {
    for (int row = 0; row < kListRows; ++row) {
      // Skipping the current row keeps the sound from repeating on every mouse move. A pointer
      // outside the rows leaves the last row highlighted.
      if (!PointOnItem(row, x, y) || row == s.menuItem) continue;
      game_.PlaySe("カーソルSE"_sj);
      s.menuItem = row;
    }
    layout->Invalidate(nullptr);
    return;
  }
  // Unlike the list, this form drops the highlight when the pointer is on no item. Where controls
  // overlap, the later item wins.
  int item = -1;
  for (int i = 0; i < kItemCount; ++i)
    if (PointOnItem(i, x, y)) item = i;
  Highlight(item);
}

// Moves the highlight in the control form and redraws just the two controls concerned. Callers
// must have checked that the layout exists. The old control is invalidated before menuItem is
// overwritten, and moving to -1 makes no sound.
void CMenuScreen::Highlight(int item) {
  SystemScreenState& s = game_.SystemScreens();
  if (item == s.menuItem) return;
  CSceneLayout* layout = game_.MenuLayout();
  if (s.menuItem >= 0) layout->Invalidate(kItems[s.menuItem].name);
  s.menuItem = item;
  if (item < 0) return;
  layout->Invalidate(kItems[item].name);
  game_.PlaySystemVoice(Voice(kItems[item].name, ":選択"_sj));
  game_.PlaySe("カーソルSE"_sj);
}

void CMenuScreen::OnLButtonDown(int x, int y) {
  // A click off the highlighted item does nothing, so in the list form a press beside the rows
  // does not perform the row still highlighted.
  if (PointOnItem(game_.SystemScreens().menuItem, x, y)) game_.Decide();
}

void CMenuScreen::OnKeyDown(int key, bool firstPress) {
  SystemScreenState& s = game_.SystemScreens();
  CSceneLayout* layout = game_.MenuLayout();
  const bool up = key == host::vk::kUp, down = key == host::vk::kDown;
  if (layout && (up || down)) {
    if (IsListForm()) {
      // The list stops at its ends: up on row 0 stays there without a sound.
      const int row = std::clamp(s.menuItem + (up ? -1 : 1), 0, kListRows - 1);
      if (row != s.menuItem) game_.PlaySe("カーソルSE"_sj);
      s.menuItem = row;
      layout->Invalidate(nullptr);
    } else {
      Highlight(layout->NextControl(ItemNames(), kItemCount, s.menuItem, up ? -1 : 1));
    }
  }
  // A held key repeats, but only its first press decides.
  if ((key == host::vk::kReturn || key == host::vk::kSpace) && firstPress) game_.Decide();
}

void CMenuScreen::Decide() {
  SystemScreenState& s = game_.SystemScreens();
  if (s.menuCounter < WindowOpenFrames) return;
  // Every decide takes the menu off full, so that it cannot be decided twice; the message box
  // of a missing quick save is the exception.
  if (Perform(s.menuItem)) s.menuCounter = std::max(0, s.menuCounter - 1);
}

// Returns false only when the menu must stay decidable; an item out of range, or one that is
// disabled, still counts as a decide.
bool CMenuScreen::Perform(int item) {
  if (item < 0 || item >= kItemCount) return true;
  const MenuItem& m = kItems[item];
  switch (m.kind) {
    case ItemKind::kCommand: return RunCommandItem(item, m.target);
    case ItemKind::kScreen:
      // Back to the previous choice needs a snapshot to go back to.
      if (m.target == SCREEN_CHOICE_BACK_PROMPT && game_.Saves().ring.Empty()) return true;
      OpenScreenItem(item, m.target);
      return true;
    case ItemKind::kClose: game_.OpenSystemScreen(SCREEN_NONE); return true;
    case ItemKind::kCommandAfterClosing:
      // Tested before closing, so a disabled command leaves the menu open.
      if (!game_.IsSystemCommandEnabled(static_cast<SystemCommand>(m.target))) return true;
      game_.PlaySystemVoice(Voice(m.name, ""));
      game_.OpenSystemScreen(SCREEN_NONE);
      game_.ExecuteSystemCommand(static_cast<SystemCommand>(m.target));
      return true;
  }
  return true;
}

bool CMenuScreen::RunCommandItem(int item, int command) {
  const auto c = static_cast<SystemCommand>(command);
  if (!game_.IsSystemCommandEnabled(c)) return true;
  // Asked before the command runs, so the answer describes the state the command started from.
  const bool box = c == CMD_QUICK_LOAD && !game_.HasQuickSave();
  game_.PlaySystemVoice(Voice(kItems[item].name, ""));
  if (c == CMD_LOG) game_.PlaySe("決定SE"_sj);
  game_.ExecuteSystemCommand(c);
  return !box;
}

void CMenuScreen::OpenScreenItem(int item, int screen) {
  game_.PlaySystemVoice(Voice(kItems[item].name, ""));
  game_.PlaySe("決定SE"_sj);
  game_.OpenSystemScreen(static_cast<SystemScreen>(screen));
}

void CMenuScreen::Draw(int, int) {
  const SystemScreenState& s = game_.SystemScreens();
  CSceneLayout* layout = game_.MenuLayout();
  if (!layout || s.menuCounter <= 0 || WindowOpenFrames <= 0) return;
  // The counter sets the share shown: 5 of 10 frames passes 0.5. Texts and highlight wait for the
  // full count, the same point from which Decide accepts an item.
  layout->DrawControl(-1, static_cast<float>(s.menuCounter) / WindowOpenFrames, 0, 0.0f);
  if (s.menuCounter < WindowOpenFrames) return;
  if (IsListForm()) DrawList();
  else if (s.menuItem >= 0) layout->Draw(kItems[s.menuItem].name, 1.0f, 0, 0.0f);
}

void CMenuScreen::DrawList() {
  CGlyphCache* font = game_.GlyphCache(FONT_100);
  if (!font) return;
  const Rect r = ListRect();
  const int pitch = game_.Settings().lineSpacing, size = game_.Settings().fontSize;
  for (int row = 0; row < kListRows; ++row) {
    const int top = ListTop() + row * pitch;
    // Drawn before the text so that the text lies over the bar.
    if (row == game_.SystemScreens().menuItem) game_.DrawHighlightBar(r.left, top, r.right - r.left, pitch);
    const int length = static_cast<int>(std::string_view(kListTexts[row]).size());
    // The texts are full-width, two bytes and one font size per character, so size * length / 4 is
    // half the text's width: ＳＡＶＥ is 8 bytes, and at size 24 it starts 48 left of the centre.
    font->DrawString((r.left + r.right) / 2 - size * length / 4, top + (pitch - size) / 2, kListTexts[row],
                     game_.Settings().fontColor);
  }
}
