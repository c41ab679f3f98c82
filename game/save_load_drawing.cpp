// What the save and load screens show: per row the slot's number and, for a used slot, its
// newest mark, in-game date, title and save time (each in its field control, in the 75 % text),
// or the empty-slot text; the lit row; the page controls; and the chosen slot's thumbnail,
// speaker and message lines.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "game/game.h"
#include "game/save_load_screen.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "script/date_format.h"

namespace {

// A field control's name: the field, then the row number in the controls form, then an
// optional ":" and the field's date pattern.
struct FieldName {
  std::string field;
  // Without a ":" this stays empty, and the field that uses a pattern then falls back to its own
  // default.
  std::optional<std::string> pattern;
};

// Cuts the pattern off before testing the row number, which stands in front of the ":". With
// suffix "0", "日付0:m/d" gives field "日付" and pattern "m/d". The list form passes an empty suffix,
// so there every control name parses. A suffix of "1" also accepts "番号11", but that leaves the
// field "番号1", which FieldText does not know and answers with an empty text.
std::optional<FieldName> ParseFieldName(const std::string& name, const std::string& suffix) {
  FieldName f;
  std::string base = name;
  if (const std::size_t colon = cp932::FindChar(name, ':'); colon != std::string::npos) {
    base = name.substr(0, colon);
    f.pattern = name.substr(colon + 1);
  }
  // The length test must come first, because the unsigned subtraction would wrap for a name
  // shorter than the suffix.
  if (base.size() < suffix.size() || base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  f.field = base.substr(0, base.size() - suffix.size());
  return f;
}

std::string SaveTimeText(std::int64_t nanoseconds, const std::optional<std::string>& pattern) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
  std::tm local{};
  // localtime hands out a shared buffer, so the result is copied at once. If it returns null, the
  // zeroed fields remain.
  if (const std::tm* t = std::localtime(&seconds)) local = *t;
  return FormatDateTime(pattern.value_or("y/m/d h:n:s"), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec);
}

// An unknown field gives an empty text, which DrawRow skips. That is how buttons and other
// controls pass through the list form's loop without drawing anything.
std::string FieldText(const FieldName& f, int slot, const SaveSlotInfo& info, int newest) {
  // Tested before the used flag, so that empty slots show their number too. Slot 5 prints as "05",
  // slot 123 as "123".
  if (f.field == "番号"_sj) {
    char number[16];
    std::snprintf(number, sizeof number, "%.2d", slot);
    return number;
  }
  if (!info.used) return {};
  if (f.field == "最新ファイル"_sj) return slot == newest ? "New" : "";
  if (f.field == "日付"_sj)
    return FormatDateTime(f.pattern.value_or("m/d"), info.year, info.month, info.day, info.hour, info.minute, 0);
  if (f.field == "タイトル"_sj) return info.title;
  if (f.field == "保存日時"_sj) return SaveTimeText(info.fileTime, f.pattern);
  return {};
}

}  // namespace

// The page follows from the chosen slot alone: with slot 23 chosen and 10 rows per page, the rows
// start at slot 20 and the page is 2. The second loop condition leaves a short last page with
// fewer rows.
void CSaveLoadScreen::Draw(int x, int y) {
  const SystemScreenState& s = game_.SystemScreens();
  CSceneLayout* layout = game_.SystemScreenLayout();
  if (!layout) return;
  const int start = PageStart();
  for (int row = 0; row < s.slotsPerPage && start + row < SlotCount(); ++row) DrawRow(row, start + row, x, y);
  if (!game_.IsPromptOpen()) DrawNavigation(x, y);
  const int page = s.chosenSlot / s.slotsPerPage;
  // The tab is a control of its own for each page, while "ページ" is one sheet whose cell is the page
  // number. Names match in full, so neither call draws the other's control.
  layout->Draw(NumberedName("ページ%d"_sj, page).c_str(), 1.0f, 0, 0.0f);
  layout->Draw("ページ"_sj, 1.0f, page, 0.0f);
  DrawChosenSlot();
}

// Expects a layout, which Draw has checked, and a slot inside the table. The list form takes only
// the left edge of a field control and derives the height from the row, so one set of controls
// serves all rows.
void CSaveLoadScreen::DrawRow(int row, int slot, int, int) {
  CSceneLayout* layout = game_.SystemScreenLayout();
  CGlyphCache* font = game_.GlyphCache(FONT_75);
  if (!font) return;
  const SaveSlotInfo& info = game_.Saves().slots[static_cast<std::size_t>(slot)];
  const int size = game_.Settings().fontSize, small = size * 75 / 100;
  const bool chosen = slot == game_.SystemScreens().chosenSlot;
  const std::string suffix = IsListForm() ? "" : std::to_string(row);
  const Rect list = ControlRect(layout, "ファイル"_sj);
  // Centres the smaller text in its row: with size 24, small is 18 and the text starts 3 pixels
  // below the row's top.
  const int rowTop = list.top + row * size, textTop = rowTop + (size - small) / 2;
  // The highlight of either form is drawn before the fields, so that the text lies over it.
  if (IsListForm() && chosen) game_.FillRect(list.left, rowTop, list.right, rowTop + size, 0x80FFFFFFu);
  if (!IsListForm() && chosen) layout->Draw(("ファイル"_sj + suffix).c_str(), 1.0f, 0, 0.0f);
  const std::uint32_t colour = game_.Settings().fontColor;
  for (int i = 0; i < layout->ControlCount(); ++i) {
    const SceneControl& control = layout->Control(i);
    const std::optional<FieldName> field = ParseFieldName(control.name, suffix);
    if (!field) continue;
    const std::string text = FieldText(*field, slot, info, game_.Saves().newestSlot);
    const int top = IsListForm() ? textTop : (control.rect.top + control.rect.bottom - small) / 2;
    if (!text.empty()) font->DrawString(control.rect.left, top, text, colour);
  }
  if (info.used) return;
  // An empty slot says so across its row.
  const std::string empty = game_.GetSetting("セーブファイル空欄"_sj, "-- ＮＯ ＤＡＴＡ --"_sj);
  const int width = font->MeasureString(empty).cx;
  const Rect area = IsListForm() ? list : ControlRect(layout, ("ファイル"_sj + suffix).c_str());
  const int top = IsListForm() ? textTop : (area.top + area.bottom - small) / 2;
  font->DrawString((area.left + area.right - width) / 2, top, empty, colour);
}

void CSaveLoadScreen::DrawNavigation(int x, int y) {
  const SystemScreenState& s = game_.SystemScreens();
  CSceneLayout* layout = game_.SystemScreenLayout();
  DrawControlUnderCursor(layout, "戻る"_sj, x, y);
  if (s.chosenSlot >= s.slotsPerPage) DrawControlUnderCursor(layout, "前"_sj, x, y);
  if (s.chosenSlot + s.slotsPerPage < SlotCount() && PageReachable(s.chosenSlot + s.slotsPerPage))
    DrawControlUnderCursor(layout, "次"_sj, x, y);
}

void CSaveLoadScreen::DrawChosenSlot() {
  const SystemScreenState& s = game_.SystemScreens();
  // With an empty table the chosen slot is still 0, so this test keeps the index below in range.
  if (s.chosenSlot >= SlotCount()) return;
  CSceneLayout* layout = game_.SystemScreenLayout();
  const SaveSlotInfo& info = game_.Saves().slots[static_cast<std::size_t>(s.chosenSlot)];
  const Rect frame = ControlRect(layout, "サムネイル"_sj);
  if (!frame.Empty() && info.thumbnail) {
    // 1:1 at the control's corner, cut to the smaller of the two sizes.
    const int w = std::min(frame.right - frame.left, info.thumbnail->Width());
    const int h = std::min(frame.bottom - frame.top, info.thumbnail->Height());
    info.thumbnail->Blit(frame.left, frame.top, w, h, 0, 0, 0xFFFFFFFFu);
  }
  CGlyphCache* font = game_.GlyphCache(FONT_75);
  if (!info.used || !font) return;
  const std::uint32_t colour = game_.Settings().fontColor;
  const Rect name = ControlRect(layout, "名前"_sj);
  if (!name.Empty()) font->DrawString(name.left, name.top, info.speaker, colour);
  const Rect text = ControlRect(layout, "テキスト"_sj);
  if (text.Empty()) return;
  for (std::size_t line = 0; line < info.lines.size(); ++line)
    if (!info.lines[line].empty())
      font->DrawString(text.left, text.top + static_cast<int>(line) * game_.Settings().fontSize, info.lines[line], colour);
}
