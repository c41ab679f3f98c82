// Small scenarios played through the runner on the fake machine: the lines, the block and call
// stacks, the variables and the modes they leave.
#include <gtest/gtest.h>

#include <sstream>

#include "box_watcher.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "script/flow_tags.h"

namespace {

// A game over a temporary folder; scripts are loose files below "scenario".
struct Runner {
  // Loads the settings but neither creates a window nor initialises the game, since the script
  // runner works without them. The one test that needs both does so itself.
  explicit Runner(const std::string& settings = "") : f(settings) { EXPECT_TRUE(f.game->LoadSettings()); }
  CGame& g() { return *f.game; }
  // Takes UTF-8 and stores the Shift-JIS bytes that the game reads.
  void Write(const std::string& name, const std::string& utf8) { f.folder.Write("scenario/" + name, test::Sj(utf8)); }
  // Opening runs nothing yet: the first element is executed by the first Update, so a test can
  // still change settings or write further scripts after Start.
  bool Start(const std::string& utf8) {
    Write("main.adv", utf8);
    return g().OpenScript("scenario\\main.adv", true);
  }
  // Drives Update directly with a frame count, so time here does not depend on the fake clock.
  void Updates(int n, int frames = 1) {
    for (int i = 0; i < n; ++i) g().Update(frames, 0, 0);
  }
  // Plays until the script sets "end" and waits for a click: other click waits are clicked,
  // choices picked in the order given. False when the script ends or stalls first.
  bool Play(const std::vector<int>& picks = {}) {
    std::size_t next = 0;
    // The limit turns a script that stalls in some other mode into a failed test instead of an
    // endless loop.
    for (int i = 0; i < 1000; ++i) {
      g().Update(1, 0, 0);
      if (!g().Document()) return false;
      if (g().Mode() == MODE_CHOICE) {
        // A choice with no pick left means that the script asked more often than the test foresaw.
        if (next >= picks.size()) return false;
        g().SetHoveredEntry(picks[next++]);
        g().Decide();
      } else if (g().Mode() == MODE_CLICK_WAIT || g().Mode() == MODE_PAGE_WAIT) {
        // A page wait does not count as the end even when the variable is set: it is clicked away,
        // and the click wait after it ends the play.
        if (g().GetInt("end") == 1 && g().Mode() == MODE_CLICK_WAIT) return true;
        g().Decide();
      }
    }
    return false;
  }
  // "a=1 b=2": every named variable holds its value.
  void ExpectVariables(const std::string& expected) {
    // Splits at white space, so an item must be written without blanks around its '='. A variable
    // the script has not set reads as 0, which is how "no=0" shows that a line was not run.
    std::istringstream in(expected);
    for (std::string item; in >> item;) {
      const std::size_t eq = item.find('=');
      EXPECT_EQ(g().GetInt(item.substr(0, eq)), std::stoi(item.substr(eq + 1))) << item;
    }
  }
  test::GameFixture f;
};

// Appended to a script to mark its end for Play and CountClicks: the variable tells this last
// click wait from those of the scenario.
const std::string kEnd = "<EXP EXP=\"end = 1\"><KEYWAIT>\n";

// One row of the table below: the main script, the scripts it calls, the choices to make and the
// variables expected afterwards. The name becomes part of the test's name, so it must be a plain
// identifier.
struct FlowCase {
  const char* name;
  std::string main;
  std::vector<std::pair<std::string, std::string>> others;  // further scripts
  // Positions among the options offered, from 0. Options left out by a false condition are not
  // counted, so 0 can mean the second SELECT.
  std::vector<int> picks;
  const char* expected;
};

class FlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowTest, PlaysToItsEndWithTheStacksEmpty) {
  const FlowCase& c = GetParam();
  Runner r;
  // Written before the start so that every called script is there when its tag is reached.
  for (const auto& [name, text] : c.others) r.Write(name, text);
  ASSERT_TRUE(r.Start(c.main + kEnd));
  ASSERT_TRUE(r.Play(c.picks)) << "line " << r.g().CurrentLine() << ", mode " << r.g().Mode();
  r.ExpectVariables(c.expected);
  // Leftover entries would mean that a jump, break or return did not undo a block or call it left.
  // The script's name shows that control came back to the first file.
  EXPECT_TRUE(r.g().BlockStack().empty());
  EXPECT_TRUE(r.g().CallStack().empty());
  EXPECT_EQ(r.g().ScriptName(), "scenario\\main.adv");
}

// Neighbouring IF blocks form one chain, of which at most one branch runs. The later branches
// append a digit to r, so a second one running would show: x = 2 meets two conditions and must
// give 2, not 24.
const std::string kIfChain =
    "<IF COND=\"x == 1\">\n<EXP EXP=\"r = 1\">\n<END>\n"
    "<IF COND=\"x == 2\">\n<EXP EXP=\"r = r * 10 + 2\">\n<END>\n"
    "<IF COND=\"x >= 2\">\n<EXP EXP=\"r = r * 10 + 4\">\n<END>\n"
    "<EXP EXP=\"after = 1\">\n";

// The first option sets t to 1 and jumps past both the 99 and the added 50. The second falls out
// of its branch into the addition and ends with 52.
const std::string kSelectWithJump =
    "<SELECT TEXT=a>\n<EXP EXP=\"t = 1\">\n<JUMP LABEL=out>\n<EXP EXP=\"t = 99\">\n<END>\n"
    "<SELECT TEXT=b>\n<EXP EXP=\"t = 2\">\n<END>\n"
    "<EXP EXP=\"t = t + 50\">\n<LABEL LABEL=out>\n";

// The less obvious rows are those that enter or leave blocks sideways. A jump into a loop body
// opens the loop: m becomes 1, END goes back to the top, n 1 and m 2 follow, and at n = 2 the
// break ends it. A jump into a branch counts as taking it, so the IF without a condition that
// follows is passed over. A script that cannot be opened leaves the caller's line and blocks
// untouched, even with GOTO=ROOT.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FlowTest,
    ::testing::Values(
        FlowCase{"IfChainFirstTrueBranchWins", "<EXP EXP=\"x = 2\">\n" + kIfChain, {}, {}, "r=2 after=1"},
        FlowCase{"IfChainAllFalseContinuesAfterIt", "<EXP EXP=\"x = 0\">\n" + kIfChain, {}, {}, "r=0 after=1"},
        FlowCase{"IfChainLaterBranch", "<EXP EXP=\"x = 3\">\n" + kIfChain, {}, {}, "r=4 after=1"},
        FlowCase{"IfWithoutConditionIsAnElse",
                 "<IF COND=\"0\">\n<EXP EXP=\"r = 1\">\n<END>\n<IF>\n<EXP EXP=\"r = 2\">\n<END>\n", {}, {}, "r=2"},
        FlowCase{"NestedIf",
                 "<IF COND=1>\n<IF COND=0>\n<EXP EXP=\"a = 1\">\n<END>\n<IF COND=1>\n<EXP EXP=\"a = 2\">\n<END>\n"
                 "<EXP EXP=\"b = 1\">\n<END>\n<EXP EXP=\"c = 1\">\n",
                 {}, {}, "a=2 b=1 c=1"},
        FlowCase{"BreakInsideIfInsideLoop",
                 "<LOOP>\n<EXP EXP=\"i = i + 1\">\n<IF COND=\"i >= 3\">\n<BREAK>\n<EXP EXP=\"no = 1\">\n<END>\n"
                 "<EXP EXP=\"body = body + 1\">\n<END>\n<EXP EXP=\"done = i\">\n",
                 {}, {}, "i=3 done=3 body=2 no=0"},
        FlowCase{"JumpIntoALoopBodyEntersTheLoop",
                 "<JUMP LABEL=inside>\n<EXP EXP=\"never = 1\">\n<LOOP>\n<EXP EXP=\"n = n + 1\">\n"
                 "<IF COND=\"n >= 2\">\n<BREAK>\n<END>\n<LABEL LABEL=inside>\n<EXP EXP=\"m = m + 1\">\n<END>\n",
                 {}, {}, "never=0 n=2 m=2"},
        FlowCase{"JumpIntoABranchReturnsAfterItsWholeChain",
                 "<JUMP LABEL=in>\n<IF COND=0>\n<LABEL LABEL=in>\n<EXP EXP=\"a = 1\">\n<END>\n<IF>\n"
                 "<EXP EXP=\"a = 9\">\n<END>\n<EXP EXP=\"b = 1\">\n",
                 {}, {}, "a=1 b=1"},
        FlowCase{"JumpBackOutOfAnIfPopsItsEntry",
                 "<LABEL LABEL=top>\n<EXP EXP=\"k = k + 1\">\n<IF COND=\"k < 3\">\n<JUMP LABEL=top>\n<END>\n",
                 {}, {}, "k=3"},
        FlowCase{"JumpOutOfASelectBranch", kSelectWithJump, {}, {0}, "t=1"},
        FlowCase{"SecondOptionRunsItsBranchThenTheRest", kSelectWithJump, {}, {1}, "t=52"},
        FlowCase{"OptionsWithFalseConditionsAreLeftOut",
                 "<SELECT TEXT=a COND=0>\n<EXP EXP=\"s = 1\">\n<END>\n<SELECT TEXT=b>\n<EXP EXP=\"s = 2\">\n<END>\n",
                 {}, {0}, "s=2"},
        FlowCase{"NoOptionLeftContinuesAfterTheGroup",
                 "<SELECT TEXT=a COND=0>\n<EXP EXP=\"s = 1\">\n<END>\n<SELECT TEXT=b COND=\"q\">\n<END>\n"
                 "<EXP EXP=\"s = 3\">\n",
                 {}, {}, "s=3"},
        FlowCase{"CommentEndsTheLine",
                 "; <EXP EXP=\"c = 9\">\n<EXP EXP=\"c = c + 1\">;<EXP EXP=\"c = 5\">\n", {}, {}, "c=1"},
        FlowCase{"ScriptCallReturnsAfterTheTag",
                 "<EXP EXP=\"a = 1\"><SCRIPT SRC=sub.adv><EXP EXP=\"a = a * 10 + 3\">\n",
                 {{"sub.adv", "<EXP EXP=\"a = a * 10 + 2\">\n"}}, {}, "a=123"},
        FlowCase{"ScriptCallAtALabel", "<SCRIPT SRC=sub.adv LABEL=L2>\n<EXP EXP=\"back = 1\">\n",
                 {{"sub.adv", "<EXP EXP=\"a = 5\">\n<LABEL LABEL=L2>\n<EXP EXP=\"b = 7\">\n"}}, {}, "a=0 b=7 back=1"},
        FlowCase{"ScriptCalledInsideABranchReturnsIntoIt",
                 "<IF COND=1>\n<SCRIPT SRC=sub.adv>\n<EXP EXP=\"back = 1\">\n<END>\n<EXP EXP=\"after = 1\">\n",
                 {{"sub.adv", "<IF COND=1>\n<EXP EXP=\"in = 1\">\n<END>\n"}}, {}, "in=1 back=1 after=1"},
        FlowCase{"CalledScriptEndingInsideABlockReturnsToItsCaller",
                 "<IF COND=1>\n<SCRIPT SRC=sub.adv>\n<EXP EXP=\"back = 1\">\n<END>\n<EXP EXP=\"after = 1\">\n",
                 {{"sub.adv", "<IF COND=1>\n<BREAK>\n<EXP EXP=\"x = 1\">\n<END>\n<EXP EXP=\"subafter = 1\">\n"}},
                 {}, "x=1 subafter=0 back=1 after=1"},
        FlowCase{"BreakInACalledScriptLeavesTheCallersLoop",
                 "<LOOP>\n<EXP EXP=\"i = i + 1\">\n<SCRIPT SRC=brk.adv>\n<IF COND=\"i >= 2\">\n<BREAK>\n<END>\n<END>\n",
                 {{"brk.adv", "<EXP EXP=\"s = s + 1\">\n<BREAK>\n<EXP EXP=\"t = t + 1\">\n"}}, {}, "i=2 s=2 t=2"},
        FlowCase{"ExitScriptReturnsToTheCaller", "<SCRIPT SRC=sub.adv>\n<EXP EXP=\"back = 1\">\n",
                 {{"sub.adv", "<LOOP>\n<EXP EXP=\"q = 1\">\n<EXIT TYPE=SCRIPT>\n<EXP EXP=\"q = 2\">\n<END>\n"}}, {},
                 "q=1 back=1"},
        FlowCase{"ExitMapOutsideAMapIsIgnored", "<EXIT TYPE=MAP>\n<EXP EXP=\"went = 1\">\n", {}, {}, "went=1"},
        FlowCase{"UnopenedScriptLeavesTheCallerWhereItWas",
                 "<SCRIPT SRC=missing.adv LABEL=here>\n<EXP EXP=\"m = 1\">\n<LABEL LABEL=here>\n<EXP EXP=\"h = 1\">\n",
                 {}, {}, "m=1 h=1"},
        FlowCase{"UnopenedRootScriptKeepsTheBlocks",
                 "<IF COND=1>\n<SCRIPT SRC=missing.adv GOTO=ROOT>\n<EXP EXP=\"kept = 1\">\n<END>\n"
                 "<EXP EXP=\"after = 1\">\n",
                 {}, {}, "kept=1 after=1"},
        FlowCase{"ExpressionsAreEvaluatedEachTime",
                 "<LOOP>\n<EXP EXP=\"n = n + 1\">\n<WAIT TIME=n*2>\n<IF COND=\"n == 3\">\n<BREAK>\n<END>\n<END>\n", {}, {},
                 "n=3"}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(Running, ClickWaitsAndTheirCursor) {
  Runner r;
  ASSERT_TRUE(r.Start("<KEYWAIT CURSOR=OFF><EXP EXP=\"a = 1\"><KEYWAIT>\n"));
  // More updates than needed: the wait has to hold until it is clicked.
  r.Updates(3);
  EXPECT_EQ(r.g().Mode(), MODE_CLICK_WAIT);
  EXPECT_FALSE(r.g().ClickWaitCursor());
  EXPECT_EQ(r.g().GetInt("a"), 0);
  // The click only puts the mode back to script. The elements after the wait run in the next
  // update, hence the extra one below.
  r.g().Decide();
  EXPECT_EQ(r.g().Mode(), MODE_SCRIPT);
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("a"), 1);
  EXPECT_TRUE(r.g().ClickWaitCursor());
  EXPECT_EQ(r.g().CurrentLine(), 0);
  // The line has three elements, and the position already stands behind the last while its wait is
  // on.
  EXPECT_EQ(r.g().ElementPosition(), 3);
}

TEST(Running, EmptyLinesEndPagesThatHoldText) {
  Runner r;
  ASSERT_TRUE(r.Start("; a comment on an empty page\n<EXP EXP=\"a = 1\">\nab\n; the page ends here\n"
                      "<EXP EXP=\"b = 1\">\n\n<EXP EXP=\"c = 1\">" + kEnd));
  // Enough updates for the text to be written out and the page wait to begin.
  r.Updates(30);
  EXPECT_EQ(r.g().GetInt("a"), 1);
  EXPECT_EQ(r.g().Mode(), MODE_PAGE_WAIT);
  // The wait begins with the position already on the line after the comment, which has not run
  // yet.
  EXPECT_EQ(r.g().CurrentLine(), 4);
  EXPECT_EQ(r.g().GetInt("b"), 0);
  r.g().Decide();  // clears the page
  EXPECT_EQ(r.g().Mode(), MODE_SCRIPT);
  EXPECT_EQ(r.g().Message().lineIndex, 0);
  EXPECT_TRUE(r.g().Message().lines[0].empty());
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("b"), 1);
  EXPECT_EQ(r.g().GetInt("c"), 1);  // the next empty line found an empty page
  EXPECT_EQ(r.g().Mode(), MODE_CLICK_WAIT);
}

// How many clicks a scenario asks for before its end, picking the first option of each choice,
// and whether the page was empty when the end came.
struct Clicks {
  int clicks = 0;
  bool pageEmptyAtEnd = false;
  // Lets the expected and counted values be compared as a whole, while PrintTo below makes a
  // failure readable.
  bool operator==(const Clicks&) const = default;
  friend void PrintTo(const Clicks& c, std::ostream* os) { *os << c.clicks << " clicks, page empty " << c.pageEmptyAtEnd; }
};

Clicks CountClicks(Runner& r) {
  Clicks c;
  // Stops when the document closes as well as at the limit, and both give -1.
  for (int i = 0; i < 2000 && r.g().Document(); ++i) {
    r.g().Update(1, 0, 0);
    const GameMode m = r.g().Mode();
    // Checked before the click is counted, so the wait that marks the end is not part of the
    // number.
    if (m == MODE_CLICK_WAIT && r.g().GetInt("end") == 1) {
      c.pageEmptyAtEnd = !r.g().MessageHoldsText();
      return c;
    }
    if (m == MODE_CHOICE) {
      // Without a hovered entry the click would pick nothing and the choice would stay open.
      r.g().SetHoveredEntry(0);
      r.g().Decide();
    } else if (m == MODE_CLICK_WAIT || m == MODE_PAGE_WAIT) {
      ++c.clicks;
      r.g().Decide();
    }
  }
  c.clicks = -1;  // never reached the end
  return c;
}

TEST(Running, OneClickPerWaitWhateverClosesTheBlock) {
  // The expected pair is the number of clicks and whether the page was empty at the end. An END on
  // its own line after a clicked KEYWAIT asks for no second click and still empties the page, but
  // with END on the same line the text stays. A blank line asks again, as does text written after
  // the click.
  const struct {
    const char* name;
    const char* script;
    Clicks expected;
  } cases[] = {
      {"END on its own line after KEYWAIT", "<IF COND=1>\nあ<KEYWAIT>\n<END>\n", {1, true}},
      {"END at the end of the KEYWAIT line", "<IF COND=1>\nあ<KEYWAIT><END>\n", {1, false}},
      {"END after text without KEYWAIT waits for the page", "<IF COND=1>\nあ\n<END>\n", {1, true}},
      {"two ENDs after KEYWAIT", "<IF COND=1>\n<IF COND=1>\nあ<KEYWAIT>\n<END>\n<END>\n", {1, true}},
      {"a choice's branch", "<SELECT TEXT=a>\nあ<KEYWAIT>\n<END>\n<SELECT TEXT=b>\n<END>\n", {1, true}},
      {"a loop of two rounds",
       "<LOOP>\n<EXP EXP=\"n = n + 1\">あ<KEYWAIT>\n<IF COND=\"n >= 2\">\n<BREAK>\n<END>\n<END>\n", {2, false}},
      {"a blank line after KEYWAIT still ends the page", "あ<KEYWAIT>\n\n", {2, true}},
      {"text after the click is waited on again", "<IF COND=1>\nあ<KEYWAIT>い\n<END>\n", {2, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, so no page, variable or read mark carries over.
    Runner r;
    ASSERT_TRUE(r.Start(std::string(c.script) + kEnd));
    EXPECT_EQ(CountClicks(r), c.expected);
  }
}

// Every run of the live page, in order.
std::vector<std::string> PageTexts(CGame& g) {
  std::vector<std::string> out;
  for (const auto& line : g.Message().lines)
    for (const TextRun& run : line) out.push_back(run.text);
  return out;
}

TEST(Running, TextTagsWriteIntoThePage) {
  Runner r;
  // OUTPUT=ON writes the value after the assignment, 5. A keyword with no entry is written as it
  // stands, and ruby adds its base text as the run while the reading is not part of it.
  ASSERT_TRUE(r.Start("<EXP EXP=\"a = 4\"><EXP EXP=\"a = a + 1\" OUTPUT=ON><KEYWORD KEYWORD=abc>"
                      "<RUBY TEXT=x RUBY=y><KEYWAIT><CLEAR><EXP EXP=\"b = 1\"><KEYWAIT>\n"));
  r.Updates(30);
  EXPECT_EQ(r.g().GetInt("a"), 5);
  EXPECT_EQ(PageTexts(r.g()), (std::vector<std::string>{"5", "abc", "x"}));
  // CLEAR stands behind the wait, so the page keeps its text until the click and is emptied in the
  // update after it.
  r.g().Decide();
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("b"), 1);
  EXPECT_TRUE(PageTexts(r.g()).empty());
}

TEST(Running, ASelectScreenLayoutLastsForOneChoice) {
  Runner r;
  // The smallest layout that can be loaded: the test asks whether one is in use and not what it
  // shows.
  r.f.folder.Write("layout/choice.scn", "CONTROL\nNAME a\nPOS 0 0 10 10\nCONTROL END\n");
  ASSERT_TRUE(r.Start("<SELECT TEXT=a>\n<END>\n<EXP EXP=\"x = 1\">\n<SELECT TEXT=b>\n<END>\n" + kEnd));
  // Clears the two lowest flag bits, a value that differs from the default checked for the second
  // choice.
  r.g().SetChoiceLayout("layout\\choice.scn", 0xFFFFFFFC);
  r.Updates(2);
  ASSERT_EQ(r.g().Mode(), MODE_CHOICE);
  EXPECT_NE(r.g().CustomChoiceLayout(), nullptr);
  EXPECT_EQ(r.g().ChoiceFlags(), 0xFFFFFFFCu);
  r.g().SetHoveredEntry(0);
  r.g().Decide();
  // A single update leaves the first branch, runs the assignment and opens the second choice,
  // which must already be back to the default layout and flags.
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("x"), 1);
  ASSERT_EQ(r.g().Mode(), MODE_CHOICE);  // the second choice
  EXPECT_EQ(r.g().CustomChoiceLayout(), nullptr);
  EXPECT_EQ(r.g().ChoiceFlags(), 0xFFFFFFFFu);
  ASSERT_EQ(r.g().Choices().size(), 1u);
  EXPECT_EQ(r.g().Choices()[0].text, "b");
}

TEST(Running, TheLastScriptsEndEndsTheGame) {
  Runner r;
  r.Write("sub.adv", "<EXP EXP=\"z = 1\"><KEYWAIT>\n");
  // GOTO=ON replaces the running script instead of calling the other, so no call entry is pushed
  // and the assignment below the tag is never reached.
  ASSERT_TRUE(r.Start("<SCRIPT SRC=sub.adv GOTO=ON>\n<EXP EXP=\"after = 1\">\n"));
  r.Updates(1);
  EXPECT_EQ(r.g().ScriptName(), "scenario\\sub.adv");
  EXPECT_TRUE(r.g().CallStack().empty());  // GOTO=ON does not come back
  EXPECT_EQ(r.g().GetInt("z"), 1);
  // After this click the script has no more lines and no caller to return to, which closes the
  // document and leads to the title.
  r.g().Decide();
  r.Updates(1);
  EXPECT_EQ(r.g().Document(), nullptr);
  EXPECT_EQ(r.g().Mode(), MODE_TITLE);
  EXPECT_EQ(r.g().GetInt("after"), 0);
}

TEST(Running, AClosingLineWithNothingOpenEndsTheScript) {
  Runner r;
  // BREAK finds no loop and still closes the IF, so the END two lines on has nothing to close and
  // ends the script. Had y = 1 been reached, the mode would be a click wait instead of the title.
  ASSERT_TRUE(r.Start("<IF COND=1>\n<BREAK>\n<EXP EXP=\"x = 1\">\n<END>\n<EXP EXP=\"y = 1\"><KEYWAIT>\n"));
  r.Updates(1);
  EXPECT_EQ(r.g().Document(), nullptr);
  EXPECT_EQ(r.g().Mode(), MODE_TITLE);
}

TEST(Running, ExitGameAndRootCallsFromInsideTheirOwnScript) {
  // The element that replaces its own document finishes on a document that is still there.
  Runner r;
  r.Write("root.adv", "<EXP EXP=\"r = 1\"><EXIT TYPE=GAME>\n");
  ASSERT_TRUE(r.Start("<IF COND=1>\n<SCRIPT SRC=sub.adv>\n<END>\n"));
  // Can be written after the start because the file is opened only when its tag runs.
  r.Write("sub.adv", "<SCRIPT SRC=root.adv GOTO=ROOT>\n");
  // One update goes through all three scripts: main calls sub from inside an IF, sub gives way to
  // root, and root ends the game. Both stacks must be empty although the IF was never closed.
  r.Updates(1);
  EXPECT_EQ(r.g().Mode(), MODE_TITLE);
  EXPECT_EQ(r.g().Document(), nullptr);
  EXPECT_TRUE(r.g().CallStack().empty());
  EXPECT_TRUE(r.g().BlockStack().empty());
}

TEST(Running, AnUnopenedScriptIsReported) {
  Runner r;
  ASSERT_TRUE(r.Start("<SCRIPT SRC=gone.adv><KEYWAIT>\n"));
  r.Updates(1);
  // Exactly one message, and the script goes on behind the tag to its KEYWAIT as if the call had
  // not been there.
  ASSERT_EQ(r.f.fake.messageBox.shown.size(), 1u);
  EXPECT_EQ(r.f.fake.messageBox.shown[0].text, "scenario\\gone.adv スクリプトファイルが開けません"_sj);
  EXPECT_EQ(r.g().Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(r.g().ScriptName(), "scenario\\main.adv");
}

TEST(Running, ALoopWithoutAWaitYieldsTheUpdate) {
  Runner r;
  ASSERT_TRUE(r.Start("<LOOP>\n<EXP EXP=\"n = n + 1\">\n<END>\n"));
  r.Updates(1);
  const int first = r.g().GetInt("n");
  // The update has to return although nothing in the loop waits, but not before it has done a good
  // deal of work.
  EXPECT_GT(first, 1000);
  r.Updates(1);
  EXPECT_GT(r.g().GetInt("n"), first);
  // The loop's block is entered once and reused. An entry pushed per round would have left
  // thousands.
  EXPECT_LE(r.g().BlockStack().size(), 1u);
}

TEST(Running, JumpsStayInsideTheDocument) {
  Runner r;
  ASSERT_TRUE(r.Start("<LOOP>\n<EXP EXP=\"a = 1\"><KEYWAIT>\n<END>\n<EXP EXP=\"b = 1\">\n"));
  r.Updates(1);
  ASSERT_EQ(r.g().BlockStack().size(), 1u);
  EXPECT_TRUE(r.g().CanJumpToLine(1));   // inside the loop
  EXPECT_FALSE(r.g().CanJumpToLine(3));  // past its end
  r.g().JumpToLine(-7);
  EXPECT_EQ(r.g().CurrentLine(), 0);
  EXPECT_TRUE(r.g().BlockStack().empty());
  // A target past the end is held to the line count, one behind the last line, which is the normal
  // end of a script. The extreme values also guard against overflow in the arithmetic.
  r.g().JumpToLine(1 << 30);
  EXPECT_EQ(r.g().CurrentLine(), r.g().Document()->GetCount());
  r.g().JumpToLine(-(1 << 30));
  EXPECT_EQ(r.g().CurrentLine(), 0);
  // An unknown label leaves the position as it was.
  r.g().JumpToLabel("nowhere");
  EXPECT_EQ(r.g().CurrentLine(), 0);
}

TEST(Running, AutoModeEndsTheClickWaitOnThe62ndUpdate) {
  Runner r("オート速度,50\n");
  r.g().SetConfig(CFG_AUTO_SPEED, 60);
  // Set before the script starts, so the wait counts from its first update.
  r.g().SetAuto(true);
  ASSERT_TRUE(r.Start("<KEYWAIT><EXP EXP=\"passed = 1\"><KEYWAIT>\n"));
  int updates = 0;
  // The limit ends the loop if auto mode fails to pass the wait, and the count then shows 200.
  while (r.g().GetInt("passed") == 0 && updates < 200) {
    r.g().Update(1, 0, 0);
    ++updates;
  }
  // Counts the update that begins the wait as well as the one that ends it. That last one also
  // runs the assignment and enters the second wait, whose counter therefore stands at 1.
  EXPECT_EQ(updates, 62);
  EXPECT_EQ(r.g().Mode(), MODE_CLICK_WAIT);  // the second wait has begun
  EXPECT_EQ(r.g().AutoCounter(), 1);
}

TEST(Running, SkipAndCtrlPassOnlyReadPagesUnlessSkippingAll) {
  // The skip mode, or Ctrl held in its place; neither: no skip.
  enum How { kNeither, kSkipMode, kCtrlHeld };
  for (const How how : {kNeither, kSkipMode, kCtrlHeld}) {
    for (const bool read : {false, true}) {
      for (const int skipAll : {0, 1}) {
        // A new game for each of the 12 combinations, since read marks and settings would
        // otherwise carry over.
        Runner r;
        r.g().SetConfig(CFG_SKIP_MODE, skipAll);
        ASSERT_TRUE(r.Start("<KEYWAIT><EXP EXP=\"passed = 1\"><KEYWAIT>\n"));
        if (read) r.g().MarkLineRead(0);
        r.g().SetSkip(how == kSkipMode);
        r.f.fake.window.controlHeld = how == kCtrlHeld;
        r.Updates(2);
        // Either way of skipping is enough, but unread text also needs the setting that skips
        // everything.
        const bool skips = how != kNeither && (read || skipAll == 1);
        EXPECT_EQ(r.g().GetInt("passed"), skips ? 1 : 0) << how << read << skipAll;
        EXPECT_EQ(r.g().IsSkipping(), skips) << how << read << skipAll;
      }
    }
  }
}

TEST(Running, FrameWaitsCarryTheirSpareFramesOn) {
  Runner r;
  // The length is an expression, worked out when the tag runs: a is 5 by then, so the first wait
  // is 10 frames.
  ASSERT_TRUE(r.Start("<EXP EXP=\"a = 5\"><WAIT TIME=a*2><EXP EXP=\"b = 1\"><WAIT TIME=4><EXP EXP=\"c = 1\"><KEYWAIT>\n"));
  r.g().Update(1, 0, 0);  // the first wait begins
  EXPECT_EQ(r.g().Mode(), MODE_WAIT_FRAMES);
  EXPECT_EQ(r.g().WaitLength(), 10);
  // The update that begins a wait also spends its own frame on it.
  EXPECT_EQ(r.g().WaitElapsed(), 1);
  // 1 + 8 = 9 of 10 frames, so the wait must still hold.
  r.g().Update(8, 0, 0);
  EXPECT_EQ(r.g().GetInt("b"), 0);
  r.g().Update(5, 0, 0);  // 1 frame ends the first wait, 4 the second
  EXPECT_EQ(r.g().GetInt("b"), 1);
  EXPECT_EQ(r.g().GetInt("c"), 1);
  EXPECT_EQ(r.g().Mode(), MODE_CLICK_WAIT);
}

TEST(Running, FrameWaitsThatDoNotWait) {
  Runner r;
  // No TIME and a negative one do not wait at all. The third has a proper length and is passed
  // because effects are off, all within one update.
  ASSERT_TRUE(r.Start("<WAIT><WAIT TIME=-5><WAIT TIME=30><EXP EXP=\"a = 1\"><KEYWAIT>\n"));
  r.g().SetConfig(CFG_EFFECT, 1);  // effects off
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("a"), 1);
  // A forced wait still waits while skipping.
  r.g().SetSkip(true);
  r.g().SetConfig(CFG_SKIP_MODE, 1);
  // The second argument forces the wait: it holds in spite of skipping, and the game does not
  // count as skipping while it runs.
  r.g().WaitFrames(30, true);
  EXPECT_EQ(r.g().Mode(), MODE_WAIT_FRAMES);
  EXPECT_FALSE(r.g().IsSkipping());
}

TEST(Running, ADemoCatchesUpItsLostFrames) {
  Runner r;
  ASSERT_TRUE(r.Start("<WAIT TIME=60><WAIT TIME=60><KEYWAIT>\n"));
  r.g().StartDemo(true, "");
  // 667 ms are 40 frames at 60 a second. ResetFrameClock turns the gap into a debt that the waits
  // of a demo work off.
  r.f.fake.clock.now += 667;  // 40 frames lost to loading
  r.g().ResetFrameClock();
  r.Updates(1);
  EXPECT_EQ(r.g().WaitLength(), 30);  // at most halved
  // With the frame of the first update these make 30, ending the first wait. The second pays off
  // the 10 frames still owed, 60 - 10 = 50.
  r.Updates(29);
  EXPECT_EQ(r.g().WaitLength(), 50);  // 10 frames of debt left
}

TEST(Running, DemoSkipLabelTakesTheClick) {
  Runner r;
  // The click must jump from the first wait to the label, so the line that sets a to 2 is passed
  // over.
  ASSERT_TRUE(r.Start("<DEMO SKIP=out><EXP EXP=\"a = 1\"><KEYWAIT>\n<EXP EXP=\"a = 2\">\n<LABEL LABEL=out>\n"
                      "<EXP EXP=\"b = 1\"><DEMO DEMO=FALSE><KEYWAIT>\n"));
  r.Updates(1);
  EXPECT_TRUE(r.g().IsDemo());
  r.g().SetSkip(true);
  EXPECT_FALSE(r.g().IsSkipping());  // a demo is never skipped
  // Switched off again so that the click below is tested by itself.
  r.g().SetSkip(false);
  r.g().Decide();
  EXPECT_EQ(r.g().Mode(), MODE_TEXT);
  r.Updates(5);
  EXPECT_EQ(r.g().GetInt("a"), 1);
  EXPECT_EQ(r.g().GetInt("b"), 1);
  EXPECT_FALSE(r.g().IsDemo());
  // DEMO=FALSE ends the demo and forgets its label, so later clicks work as usual.
  EXPECT_EQ(r.g().DemoSkipLabel(), "");
}

TEST(Running, ClickRegionsPickByColour) {
  // The distance is the sum of the differences per channel: 0xFF to 0xF0 is 15, and 0x00 to 0x10
  // is 16.
  EXPECT_EQ(CGame::ColourDistance(0x000000FF, 0x000010F0), 31);
  EXPECT_EQ(CGame::ColourDistance(0xFF000000, 0x00000000), 0);  // alpha ignored
  Runner r;
  ASSERT_TRUE(r.Start("<CLICK COLOR=0000FF PLACE=PERSON1>\n<EXP EXP=\"c = 1\">\n<END>\n"
                      "<CLICK COLOR=0000F8 PLACE=PERSON1 COMMAND=talk>\n<EXP EXP=\"c = 2\">\n<END>\n"
                      "<CLICK COLOR=FFFFFF PLACE=BG>\n<EXP EXP=\"c = 3\">\n<END>\n" + kEnd));
  r.Updates(1);
  ASSERT_EQ(r.g().Mode(), MODE_CLICK_REGION);
  ASSERT_EQ(r.g().ClickRegions().size(), 3u);
  EXPECT_EQ(r.g().ClickRegions()[1].command, 2);
  const int person1 = r.g().ClickRegions()[0].place;
  // The colour is 5 away from the first region and 2 from the second, near enough to both.
  r.g().OnPixelHit(0x0000FA, person1);
  EXPECT_EQ(r.g().HoveredEntry(), 1);  // both match: the later one wins
  // The colour alone is not enough, the layer has to match too. A miss leaves the entry hovered
  // before in place.
  r.g().OnPixelHit(0x0000FA, person1 + 1);
  EXPECT_EQ(r.g().HoveredEntry(), 1);  // another layer hovers nothing
  r.g().OnPixelHit(0xFFFFFFFF, r.g().ClickRegions()[2].place);  // outside the hit map
  EXPECT_EQ(r.g().HoveredEntry(), 2);
  // Picks the second region by its line, although the third is hovered, and Play then runs that
  // branch.
  r.g().PickLine(r.g().ClickRegions()[1].line);
  ASSERT_TRUE(r.Play());
  EXPECT_EQ(r.g().GetInt("c"), 2);
  EXPECT_TRUE(r.g().ClickRegions().empty() || r.g().Mode() != MODE_CLICK_REGION);
  EXPECT_TRUE(r.g().BlockStack().empty());
}

TEST(Running, ChoiceRowsUnderThePointer) {
  // The second settings make both the spacing and the font size 0, which gives rows of no height.
  // No row can then be hit, but a control named after its option must still work.
  for (const char* spacing : {"フォント行間,20\n", "フォント行間,0\nフォントサイズ,0\n"}) {
    Runner r(spacing);
    r.f.folder.Write("layout/choice.scn", "CONTROL\nNAME " + test::Sj("選択肢") + "\nPOS 100 100 300 200\nCONTROL END\n" +
                                              "CONTROL\nNAME " + test::Sj("選択:b") + "\nPOS 0 0 10 10\nCONTROL END\n");
    ASSERT_TRUE(r.Start("<SELECT TEXT=a>\n<END>\n<SELECT TEXT=b>\n<END>\n<SELECT TEXT=c>\n<END>\n"));
    r.g().SetChoiceLayout("layout\\choice.scn", 0xFFFFFFFC);
    r.Updates(1);
    ASSERT_EQ(r.g().Choices().size(), 3u);
    const CSceneLayout* layout = r.g().CustomChoiceLayout();
    ASSERT_NE(layout, nullptr);
    // Tells the two rounds apart by the spacing in the settings text.
    const bool rows = std::string(spacing).find(",20") != std::string::npos;
    // Three rows of 20 centred in 100..200 start at 120.
    EXPECT_EQ(r.g().ChoiceAtPoint(layout, 150, 119), -1);
    // Rows cover 120 to 139, 140 to 159 and 160 to 179, so 145 falls in the second, and 179 is the
    // last point of the third.
    EXPECT_EQ(r.g().ChoiceAtPoint(layout, 150, 145), rows ? 1 : -1);
    EXPECT_EQ(r.g().ChoiceAtPoint(layout, 150, 179), rows ? 2 : -1);
    EXPECT_EQ(r.g().ChoiceAtPoint(layout, 5, 5), 1);  // the named control
  }
}

TEST(Running, PickingAChoiceMarksTheLineBeforeItRead) {
  Runner r;
  ASSERT_TRUE(r.Start("<SELECT TEXT=a>\n<EXP EXP=\"s = 1\">\n<END>\n<SELECT TEXT=b>\n<EXP EXP=\"s = 2\">\n<END>\n" + kEnd));
  r.Updates(2);
  ASSERT_EQ(r.g().Mode(), MODE_CHOICE);
  EXPECT_EQ(r.g().HoveredEntry(), -1);  // found under the pointer when the window opened: none
  r.g().Decide();                       // nothing hovered: nothing picked
  EXPECT_EQ(r.g().PickedLine(), -1);
  r.g().SetHoveredEntry(1);
  r.g().Decide();
  EXPECT_EQ(r.g().PickedLine(), 4);
  EXPECT_TRUE(r.g().IsLineRead(3));
  ASSERT_TRUE(r.Play());
  EXPECT_EQ(r.g().GetInt("s"), 2);
}

TEST(Running, StateTags) {
  Runner r;
  // Month and day 0 are stored as given and not corrected to a calendar date. SPEED takes an
  // expression, so 2+3 sets 5.
  ASSERT_TRUE(r.Start("<DATE YEAR=2007 MONTH=0 DAY=0 HOUR=9 MINUTE=5><DATE_WINDOW VISIBLE=FALSE>"
                      "<SAVETITLE TITLE=\"第一話\"><SPEED TIME=2+3>" + kEnd));
  r.Updates(1);
  EXPECT_EQ(r.g().GameDate(), (GameDateTime{2007, 0, 0, 9, 5}));
  EXPECT_FALSE(r.g().IsDateWindowVisible());
  EXPECT_EQ(r.g().SaveTitle(), "第一話"_sj);
  EXPECT_EQ(r.g().TextWait(), 5);
}

TEST(Running, EvaluateKeepsTimeInStepWithTheClock) {
  Runner r;
  r.g().SetGameDate({2007, 6, 30, 23, 30});
  EXPECT_EQ(r.g().Evaluate("TIME", 0), 23 * 60 + 30);
  // TIME counts minutes since midnight. The expression still returns 1470, while the clock carries
  // the extra day and shows 0:30 of the next month.
  EXPECT_EQ(r.g().Evaluate("TIME = TIME + 60", 0), 24 * 60 + 30);
  EXPECT_EQ(r.g().GameDate(), (GameDateTime{2007, 7, 1, 0, 30}));
  // A negative time goes back across midnight, here from 1 July to 30 June.
  r.g().Evaluate("TIME = -30", 0);
  EXPECT_EQ(r.g().GameDate(), (GameDateTime{2007, 6, 30, 23, 30}));
  // The default is for an empty expression. A name that has no value counts as 0 and does not fall
  // back on the 7.
  EXPECT_EQ(r.g().Evaluate("NAME_CHANGE", 7), 0);
  EXPECT_EQ(r.g().Evaluate("", 7), 7);
}

TEST(Running, AMapReturnsToItselfLaterThenToItsCaller) {
  // The setting is the time that a visit to a place takes on the map.
  Runner r("時間経過,0:20\n");
  r.Write("place.adv", "<EXP EXP=\"p = p + 1\">\n");
  r.Write("leave.adv", "<EXP EXP=\"l = 1\"><EXIT TYPE=MAP><EXP EXP=\"l = 2\">\n");
  ASSERT_TRUE(r.Start("<DATE YEAR=2007 MONTH=6 DAY=11 HOUR=23 MINUTE=50><MAP SRC=town.csv MAP=2 BGM=m.ogg>"
                      "<EXP EXP=\"back = 1\">" + kEnd));
  r.Updates(1);
  EXPECT_EQ(r.g().Mode(), MODE_MAP);
  EXPECT_EQ(r.g().GetInt("MAP"), 2);
  EXPECT_EQ(r.g().ScriptName(), "scenario\\town.csv");
  EXPECT_EQ(r.g().MapBgm(), "scenario\\m.ogg");
  // The map holds no document of its own. The calling script is kept on the call stack, to be
  // resumed behind its MAP tag.
  EXPECT_EQ(r.g().Document(), nullptr);
  ASSERT_EQ(r.g().CallStack().size(), 1u);

  // The map screen starts a place's script while the mode is still the map's.
  ASSERT_TRUE(r.g().OpenScript("scenario\\place.adv", true));
  EXPECT_EQ(r.g().CallStack().size(), 2u);
  EXPECT_TRUE(r.g().CallStack().back().IsMap());
  r.g().SetMode(MODE_SCRIPT);
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("p"), 1);
  EXPECT_EQ(r.g().Mode(), MODE_MAP);  // back on the map, 20 minutes on
  // 23:50 plus the 20 minutes passes midnight, so the day changes as well.
  EXPECT_EQ(r.g().GameDate(), (GameDateTime{2007, 6, 12, 0, 10}));
  EXPECT_EQ(r.g().ScriptName(), "scenario\\town.csv");
  ASSERT_EQ(r.g().CallStack().size(), 1u);

  ASSERT_TRUE(r.g().OpenScript("scenario\\leave.adv", true));
  r.g().SetMode(MODE_SCRIPT);
  // EXIT TYPE=MAP drops the map's entry and returns to main, so neither the assignment behind it
  // nor the map itself is reached again.
  ASSERT_TRUE(r.Play());
  EXPECT_EQ(r.g().GetInt("l"), 1);
  EXPECT_EQ(r.g().GetInt("back"), 1);
  EXPECT_EQ(r.g().ScriptName(), "scenario\\main.adv");
  EXPECT_TRUE(r.g().CallStack().empty());
}

TEST(Running, WithoutActionPointsTheMapIsLeftForItsCaller) {
  // Turns action points on, which ties entering the map and coming back to it to the AP variable.
  Runner r("AP,あり\n");
  r.Write("place.adv", "<EXP EXP=\"p = 1\">\n");
  // The first MAP is met with no points and passed over within the same update. The second has one
  // point and opens.
  ASSERT_TRUE(r.Start("<EXP EXP=\"AP = 0\"><MAP SRC=town.csv><EXP EXP=\"refused = 1\">"
                      "<EXP EXP=\"AP = 1\"><MAP SRC=town.csv><EXP EXP=\"back = 1\">" + kEnd));
  r.Updates(1);
  EXPECT_EQ(r.g().GetInt("refused"), 1);  // no action points: no map
  ASSERT_EQ(r.g().Mode(), MODE_MAP);
  ASSERT_TRUE(r.g().OpenScript("scenario\\place.adv", true));
  r.g().SetInt("AP", 0);  // the map used up the last point
  r.g().SetMode(MODE_SCRIPT);
  // With no points left, the end of the place's script skips the map entry and goes on in main, so
  // Play reaches the end without a map mode to stall in.
  ASSERT_TRUE(r.Play());
  EXPECT_EQ(r.g().GetInt("p"), 1);
  EXPECT_EQ(r.g().GetInt("back"), 1);
  EXPECT_TRUE(r.g().CallStack().empty());
}

TEST(Running, AnOpeningScriptIsNeverSkipped) {
  Runner r("オープニングスクリプト,scenario\\op.adv\n");
  r.Write("op.adv", "<KEYWAIT>\n");
  // Unlike the other tests this one calls Initialize, which starts the opening script and needs a
  // window.
  ASSERT_TRUE(r.f.fake.window.Create(800, 600));
  // Set up before Initialize so that it sees every message box the start brings up.
  test::BoxWatcher boxes(r.f.fake, r.g());
  ASSERT_TRUE(r.g().Initialize());
  EXPECT_TRUE(r.g().IsOpeningScript());
  r.g().SetSkip(true);
  // Allows skipping unread text too, so that the opening script is the one reason left for not
  // skipping.
  r.g().SetConfig(CFG_SKIP_MODE, 1);
  EXPECT_FALSE(r.g().IsSkipping());
  // A script that cannot be opened is reported with this word, so its absence shows that the
  // opening script was found.
  for (const auto& box : boxes.shown) EXPECT_EQ(box.text.find("スクリプト"_sj), std::string::npos);
}

}  // namespace
