// Layer names, the hex reader, weekdays, minute arithmetic and the date pattern formatter.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/cp932.h"
#include "script/date_format.h"
#include "script/layer_names.h"

namespace {

std::string U8(const std::string& s) { return cp932::ToUtf8(s); }

TEST(LayerNames, NamesCaptionsAndParsing) {
  EXPECT_EQ(GetLayerName(0), "BG");
  EXPECT_EQ(GetLayerName(3), "PERSON3");
  EXPECT_EQ(GetLayerName(-1), "PERSON-1");
  EXPECT_EQ(U8(GetLayerCaption(0)), "背景");
  EXPECT_EQ(U8(GetLayerCaption(2)), "人物2");
  const struct {
    const char* text;
    int expected;  // starting from 7
  } cases[] = {{"BG", 0},      {"bg", 7},      {"PERSON3", 3}, {"PERSON", 0}, {"PERSONx", 0},
               {"PERSON12a", 12}, {"person1", 7}, {"", 7},       {"BG ", 7},    {"PERSON99999999999", INT_MAX}};
  for (const auto& c : cases) {
    int layer = 7;
    ParseLayerName(c.text, layer);
    EXPECT_EQ(layer, c.expected) << c.text;
  }
}

TEST(ParseHex, DigitsAccumulateOthersSkipped) {
  const struct {
    std::string text;
    unsigned expected;
  } cases[] = {
      {"ffffff", 0xFFFFFF}, {"FF8000", 0xFF8000}, {"#FF8000", 0xFF8000}, {"0xFF8000", 0xFF8000},
      {"12 34", 0x1234},    {"", 0},              {"123456789", 0x23456789}, {"FFFFFFFF", 0xFFFFFFFF},
      {"g1", 1},
      // Two-byte characters whose trail bytes look like hex letters are skipped whole: 0x83 0x41 "ア".
      {"\x83\x41" "1", 1}, {"1\x83", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<unsigned>(ParseHex(c.text)), c.expected) << c.text;
}

TEST(Calendar, Weekdays) {
  EXPECT_EQ(GetWeekday(2007, 6, 11), 1);
  EXPECT_EQ(GetWeekday(2007, 13, 1), -1);
  EXPECT_EQ(GetWeekday(2007, 0, 1), -1);
  EXPECT_EQ(GetWeekday(2007, 6, 0), -1);
  EXPECT_EQ(GetWeekday(2007, 6, 32), -1);
  EXPECT_EQ(GetWeekday(2007, 2, 30), GetWeekday(2007, 3, 2));
  EXPECT_EQ(GetWeekday(2007, 4, 31), GetWeekday(2007, 5, 1));
  EXPECT_EQ(GetWeekday(1970, 1, 1), 4);
  EXPECT_EQ(GetWeekday(2000, 2, 29), 2);
  EXPECT_EQ(GetWeekday(1900, 3, 1), 4);  // 1900 is not a leap year
  EXPECT_EQ(GetWeekday(1600, 1, 1), 6);
  EXPECT_EQ(GetWeekday(2038, 1, 19), 2);  // beyond the old 32-bit clock
  EXPECT_EQ(GetWeekday(INT_MAX, 12, 31), GetWeekday(INT_MAX, 12, 31));
  EXPECT_GE(GetWeekday(INT_MIN, 1, 1), 0);
}

TEST(Calendar, AddMinutesGoesThroughTheCalendar) {
  EXPECT_EQ(AddMinutesToDate(2007, 6, 11, 1500), (GameDateTime{2007, 6, 12, 1, 0}));
  EXPECT_EQ(AddMinutesToDate(2007, 12, 31, 24 * 60 + 30), (GameDateTime{2008, 1, 1, 0, 30}));
  EXPECT_EQ(AddMinutesToDate(2008, 3, 1, -1), (GameDateTime{2008, 2, 29, 23, 59}));
  EXPECT_EQ(AddMinutesToDate(1970, 1, 1, -60), (GameDateTime{1969, 12, 31, 23, 0}));
  EXPECT_EQ(AddMinutesToDate(2100, 2, 28, 1440), (GameDateTime{2100, 3, 1, 0, 0}));
  EXPECT_EQ(AddMinutesToDate(2007, 2, 30, 0), (GameDateTime{2007, 3, 2, 0, 0}));
  EXPECT_EQ(AddMinutesToDate(2007, 0, 0, 0), (GameDateTime{2006, 11, 30, 0, 0}));
  EXPECT_EQ(AddMinutesToDate(2000, 1, 1, INT_MIN).year, -2084);
  EXPECT_EQ(AddMinutesToDate(INT_MAX, 12, 31, INT_MAX).year, INT_MAX);  // saturates
}

TEST(FormatDateTime, Patterns) {
  const struct {
    const char* pattern;  // UTF-8
    int year, month, day, hour, minute, second;
    const char* expected;  // UTF-8
  } cases[] = {
      {"y/m/d(w) h:n", 2007, 6, 11, 9, 5, 0, "2007/06/11(月) 09:05"},
      {"y/m/d(w) h:n", 2007, 0, 0, 9, 5, 0, "2007/某/某(？) 09:05"},
      {"A H時", 2007, 1, 1, 13, 0, 0, "午後 01時"},
      {"A H時", 2007, 1, 1, 12, 0, 0, "午後 00時"},
      {"A a", 2007, 1, 1, 11, 0, 0, "午前 AM"},
      {"h:n:s", 2007, 1, 1, 23, 59, 7, "23:59:07"},
      {"y", 5, 1, 1, 0, 0, 0, "0005"},
      {"日曜 xyz", 2007, 6, 10, 0, 0, 0, "日曜 x2007z"},
      // Two-byte characters whose trail bytes are pattern letters: "ド" 0x83 0x68 ('h'), "ツ" 0x83
      // 0x63 ('c'), "ヤ" 0x83 0x84, "モ" 0x83 0x82, "ペ" 0x83 0x79 ('y'), "ン" 0x83 0x93.
      {"ドペ", 2007, 1, 1, 9, 0, 0, "ドペ"},
      {"wの曜日", 2007, 6, 10, 0, 0, 0, "日の曜日"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(FormatDateTime(cp932::FromUtf8(c.pattern), c.year, c.month, c.day, c.hour, c.minute, c.second)),
              c.expected)
        << c.pattern;
  // "日" is 0x93 0xFA; the pattern holding it is copied unchanged.
  EXPECT_EQ(FormatDateTime("\x93\xFA", 2007, 6, 11, 0, 0, 0), "\x93\xFA");
  // A lone lead byte at the end is dropped.
  EXPECT_EQ(FormatDateTime("h\x83", 2007, 6, 11, 9, 0, 0), "09");
}

}  // namespace
