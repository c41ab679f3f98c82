// The schedule of the test town read at a given date and time: which rows pass their tests in
// order (place, date window, time window, condition, count), how they rank, and what the map's
// places get from them.
#include <gtest/gtest.h>

#include <climits>

#include "map_fixture.h"
#include "platform/csv_table.h"
#include "screens/map_schedule.h"

namespace {

using test::MapFixture;
using test::Sj;

// Fixes the column order for the cells of each case below. Rows are counted from 0 after this
// line, so the first row of a case is row 0 in the expected ranking.
const std::string kHeader = "場所,開始日,終了日,開始時間,終了時間,スクリプト,優先度,回数,条件,メッセージ\r\n";

struct RankCase {
  const char* name;
  std::string rows;  // after the header, UTF-8
  GameDateTime now;
  std::vector<int> ranked;  // the passing rows, best first
  // Each reached condition appends its digit to t, which starts at 0: conditions 1 and 3 leave 0 *
  // 10 + 1 = 1, then 1 * 10 + 3 = 13. A case without conditions expects 0.
  int trace = 0;            // the conditions reached, in row order ("t = t * 10 + k")
};

// Holds no state, since the test body builds a new town per case. gtest registers the
// parameterized suite as Cases/ScheduleRanking, so the plain TEST further down can use the same
// name.
class ScheduleRanking : public ::testing::TestWithParam<RankCase> {};

TEST_P(ScheduleRanking, PassesAndRanksTheRows) {
  const RankCase& c = GetParam();
  MapFixture f;
  CCsvTable table;
  table.Parse(Sj(kHeader + c.rows));
  // RankSchedule takes no date of its own, so the game's clock must be set before the call.
  f.Game().SetGameDate(c.now);
  // The layout decides which place names are known. The day layout serves at night hours too,
  // because both town layouts have the same controls.
  CSceneLayout layout(&f.Game(), "map\\day.scn");
  // The set name must match the one passed to RankSchedule. The mark drops the second row of a
  // case unless its count cell is 無制限, which is why several cases repeat a row.
  f.Game().MarkEventSeen("set", 1);  // row 1 has been run
  std::vector<int> rows;
  for (const CScheduleEntry& e : RankSchedule(f.Game(), table, layout, "set")) rows.push_back(e.row);
  EXPECT_EQ(rows, c.ranked);
  // The conditions assign to t as a side effect, so this catches one that ran for a row dropped
  // earlier, which the ranking alone would not show.
  EXPECT_EQ(f.Game().GetInt("t"), c.trace);
}

const std::string kAny = "港,,,,,a.adv,0,無制限,,\r\n";  // a row that always passes

// A window whose start lies after its end wraps: 12/20 to 1/10 holds 25 December and 5 January but
// not 1 June. Lower priority numbers rank first and the later row wins a tie, so priorities 2, 1,
// 1, 2 give rows 2, 1, 3, 0. In the case expecting trace 12, row 1 runs its condition and is then
// dropped by its count, row 2 fails its time before its condition, and row 3 fails on the
// condition 0. Case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleRanking,
    ::testing::Values(
        RankCase{"DatesAcrossTheYearsEndInDecember", "港,12/20,1/10,,,a.adv,,無制限,,\r\n", {2007, 12, 25, 9, 0}, {0}},
        RankCase{"DatesAcrossTheYearsEndInJanuary", "港,12/20,1/10,,,a.adv,,無制限,,\r\n", {2008, 1, 5, 9, 0}, {0}},
        RankCase{"DatesAcrossTheYearsEndTheirLimits", "港,12/20,1/10,,,a.adv,,無制限,,\r\n港,12/20,1/10,,,a.adv,,無制限,,\r\n",
                 {2008, 1, 10, 9, 0}, {1, 0}},
        RankCase{"DatesAcrossTheYearsEndNotInJune", "港,12/20,1/10,,,a.adv,,無制限,,\r\n", {2007, 6, 1, 9, 0}, {}},
        RankCase{"DatesWithTheirYear", "港,2007/6/1,2007/6/30,,,a.adv,,無制限,,\r\n港,2007/6/1,2007/6/30,,,a.adv,,無制限,,\r\n",
                 {2008, 6, 11, 9, 0}, {}},
        RankCase{"AnEndDateAloneRestrictsNothing", "港,,3/1,,,a.adv,,無制限,,\r\n", {2007, 6, 11, 9, 0}, {0}},
        RankCase{"ADateWithoutItsSeparatorIsNone", "港,20070611,,,,a.adv,,無制限,,\r\n", {2001, 1, 1, 9, 0}, {0}},
        RankCase{"TimesAcrossMidnightLate", "港,,,22:00,2:00,a.adv,,無制限,,\r\n", {2007, 6, 11, 23, 30}, {0}},
        RankCase{"TimesAcrossMidnightEarly", "港,,,22:00,2:00,a.adv,,無制限,,\r\n", {2007, 6, 11, 1, 0}, {0}},
        RankCase{"TimesAcrossMidnightTheirLimits", "港,,,22:00,2:00,a.adv,,無制限,,\r\n", {2007, 6, 11, 2, 0}, {0}},
        RankCase{"TimesAcrossMidnightNotAtNoon", "港,,,22:00,2:00,a.adv,,無制限,,\r\n", {2007, 6, 11, 12, 0}, {}},
        RankCase{"AStartTimeAloneIsOneMinute", "港,,,10:00,,a.adv,,無制限,,\r\n港,,,10:00,,a.adv,,無制限,,\r\n",
                 {2007, 6, 11, 10, 1}, {}},
        RankCase{"AStartTimeAloneAtItsMinute", "港,,,10:00,,a.adv,,無制限,,\r\n", {2007, 6, 11, 10, 0}, {0}},
        RankCase{"TheLowestPriorityFirstAndTheLaterRowAmongEquals",
                 "港,,,,,a.adv,2,無制限,,\r\n倉庫,,,,,a.adv,1,無制限,,\r\n港,,,,,a.adv,1,無制限,,\r\n,,,,,,2,無制限,,\r\n",
                 {2007, 6, 11, 9, 0}, {2, 1, 3, 0}},
        RankCase{"ExtremePrioritiesCompareWithoutOverflow",
                 "港,,,,,a.adv,2147483647,無制限,,\r\n港,,,,,a.adv,-2147483648,無制限,,\r\n港,,,,,a.adv,0,無制限,,\r\n"
                 "港,,,,,a.adv,2147483647,無制限,,\r\n港,,,,,a.adv,-2147483648,無制限,,\r\n",
                 {2007, 6, 11, 9, 0}, {4, 1, 2, 3, 0}},
        RankCase{"AnUnknownPlaceIsDroppedBeforeItsCondition",
                 "港,,,,,a.adv,,無制限,t = t * 10 + 1,\r\n墓地,,,,,a.adv,,無制限,t = t * 10 + 9,\r\n"
                 "港,,,,,a.adv,,無制限,t = t * 10 + 3,\r\n",
                 {2007, 6, 11, 9, 0}, {2, 0}, 13},
        RankCase{"AConditionRunsEvenWhenTheCountThenDropsTheRow",
                 "港,,,,,a.adv,,,t = t * 10 + 1,\r\n港,,,,,a.adv,,,t = t * 10 + 2,\r\n港,,,13:00,,a.adv,,,t = 9,\r\n"
                 "港,,,,,a.adv,,無制限,0,\r\n港,,,,,a.adv,,,,\r\n",
                 {2007, 6, 11, 9, 0}, {4, 0}, 12},
        RankCase{"OnceOnlyUnlessUnlimited", "港,,,,,a.adv,,1,,\r\n港,,,,,a.adv,,1,,\r\n港,,,,,a.adv,,無制限,,\r\n",
                 {2007, 6, 11, 9, 0}, {2, 0}},
        RankCase{"UnlimitedEvenWhenSeen", "港,,,,,a.adv,,1,,\r\n" + kAny, {2007, 6, 11, 9, 0}, {1, 0}}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return std::string(info.param.name); });

TEST(ScheduleCells, DatesAndTimesReadTheirNumbersAsAtoiDoes) {
  struct DateCase {
    const char* cell;
    ScheduleDate date;
  };
  // The year passed in is used only when the cell has a single separator: "6/11" becomes
  // 1999/6/11, while "x/y/z" has a year part that reads as 0. Parts after the third are ignored.
  const DateCase dates[] = {
      {"", {}},
      {"0611", {}},
      {"6/11", {true, 1999, 6, 11}},
      {"2007/06/011", {true, 2007, 6, 11}},
      {"2007/6/11/99", {true, 2007, 6, 11}},
      {"/", {true, 1999, 0, 0}},
      {"x/y/z", {true, 0, 0, 0}},
  };
  for (const DateCase& c : dates) {
    const ScheduleDate d = ParseScheduleDate(c.cell, 1999);
    // The flag is widened to int so that one comparison covers all four fields and a failure
    // prints them together.
    EXPECT_EQ((std::vector<int>{d.given, d.year, d.month, d.day}),
              (std::vector<int>{c.date.given, c.date.year, c.date.month, c.date.day}))
        << c.cell;
  }
  struct TimeCase {
    const char* cell;
    bool given;
    int hour, minute;
  };
  // A colon is what makes a time given: "1030" is none, but ":" alone is 0:00. Seconds are
  // ignored.
  const TimeCase times[] = {{"", false, 0, 0}, {"1030", false, 0, 0}, {"10:30", true, 10, 30},
                            {"07:05:59", true, 7, 5}, {":", true, 0, 0}};
  for (const TimeCase& c : times) {
    const ScheduleTime t = ParseScheduleTime(c.cell);
    EXPECT_EQ((std::vector<int>{t.given, t.hour, t.minute}), (std::vector<int>{c.given, c.hour, c.minute})) << c.cell;
  }
  // The year decides before the month, although 12 is greater than 1.
  EXPECT_EQ(CompareDate(2007, 12, 31, 2008, 1, 1), -1);
  EXPECT_EQ(CompareDate(2007, 6, 11, 2007, 6, 11), 0);
  // Subtracting these hours, or turning them into minutes, would overflow an int.
  EXPECT_EQ(CompareTime(INT_MIN, 0, INT_MAX, 0), -1);
  EXPECT_EQ(CompareTime(10, 31, 10, 30), 1);
}

// What the places get: the best row's script and person, the first non-empty texts of the
// ranking, and the texts of place-less rows where a place has none.
TEST(ScheduleRanking, PlacesTakeTheBestScriptAndTheFirstTextsOfTheRanking) {
  // Row 1 outranks row 0 for 港 but has no texts, so script and person come from row 1 and both
  // texts from row 0. The row without a place has no script either, so it only lends its texts,
  // here to 倉庫.
  MapFixture f("",
               "場所,スクリプト,優先度,人物,メッセージ,移動後メッセージ\r\n"
               "港,worse.adv,2,,港の話,港へ\r\n"
               "港,better.adv,1,person,,\r\n"
               ",,5,,どこかの話,どこかへ\r\n"
               "倉庫,store.adv,0,,,\r\n");
  f.Start({2007, 6, 11, 12, 0});
  CMapScreen* map = f.Map();
  // Stops here if the map was not entered, since the lines below dereference the pointer.
  ASSERT_NE(map, nullptr);
  const auto& places = map->Places();
  // Places share the controls' indices, and TownLayout ends with 港, 倉庫, 交番 and 空地, so 港 is fourth
  // from the end. A control added after them would shift these offsets.
  const CMapPlace& harbour = places[static_cast<std::size_t>(map->Layout().ControlCount() - 4)];
  EXPECT_EQ(harbour.script, "better.adv");
  EXPECT_EQ(harbour.row, 1);
  EXPECT_NE(harbour.person, nullptr);
  EXPECT_EQ(harbour.message, Sj("港の話"));
  EXPECT_EQ(harbour.afterMessage, Sj("港へ"));
  const CMapPlace& store = places[static_cast<std::size_t>(map->Layout().ControlCount() - 3)];
  EXPECT_EQ(store.script, "store.adv");
  EXPECT_EQ(store.message, Sj("どこかの話"));
  EXPECT_EQ(store.afterMessage, Sj("どこかへ"));
  // Every control is a place: the message window too gets the place-less texts.
  EXPECT_EQ(places[static_cast<std::size_t>(map->Layout().FindControl(Sj("メッセージ").c_str()))].message,
            Sj("どこかの話"));
}

}  // namespace
