// Scenarios written to take the engine down: calls without end, times past the int range, a
// line of a megabyte. Each must play out in bounded time and memory.
#include <gtest/gtest.h>

#include <climits>

#include "game_fixture.h"
#include "start_screens.h"

namespace {

// A started game with its window and fonts, so that text is laid out as players see it.
struct Hostile {
  Hostile() : f("") {
    EXPECT_TRUE(f.game->LoadSettings());
    EXPECT_TRUE(f.fake.window.Create(800, 600));
    EXPECT_TRUE(f.game->Initialize());
    test::SkipStartScreens(*f.game);
  }
  CGame& g() { return *f.game; }
  void Write(const std::string& name, const std::string& text) { f.folder.Write("scenario/" + name, text); }
  // Updates, clicking every wait, until a click wait finds 'done' set; false when it never does.
  bool PlayOut() {
    for (int i = 0; i < 100000 && g().Document(); ++i) {
      g().Update(60, 0, 0);
      if (g().Mode() != MODE_CLICK_WAIT && g().Mode() != MODE_PAGE_WAIT) continue;
      if (g().GetInt("done") == 1) return true;
      g().Decide();
    }
    return false;
  }
  test::GameFixture f;
};

// Each level counts itself, calls the next, counts its return and waits; the first level's
// return ends the test.
constexpr const char* kLevel = "<EXP EXP=\"n = n + 1\"><SCRIPT SRC=";
constexpr const char* kBack = "><EXP EXP=\"back = back + 1\"><EXP EXP=\"done = back == n\"><KEYWAIT>\n";

TEST(HostileScenario, ScriptsCallingThemselvesStopAtTheDepthLimit) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {"self", {{"main.adv", std::string(kLevel) + "main.adv" + kBack}}},
      {"mutual", {{"main.adv", std::string(kLevel) + "other.adv" + kBack}, {"other.adv", std::string(kLevel) + "main.adv" + kBack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Hostile h;
    for (const auto& [name, text] : c.files) h.Write(name, text);
    ASSERT_TRUE(h.g().OpenScript("scenario\\main.adv", true));
    h.g().Update(1, 0, 0);
    EXPECT_EQ(h.g().CallStack().size(), 1000u);  // the refused call's level waits above 1000 callers
    EXPECT_EQ(h.g().Mode(), MODE_CLICK_WAIT);
    ASSERT_TRUE(h.PlayOut());
    EXPECT_TRUE(h.g().CallStack().empty());
    // Every level ran once and went on after its call, the refused one included.
    EXPECT_EQ(h.g().GetInt("n"), 1001);
    EXPECT_EQ(h.g().GetInt("back"), 1001);
  }
}

TEST(HostileScenario, HoursPastTheIntRangeStayInRange) {
  Hostile h;
  h.Write("main.adv",
          "<DATE YEAR=2000 MONTH=1 DAY=1 HOUR=2147483647 MINUTE=2147483647><EXP EXP=\"t = TIME\">"
          "<EXP EXP=\"TIME = TIME + 1\"><EXP EXP=\"u = TIME\"><EXP EXP=\"done = 1\"><KEYWAIT>\n");
  ASSERT_TRUE(h.g().OpenScript("scenario\\main.adv", true));
  ASSERT_TRUE(h.PlayOut());
  EXPECT_EQ(h.g().GetInt("t"), INT_MAX);  // the minutes of the day, as far as an int holds them
  // Adding a minute wrapped TIME round; the clock moved to a date it can hold.
  const GameDateTime& d = h.g().GameDate();
  EXPECT_EQ(h.g().GetInt("u"), d.hour * 60 + d.minute);
}

TEST(HostileScenario, AMegabyteLineIsDroppedOnceThePageIsFull) {
  Hostile h;
  std::string line;
  for (int i = 0; i < 500000; ++i) line += "\x82\xA0";  // あ
  h.Write("main.adv", line + "<EXP EXP=\"done = 1\"><KEYWAIT>\n");
  ASSERT_TRUE(h.g().OpenScript("scenario\\main.adv", true));
  h.g().SetConfig(CFG_TEXT_SPEED, 100);
  ASSERT_TRUE(h.PlayOut());
  // The page filled and stayed full: the rest of the line was dropped without being laid out.
  EXPECT_EQ(h.g().Message().lineIndex, kMessageLines);
  EXPECT_FALSE(h.g().Message().lines[kMessageLines - 1].empty());
}

}  // namespace
