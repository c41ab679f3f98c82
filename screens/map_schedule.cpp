/*
 * Turns the schedule table into the state of the map's places. RankSchedule drops the rows that do
 * not apply now and sorts the rest; CMapScreen::LoadSchedule walks them best first, so what a
 * place gets first stays. A row offers its texts, then its script: with a place it fills that
 * place's script, row and person, without one it tries to open its event at once and ends the walk
 * on success. The layout must be loaded and places_ sized to its controls beforehand, as control
 * indexes address both.
 */
#include "screens/map_schedule.h"

#include <algorithm>
#include <unordered_map>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/paths.h"
#include "screens/map_screen.h"

namespace {

int Sign(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

// A window of dates or times: from S to E (E defaults to S); S after E runs across the year's
// end or midnight. No S: no restriction.
template <typename Point, typename Compare>
bool InWindow(const Point& s, Point e, const Point& now, Compare compare) {
  // An end given without a start restricts nothing either.
  if (!s.given) return true;
  if (!e.given) e = s;
  if (compare(s, e) <= 0) return compare(s, now) <= 0 && compare(now, e) <= 0;
  // With 22:00 to 02:00, 23:30 passes the first test and 01:15 the second, while 12:00 fails both.
  return compare(now, s) >= 0 || compare(now, e) <= 0;
}

// The given flags are not compared: InWindow gets here only with both ends filled in.
int CompareDates(const ScheduleDate& a, const ScheduleDate& b) {
  return CompareDate(a.year, a.month, a.day, b.year, b.month, b.day);
}
int CompareTimes(const ScheduleTime& a, const ScheduleTime& b) { return CompareTime(a.hour, a.minute, b.hour, b.minute); }

// The columns by their headers, -1 when missing.
struct ScheduleColumns {
  explicit ScheduleColumns(const CCsvTable& t)
      : place(t.FindColumn("場所"_sj)), startDate(t.FindColumn("開始日"_sj)), endDate(t.FindColumn("終了日"_sj)),
        startTime(t.FindColumn("開始時間"_sj)), endTime(t.FindColumn("終了時間"_sj)),
        script(t.FindColumn("スクリプト"_sj)), priority(t.FindColumn("優先度"_sj)), count(t.FindColumn("回数"_sj)),
        condition(t.FindColumn("条件"_sj)), person(t.FindColumn("人物"_sj)), message(t.FindColumn("メッセージ"_sj)),
        afterMessage(t.FindColumn("移動後メッセージ"_sj)) {}
  int place, startDate, endDate, startTime, endTime, script, priority, count, condition, person, message, afterMessage;
};

// Each name's last control in the layout's order.
std::unordered_map<std::string, int> LastControlByName(const CSceneLayout& layout) {
  std::unordered_map<std::string, int> places;
  // Unnamed controls share the empty key, which RankSchedule never looks up.
  for (int i = 0; i < layout.ControlCount(); ++i) places[layout.Control(i).name] = i;
  return places;
}

}  // namespace

ScheduleDate ParseScheduleDate(const std::string& cell, int currentYear) {
  const std::size_t first = cell.find('/');
  if (first == std::string::npos) return {};
  const std::size_t second = cell.find('/', first + 1);
  // With one slash, "4/10" in the game year 2003 becomes 2003, 4, 10.
  if (second == std::string::npos)
    return {true, currentYear, AtoiLike(cell.substr(0, first)), AtoiLike(cell.substr(first + 1))};
  // atoi stops at a third '/'.
  return {true, AtoiLike(cell.substr(0, first)), AtoiLike(cell.substr(first + 1, second - first - 1)),
          AtoiLike(cell.substr(second + 1))};
}

ScheduleTime ParseScheduleTime(const std::string& cell) {
  const std::size_t colon = cell.find(':');
  if (colon == std::string::npos) return {};
  return {true, AtoiLike(cell.substr(0, colon)), AtoiLike(cell.substr(colon + 1))};
}

int CompareDate(int y1, int m1, int d1, int y2, int m2, int d2) {
  if (y1 != y2) return Sign(y1, y2);
  if (m1 != m2) return Sign(m1, m2);
  return Sign(d1, d2);
}

int CompareTime(int h1, int min1, int h2, int min2) { return h1 != h2 ? Sign(h1, h2) : Sign(min1, min2); }

bool ScheduleEntryLess(const CScheduleEntry& a, const CScheduleEntry& b) {
  if (a.priority != b.priority) return a.priority < b.priority;
  return a.row > b.row;
}

std::vector<CScheduleEntry> RankSchedule(CGame& game, const CCsvTable& table, const CSceneLayout& layout,
                                         const std::string& seenSet) {
  const GameDateTime now = game.GameDate();
  const ScheduleDate today{true, now.year, now.month, now.day};
  const ScheduleTime time{true, now.hour, now.minute};
  const ScheduleColumns col(table);
  const std::unordered_map<std::string, int> places = LastControlByName(layout);
  std::vector<CScheduleEntry> entries;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    auto cell = [&](int c) { return table.GetCell(r, c, ""); };
    int place = -1;
    if (const std::string name = cell(col.place); !name.empty()) {
      const auto it = places.find(name);
      // A name the layout lacks drops the row, whereas an empty cell keeps it with place -1.
      if (it == places.end()) continue;
      place = it->second;
    }
    if (!InWindow(ParseScheduleDate(cell(col.startDate), now.year), ParseScheduleDate(cell(col.endDate), now.year),
                  today, CompareDates))
      continue;
    if (!InWindow(ParseScheduleTime(cell(col.startTime)), ParseScheduleTime(cell(col.endTime)), time, CompareTimes))
      continue;
    if (game.Evaluate(cell(col.condition), 1) == 0) continue;
    // The row index is the event's number in the seen set, the same one that is marked when the
    // event starts, so moving rows in the table changes which events count as seen.
    if (cell(col.count) != "無制限"_sj && game.IsEventSeen(seenSet, r)) continue;
    entries.push_back({r, place, table.GetInt(r, col.priority, 0), cell(col.script), cell(col.person),
                       cell(col.message), cell(col.afterMessage)});
  }
  // Rows are unique, so no two entries tie and the order is fixed although std::sort is not
  // stable: rows 3 and 7 at priority 0 and row 1 at priority 5 come out as 7, 3, 1.
  std::sort(entries.begin(), entries.end(), ScheduleEntryLess);
  return entries;
}

void CMapScreen::LoadSchedule(const std::string& schedule, const std::string& layoutPath) {
  CCsvTable table;
  if (!table.Load(schedule)) ShowErrorBox(&game_, "%s ファイルが開けません"_sj, schedule.c_str());
  for (const CScheduleEntry& e : RankSchedule(game_, table, *layout_, schedule)) {
    // Done before the script check, so a row without a script can still supply texts.
    GiveMessages(e.place, e.message, e.afterMessage);
    if (e.script.empty()) continue;
    // Such a row gets its turn even after better rows have filled places; once its event starts,
    // the remaining rows are not looked at.
    if (e.place < 0) {
      // An event that runs at once, without the map; one that cannot start is passed over.
      if (StartPlacelessEvent(e.script, e.row)) return;
      continue;
    }
    CMapPlace& p = places_[static_cast<std::size_t>(e.place)];
    if (!p.script.empty()) continue;  // a better row has it
    p.script = e.script;
    p.row = e.row;
    PlacePerson(e.place, e.person, layoutPath);
  }
}

void CMapScreen::GiveMessages(int place, const std::string& message, const std::string& afterMessage) {
  // Each place keeps the first non-empty texts of the ranking, whichever row gives its script.
  for (std::size_t i = 0; i < places_.size(); ++i) {
    // A row without a place (-1) offers its texts to every place.
    if (place >= 0 && static_cast<int>(i) != place) continue;
    CMapPlace& p = places_[i];
    if (p.message.empty()) p.message = message;
    if (p.afterMessage.empty()) p.afterMessage = afterMessage;
  }
}

bool CMapScreen::StartPlacelessEvent(const std::string& script, int row) {
  // The row is marked as seen only after the script has opened, so a failed start leaves it
  // available for the next entry.
  if (!OpenEventScript(script)) return false;
  game_.MarkEventSeen(schedule_, row);
  // The constructor checks the phase after LoadSchedule and starts the music only if it is still
  // the fade-in.
  SetPhase(MapPhase::kFinished);
  return true;
}

void CMapScreen::PlacePerson(int place, const std::string& person, const std::string& layoutPath) {
  CMapPlace& p = places_[static_cast<std::size_t>(place)];
  p.person.reset();
  if (person.empty()) return;
  {
    // People are named relative to the layout's folder.
    BaseFolderScope folder(layoutPath);
    p.person = std::make_unique<CAnimation>(&game_, -1, ResolvePath(person + ".anm"), "", 0);
  }
  // Centred on the control, standing on its bottom edge.
  const Rect r = layout_->GetControlRect(place);
  // Edges 100 and 300 with a width of 80 give (400 - 80) / 2 = 160, leaving 60 on both sides. The
  // sum is taken in 64 bits because two int edges can overflow an int.
  const std::int64_t x = (std::int64_t{r.left} + r.right - p.person->Width()) / 2;
  const std::int64_t y = std::int64_t{r.bottom} - p.person->Height();
  p.person->SetPlacement(static_cast<int>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
                         static_cast<int>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)), 1.0f, 0);
}
