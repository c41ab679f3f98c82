// The demo scenario played through the runner from its first line to its end, on three paths
// through its choices and its town map.
#include <gtest/gtest.h>

#include <map>

#include "built_demo.h"
#include "demo_map.h"
#include "demo_puzzles.h"
#include "host/cp932.h"
#include "screens/icon_select_screen.h"

namespace {

struct DemoPath {
  const char* name;
  std::vector<int> picks;           // the option taken at each choice, in order
  std::vector<std::string> places;  // the places visited on the map, in order
  std::map<std::string, int> last;  // the variables at the last click wait
  int choices;                      // choice windows met
};

class DemoPlay : public ::testing::TestWithParam<DemoPath> {};

TEST_P(DemoPlay, ReachesTheEnd) {
  const DemoPath& path = GetParam();
  test::BuiltDemo demo;
  ASSERT_TRUE(demo.game->LoadSettings());
  CGame& g = *demo.game;
  ASSERT_TRUE(g.OpenScript("scenario\\mainScript.adv", true));

  std::size_t next = 0, visited = 0;
  int choices = 0, clicks = 0;
  std::map<std::string, int> last;
  // On the map no script document is open: the game goes on there.
  for (int i = 0; i < 20000 && (g.Document() || g.Mode() == MODE_MAP); ++i) {
    g.Update(1, 0, 0);
    if (g.Mode() == MODE_CHOICE) {
      ++choices;
      ASSERT_LT(next, path.picks.size());
      g.SetHoveredEntry(path.picks[next++]);
      g.Decide();
    } else if (test::MapScreenOf(g) && test::MapScreenOf(g)->Phase() == MapPhase::kChoosing) {
      ASSERT_LT(visited, path.places.size());
      ASSERT_TRUE(test::VisitPlace(g, path.places[visited])) << path.places[visited] << " at " << g.GameDate().hour;
      ++visited;
    } else if (g.Mode() == MODE_CLICK_WAIT || g.Mode() == MODE_PAGE_WAIT) {
      ++clicks;
      for (const auto& [name, value] : path.last) last[name] = g.GetInt(name);
      g.Decide();
    } else if (auto* select = dynamic_cast<CIconSelectScreen*>(g.Task())) {
      // The warehouse: the last verb (文字入力), its area, the ship's name typed and taken.
      if (select->State() == kStateCommand) g.OnKeyDown(select->Entry() == 3 ? host::vk::kReturn : host::vk::kLeft, 1, 0);
      else if (select->State() == kStateArea) g.OnKeyDown(host::vk::kReturn, 1, 0);
      else if (select->State() == kStateKeyword && g.Detective().select.inputWord.empty())
        g.OnTextInput(cp932::FromUtf8("カモメ"));
      else if (select->State() == kStateKeyword) g.OnKeyDown(host::vk::kReturn, 1, 0);
    } else if (g.Mode() == MODE_MOVIE) {
      g.Decide();  // the clip is clicked through (its file is not in this folder)
    } else {
      test::PlayPuzzleStep(g, false);
    }
  }
  EXPECT_EQ(g.Document(), nullptr) << "stalled at line " << g.CurrentLine();
  EXPECT_EQ(g.Mode(), MODE_TITLE);
  EXPECT_EQ(choices, path.choices);
  EXPECT_EQ(next, path.picks.size());
  EXPECT_EQ(visited, path.places.size());
  EXPECT_GT(clicks, 8);
  EXPECT_EQ(last, path.last);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DemoPlay,
    ::testing::Values(
        // Day: the harbour's sailor; the telephone at 17:30; night: the warehouse, the police box; then
        // the night scene's choice on the clock.
        DemoPath{"RestartThenListenAndGoTonight", {2, 0, 0, 1, 0}, {"港", "倉庫", "交番"},
                 {{"visits", 2}, {"trust", 1}, {"hurry", 1}, {"clues", 2}, {"found", 1}, {"drops", 3}, {"sailor", 1},
                  {"footprints", 1}, {"phone", 1}, {"AP", 0}, {"quiet", 0}, {"chart", 3}},
                 5},
        DemoPath{"ListenAndWaitForMorning", {0, 1, 1, 1}, {"喫茶店", "交番", "倉庫"},
                 {{"visits", 1}, {"trust", 1}, {"hurry", 0}, {"clues", 2}, {"found", 1}, {"drops", 3}, {"light", 1},
                  {"footprints", 1}, {"sailor", 0}, {"phone", 1}, {"quiet", 1}, {"chart", 3}},
                 4},
        // Without the key the warehouse stays shut.
        DemoPath{"Refuse", {1, 0}, {"事務所", "事務所", "港"},
                 {{"visits", 1}, {"trust", 0}, {"clues", 0}, {"found", 0}, {"drops", 3}, {"thoughts", 2}, {"sailor", 1},
                  {"footprints", 0}, {"phone", 1}, {"quiet", 0}},
                 2}),
    [](const ::testing::TestParamInfo<DemoPath>& info) { return std::string(info.param.name); });

}  // namespace
