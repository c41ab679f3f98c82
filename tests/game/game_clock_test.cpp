// The game clock in the frame update, on frames given by hand: when it counts, how fast, the time
// limits with stand-in command-select and item-select screens, choices on the map strip timing
// out, waits ending by themselves, the pause; and what pending limits do to jumps and scripts.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

using test::Sj;

// A stand-in for a screen the clock knows by name.
struct StandInTask : CScreenTask {
  // The flag belongs to the test and outlives the task, so a test can still tell that the game
  // destroyed the task. The name pointer is kept as given, so its text must live as long as the
  // task; the tests pass string literals.
  StandInTask(const char* name, bool* alive) : name(name), alive(alive) { *alive = true; }
  ~StandInTask() override { *alive = false; }
  int Update(int, int, int) override { return 1; }
  const char* GetName() override { return name; }
  const char* name;
  bool* alive;
};

// Drives one game by explicit Update calls, so a test can state to the frame when something must
// happen. Commands go straight in through Call, while whole scripts go through Start and then run
// during Updates.
struct Clocked {
  // An ASSERT cannot be used in a constructor because it returns from the function, so failed
  // settings are recorded here and the test still goes on.
  Clocked() : f("") { EXPECT_TRUE(f.game->LoadSettings()); }
  CGame& g() { return *f.game; }
  // This is the live state, not a copy: tests both read it and plant values in it, such as a
  // pending result.
  GameClockState& c() { return g().Detective().clock; }
  void Call(const std::string& utf8) { g().RunSystemCall(Sj(utf8)); }
  void Updates(int n, int frames = 1) {
    for (int i = 0; i < n; ++i) g().Update(frames, 0, 0);
  }
  // Updates until the clock shows 'seconds'; the number of updates, or -1 after 'limit'.
  int UpdatesUntil(int seconds, int limit = 1000) {
    // Counting starts at 1, so the result includes the update that reached the second. It is
    // relative to this call: a second call measures from where the first one stopped.
    for (int i = 1; i <= limit; ++i) {
      g().Update(1, 0, 0);
      if (c().seconds >= seconds) return i;
    }
    return -1;
  }
  void OpenStandIn(const char* name) {
    g().WaitFrames(0, true);
    g().SetTask(std::make_unique<StandInTask>(name, &alive));
  }
  // Opening runs no tag yet; the first one runs in the next update. That leaves room to pause the
  // game or plant a result before the script begins.
  bool Start(const std::string& utf8) {
    f.folder.Write("scenario/main.adv", Sj(utf8));
    return g().OpenScript("scenario\\main.adv", true);
  }
  bool alive = false;
  test::GameFixture f;
};

// The expected counts follow 60 * speed / 1000 with a floor of one frame, so a larger speed value
// makes a slower clock. 500 gives 30; 16 gives 0.96 and is held at 1, as are 0 and -50.
struct SpeedCase {
  int speed;
  int framesPerSecond;
};

class ClockSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ClockSpeedTest, ASecondPassesOnceItsFramesAreCounted) {
  Clocked t;
  t.Call("clock_speed " + std::to_string(GetParam().speed));
  t.Call("clock_start");
  t.g().WaitClick(false, true);
  EXPECT_EQ(t.UpdatesUntil(1), GetParam().framesPerSecond);
  // Measured from the end of the first second, so an equal count shows that no frames are lost or
  // carried over between seconds.
  EXPECT_EQ(t.UpdatesUntil(2), GetParam().framesPerSecond);
  EXPECT_EQ(t.c().stripOffset, 24);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClockSpeedTest,
                         ::testing::Values(SpeedCase{1000, 60}, SpeedCase{500, 30}, SpeedCase{16, 1}, SpeedCase{0, 1},
                                           SpeedCase{-50, 1}));

TEST(GameClock, CountsOnlyWhereThePlayerDecides) {
  Clocked t;
  t.Call("clock_start");
  // Zeroes the count, enters the state and runs three updates. Three frames are far below a full
  // second at the default speed, so the count cannot have wrapped back to zero by the time it is
  // read.
  auto counts = [&](auto enter) {
    t.c().frameCount = 0;
    enter();
    t.Updates(3);
    return t.c().frameCount > 0;
  };
  EXPECT_TRUE(counts([&] { t.g().WaitClick(false, true); }));
  EXPECT_FALSE(counts([&] { t.g().SetMode(MODE_SCRIPT); }));
  EXPECT_FALSE(counts([&] { t.g().WaitFrames(100, true); }));
  EXPECT_TRUE(counts([&] { t.OpenStandIn("IconSelect"); }));
  EXPECT_TRUE(counts([&] { t.OpenStandIn("ItemSelect"); }));
  EXPECT_FALSE(counts([&] { t.OpenStandIn("Riddle2"); }));
  // A choice only while the map strip shows, and only until something is picked.
  t.g().SetMode(MODE_SCRIPT);
  // The same choice is offered before and after map_disp, so the map strip alone makes the
  // difference.
  EXPECT_FALSE(counts([&] { t.g().AddChoice("a", 5, ""); }));
  t.Call("map_disp");
  EXPECT_TRUE(counts([&] { t.g().AddChoice("a", 5, ""); }));
  EXPECT_FALSE(counts([&] { t.g().PickLine(5); }));
  // Stopped, or paused with the pause button: nothing.
  t.g().SetMode(MODE_SCRIPT);
  t.Call("clock_stop");
  EXPECT_FALSE(counts([&] { t.g().WaitClick(false, true); }));
  // Started again so that the pause alone can explain why the next wait does not count.
  t.Call("clock_start");
  t.g().SetUserPaused(true);
  EXPECT_FALSE(counts([&] { t.g().WaitClick(false, true); }));
}

TEST(GameClock, EnteringAWaitOrChoiceRestartsTheCounts) {
  Clocked t;
  t.Call("clock_start");
  t.g().WaitClick(false, true);
  t.Updates(30);
  // Planted by hand so that the reset below has something to clear.
  t.c().autoAdvanceCount = 4;
  ASSERT_EQ(t.c().frameCount, 30);
  t.g().WaitClick(true, true);  // a page wait with an empty page does not wait
  EXPECT_EQ(t.c().frameCount, 30);
  t.g().AddChoice("a", 5, "");
  EXPECT_EQ(t.c().frameCount, 0);
  EXPECT_EQ(t.c().autoAdvanceCount, 0);
}

struct LimitCase {
  const char* name;
  const char* task;
  std::vector<std::string> calls;  // at 11:59:00 of day 1
  int seconds;                     // clock seconds to run
  int v;                           // 0: no result taken
  bool limitsCleared;
};

class LimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, FiresIntoV) {
  const LimitCase& c = GetParam();
  Clocked t;
  for (const char* call : {"set_date 1", "set_time 1159", "clock_start"}) t.Call(call);
  for (const std::string& call : c.calls) t.Call(call);
  t.OpenStandIn(c.task);  // in place of the screen the call opened
  // -1 is none of the results, so an untouched V can be told from a delivered one.
  t.g().SetInt("V", -1);
  t.Updates(60 * c.seconds);
  if (c.v == 0) {
    EXPECT_TRUE(t.alive);
    EXPECT_EQ(t.g().GetInt("V"), -1);
  } else {
    EXPECT_FALSE(t.alive);  // the screen is closed
    EXPECT_EQ(t.g().Mode(), MODE_SCRIPT);
    EXPECT_EQ(t.g().GetInt("V"), c.v);
    // Delivering the result also consumes it; otherwise the next select screen would be closed at
    // once.
    EXPECT_EQ(t.c().result, 0);
  }
  EXPECT_EQ(t.c().deadline == 0 && t.c().windowStart == 0 && t.c().windowEnd == 0, c.limitsCleared);
}

// The deadline counts from now: 00000130 is one minute thirty, so it fires after 90 seconds and
// not after 89, giving 95. A window is a time of day: 120000 is reached 60 seconds after 11:59:00,
// giving 96. A window that ended at 11:58:00 gives nothing, yet its values stay set.
INSTANTIATE_TEST_SUITE_P(
    Limits, LimitTest,
    ::testing::Values(LimitCase{"DeadlineOnTheCommandSelect", "IconSelect", {"adv_select_ex 0 00000130"}, 90, 95, true},
                      LimitCase{"DeadlineNotYet", "IconSelect", {"adv_select_ex 0 00000130"}, 89, 0, false},
                      LimitCase{"WindowOnTheItemSelect", "ItemSelect", {"adv_select_ex 0 - 120000 130000"}, 60, 96, true},
                      LimitCase{"WindowOver", "IconSelect", {"adv_select_ex 0 - 115000 115800"}, 5, 0, false},
                      LimitCase{"OtherScreensLetItWait", "Riddle2", {"adv_select_ex 0 00000001"}, 5, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameClock, APendingResultWaitsForTheCommandSelect) {
  Clocked t;
  ASSERT_TRUE(t.Start("<SYSTEM COMMAND=\"clock_start\"><SYSTEM COMMAND=\"lan_sen 見る\">"
                      "<SYSTEM COMMAND=\"adv_select_ex 0 00000001\">\n"
                      "<KEYWAIT><EXP EXP=\"went = 1\">\n<LOOP>\n<WAIT TIME=1>\n<END>\n"));
  // The command is chosen before the deadline: the script goes on to its click wait.
  t.Updates(2);
  t.g().OnKeyDown(host::vk::kReturn, 1, 0);
  t.Updates(1);
  EXPECT_EQ(t.g().GetInt("V"), 1);
  EXPECT_EQ(t.g().Mode(), MODE_CLICK_WAIT);
  // The one second deadline needs 60 counted frames; 70 leaves some slack, and the loop stops as
  // soon as the script has moved past the wait.
  for (int i = 0; i < 70 && t.g().GetInt("went") == 0; ++i) t.Updates(1);
  // The limit fired during the click wait: the wait ends, the result waits for the screen.
  EXPECT_EQ(t.g().GetInt("went"), 1);
  EXPECT_EQ(t.c().result, 95);
  t.Updates(10);
  EXPECT_EQ(t.c().result, 95);
  t.OpenStandIn("IconSelect");
  // One update is enough: a result that is already pending does not wait for another clock second.
  t.Updates(1);
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(t.g().GetInt("V"), 95);
}

TEST(GameClock, AChoiceOnTheMapStripTimesOutAtTheNextSecond) {
  Clocked t;
  t.g().InitializeLayers();
  t.f.folder.Write("scenario/sel.scn", "SIZE 10 10\r\n");
  ASSERT_TRUE(t.Start(
      "<SYSTEM COMMAND=\"map_disp\"><SYSTEM COMMAND=\"clock_start\"><SYSTEM COMMAND=\"clock_speed 2000\">\n"
      "<SELECT_SCREEN SCREEN=sel.scn>\n<SELECT TEXT=a>\n<EXP EXP=\"picked = 1\">\n<END>\n"
      "<EXP EXP=\"after = V\"><KEYWAIT>\n"));
  t.Updates(1);
  ASSERT_EQ(t.g().Mode(), MODE_CHOICE);
  ASSERT_NE(t.g().CustomChoiceLayout(), nullptr);
  // At speed 2000 a second takes 120 frames, counted from the moment the choice opened. After 119
  // the choice must still stand; the next update ends it, and the script runs on past the SELECT
  // block within that same update.
  t.Updates(119);
  EXPECT_EQ(t.g().Mode(), MODE_CHOICE);
  t.Updates(1);
  EXPECT_EQ(t.g().GetInt("V"), 97);
  EXPECT_EQ(t.g().GetInt("after"), 97);
  EXPECT_EQ(t.g().GetInt("picked"), 0);
  EXPECT_TRUE(t.g().Choices().empty());
  EXPECT_NE(t.g().CustomChoiceLayout(), nullptr);  // kept for the next offer
  // A new picture on the background ends the map strip and its layout.
  t.g().LoadLayerImage("", "", 0, 0, 0, 0, 0, 1.0f, 0, 0, false, "", 0);
  EXPECT_FALSE(t.c().mapDisplay);
  EXPECT_EQ(t.g().CustomChoiceLayout(), nullptr);
}

TEST(GameClock, APendingResultEndsAMapChoiceAndDropsItsLayout) {
  Clocked t;
  t.Call("map_disp");
  t.Call("clock_start");
  t.f.folder.Write("sel.scn", "SIZE 10 10\r\n");
  t.g().SetChoiceLayout("sel.scn", -1);
  t.g().AddChoice("a", 5, "");
  // Planted directly, so the choice ends in one update without a clock second passing. Unlike a
  // plain timeout, which keeps the layout for the next offer, this path drops it.
  t.c().result = 96;
  t.c().windowStart = 5;
  t.Updates(1);
  EXPECT_EQ(t.g().Mode(), MODE_SCRIPT);
  EXPECT_EQ(t.g().GetInt("V"), 96);
  EXPECT_EQ(t.c().windowStart, 0);
  EXPECT_EQ(t.g().CustomChoiceLayout(), nullptr);
}

TEST(GameClock, ChangingTheBackgroundClosesTheMapStripAndTheItemWindow) {
  Clocked t;
  t.g().InitializeLayers();
  t.Call("map_disp");
  t.g().Detective().itemWindow.visible = true;
  // Layer 1 goes first as the control: the same animation there must leave both open, so closing
  // them is tied to layer 0.
  t.g().AnimateLayer(1, 5, 0, 1, 1, 0, 0, false);
  EXPECT_TRUE(t.c().mapDisplay);
  EXPECT_TRUE(t.g().Detective().itemWindow.visible);
  t.g().AnimateLayer(0, 5, 0, 1, 1, 0, 0, false);
  EXPECT_FALSE(t.c().mapDisplay);
  EXPECT_FALSE(t.g().Detective().itemWindow.visible);
}

TEST(GameClock, AClickWaitEndsByItselfAfterTheAutoAdvanceSeconds) {
  for (bool running : {true, false}) {
    Clocked t;
    t.Call("moji_wait_time 5");
    if (running) t.Call("clock_start");
    t.g().WaitClick(false, true);
    // Five seconds of 60 frames make 300 updates, so the wait must hold through 299 and end on the
    // next. With the clock stopped it stays open past that point.
    t.Updates(299);
    EXPECT_EQ(t.g().Mode(), MODE_CLICK_WAIT);
    t.Updates(1);
    EXPECT_EQ(t.g().Mode(), running ? MODE_SCRIPT : MODE_CLICK_WAIT);
  }
}

TEST(GameClock, ThePauseStopsTheTaskAndTheScript) {
  Clocked t;
  ASSERT_TRUE(t.Start("<EXP EXP=\"n = n + 1\"><WAIT TIME=1>\n<EXP EXP=\"n = n + 1\"><KEYWAIT>\n"));
  t.g().SetUserPaused(true);
  // Three updates are enough to reach the second addition once the pause ends, so a zero after
  // five shows that not even the first tag ran.
  t.Updates(5);
  EXPECT_EQ(t.g().GetInt("n"), 0);
  t.g().SetUserPaused(false);
  t.Updates(3);
  EXPECT_EQ(t.g().GetInt("n"), 2);
}

// -- What a pending limit does to the running script.

TEST(TimeLimits, LeavingTheLastLoopClearsThem) {
  Clocked t;
  // The clock is never started here, so the deadline cannot come due; if it becomes 0, leaving the
  // loops has cleared it.
  ASSERT_TRUE(t.Start("<LOOP>\n<LOOP>\n<SYSTEM COMMAND=\"lan_sen 見る\"><SYSTEM COMMAND=\"adv_select_ex 0 00000100\">\n"
                      "<BREAK>\n<END>\n<EXP EXP=\"inner = 1\"><KEYWAIT>\n<BREAK>\n<END>\n<EXP EXP=\"outer = 1\"><KEYWAIT>\n"));
  t.Updates(2);
  t.g().OnKeyDown(host::vk::kReturn, 1, 0);
  t.Updates(2);
  ASSERT_EQ(t.g().GetInt("inner"), 1);
  EXPECT_NE(t.c().deadline, 0);  // the outer loop still runs
  // Ends the click wait so that the second BREAK can leave the outer loop.
  t.g().Decide();
  t.Updates(1);
  ASSERT_EQ(t.g().GetInt("outer"), 1);
  EXPECT_EQ(t.c().deadline, 0);
}

TEST(TimeLimits, AJumpOutOfTheLoopClearsThem) {
  Clocked t;
  // The label lies behind the END, so the jump itself leaves the loop without a BREAK. The window
  // has a start but no end, which is why the start is the value checked.
  ASSERT_TRUE(t.Start("<LOOP>\n<SYSTEM COMMAND=\"lan_sen 見る\"><SYSTEM COMMAND=\"adv_select_ex 0 - 120000\">\n"
                      "<JUMP LABEL=out>\n<END>\n<LABEL LABEL=out>\n<EXP EXP=\"out = 1\"><KEYWAIT>\n"));
  t.Updates(2);
  t.g().OnKeyDown(host::vk::kReturn, 1, 0);
  t.Updates(2);
  ASSERT_EQ(t.g().GetInt("out"), 1);
  EXPECT_EQ(t.c().windowStart, 0);
}

TEST(TimeLimits, APendingResultCannotJumpOutOfTheLoop) {
  Clocked t;
  ASSERT_TRUE(t.Start("<LOOP>\n<EXP EXP=\"n = n + 1\">\n<IF COND=\"n >= 3\">\n<JUMP LABEL=out>\n<END>\n"
                      "<JUMP LABEL=in>\n<EXP EXP=\"skipped = 1\">\n<LABEL LABEL=in>\n<WAIT TIME=1>\n<END>\n"
                      "<LABEL LABEL=out>\n<EXP EXP=\"out = 1\"><KEYWAIT>\n"));
  t.c().result = 95;
  t.Updates(10);
  // The jump out is first tried when n is 3. Reaching 5 shows that a refused jump falls through to
  // the next tag and the loop keeps turning, instead of the script stopping at the JUMP.
  EXPECT_GE(t.g().GetInt("n"), 5);
  EXPECT_EQ(t.g().GetInt("out"), 0);
  EXPECT_EQ(t.g().GetInt("skipped"), 0);  // a jump inside the loop is allowed
  // With nothing pending, the same JUMP goes through on a following pass.
  t.c().result = 0;
  t.Updates(3);
  EXPECT_EQ(t.g().GetInt("out"), 1);
}

struct ScriptTagCase {
  const char* gotoMode;
  bool opened;
};

class PendingScriptTest : public ::testing::TestWithParam<ScriptTagCase> {};

TEST_P(PendingScriptTest, OnlyACallMayLeaveOutsideALoop) {
  Clocked t;
  // Both scripts end in an endless loop of waits, so neither runs off its end during the updates,
  // and b tells whether the tag was followed.
  t.f.folder.Write("scenario/b.adv", "<EXP EXP=\"b = 1\">\n<LOOP>\n<WAIT TIME=1>\n<END>\n");
  ASSERT_TRUE(t.Start(std::string("<SCRIPT SRC=b.adv GOTO=") + GetParam().gotoMode +
                      ">\n<LOOP>\n<WAIT TIME=1>\n<END>\n"));
  t.c().result = 95;
  t.Updates(2);
  EXPECT_EQ(t.g().GetInt("b"), GetParam().opened ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gotos, PendingScriptTest,
                         ::testing::Values(ScriptTagCase{"OFF", true}, ScriptTagCase{"ON", false},
                                           ScriptTagCase{"ROOT", false}),
                         [](const auto& info) { return std::string(info.param.gotoMode); });

TEST(TimeLimits, AScriptTagInACallersLoopMayGoOn) {
  Clocked t;
  t.f.folder.Write("scenario/sub.adv", "<SCRIPT SRC=b.adv GOTO=ON>\n");
  t.f.folder.Write("scenario/b.adv", "<EXP EXP=\"b = 1\">\n<LOOP>\n<WAIT TIME=1>\n<END>\n");
  // The sub script has no loop of its own, and GOTO=ON would be refused there with a result
  // pending; the loop around the call in the main script is what lets it through.
  ASSERT_TRUE(t.Start("<LOOP>\n<SCRIPT SRC=sub.adv>\n<END>\n"));
  t.c().result = 95;
  t.Updates(2);
  EXPECT_EQ(t.g().GetInt("b"), 1);
}

}  // namespace
