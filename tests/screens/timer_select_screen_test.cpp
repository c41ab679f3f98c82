// The timed choice played through the window's handlers: the stages the words make, the
// countdown and the analog clock, the highlight across stages, the results and their sounds, and
// the countdown at 09.98 against a golden.
#include <gtest/gtest.h>

#include <climits>

#include "golden_image.h"
#include "puzzles_fixture.h"
#include "screens/timer_select_screen.h"

namespace {

using test::PuzzleFixture;
using test::Sj;
namespace vk = host::vk;

// Puts the command name in front and passes every other word through Sj, the shape
// ParseChoiceStages expects. The parser must pass over that first word: three words after it, two
// choices and 600, give one stage of two choices.
std::vector<std::string> Words(std::initializer_list<const char*> w) {
  std::vector<std::string> v{"TimerSelect"};
  for (const char* s : w) v.push_back(Sj(s));
  return v;
}

// A number closes the stage gathered so far and becomes its duration; a number that finds no
// choice gathered is dropped. So A, 60, B gives one choice with 60, then one choice with 0, which
// stands for no limit.
TEST(TimerSelectWords, StagesAndDurations) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::pair<std::size_t, std::int32_t>> stages;  // choices, duration
  };
  const Case cases[] = {
      {"OneStage", Words({"はい", "いいえ", "600"}), {{2, 600}}},
      {"TwoStages", Words({"A", "B", "300", "C", "D", "E", "300"}), {{2, 300}, {3, 300}}},
      {"NoDuration", Words({"はい", "いいえ"}), {{2, 0}}},
      {"DurationBeforeAnyChoiceIsIgnored", Words({"60", "A", "120"}), {{1, 120}}},
      {"ChoicesAfterTheLastDurationHaveNone", Words({"A", "60", "B"}), {{1, 60}, {1, 0}}},
      {"SecondDurationIsIgnored", Words({"A", "60", "70"}), {{1, 60}}},
      {"OnlyADuration", Words({"600"}), {}},
      {"DigitsThenLetters", Words({"A", "12ab"}), {{1, 12}}},
      // Saturated, not wrapped: a duration never becomes negative.
      {"HugeDurationSaturates", Words({"A", "99999999999999999999"}), {{1, INT32_MAX}}},
      {"MinusIsAChoice", Words({"-5", "A"}), {{2, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<CChoiceGroup> s = ParseChoiceStages(c.words);
    // Fatal, because the loop below uses the index of the parsed stages to read the expected ones.
    ASSERT_EQ(s.size(), c.stages.size()) << c.name;
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].choices.size(), c.stages[i].first) << c.name << " " << i;
      EXPECT_EQ(s[i].duration, c.stages[i].second) << c.name << " " << i;
    }
  }
}

TEST(TimerSelectScreen, TheCountdownStartsAt0998AndTheTimeRunsOut) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"TimerSelect はい いいえ 600\">");
  ASSERT_EQ(f.Game().Mode(), MODE_TIMER_SELECT);
  CTimerSelectScreen* s = f.Screen<CTimerSelectScreen>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->Analog(), nullptr);
  // Start has already run at least one update, so the frames still to go are counted from the
  // elapsed value rather than from zero.
  const int e = static_cast<int>(s->Elapsed());
  ASSERT_GE(e, 1);
  f.Frames(599 - e);
  EXPECT_EQ(s->Elapsed(), 599);
  // The digits show total - elapsed - 1, here 600 - 599 - 1 = 0. They reach zero one frame before
  // the choice ends, which is why the next line still finds it undecided.
  EXPECT_EQ(s->Digits(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_FALSE(f.After());
  f.Frames(1);
  // Elapsed has now reached the total of 600, and running out of time is stored as -1, a value no
  // choice can have.
  EXPECT_EQ(f.Game().GetInt("TIMER_SELECT"), -1);
  EXPECT_EQ(f.LastSound(), Sj("時間切れSE"));
  EXPECT_TRUE(f.After());
  EXPECT_EQ(f.Game().Mode(), MODE_CLICK_WAIT);
  // A fresh screen shows 09.98: 599 frames left, counted down from the last frame.
  CTimerSelectScreen fresh(f.Game(), Words({"はい", "いいえ", "600"}));
  // 600 - 0 - 1 = 599 frames at 60 a second are 9.98 seconds: tens, units, tenths and hundredths
  // of a second.
  EXPECT_EQ(fresh.Digits(), (std::array<int, 4>{0, 9, 9, 8}));
}

TEST(TimerSelectScreen, TheAnalogClockTurnsOnceOverTheTotal) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"TimerSelect A B 50 C 30\">");
  CTimerSelectScreen* s = f.Screen<CTimerSelectScreen>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Analog()->TotalDuration(), 20);
  // L x elapsed / total: 20 x 41 / 80 = 10 frames of the clock after 41 of the choice.
  f.Frames(40);
  // 40 frames plus the one update made by Start.
  EXPECT_EQ(s->Elapsed(), 41);
  EXPECT_EQ(s->Analog()->CurrentTime(), 20u * 41 / 80);
  f.Frames(38);
  // 1580 / 80 is cut to 19, so one frame before the end the clock still stands below its length of
  // 20.
  EXPECT_EQ(s->Analog()->CurrentTime(), 20u * 79 / 80);
}

// The stored result numbers the choices through all stages, not within the current one. With A B
// 300 C D E 300, 359 frames after the first update are past 300, so the second stage is up; Down
// lights D, its index 1, and the two choices gone by make it 3.
TEST(TimerSelectScreen, ResultsCountTheChoicesOfTheStagesGoneBy) {
  struct Case {
    const char* name;
    const char* command;
    int framesBefore;        // frames before the input (after the first update)
    std::vector<int> keys;   // then these keys, each with its frame
    int result;
    const char* sound;
  };
  const Case cases[] = {
      {"FirstChoice", "TimerSelect はい いいえ 600", 10, {vk::kReturn}, 0, "時限選択肢SE"},
      {"DownThenSpace", "TimerSelect はい いいえ 600", 10, {vk::kDown, vk::kSpace}, 1, "時限選択肢SE"},
      {"UpWraps", "TimerSelect はい いいえ 600", 10, {vk::kUp, vk::kReturn}, 1, "時限選択肢SE"},
      {"DAfterSixSeconds", "TimerSelect A B 300 C D E 300", 359, {vk::kDown, vk::kReturn}, 3, "時限選択肢SE"},
      {"NoLimitWaits", "TimerSelect はい いいえ", 5000, {vk::kDown, vk::kReturn}, 1, "時限選択肢SE"},
      {"OnlyADurationEndsAtOnce", "TimerSelect 600", -1, {}, 0, "時限選択肢SE"},
  };
  for (const Case& c : cases) {
    PuzzleFixture f;
    f.Start(std::string("<SYSTEM COMMAND=\"") + c.command + "\">");
    // A negative count marks a command that is over as soon as it starts, so there is no screen to
    // ask for and no key to press.
    if (c.framesBefore >= 0) {
      ASSERT_NE(f.Screen<CTimerSelectScreen>(), nullptr) << c.name;
      f.Frames(c.framesBefore);
      EXPECT_FALSE(f.After()) << c.name;
      for (int k : c.keys) f.Press(k);
    }
    EXPECT_EQ(f.Game().GetInt("TIMER_SELECT"), c.result) << c.name;
    EXPECT_EQ(f.LastSound(), Sj(c.sound)) << c.name;
    EXPECT_TRUE(f.After()) << c.name;
  }
}

TEST(TimerSelectScreen, TheHighlightFollowsThePointerAndStaysInANarrowerStage) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"TimerSelect A B C 60 D E 60\">");
  CTimerSelectScreen* s = f.Screen<CTimerSelectScreen>();
  ASSERT_NE(s, nullptr);
  const Rect third = test::TimerChoice(2, 3);
  f.Point(third.left + 4, third.top + 4);
  EXPECT_EQ(s->Highlight(), 2);
  f.Point(0, 0);
  EXPECT_EQ(s->Highlight(), 2) << "outside every choice the highlight stays";
  // The 60 frames use up the first stage. Its highlight of 2 has no counterpart among D and E and
  // is brought down to the last one, 1.
  f.Frames(60);
  EXPECT_EQ(s->CurrentStage(), 1);
  EXPECT_EQ(s->Highlight(), 1);
  // A click outside the highlighted choice does nothing; inside it decides.
  f.Click(test::TimerChoice(0, 2).left + 1, test::TimerChoice(0, 2).top + 1);
  EXPECT_EQ(s->Highlight(), 0);
  f.Frames(1);
  // A, B and C have gone by, so D, index 0 in its own stage, counts as 3.
  EXPECT_EQ(f.Game().GetInt("TIMER_SELECT"), 3 + 0);
}

TEST(TimerSelectScreen, HugeDurationsKeepTheirArithmetic) {
  PuzzleFixture f;
  // Two saturated stages: the total does not wrap, and the clock's step does not overflow.
  f.Start("<SYSTEM COMMAND=\"TimerSelect A 99999999999 B 99999999999\">");
  CTimerSelectScreen* s = f.Screen<CTimerSelectScreen>();
  ASSERT_NE(s, nullptr);
  // The sum is 4294967294, beyond a signed 32-bit integer, so the total has to be held in 64 bits.
  EXPECT_EQ(s->Total(), 2 * std::int64_t{INT32_MAX});
  f.Frames(30);
  EXPECT_EQ(s->CurrentStage(), 0);
  // The first digit is the tens of seconds, 600 frames each. After 31 updates 4294967262 frames
  // are left, which is 7158278 tens, and only the last figure, 8, is shown.
  EXPECT_EQ(s->Digits()[0], static_cast<int>((2 * std::int64_t{INT32_MAX} - 31 - 1) / 600 % 10));
  EXPECT_FALSE(f.After());
}

TEST(TimerSelectScreen, TheCountdownAt0998) {
  PuzzleFixture f;
  f.Start("<SYSTEM COMMAND=\"TimerSelect はい いいえ 601\">");
  CTimerSelectScreen* s = f.Screen<CTimerSelectScreen>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Digits(), (std::array<int, 4>{0, 9, 9, 8}));  // 601 - 1 - 1 = 599 frames left
  // Moves the highlight to the second choice, so the picture also proves that the lit choice is
  // not simply the first.
  f.Key(vk::kDown);
  test::ExpectGoldenPng("puzzles", "timer_0998", f.Picture(), 320, 240);
}

}  // namespace
