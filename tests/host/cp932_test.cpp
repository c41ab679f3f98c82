#include <gtest/gtest.h>

#include "host/cp932.h"
#include "host/cp932_literal.h"

namespace {

// "表" is 0x95 0x5C: its trail byte is '\'. "ソ" is 0x83 0x5C. "ア" is 0x83 0x41 (trail 'A').
const std::string kHyou = "\x95\x5C";
const std::string kA = "\x83\x41";

TEST(Cp932, LiteralsBecomeCp932Bytes) {
  EXPECT_EQ(std::string("終了"_sj), "\x8F\x49\x97\xB9");
  EXPECT_EQ(std::string("表"_sj), kHyou);
  EXPECT_EQ(std::string("aｱ"_sj), "a\xB1");  // half-width katakana is one byte
  EXPECT_EQ("ア"_sjv.size(), 2u);
  // The wave dash and full-width tilde are distinct in CP932's own mapping.
  EXPECT_EQ(std::string("～"_sj), "\x81\x60");
}

TEST(Cp932, SearchesStepByCharacters) {
  const std::string path = "a\\" + kHyou + "x.png";
  EXPECT_EQ(cp932::FindLastChar(path, '\\'), 1u);  // the trail byte of 表 is no separator
  EXPECT_EQ(cp932::FindLastChar(kHyou, '\\'), std::string::npos);
  EXPECT_EQ(cp932::FindChar(kA + "A", 'A'), 2u);
  EXPECT_EQ(cp932::FindLastChar("a.b.c", '.'), 3u);
}

TEST(Cp932, UpperCaseLeavesTrailBytes) {
  const std::string ya = "\x83\x62";  // ッ: trail byte 'b'
  EXPECT_EQ(cp932::ToUpper("abc" + ya + "d"), "ABC" + ya + "D");
}

TEST(Cp932, SafeCutNeverSplitsACharacter) {
  const std::string text = "ab" + kHyou + "c";
  EXPECT_EQ(cp932::SafeCut(text, 3), "ab");
  EXPECT_EQ(cp932::SafeCut(text, 4), "ab" + kHyou);
  EXPECT_EQ(cp932::SafeCut(text, 99), text);
  EXPECT_EQ(cp932::SafeCut("a\x95", 9), "a");  // a lone lead byte at the end is dropped
}

TEST(Cp932, ConvertsBothWays) {
  EXPECT_EQ(cp932::ToUtf8("終了"_sj), "終了");
  EXPECT_EQ(cp932::FromUtf8("終了しますか？"), std::string("終了しますか？"_sj));
  EXPECT_EQ(cp932::ToUtf32("a表"_sj), U"a表");
  // Bad input is replaced, not dropped wholesale.
  EXPECT_EQ(cp932::ToUtf8("a\x85\x40z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(cp932::FromUtf8("a\xF0\x9F\x98\x80z"), "a?z");
  // 0x5C and 0x7E are the ASCII backslash and tilde in CP932, unlike Shift_JIS.
  EXPECT_EQ(cp932::ToUtf8("\\~"), "\\~");
}

}  // namespace
