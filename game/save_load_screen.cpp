/*
 * Runs the save and load screens from opening to the finished save or load. Open must come first:
 * it fills the slot table, loads the layout and sets a page size of at least 1, by which the other
 * methods divide. The current page is never stored but follows from the chosen slot. Mouse and key
 * handlers work out a target slot and hand it to Choose, which refuses impossible moves and
 * refreshes the thumbnail. Decide then leads to a prompt answered in OnPromptYes, or, when titles
 * are edited, straight to the save.
 */
#include "game/save_load_screen.h"

#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

constexpr const char* kSaveLayout = "system\\save\\save.scn";
constexpr const char* kLoadLayout = "system\\save\\load.scn";

// Rows per page never exceed the largest slot table.
constexpr int kMaxRowsPerPage = 10000;

bool IsDecideKey(int key) { return key == host::vk::kReturn || key == host::vk::kSpace; }

}  // namespace

int CSaveLoadScreen::SlotCount() const { return static_cast<int>(game_.Saves().slots.size()); }

// Rounds down to a multiple of the page size: slot 23 with 10 rows per page gives 20.
int CSaveLoadScreen::PageStart() const {
  const SystemScreenState& s = game_.SystemScreens();
  return s.chosenSlot - s.chosenSlot % s.slotsPerPage;
}

bool CSaveLoadScreen::IsListForm() const { return !ControlRect(game_.SystemScreenLayout(), "ファイル"_sj).Empty(); }

int CSaveLoadScreen::CountRowControls() const {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  int rows = 0;
  while (rows < kMaxRowsPerPage && layout && layout->FindControl(NumberedName("ファイル%d"_sj, rows).c_str()) >= 0) ++rows;
  return rows;
}

// The order matters: the slot limit needs the table, the row count needs the layout, and the
// thumbnail needs both the layout and the chosen slot.
void CSaveLoadScreen::Open() {
  SystemScreenState& s = game_.SystemScreens();
  game_.ReadSlotTable();
  LoadScreenLayout(game_, mode_ == Mode::kSave ? kSaveLayout : kLoadLayout);
  // The inner max keeps the upper bound from falling below 0 when the table is empty; the chosen
  // slot is then 0 although no such entry exists.
  s.chosenSlot = std::clamp(game_.LastSlot(), 0, std::max(SlotCount() - 1, 0));
  // List form: rows of the font size in "ファイル"; controls form: one control per row.
  const Rect list = ControlRect(game_.SystemScreenLayout(), "ファイル"_sj);
  const std::int64_t font = game_.Settings().fontSize;
  std::int64_t rows = CountRowControls();
  // Only whole rows count: a list from 100 to 345 at font size 24 has 245 / 24 = 10 rows. A list
  // takes precedence over counted row controls.
  if (!list.Empty()) rows = font > 0 ? (std::int64_t{list.bottom} - list.top) / font : 1;
  s.slotsPerPage = static_cast<int>(std::clamp<std::int64_t>(rows, 1, kMaxRowsPerPage));
  ReadThumbnail();
  game_.ResetFrameClock();
}

// Clearing the table also frees the thumbnails its entries own, so no reference to an entry may be
// kept beyond this call.
void CSaveLoadScreen::Leave() {
  game_.Saves().slots.clear();
  game_.Saves().newestSlot = -1;
}

// Skips the loading when the layout has no area to show a thumbnail in.
void CSaveLoadScreen::ReadThumbnail() {
  if (!ControlRect(game_.SystemScreenLayout(), "サムネイル"_sj).Empty())
    game_.LoadSlotThumbnail(game_.SystemScreens().chosenSlot);
}

// The result tells the callers whether to play their sound. They may pass a slot outside the table
// or the current one; both leave everything as it was.
bool CSaveLoadScreen::Choose(int slot) {
  SystemScreenState& s = game_.SystemScreens();
  if (slot < 0 || slot >= SlotCount() || slot == s.chosenSlot) return false;
  s.chosenSlot = slot;
  ReadThumbnail();
  game_.MarkAllDirty();
  return true;
}

// The row may lie past the end of the table on a short last page; Choose rejects the slot that
// results.
int CSaveLoadScreen::RowAt(int x, int y) const {
  const SystemScreenState& s = game_.SystemScreens();
  const CSceneLayout* layout = game_.SystemScreenLayout();
  if (IsListForm()) {
    const Rect list = ControlRect(layout, "ファイル"_sj);
    const std::int64_t font = game_.Settings().fontSize;
    // The last test shuts out the strip below the last whole row, which still belongs to the
    // control but to no slot.
    if (font <= 0 || !list.Contains(x, y) || y >= list.top + s.slotsPerPage * font) return -1;
    return static_cast<int>((std::int64_t{y} - list.top) / font);
  }
  int row = -1;
  // Where row controls overlap, the highest row wins.
  for (int i = 0; i < s.slotsPerPage; ++i)
    if (PointInControl(layout, NumberedName("ファイル%d"_sj, i).c_str(), x, y)) row = i;
  return row;
}

bool CSaveLoadScreen::PointOnChosenRow(int x, int y) const {
  const SystemScreenState& s = game_.SystemScreens();
  // Without the count test, row 0 of an empty table would pass as chosen, since the chosen slot is
  // then 0.
  return SlotCount() > 0 && RowAt(x, y) == s.chosenSlot % s.slotsPerPage;
}

bool CSaveLoadScreen::PageReachable(int slot) const {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  // The tab of page 0 decides whether the layout uses tabs at all.
  if (!layout || layout->FindControl("ページ0"_sj) < 0) return true;
  return layout->FindControl(NumberedName("ページ%d"_sj, slot / game_.SystemScreens().slotsPerPage).c_str()) >= 0;
}

void CSaveLoadScreen::OnMouseMove(int x, int y) {
  const int row = RowAt(x, y);
  if (row >= 0 && Choose(PageStart() + row)) game_.PlaySe("カーソルSE"_sj);
}

// A click on the row already chosen decides and does nothing else. Otherwise the target starts as
// the current slot, so a click that hits no page control makes Choose return false.
void CSaveLoadScreen::OnLButtonDown(int x, int y) {
  const SystemScreenState& s = game_.SystemScreens();
  const CSceneLayout* layout = game_.SystemScreenLayout();
  const int c = s.chosenSlot, perPage = s.slotsPerPage;
  if (PointOnChosenRow(x, y)) {
    game_.Decide();
    return;
  }
  int target = c;
  if (PointInControl(layout, "前"_sj, x, y) && c - perPage >= 0) target = c - perPage;
  if (PointInControl(layout, "次"_sj, x, y) && c + perPage < SlotCount() && PageReachable(c + perPage)) target = c + perPage;
  // A page tab goes to the same row on its page.
  for (int i = 0; layout && i < layout->ControlCount(); ++i) {
    const SceneControl& control = layout->Control(i);
    const std::string tab = "ページ"_sj;
    // The length test passes over the plain "ページ" sheet, which has no number.
    if (control.name.size() <= tab.size() || control.name.compare(0, tab.size(), tab) != 0 || !control.rect.Contains(x, y))
      continue;
    const std::string number = control.name.substr(tab.size());
    // Digits only, and at most four of them, so that stoi cannot throw.
    if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 4) continue;
    // With slot 13 chosen and 10 rows per page, tab 2 leads to 2 * 10 + 3 = 23.
    const std::int64_t slot = std::int64_t{std::stoi(number)} * perPage + c % perPage;
    if (slot < SlotCount()) target = static_cast<int>(slot);
  }
  if (Choose(target)) game_.PlaySe("ページSE"_sj);
  if (PointInControl(layout, "戻る"_sj, x, y)) game_.Cancel();
}

void CSaveLoadScreen::OnKeyDown(int key, bool firstPress) {
  const SystemScreenState& s = game_.SystemScreens();
  const int c = s.chosenSlot, perPage = s.slotsPerPage, count = SlotCount();
  int target = c;
  if (key == host::vk::kUp && c > 0) target = c - 1;
  // Down can cross into the next page, so that page must be reachable as well.
  if (key == host::vk::kDown && c + 1 < count && PageReachable(c + 1)) target = c + 1;
  if (key == host::vk::kLeft && c >= perPage) target = c - perPage;
  if (key == host::vk::kRight && c + perPage < count && PageReachable(c + perPage)) target = c + perPage;
  if (Choose(target)) game_.PlaySe("カーソルSE"_sj);
  game_.MarkAllDirty();
  // Holding a key down repeats the moves but not the decision.
  if (IsDecideKey(key) && firstPress) game_.Decide();
}

void CSaveLoadScreen::Decide() {
  const SystemScreenState& s = game_.SystemScreens();
  // Decide once the screen stands open (a counter that cannot reach the window's opening time
  // waits for the screen's own).
  if (s.screenCounter < std::min(WindowOpenFrames, DialogOpenFrames) || SlotCount() == 0) return;
  if (mode_ == Mode::kLoad) {
    if (!game_.Saves().slots[static_cast<std::size_t>(s.chosenSlot)].used) return;
    game_.PlaySe("決定SE"_sj);
    game_.OpenPrompt("ロードします。よろしいですか？"_sj);
    return;
  }
  if (game_.GetSetting("セーブファイル編集"_sj, "") != "あり"_sj) {
    game_.PlaySe("決定SE"_sj);
    game_.OpenPrompt("セーブします。よろしいですか？"_sj);
    return;
  }
  // The title is edited first; the game keeps its own title after the save.
  const std::optional<std::string> title = game_.EditSaveTitle();
  // Without a title the save is dropped before anything has changed.
  if (!title) return;
  const std::string kept = game_.SaveTitle();
  // The edited title is in place only while the save runs and is put back whether or not it
  // succeeds.
  game_.SetSaveTitle(*title);
  SaveChosenSlot();
  game_.SetSaveTitle(kept);
}

void CSaveLoadScreen::SaveChosenSlot() {
  if (game_.SaveGame(game_.SystemScreens().chosenSlot)) game_.PlaySystemVoice("セーブ:完了"_sj);
  game_.MarkAllDirty();
}

void CSaveLoadScreen::OnPromptYes() {
  if (mode_ == Mode::kSave) {
    SaveChosenSlot();
    return;
  }
  // A failed load leaves the screen open, so that another slot can be chosen.
  if (game_.LoadGame(game_.SystemScreens().chosenSlot)) {
    game_.OpenSystemScreen(SCREEN_NONE);
    game_.PlaySystemVoice("ロード:完了"_sj);
  }
  game_.ResetFrameClock();
}
