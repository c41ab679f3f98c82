// The calendar of the game clock: weekdays, minute arithmetic and the date pattern formatter.
// Proleptic Gregorian over the whole int range of years, with no time zone and no summer time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct GameDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  bool operator==(const GameDateTime&) const = default;
};

// Days since 1970-01-01 of a date; month and day may run past their ends (31 April is 1 May,
// month 13 is January of the next year, day 0 the last day of the previous month).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);
// The date of a day count since 1970-01-01 (year, month 1-12, day 1-31).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

// 0 (Sunday) to 6 (Saturday); -1 when the month is outside 1-12 or the day outside 1-31.
int GetWeekday(int year, int month, int day);

// Midnight of the date plus minutes through the calendar (negative minutes go back). A year
// beyond the int range saturates.
GameDateTime AddMinutesToDate(int year, int month, int day, std::int64_t minutes);
// The minutes since midnight of a time of day, in 64 bits: a saved or scripted hour may be any int.
inline std::int64_t MinutesOfDay(int hour, int minute) { return std::int64_t{hour} * 60 + minute; }
// A 64-bit count held to the int range where it is stored.
int ClampToInt(std::int64_t value);

// The pattern with y m d h H n s A a w replaced by the date and time (m and d print "某" for 0;
// w the weekday name, "？" for no valid date). Two-byte characters are copied whole; a lone lead
// byte at the end is dropped.
std::string FormatDateTime(std::string_view pattern, int year, int month, int day, int hour, int minute,
                           int second);
