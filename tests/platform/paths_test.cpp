/*
 * Checks path handling with backslash separators and CP932 text, and the tokeniser that splits a
 * file into lines of words. The path calls share one base folder kept outside any object:
 * SetBaseFolder takes a file path, keeps its folder part and returns the old value, while
 * ResolvePath and MakeRelativePath read it. The tests that change it therefore set it again before
 * they end. Several cases use 表, whose second byte equals a backslash, to show that separators are
 * found by character, not by byte.
 */
#include <gtest/gtest.h>

#include "host/cp932_literal.h"
#include "platform/file_reader.h"
#include "platform/paths.h"

namespace {

struct PathCase {
  const char* base;
  const char* input;
  const char* resolved;
  const char* relative;
};

TEST(Paths, ResolveAndMakeRelative) {
  const std::string hyou = "表"_sj;  // trail byte '\'
  const PathCase cases[] = {
      {"scenario\\", "bg\\a.png", "scenario\\bg\\a.png", "bg\\a.png"},
      {"scenario\\", "..\\system\\b.png", "system\\b.png", "system\\b.png"},
      {"a\\", "..\\..\\x", "x", "x"},
      {"", "bg\\a.png", "bg\\a.png", "bg\\a.png"},
      {"scenario\\", "", "", ""},
      {"scenario\\sub\\", "..\\bgm\\x.ogg", "scenario\\bgm\\x.ogg", "..\\bgm\\x.ogg"},
      {"scenario\\sub\\", "..\\..\\other\\y.ogg", "other\\y.ogg", "other\\y.ogg"},
      {"scenario\\", "x\\..\\y", "scenario\\x\\..\\y", "x\\..\\y"},  // only leading ..\ climbs
      {"Scenario\\", "a.adv", "Scenario\\a.adv", "a.adv"},
  };
  for (const PathCase& c : cases) {
    // The file name is a dummy: SetBaseFolder keeps only what stands before the last separator, so
    // an empty base needs "file.adv" alone.
    SetBaseFolder(std::string(c.base) + "file.adv");
    EXPECT_EQ(ResolvePath(c.input), c.resolved) << c.base << " + " << c.input;
    EXPECT_EQ(MakeRelativePath(c.input), c.relative) << c.base << " + " << c.input;
  }
  // The climb cuts at a real separator, not at the trail byte of 表.
  SetBaseFolder("d\\" + hyou + "\\f.adv");
  // A search by bytes would cut inside 表 and give "d\表x".
  EXPECT_EQ(ResolvePath("..\\x"), "d\\x");
  SetBaseFolder("");
}

TEST(Paths, SetBaseFolderReturnsThePreviousOne) {
  SetBaseFolder("");
  EXPECT_EQ(SetBaseFolder("scenario\\main.adv"), "");
  EXPECT_EQ(GetBaseFolder(), "scenario\\");
  EXPECT_EQ(SetBaseFolder("main.adv"), "scenario\\");
  EXPECT_EQ(GetBaseFolder(), "");
  SetBaseFolder("a\\b\\c.txt");
  {
    BaseFolderScope scope("x\\y.scn");
    EXPECT_EQ(GetBaseFolder(), "x\\");
  }
  EXPECT_EQ(GetBaseFolder(), "a\\b\\");
  SetBaseFolder("" "表"_sj);  // no real separator in it
  EXPECT_EQ(GetBaseFolder(), "");
  SetBaseFolder(GetRootFolder());
}

TEST(Paths, FileExtension) {
  // A dot counts only after the last separator, so "a.b\c" has no extension.
  const std::pair<std::string, std::string> cases[] = {
      {"a\\b.png", "PNG"}, {"a.b\\c", ""}, {"c.", ""}, {"x.Tm2", "TM2"}, {"noext", ""}, {"d\\e.anm", "ANM"},
      {std::string("a.") + "表"_sj, "表"_sj},  // upper-casing leaves the trail byte alone
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(GetFileExtension(path), ext) << path;
}

std::vector<std::vector<std::string>> AllTokenLines(const std::string& text) {
  CArcMemFile file(std::vector<std::uint8_t>(text.begin(), text.end()));
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> tokens;
  while (ReadTokenLine(file, tokens)) lines.push_back(tokens);
  return lines;
}

TEST(Paths, ReadTokenLine) {
  using Lines = std::vector<std::vector<std::string>>;
  EXPECT_EQ(AllTokenLines("FILE \"my file.png\"\n"), (Lines{{"FILE", "my file.png"}}));
  EXPECT_EQ(AllTokenLines("\n  \t\r\nA B\r\n\nC"), (Lines{{"A", "B"}, {"C"}}));
  EXPECT_EQ(AllTokenLines("X \"\" Y\n"), (Lines{{"X", "", "Y"}}));
  EXPECT_EQ(AllTokenLines("\"open to end\n"), (Lines{{"open to end"}}));
  // A quote opens a quoted token only at the token's start; inside a word it is an ordinary
  // character.
  EXPECT_EQ(AllTokenLines("a\"b c\"d\n"), (Lines{{"a\"b", "c\"d"}}));
  EXPECT_EQ(AllTokenLines("\"x\"y\n"), (Lines{{"x", "y"}}));
  std::string text = "A\nB\nC";
  // The text becomes A, newline, B, NUL, newline, C; the unfinished B is dropped along with C.
  text.insert(3, 1, '\0');  // a NUL in the second line ends the file there
  EXPECT_EQ(AllTokenLines(text), (Lines{{"A"}}));
  // A line of 300 bytes comes in two parts: 259 bytes, then the rest.
  std::string longLine(300, 'x');
  auto lines = AllTokenLines(longLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].size(), 259u);
  EXPECT_EQ(lines[1][0].size(), 41u);
}

}  // namespace
