// Integer expressions: text, variables before, result, variables after.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "host/cp932.h"
#include "host/random.h"
#include "script/expression.h"
#include "script_test_support.h"

namespace {

// One row of the table. Variables missing from the last list are not checked, so a row that should
// leave a variable alone has to name it there, as "a=-1" does.
struct ExprCase {
  const char* text;
  std::map<std::string, int> before;
  int result;
  std::map<std::string, int> after;  // variables checked afterwards
};

// A result of 42 is the fallback handed to the evaluator and means that the text gave no value.
// Shifts and sums share one precedence and go left to right: "1 << 2 + 1" is 4 + 1 = 5, not 8.
// Variables are read when the operator is applied, so "a + (a = 5)" is 5 + 5. Spaces matter:
// "a=-1" assigns nothing. Shift counts wrap at 32, which makes 1 << 33 equal to 1 << 1.
const ExprCase kCases[] = {
    {"1 + 2 * 3", {}, 7, {}},
    {"(1 + 2) * 3", {}, 9, {}},
    {"1 << 2 + 1", {}, 5, {}},
    {"1 + 2 << 1", {}, 6, {}},
    {"7 / 2", {}, 3, {}},
    {"-7 / 2", {}, -3, {}},
    {"-7 % 2", {}, -1, {}},
    {"a = 5", {}, 5, {{"a", 5}}},
    {"a == 5", {{"a", 5}}, 1, {}},
    {"a++", {{"a", 4}}, 4, {{"a", 5}}},
    {"++a", {{"a", 4}}, 5, {{"a", 5}}},
    {"a-- + 0", {{"a", 4}}, 4, {{"a", 3}}},
    {"--a", {{"a", 4}}, 3, {{"a", 3}}},
    {"- - 3", {}, -3, {}},
    {"a+1", {{"a", 2}}, 3, {}},
    {"a=-1", {{"a", 2}}, 1, {{"a", 2}}},
    {"a = -1", {}, -1, {{"a", -1}}},
    {"x && y", {{"x", 2}, {"y", 3}}, 1, {}},
    {"x || y", {{"x", 0}, {"y", 0}}, 0, {}},
    {"3 & 6", {}, 2, {}},
    {"1 | 2 ^ 3 & 6", {}, 1 | (2 ^ (3 & 6)), {}},
    {"~0", {}, -1, {}},
    {"!0 + !5", {}, 1, {}},
    {"", {}, 42, {}},
    {" \t\r\n ", {}, 42, {}},
    {"1 2 3", {}, 3, {}},
    {")", {}, 42, {}},
    {"1 +", {}, 42, {}},
    {"(1 + 2", {}, 3, {}},
    {"a + (a = 5)", {{"a", 1}}, 10, {{"a", 5}}},
    {"a = b = 3", {}, 3, {{"a", 3}, {"b", 3}}},
    {"a += 2", {{"a", 5}}, 7, {{"a", 7}}},
    {"a -= 2", {{"a", 5}}, 3, {{"a", 3}}},
    {"a *= 3", {{"a", 5}}, 15, {{"a", 15}}},
    {"a <<= 2", {{"a", 5}}, 20, {{"a", 20}}},
    {"a >>= 1", {{"a", -5}}, -3, {{"a", -3}}},
    {"a &&= 0", {{"a", 5}}, 0, {{"a", 0}}},
    {"a ||= 0", {{"a", 5}}, 1, {{"a", 1}}},
    {"a ^= 1", {{"a", 5}}, 4, {{"a", 4}}},
    {"12ab + 1", {}, 13, {}},
    {"!!a", {{"a", 3}}, 3, {}},  // "!!" is the operand named "(!!)"
    {"3 < 4 == 1", {}, 1, {}},
    {"5 >= 5", {}, 1, {}},
    {"2 != 2", {}, 0, {}},
    // Wrap-around and the traps: no undefined behaviour, no fault.
    {"2147483647 + 1", {}, INT_MIN, {}},
    {"a * a", {{"a", 65536}}, 0, {}},
    {"0 - 2147483647 - 1", {}, INT_MIN, {}},
    {"-a", {{"a", INT_MIN}}, INT_MIN, {}},
    {"a / 0", {{"a", 7}}, 0, {}},
    {"a % 0", {{"a", 7}}, 0, {}},
    {"a /= 0", {{"a", 7}}, 0, {{"a", 0}}},
    {"a %= 0", {{"a", 7}}, 0, {{"a", 0}}},
    {"a / -1", {{"a", INT_MIN}}, INT_MIN, {}},
    {"a % -1", {{"a", INT_MIN}}, 0, {}},
    {"1 << 33", {}, 2, {}},
    {"-1 >> 40", {}, -1, {}},
    {"1 << 31", {}, INT_MIN, {}},
    {"a++", {{"a", INT_MAX}}, INT_MAX, {{"a", INT_MIN}}},
    {"99999999999", {}, INT_MAX, {}},
    {"rand 0", {}, 0, {}},
};

class ExprTable : public testing::TestWithParam<ExprCase> {};

TEST_P(ExprTable, Evaluates) {
  const ExprCase& c = GetParam();
  // A new store for each row, so no assignment leaks into the next one.
  test::MapStore store;
  store.vars = c.before;
  EXPECT_EQ(EvaluateExpression(store, c.text, 42), c.result) << c.text;
  for (const auto& [name, value] : c.after) {
    // Has to come before the lookup: operator[] would create a missing variable as 0, and rows
    // that expect 0, such as "a /= 0", would pass without any assignment.
    ASSERT_TRUE(store.vars.count(name)) << c.text << ": " << name;
    EXPECT_EQ(store.vars[name], value) << c.text << ": " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Script, ExprTable, testing::ValuesIn(kCases));

TEST(Expression, RandStaysInRangeAndUsesTheEngineGenerator) {
  test::MapStore store;
  // A fixed seed makes the run repeatable.
  host::SeedRandom(1234);
  for (int i = 0; i < 2000; ++i) {
    int v = EvaluateExpression(store, "rand 10", -1);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 9);
  }
  // A large operand needs the 64-bit product.
  for (int i = 0; i < 200; ++i) {
    // 2147483647 times a draw does not fit in 32 bits; a wrapped product could come out negative,
    // which the next line would catch.
    int v = EvaluateExpression(store, "rand 2147483647", -1);
    ASSERT_GE(v, 0);
  }
  host::SeedRandom(99);
  // The same seed is set twice, so this draw and the one inside "rand 1000" are equal. The
  // operator scales it as operand x draw / 32768: a draw of 16384 would give 500.
  const int r = host::Random();
  host::SeedRandom(99);
  EXPECT_EQ(EvaluateExpression(store, "rand 1000", -1), static_cast<int>(1000LL * r / 32768));
  // A negative operand scales towards zero and never yields a positive number.
  EXPECT_LE(EvaluateExpression(store, "rand -8", 5), 0);
}

TEST(Expression, TwoByteNamesStayWhole) {
  test::MapStore store;
  // "表" is 0x95 0x5C and "ソ" 0x83 0x5C; 0x83 0x7C and 0x83 0x5E end in '|' and '^'. Their trail
  // bytes must not split the name into an operator.
  const std::string name = cp932::FromUtf8("表示ソ");
  // Written without spaces, so only correct reading of the two-byte characters keeps the name
  // apart from the "=".
  EXPECT_EQ(EvaluateExpression(store, name + "=3", 0), 3);
  EXPECT_EQ(store.vars[name], 3);
  const std::string bar = "A\x83\x7C\x83\x5E";
  EXPECT_EQ(EvaluateExpression(store, bar + " = 4", 0), 4);
  EXPECT_EQ(store.vars[bar], 4);
  // Here the '|' is a byte of its own and does act as the operator: 4 | 1 = 5.
  EXPECT_EQ(EvaluateExpression(store, bar + "|1", 0), 5);
  // A lone lead byte at the end of the text is dropped.
  EXPECT_EQ(EvaluateExpression(store, "5 \x82", 0), 5);
  EXPECT_EQ(EvaluateExpression(store, "5 + \x82", 0), 0);  // '+' finds no right operand and is lost
  // Once the lone byte is dropped nothing is left, so the fallback comes back.
  EXPECT_EQ(EvaluateExpression(store, "\x82", 7), 7);
}

}  // namespace
