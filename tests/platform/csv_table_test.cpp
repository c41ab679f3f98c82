/*
 * Pins down the CSV dialect by parsing small texts and reading cells back as strings and integers.
 * The first line is the header: it serves column lookup by name and is not counted as a row, so
 * row 0 is the second line. Cells are addressed by row and column, with the caller's default for a
 * missing one.
 */
#include <gtest/gtest.h>

#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "test_support.h"

namespace {

// Collects cells until the default comes back, which marks the end of the row; at most eight are
// read.
std::vector<std::string> Row(const CCsvTable& t, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < 8; ++c) {
    std::string cell = t.GetCell(row, c, "<none>");
    if (cell == "<none>") break;
    cells.push_back(cell);
  }
  return cells;
}

TEST(CsvTable, Dialect) {
  CCsvTable t;
  t.Parse("項目,パラメータ\r\nタイトル,My Game\nx, 12\n\"a,b\",c\na,b,\na,b,,\n\n,lead\n"_sj);
  EXPECT_EQ(t.GetRowCount(), 7);
  EXPECT_EQ(t.FindColumn("パラメータ"_sj), 1);
  EXPECT_EQ(t.FindColumn("missing"), -1);
  EXPECT_EQ(t.GetCell(0, 1, ""), "My Game");
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"x", " 12"}));
  EXPECT_EQ(t.GetInt(1, 1, -5), 12);
  EXPECT_EQ(Row(t, 2), (std::vector<std::string>{"\"a", "b\"", "c"}));  // quotes are ordinary
  EXPECT_EQ(Row(t, 3), (std::vector<std::string>{"a", "b"}));           // a trailing comma adds nothing
  EXPECT_EQ(Row(t, 4), (std::vector<std::string>{"a", "b", ""}));       // two add one
  EXPECT_TRUE(Row(t, 5).empty());                                        // an empty line is an empty row
  EXPECT_EQ(t.GetInt(5, 0, 7), 7);
  EXPECT_EQ(Row(t, 6), (std::vector<std::string>{"", "lead"}));
  EXPECT_EQ(t.GetCell(0, -1, "def"), "def");
  EXPECT_EQ(t.GetInt(0, 1, 9), 0);  // a word reads as 0, not the default
}

TEST(CsvTable, IntegerCells) {
  CCsvTable t;
  t.Parse("h\n  -42x\n+7\n-\n99999999999\n-2147483648\n-99999999999\n");
  EXPECT_EQ(t.GetInt(0, 0, 1), -42);
  EXPECT_EQ(t.GetInt(1, 0, 1), 7);
  EXPECT_EQ(t.GetInt(2, 0, 1), 0);
  EXPECT_EQ(t.GetInt(3, 0, 1), INT32_MAX);  // saturates
  EXPECT_EQ(t.GetInt(4, 0, 1), INT32_MIN);
  EXPECT_EQ(t.GetInt(5, 0, 1), INT32_MIN);
}

TEST(CsvTable, LoadsThroughTheArchiveLayerAndStartsAfresh) {
  test::TempGameFolder game;
  game.Write("a.csv", "h1,h2\nr1\nr2\n");
  game.Write("b.csv", "only,header");
  CCsvTable t;
  // The file was written as a.csv, so the lookup must ignore case.
  ASSERT_TRUE(t.Load("A.CSV"));
  EXPECT_EQ(t.GetRowCount(), 2);
  ASSERT_TRUE(t.Load("b.csv"));
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.FindColumn("header"), 1);
  EXPECT_FALSE(t.Load("missing.csv"));
  // A failed load also drops the previous table, so the header of b.csv is gone.
  EXPECT_EQ(t.FindColumn("header"), -1);
}

}  // namespace
