// The SYSTEM tag's calls on the fake machine: the split of the COMMAND text, a table of calls with
// the state, variables, mode and marking they leave, the calls whose screens the game does not
// have yet, and the OpenOmake and すみれウィンドウ calls over their tables.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

#include "game/system_calls.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "start_screens.h"

namespace {

using test::Sj;

// These must agree with the 画面解像度 row in CallGame's constructor, because MarkedWhole measures the
// dirty spans against them.
constexpr int kW = 64, kH = 48;

// A game on a small screen with a display, so that marking shows in the dirty spans.
struct CallGame {
  explicit CallGame(const std::string& settings = "", std::vector<ArcEntry> extra = {})
      : savedW(ScreenWidth), savedH(ScreenHeight), savedLayers(LayerCount),
        f("画面解像度,64,48\r\n" + settings, std::move(extra)) {
    // The settings come first because they fix the screen size the game is initialised with. The
    // final ClearDirty drops the marks left by the start screens, so a mark seen later comes from
    // a call.
    EXPECT_TRUE(f.game->LoadSettings());
    EXPECT_TRUE(f.fake.window.Create(kW, kH));
    EXPECT_TRUE(f.game->Initialize());
    test::SkipStartScreens(*f.game);
    g().ClearDirty();
  }
  ~CallGame() {
    // The game goes first, while the sizes it was built with still stand. The globals outlive the
    // test, so without the lines below the next test in the process would start from a 64 x 48
    // screen.
    f.game.reset();
    ScreenWidth = savedW;
    ScreenHeight = savedH;
    LayerCount = savedLayers;
  }
  CGame& g() { return *f.game; }
  // Runs one COMMAND text directly, without a script. The text is written in UTF-8 here and
  // converted to the game's two-byte encoding on the way.
  void Call(const std::string& utf8) { g().RunSystemCall(Sj(utf8)); }
  // Holds only if every row is dirty over its full width. A partly marked screen gives false just
  // as an unmarked one does, so a false result does not prove that nothing was marked.
  bool MarkedWhole() const {
    for (int y = 0; y < kH; ++y)
      if (!(f.game->Span(y) == DirtySpan{0, kW})) return false;
    return true;
  }
  GameClockState& Clock() { return g().Detective().clock; }
  // Counts from 0, while the numbered calls count from 1: lan_sen2 fills Entry(1). The reference
  // is to the live state, so it shows what later calls change.
  const CommandMenuEntry& Entry(int i) { return g().Detective().select.menu[static_cast<std::size_t>(i)]; }
  // Declared before f so that they are initialised first and take the globals as they were before
  // the fixture is built.
  int savedW, savedH, savedLayers;
  test::GameFixture f;
};

// -- The split.

struct SplitCase {
  // Becomes the end of the test's name, so it must be unique within its suite and hold only
  // letters and digits.
  const char* name;
  // Passed to the split as raw bytes. A case with Japanese text has to convert it with Sj itself.
  std::string text;
  std::vector<std::string> words;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheWords) { EXPECT_EQ(SplitSystemCall(GetParam().text), GetParam().words); }

// Builds a call of n words, counting the command itself: Words(3) is "TimerSelect w1 w2".
std::string Words(int n) {
  std::string s = "TimerSelect";
  for (int i = 1; i < n; ++i) s += " w" + std::to_string(i);
  return s;
}
// The expected split of Words(n). Comparing Words(70) with WordList(64) shows that the words after
// w63 are dropped and not joined to the last one.
std::vector<std::string> WordList(int n) {
  std::vector<std::string> v{"TimerSelect"};
  for (int i = 1; i < n; ++i) v.push_back("w" + std::to_string(i));
  return v;
}

// Space, tab, carriage return, line feed and comma all separate, and a run of them counts as one,
// so "c,,d" gives no empty word between c and d.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTest,
    ::testing::Values(SplitCase{"Comma", "set_time,1230", {"set_time", "1230"}},
                      SplitCase{"AllSeparators", " a\tb\r\nc,,d ", {"a", "b", "c", "d"}},
                      SplitCase{"OnlyBlanks", " \t \r\n", {}}, SplitCase{"Empty", "", {}},
                      // Trail bytes 0x5C and 0x7C are no separators, nor are they split.
                      SplitCase{"TwoByteCharacters", Sj("word_equal ソ|ポ,x"), {"word_equal", Sj("ソ|ポ"), "x"}},
                      SplitCase{"SeventyWordsCountSixtyFour", Words(70), WordList(64)}),
    [](const auto& info) { return std::string(info.param.name); });

// -- The calls.

struct CallCase {
  // Used as the end of the test's name, with the same limits as in SplitCase.
  const char* name;
  std::vector<std::string> calls;          // run in order; the last is the one under test
  // Names are in UTF-8 and are converted before the lookup, which lets a case name a variable with
  // Japanese characters.
  std::map<std::string, int> variables;    // afterwards
  bool marks = false;                      // the last call marks the whole screen
  std::function<void(CallGame&)> check = nullptr;  // the rest of the state; null when the variables tell all
  std::function<void(CallGame&)> setup = nullptr;  // before the calls
};

class CallTest : public ::testing::TestWithParam<CallCase> {};

// Runs the setup, then the calls in order on a fresh game, and compares the marking, the variables
// and last the rest of the state. The check comes last because many checks make further calls,
// which could change the marks and variables compared before it.
TEST_P(CallTest, LeavesTheState) {
  const CallCase& c = GetParam();
  // Seven layers, numbered 0 to 6, give the SetAlpha cases layers to name and leave PERSON9
  // without one.
  CallGame t("レイヤー数,7\r\n");
  if (c.setup) c.setup(t);
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    // Earlier calls of a case may mark the screen as well. Clearing just before the last one
    // leaves only its own marks to compare.
    if (i + 1 == c.calls.size()) t.g().ClearDirty();
    t.Call(c.calls[i]);
  }
  EXPECT_EQ(t.MarkedWhole(), c.marks);
  for (const auto& [name, value] : c.variables) EXPECT_EQ(t.g().GetInt(Sj(name)), value) << name;
  if (c.check) c.check(t);
}

constexpr int kDay = 86400;

// Makes a check on the clock, which counts seconds from the start of day 0. The value is captured
// by copy because the check runs long after this function has returned.
auto ClockIs(int seconds) {
  return [seconds](CallGame& t) { EXPECT_EQ(t.Clock().seconds, seconds); };
}
// Makes a setup that stores the player's typed word. word_equal compares the whole word with each
// piece between bars, and word_find looks for a piece inside it. On a match the first assignment
// is carried out and the second variable becomes 0, otherwise the other way round: "hit=1 miss=1"
// leaves hit 1 and miss 0 when ナイ is found in ナイフ.
auto InputWord(const std::string& utf8) {
  return [utf8](CallGame& t) { t.g().Detective().select.inputWord = Sj(utf8); };
}

// set_time reads its number as hours and minutes: 1230 is 12 x 3600 + 30 x 60 = 45000 seconds.
// Parts out of range carry over, so 1275 is 12 hours and 75 minutes and reads back as 1315.
// Results beyond the range of an int are held at its ends and do not wrap. get_time answers in T
// and S, get_date in D.
INSTANTIATE_TEST_SUITE_P(
    GeneralAndClock, CallTest,
    ::testing::Values(
        CallCase{"SetTimeAtAComma", {"set_time,1230", "get_time"}, {{"T", 1230}, {"S", 0}}, false, ClockIs(45000)},
        CallCase{"SetTimeWithSeconds", {"set_time 930 15", "get_time"}, {{"T", 930}, {"S", 15}}},
        CallCase{"SetTimePartsOutOfRange", {"set_time 1275", "get_time"}, {{"T", 1315}}},
        CallCase{"SetTimeKeepsTheDayAndMarks", {"set_date 2", "set_time 1000"}, {}, true, ClockIs(2 * kDay + 36000)},
        CallCase{"SetDateKeepsTheTime", {"set_date 1", "set_time 1000", "set_date 3", "get_date", "get_time"},
                 {{"D", 3}, {"T", 1000}}},
        CallCase{"SetDateBeyondTheClockIsHeld", {"set_date 2000000000"}, {}, true, ClockIs(INT_MAX)},
        CallCase{"SetTimeBeyondTheClockIsHeld", {"set_time 2147483647 2147483647"}, {}, true, ClockIs(INT_MAX)},
        CallCase{"NegativeTimeIsHeld", {"set_date -2000000000", "set_time -2147483647"}, {}, true, ClockIs(INT_MIN)},
        CallCase{"EvaluatedWords", {"set_time h*100+m"}, {}, true, ClockIs(7 * 3600 + 5 * 60),
                 [](CallGame& t) {
                   // The word is evaluated as an expression before it is read as a time: 7 x 100 +
                   // 5 = 705, which is 7:05.
                   t.g().SetInt("h", 7);
                   t.g().SetInt("m", 5);
                 }},
        CallCase{"BlanksDoNothing", {" \t "}, {}, false, ClockIs(0)},
        CallCase{"NamesAreExactAndCaseSensitive", {"settime 1230", "SET_TIME 1230", "set_time1230"}, {}, false,
                 ClockIs(0)},
        CallCase{"TooFewWordsDoNothing", {"set_time"}, {}, false, ClockIs(0)},
        CallCase{"ClockCalls", {"clock_speed 500", "moji_wait_time 5", "clock_start"}, {}, true,
                 [](CallGame& t) {
                   // The case's marking belongs to clock_start alone, since the marks are cleared
                   // before the last call. Speed and waiting time are looked at here only as
                   // values.
                   EXPECT_EQ(t.Clock().speed, 500);
                   EXPECT_EQ(t.Clock().autoAdvanceWait, 5);
                   EXPECT_TRUE(t.Clock().running);
                 }},
        CallCase{"ClockStop", {"clock_start", "clock_stop"}, {}, true, [](CallGame& t) { EXPECT_FALSE(t.Clock().running); }},
        CallCase{"ClockWindowLayouts", {"timewin_ap"}, {}, true,
                 [](CallGame& t) {
                   EXPECT_EQ(t.g().ClockWindowLayout(), 1);
                   t.Call("timewin_del");
                   EXPECT_EQ(t.g().ClockWindowLayout(), 0);
                 }},
        CallCase{"MapDisp", {"map_disp"}, {}, true, [](CallGame& t) { EXPECT_TRUE(t.Clock().mapDisplay); }},
        CallCase{"ForceWait", {"[ForceWait] 12"}, {}, false,
                 [](CallGame& t) {
                   // The call only sets the mode and the length. The wait itself passes in later
                   // updates, which a test further down follows.
                   EXPECT_EQ(t.g().Mode(), MODE_WAIT_FRAMES);
                   EXPECT_EQ(t.g().WaitLength(), 12);
                 }},
        CallCase{"SkipStop", {"[SkipStop]"}, {}, true,
                 [](CallGame& t) {
                   EXPECT_FALSE(t.g().IsSkip());
                   EXPECT_TRUE(t.g().IsAuto());  // auto mode is not touched
                 },
                 [](CallGame& t) {
                   // Both modes are switched on so that the check can tell stopping the skip from
                   // stopping everything.
                   t.g().SetSkip(true);
                   t.g().SetAuto(true);
                 }},
        CallCase{"SkipStopWhileNotSkippingOnlyMarks", {"[SkipStop]"}, {}, true,
                 [](CallGame& t) { EXPECT_FALSE(t.g().IsSkip()); }},
        CallCase{"SeWait", {"[SEWait]"}, {}, false,
                 [](CallGame& t) {
                   EXPECT_EQ(t.g().Mode(), MODE_WAIT_SOUND);
                   // The mask has one bit per sound channel waited for: 1 for SE, 4 for SE2, and 1
                   // + 4 = 5 for both in the next cases.
                   EXPECT_EQ(t.g().SoundWaitMask(), 1u);
                 }},
        CallCase{"Se2Wait", {"[SE2Wait]"}, {}, false, [](CallGame& t) { EXPECT_EQ(t.g().SoundWaitMask(), 4u); }},
        CallCase{"AllSeWait", {"[AllSEWait]"}, {}, false, [](CallGame& t) { EXPECT_EQ(t.g().SoundWaitMask(), 5u); }},
        CallCase{"SetAlphaByLayerName", {"SetAlpha PERSON2 300", "SetAlpha BG -5"}, {}, true,
                 [](CallGame& t) {
                   // PERSON2 is layer 2 and BG is layer 0. Values are held to 0 to 255, so 300
                   // becomes 255 and -5 becomes 0.
                   EXPECT_EQ(t.g().LayerAlpha(2), 255);
                   EXPECT_EQ(t.g().LayerAlpha(0), 0);
                   t.Call("SetAlpha PERSON2 99");
                   EXPECT_EQ(t.g().LayerAlpha(2), 99);
                 }},
        CallCase{"SetAlphaWithoutSuchLayerStillMarks", {"SetAlpha PERSON9 10"}, {}, true,
                 [](CallGame& t) {
                   // 255 is the value the layers start with, so an unknown layer name changes none
                   // of them.
                   for (int i = 0; i < 7; ++i) EXPECT_EQ(t.g().LayerAlpha(i), 255);
                 }},
        CallCase{"VibrateOffShowsNothing", {"Vibrate 50 30"}, {}, false,
                 [](CallGame& t) { EXPECT_TRUE(t.g().Notice().text.empty()); }},
        CallCase{"VibrateOnTellsThePlayer", {"Vibrate 50 30"}, {}, false,
                 [](CallGame& t) {
                   EXPECT_EQ(t.g().Notice().text, Sj("振動 強さ50％ 30フレーム"));
                   // The notice's own time on the screen, not the 30 frames named in the call.
                   EXPECT_EQ(t.g().Notice().frames, 180);
                 },
                 [](CallGame& t) { t.g().SetConfig(CFG_VIBRATION, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu has eight entries. The mask of an entry holds kCommandEnabled and one low bit for each
// area stored, the first in bit 0 and the second in bit 1, with the rectangles in rect under the
// same numbers.
INSTANTIATE_TEST_SUITE_P(
    Detective, CallTest,
    ::testing::Values(
        CallCase{"LanSenConditionsAndNames", {"lan_sen 見る (FLAG==1)話す はなす 叩く 捜査手帳 歩く"}, {}, false,
                 [](CallGame& t) {
                   // One pair for each word in order, then two unused entries. 話す and はなす are two
                   // spellings of command 2, and the first has mask 0 because FLAG is not set. 歩く
                   // gets 0, the same number as 見る, and is enabled all the same.
                   const std::vector<std::pair<int, std::uint32_t>> expected{
                       {0, kCommandEnabled}, {2, 0}, {2, kCommandEnabled}, {7, kCommandEnabled},
                       {14, kCommandEnabled}, {0, kCommandEnabled}, {0, 0}, {0, 0}};
                   for (int i = 0; i < 8; ++i) {
                     EXPECT_EQ(t.Entry(i).command, expected[static_cast<std::size_t>(i)].first) << i;
                     EXPECT_EQ(t.Entry(i).mask, expected[static_cast<std::size_t>(i)].second) << i;
                   }
                   // The condition is evaluated when lan_sen runs, so setting the variable has no
                   // effect until the call is made again.
                   t.g().SetInt("FLAG", 1);
                   t.Call("lan_sen 見る (FLAG==1)話す");
                   EXPECT_EQ(t.Entry(1).mask, kCommandEnabled);
                 }},
        CallCase{"LanSenAreaOfAnEntry", {"lan_sen 見る 話す", "lan_sen2 <A-0-0-100-50> x<B-1-2-3-4>(0)<C-9-9-9-9>"},
                 {}, false,
                 [](CallGame& t) {
                   EXPECT_EQ(t.Entry(1).command, 2);
                   // A and B set bits 0 and 1, together 3. C would have set a further bit, but the
                   // condition (0) before it fails.
                   EXPECT_EQ(t.Entry(1).mask, kCommandEnabled | 3u);
                   EXPECT_EQ(t.Entry(1).rect[0], (Rect{0, 0, 100, 50}));
                   EXPECT_EQ(t.Entry(1).rect[1], (Rect{1, 2, 3, 4}));  // the failing condition ends the word
                   EXPECT_EQ(t.Entry(0).mask, kCommandEnabled);        // lan_sen did not run again
                 }},
        CallCase{"AreasOfAnUndefinedEntryAreStoredButNotEnabled", {"lan_sen3x <A-5-6-7-8>"}, {}, false,
                 [](CallGame& t) {
                   // The x after the digit does not matter: the call reaches entry 3. No lan_sen
                   // has defined that entry, so it has the area's bit without kCommandEnabled.
                   EXPECT_EQ(t.Entry(2).mask, 1u);
                   EXPECT_EQ(t.Entry(2).rect[0], (Rect{5, 6, 7, 8}));
                 }},
        CallCase{"LanSenNineIsNoCall", {"lan_sen9 <A-5-6-7-8>"}, {}, false,
                 [](CallGame& t) {
                   // With eight entries, 9 names none of them, and the call is not taken for a
                   // plain lan_sen either.
                   for (int i = 0; i < 8; ++i) EXPECT_EQ(t.Entry(i).mask, 0u);
                 }},
        CallCase{"KeyboardPositionOnlyOnTheKeywordEntry", {"lan_sen 文字入力 見る", "lan_sen1 a <R-320-400>",
                                                           "lan_sen2 <R-320-400>"},
                 {}, false,
                 [](CallGame& t) {
                   // The same <R-320-400> means two things. On 文字入力 it places the keyboard and
                   // adds no area bit. On 見る it is an ordinary area whose two absent numbers
                   // become 0.
                   EXPECT_EQ(t.g().Detective().select.keyboard[1], (KeyboardPosition{320, 400}));
                   EXPECT_EQ(t.Entry(0).mask, kCommandEnabled);
                   EXPECT_EQ(t.Entry(1).rect[0], (Rect{320, 400, 0, 0}));
                   EXPECT_EQ(t.Entry(1).mask, kCommandEnabled | 1u);
                   t.Call("lan_sen 見る");  // a new menu forgets the positions
                   EXPECT_EQ(t.g().Detective().select.keyboard[1], KeyboardPosition{});
                 }},
        CallCase{"AdvSelectExDeadlineFromNowAndKept", {"set_time 1000", "adv_select_ex 0 00000130",
                                                       "adv_select_ex 0 00000500"},
                 {}, true,
                 [](CallGame& t) {
                   // The deadline's digits are days, hours, minutes and seconds, two each, counted
                   // from now: 00000130 is 90 seconds after 10:00. The second call asks for 5
                   // minutes, but a deadline already set is kept.
                   EXPECT_EQ(t.Clock().deadline, 36000 + 90);
                   EXPECT_EQ(t.Clock().selectButtons, 0);
                   EXPECT_EQ(t.g().ClockWindowLayout(), 0);
                   t.Call("adv_select");  // clears what adv_select_ex keeps
                   EXPECT_EQ(t.Clock().deadline, 0);
                 }},
        CallCase{"AdvSelectExWindowOfToday", {"set_date 1", "set_time 1000", "adv_select_ex 6 - 120000 130000"}, {},
                 true,
                 [](CallGame& t) {
                   EXPECT_EQ(t.Clock().deadline, 0);
                   // Unlike the deadline, the limits are times of the clock. 120000 has no day
                   // part and so means 12:00:00 of the current day, here day 1. The "-" in the
                   // deadline's place leaves it 0.
                   EXPECT_EQ(t.Clock().windowStart, kDay + 12 * 3600);
                   EXPECT_EQ(t.Clock().windowEnd, kDay + 13 * 3600);
                   EXPECT_EQ(t.Clock().selectButtons, 6);
                   EXPECT_EQ(t.g().ClockWindowLayout(), 1);
                 }},
        CallCase{"AdvSelectExAbsoluteAndHeldLimits", {"set_time 2359", "adv_select_ex 0 99999999 02000000 -"}, {}, true,
                 [](CallGame& t) {
                   // The digit pairs are not limited to real hours or minutes: 99 days, 99 hours,
                   // 99 minutes and 99 seconds are added to 23:59.
                   EXPECT_EQ(t.Clock().deadline, 23 * 3600 + 59 * 60 + ((99 * 24 + 99) * 60 + 99) * 60 + 99);
                   // A limit with a day part is absolute: 02 is day 2 itself, not two days from
                   // now.
                   EXPECT_EQ(t.Clock().windowStart, 2 * kDay);
                   EXPECT_EQ(t.Clock().windowEnd, 0);
                 }},
        CallCase{"AdvSelectExRelativeDeadlineIsHeld", {"set_date 24000", "adv_select_ex 0 2147483647"}, {}, true,
                 [](CallGame& t) { EXPECT_EQ(t.Clock().deadline, INT_MAX); }},
        CallCase{"WordEqualMatchesAPiece", {"word_equal ナイフ|ほうちょう hit=1 miss=1"}, {{"hit", 1}, {"miss", 0}}, false,
                 nullptr, InputWord("ほうちょう")},
        CallCase{"WordEqualElse", {"word_equal ナイフ|ほうちょう hit=1 miss=1"}, {{"hit", 0}, {"miss", 1}}, false,
                 nullptr, InputWord("ナイ")},
        CallCase{"WordFindAPart", {"word_find ナイ hit=1 miss=1"}, {{"hit", 1}, {"miss", 0}}, false, nullptr,
                 InputWord("ナイフ")},
        CallCase{"WordFindEmptyPieceAlwaysOccurs", {"word_find ナイ|| hit=1 miss=1"}, {{"hit", 1}, {"miss", 0}}, false,
                 nullptr, InputWord("かぎ")},
        CallCase{"FinalBarAddsNoPiece", {"word_equal ナイ| hit=1 miss=1"}, {{"hit", 0}, {"miss", 1}}, false, nullptr,
                 InputWord("")},
        // ポ ends in the byte of "|": a byte-wise split would make it two pieces.
        CallCase{"BarsAreFoundByCharacters", {"word_equal ポ|x hit=1 miss=1"}, {{"hit", 1}}, false, nullptr,
                 InputWord("ポ")},
        // The A is the second byte of ア: it does not occur as a character.
        CallCase{"WordFindAtCharacterStarts", {"word_find A hit=1 miss=1"}, {{"hit", 0}, {"miss", 1}}, false, nullptr,
                 InputWord("ア")},
        CallCase{"MeterSetBelowEightyDropsTheCulprit", {"fix_mug 3", "meter_set 79"}, {{"DP", 79}}, true,
                 [](CallGame& t) { EXPECT_EQ(t.g().Detective().culpritFace, -1); }},
        CallCase{"MeterIncKeepsTheCulprit", {"meter_set 85", "fix_mug 3", "meter_inc -10"}, {{"DP", 75}}, true,
                 [](CallGame& t) { EXPECT_EQ(t.g().Detective().culpritFace, 3); }},
        CallCase{"MeterIncWraps", {"meter_set 2147483647", "meter_inc 1"}, {{"DP", INT_MIN}}, true},
        CallCase{"MeterOnCutsItsText", {"meter_on " + std::string(100, 'x') + std::string(40, 'y')}, {}, false,
                 [](CallGame& t) {
                   EXPECT_TRUE(t.g().Detective().meterVisible);
                   // The text is cut at 127 bytes, which are the 100 x and the first 27 y.
                   EXPECT_EQ(t.g().Detective().meterText, std::string(100, 'x') + std::string(27, 'y'));
                   t.Call("meter_off");
                   EXPECT_FALSE(t.g().Detective().meterVisible);
                 }},
        CallCase{"MeterTextCutOnACharacter", {"meter_on " + [] {
                                                // Seventy characters of two bytes are 140 bytes. The
                                                // limit of 127 would fall inside the 64th character,
                                                // so 63 whole ones stay, 126 bytes.
                                                std::string s;
                                                for (int i = 0; i < 70; ++i) s += "犯";
                                                return s;
                                              }()},
                 {}, false, [](CallGame& t) { EXPECT_EQ(t.g().Detective().meterText.size(), 126u); }},
        CallCase{"MapFacesFifteenAtMost", {"map_face_clear", "map_face_regist 駅前広場 2 1", "map_face_regist 港 5 0"},
                 {}, false,
                 [](CallGame& t) {
                   // Two faces are registered already, so 13 of these 20 fit, numbered 0 to 12.
                   // The last one kept is at index 14, and the rest are dropped.
                   for (int i = 0; i < 20; ++i) t.Call("map_face_regist 倉庫 " + std::to_string(i) + " 0");
                   const auto& faces = t.g().Detective().mapFaces;
                   EXPECT_EQ(faces[0], (MapFaceRecord{Sj("駅前広"), 2, 1}));
                   EXPECT_EQ(faces[1], (MapFaceRecord{Sj("港"), 5, 0}));
                   EXPECT_EQ(faces[14], (MapFaceRecord{Sj("倉庫"), 12, 0}));
                   t.Call("pos 駅前広場前");
                   // pos cuts the name just as map_face_regist does, so a long place name still
                   // equals its record. The other two values are 1 and 0 here.
                   EXPECT_EQ(t.g().Detective().currentPlace, (MapFaceRecord{Sj("駅前広"), 1, 0}));
                 }},
        CallCase{"MfFlgSetForAPlace", {"map_face_regist 港 2 0", "map_face_regist 駅 3 0", "map_face_regist 港 10 0",
                                       "map_face_regist 港 11 0", "mf_flg_set 港"},
                 {{"Z", 1}, {"#2", 1}, {"#3", 0}, {"#10", 1}, {"#5", 0}}},
        CallCase{"MfFlgSetForAPlaceWithoutFaces", {"map_face_regist 港 2 0", "mf_flg_set 駅"},
                 {{"Z", 0}, {"#2", 0}, {"#10", 0}}, false, nullptr, [](CallGame& t) { t.g().SetInt(Sj("#2"), 7); }},
        CallCase{"Items", {"item_add 5", "item_add 99", "item_del 99", "item_confirm 5"}, {{"A", 1}}, false,
                 [](CallGame& t) {
                   EXPECT_EQ(t.g().Detective().itemFlags[99], 0);
                   EXPECT_EQ(t.g().Detective().itemWindow.rememberedSelection, -1);
                   // item_confirm answers in A and writes it each time, so an item the player does
                   // not hold turns the earlier 1 into 0.
                   t.Call("item_confirm 7");
                   EXPECT_EQ(t.g().GetInt("A"), 0);
                 }},
        CallCase{"ItemNumbersOutsideTheHundredAreIgnored", {"item_add 100", "item_add -1", "item_confirm 100"},
                 {{"A", 0}}, false,
                 [](CallGame& t) {
                   // The flags cover items 0 to 99, and neither 100 nor -1 may touch one. A starts
                   // at 9 in this case, so its 0 shows that item_confirm still answers for a
                   // number out of range.
                   for (std::uint8_t f : t.g().Detective().itemFlags) EXPECT_EQ(f, 0);
                 },
                 [](CallGame& t) { t.g().SetInt("A", 9); }},
        CallCase{"RiddleAnswersEightAtMostAndCut", {"riddle a b c d e f g h i"}, {}, false,
                 [](CallGame& t) {
                   // A reference to the live answers, so the checks after each further call see
                   // its result.
                   const auto& answers = t.g().Detective().select.riddleAnswers;
                   EXPECT_EQ(answers[0], "a");
                   EXPECT_EQ(answers[7], "h");
                   t.Call("riddle " + std::string(200, 'q'));
                   EXPECT_EQ(answers[0], std::string(127, 'q'));
                   // Each riddle call starts a new list: the single long answer leaves nothing of
                   // the earlier b.
                   EXPECT_EQ(answers[1], "");
                   t.Call("riddle2");  // not riddle: the answers stay
                   EXPECT_EQ(answers[0], std::string(127, 'q'));
                 }},
        CallCase{"Riddle2KeyboardPosition", {"riddle2 <R-10-20>x<Q-1-2><R-30-40>"}, {}, true,
                 [](CallGame& t) {
                   // Other tags and loose text are passed over, and the last R tag wins. This is
                   // place 0 of the keyboard positions, while a 文字入力 entry of the menu uses place
                   // 1.
                   EXPECT_EQ(t.g().Detective().select.keyboard[0], (KeyboardPosition{30, 40}));
                 }},
        CallCase{"SetTimeKeepsTheLimitsWhileTheItemWindowIsOpen", {"adv_select_ex 0 - 120000", "set_time 1100"}, {},
                 true,
                 [](CallGame& t) {
                   // While the item window is visible, set_time leaves the limits alone. Once it
                   // is hidden, the very same call clears them.
                   EXPECT_NE(t.Clock().windowStart, 0);
                   t.g().Detective().itemWindow.visible = false;
                   t.Call("set_time 1100");
                   EXPECT_EQ(t.Clock().windowStart, 0);
                 },
                 [](CallGame& t) { t.g().Detective().itemWindow.visible = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The first update runs the script into the wait, which is entered even for 0 or a negative count.
// The second finds the wait over and goes on to the EXP tag, so such a wait neither hangs nor
// disappears.
TEST(SystemCalls, ForcedWaitOfNoFramesGoesOnAtTheNextUpdate) {
  for (const char* frames : {"0", "-5"}) {
    CallGame t;
    t.f.folder.Write("scenario/s.adv", std::string("<SYSTEM COMMAND=\"[ForceWait] ") + frames +
                                           "\"><EXP EXP=\"after = 1\"><KEYWAIT>\n");
    ASSERT_TRUE(t.g().OpenScript("scenario\\s.adv", true));
    t.g().Update(1, 0, 0);
    EXPECT_EQ(t.g().Mode(), MODE_WAIT_FRAMES) << frames;
    t.g().Update(1, 0, 0);
    EXPECT_EQ(t.g().GetInt("after"), 1) << frames;
  }
}

TEST(SystemCalls, OpenOmakeMarksTheFileInTheFourLists) {
  // The first line of each list is a heading, so rows count from 0 after it. The music list spells
  // the file in capitals to show that case does not matter.
  CallGame t("", {{"album\\list.csv", test::Bytes(Sj("画像\r\nomake\\a.png\r\nb.png\r\n"))},
                  {"music\\list.csv", test::Bytes(Sj("ファイル\r\nx.ogg\r\nOMAKE\\A.PNG\r\n"))}});
  t.Call("OpenOmake omake\\a.png");
  EXPECT_NE(t.g().GetListSeenFlags(LIST_ALBUM, 0), 0);
  EXPECT_EQ(t.g().GetListSeenFlags(LIST_ALBUM, 1), 0);
  EXPECT_NE(t.g().GetListSeenFlags(LIST_MUSIC, 1), 0);
  EXPECT_EQ(t.g().GetListSeenFlags(LIST_MUSIC, 0), 0);
}

TEST(SystemCalls, SumireWindowTakesTheFirstRowWhoseConditionHolds) {
  // The condition 0 fails, an empty one holds, and the third row would hold too but comes too
  // late.
  CallGame t("すみれウィンドウ,face\\no.png,0\r\nすみれウィンドウ,face\\yes.png,\r\nすみれウィンドウ,face\\late.png,1\r\n");
  // Style and speaking layer are moved off the values expected below, so the checks show that the
  // call resets them.
  t.g().SetWindowStyle(1);
  t.g().SetSpeakingLayer(2, 5);
  t.Call("すみれウィンドウ");
  EXPECT_TRUE(t.g().IsWindowVisible());
  EXPECT_EQ(t.g().Message().style, 0);
  EXPECT_EQ(t.g().Message().speaker, "");
  EXPECT_EQ(t.g().Message().facePaths[0], "face\\yes.png");
  EXPECT_EQ(t.g().Message().facePaths[1], "");
  EXPECT_EQ(t.g().SpeakingLayer(), -1);
}

TEST(SystemCalls, NoticeJoinsTextsOfOneFrameAndStaysBounded) {
  CallGame t;
  t.g().ShowNotice("a");
  t.g().ShowNotice("b");
  EXPECT_EQ(t.g().Notice().text, "a b");
  // Once a frame has passed, the next text replaces the old one. Without this step c would be
  // joined to "a b".
  t.g().StepNotice(1);
  t.g().ShowNotice("c");
  EXPECT_EQ(t.g().Notice().text, "c");
  for (int i = 0; i < 2000; ++i) t.g().ShowNotice(Sj("振動"));
  EXPECT_LE(t.g().Notice().text.size(), NoticeState::kMaxBytes);
  // The last text set the count to 180, so 179 frames leave 1. The 5 frames after that overshoot,
  // and the count stops at 0 while the text is cleared.
  t.g().StepNotice(179);
  EXPECT_EQ(t.g().Notice().frames, 1);
  t.g().StepNotice(5);
  EXPECT_TRUE(t.g().Notice().text.empty());
  EXPECT_EQ(t.g().Notice().frames, 0);
}

TEST(SystemCalls, ExpPassesItsTextToTheNotice) {
  CallGame t;
  t.f.folder.Write("scenario/s.adv", "<EXP EXP=\"a = a + 1\" OUTPUT=ON><KEYWAIT>\n");
  ASSERT_TRUE(t.g().OpenScript("scenario\\s.adv", true));
  t.g().Update(1, 0, 0);
  // Showing the text does not replace the evaluation: a starts unset, counts as 0 and becomes 1.
  EXPECT_EQ(t.g().GetInt("a"), 1);
  EXPECT_EQ(t.g().Notice().text, "a = a + 1");
}

TEST(SystemCalls, ANewGameResetsTheDetectiveStateButNotTheSelection) {
  CallGame t;
  // Between them the calls move the clock, meter, place, face and item state off the start values,
  // so that the reset has something to undo. The last two fill the selection, which has to
  // survive.
  for (const char* c : {"set_time 1200", "clock_start", "clock_speed 3", "moji_wait_time 9", "map_disp",
                        "meter_on x", "fix_mug 4", "pos 港", "map_face_regist 港 2 2", "item_add 3",
                        "adv_select_ex 2 00000010", "lan_sen 話す", "riddle a"})
    t.Call(c);
  t.g().Detective().select.inputWord = "w";
  t.g().SetUserPaused(true);
  // A copy, not a reference, taken after the typed word is stored. A reference would compare the
  // selection with itself after the reset.
  const CommandSelectState kept = t.g().Detective().select;
  t.g().ResetForNewGame();
  // A newly made state supplies the start values of the faces and item flags, so those lists need
  // not be written out.
  DetectiveState expected;
  expected.select = kept;
  const DetectiveState& d = t.g().Detective();
  EXPECT_EQ(d.clock.seconds, 0);
  EXPECT_EQ(d.clock.speed, 1000);
  EXPECT_EQ(d.clock.autoAdvanceWait, 20000);
  EXPECT_FALSE(d.clock.running || d.clock.mapDisplay || d.userPaused || d.meterVisible);
  EXPECT_EQ(d.clock.deadline, 0);
  EXPECT_EQ(d.clock.selectButtons, 0);
  EXPECT_EQ(d.culpritFace, -1);
  EXPECT_EQ(d.currentPlace, (MapFaceRecord{"", 1, 0}));
  EXPECT_EQ(d.mapFaces, expected.mapFaces);
  EXPECT_EQ(d.itemFlags, expected.itemFlags);
  EXPECT_EQ(d.select.menu, kept.menu);
  EXPECT_EQ(d.select.riddleAnswers, kept.riddleAnswers);
  EXPECT_EQ(d.select.inputWord, "w");
}

}  // namespace
