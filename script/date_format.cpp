/*
 * Turns dates into a count of days since 1970-01-01 and back, and bases the other calendar work on
 * that count. Weekdays are its remainder by 7, and minute arithmetic adds to the count times 1440
 * before converting back. The formatter takes its fields as given and consults the calendar only
 * for the weekday name.
 */
#include "script/date_format.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "host/cp932.h"
#include "host/cp932_literal.h"

namespace {

// Rounds down where C++ division truncates toward zero: -1 by 12 gives -1, not 0. Dates before an
// era or before 1970 depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::string Printf(const char* format, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Normalise the month into 1..12 first, carrying whole years.
  year += FloorDiv(month - 1, 12);
  // Month 13 becomes 1 with a year carried; month 0 becomes 12 of the year before.
  month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
  // Days from civil over 400-year eras, the year taken to start in March.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // March is 0 and February 11, which puts the leap day at the end of the year.
  const std::int64_t mp = (month + 9) % 12;
  // Days before the month, counted from 1 March: 31 for April (mp 1), 61 for May (mp 2).
  const std::int64_t doy = (153 * mp + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The day is simply added, which is why day 0 or 31 April works.
  return era * 146097 + doe - 719468 + (day - 1);
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Removes the leap days before dividing: day 1460, a 29 February, gives 1459 / 365 = 3 and stays
  // in year 3, while day 1461 opens year 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

int GetWeekday(int year, int month, int day) {
  // Only ranges are checked, so 31 February passes and gets the weekday of the March day it runs
  // into.
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  const std::int64_t days = DaysFromCivil(year, month, day);
  // 1970-01-01 was a Thursday.
  return static_cast<int>((days % 7 + 7 + 4) % 7);
}

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

GameDateTime AddMinutesToDate(int year, int month, int day, std::int64_t minutes) {
  const std::int64_t total = DaysFromCivil(year, month, day) * 1440 + minutes;
  // Rounding down keeps inDay within 0..1439: -1 minute gives the previous day at 23:59.
  const std::int64_t days = FloorDiv(total, 1440);
  const std::int64_t inDay = total - days * 1440;
  GameDateTime t;
  std::int64_t y = 0;
  CivilFromDays(days, y, t.month, t.day);
  t.year = ClampToInt(y);
  t.hour = static_cast<int>(inDay / 60);
  t.minute = static_cast<int>(inDay % 60);
  return t;
}

std::string FormatDateTime(std::string_view pattern, int year, int month, int day, int hour, int minute,
                           int second) {
  static constexpr const char* kWeekdayNames[] = {"？"_sj, "日"_sj, "月"_sj, "火"_sj,
                                                  "水"_sj, "木"_sj, "金"_sj, "土"_sj};
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const unsigned char c = static_cast<unsigned char>(pattern[i]);
    // A trail byte can equal a pattern letter, so the pair is copied together before the switch
    // sees it.
    if (cp932::IsLeadByte(c)) {
      if (i + 1 < pattern.size()) out.append(pattern.substr(i, 2));
      i += 2;
      continue;
    }
    ++i;
    switch (c) {
      case 'y': out += Printf("%.4d", year); break;
      case 'm': out += month == 0 ? std::string("某"_sj) : Printf("%.2d", month); break;
      case 'd': out += day == 0 ? std::string("某"_sj) : Printf("%.2d", day); break;
      case 'h': out += Printf("%.2d", hour); break;
      // The 12-hour clock runs from 00 to 11: 13 prints 01, and 12 prints 00.
      case 'H': out += Printf("%.2d", hour % 12); break;
      case 'n': out += Printf("%.2d", minute); break;
      case 's': out += Printf("%.2d", second); break;
      case 'A': out += hour >= 12 ? "午後"_sj : "午前"_sj; break;
      case 'a': out += hour >= 12 ? "PM" : "AM"; break;
      case 'w': out += kWeekdayNames[GetWeekday(year, month, day) + 1]; break;
      default: out += static_cast<char>(c); break;
    }
  }
  return out;
}
