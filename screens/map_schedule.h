// The event schedule of a map: a CSV table whose rows offer the map's places a script, a person
// and messages by date, time of day, condition and count. Columns are found by their headers
// ("場所", "開始日", "終了日", "開始時間", "終了時間", "スクリプト", "優先度", "回数", "条件",
// "人物", "メッセージ", "移動後メッセージ"); a missing column reads as empty cells. The map reads
// it afresh at every entry (CMapScreen::LoadSchedule).
#pragma once

#include <string>
#include <vector>

class CCsvTable;
class CGame;
class CSceneLayout;

// A date cell: "year/month/day", or "month/day" in the game's year; no '/' gives none.
struct ScheduleDate {
  bool given = false;
  int year = 0, month = 0, day = 0;
};
// A time cell: "hour:minute"; no ':' gives none.
struct ScheduleTime {
  bool given = false;
  int hour = 0, minute = 0;
};
// Numbers as atoi reads them: leading zeros allowed, a missing number is 0.
ScheduleDate ParseScheduleDate(const std::string& cell, int currentYear);
ScheduleTime ParseScheduleTime(const std::string& cell);

// -1, 0 or 1: by year, month, day; by hour, minute.
int CompareDate(int y1, int m1, int d1, int y2, int m2, int d2);
int CompareTime(int h1, int min1, int h2, int min2);

// A row that passed every test.
struct CScheduleEntry {
  int row = 0;       // data rows count from 0
  int place = -1;    // the layout control named by "場所", -1 for none
  int priority = 0;  // "優先度": the lowest wins
  std::string script, person, message, afterMessage;
};
// The rank: the lower priority first, and among equal priorities the later row first (compared
// as the pair (priority, -row), which no table size can overflow).
bool ScheduleEntryLess(const CScheduleEntry& a, const CScheduleEntry& b);

// The rows that pass now, best first. A row's tests run in order (place, date window, time
// window, condition, count) and the first failure drops it; every condition reached is
// evaluated, so its assignments stay even when the count drops the row. Once-only rows are
// those whose bit is set in the event-seen set 'seenSet', unless "回数" is "無制限".
std::vector<CScheduleEntry> RankSchedule(CGame& game, const CCsvTable& table, const CSceneLayout& layout,
                                         const std::string& seenSet);
