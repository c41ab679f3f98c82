// The demo scenario played through the runner from its first line to its end, on two paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadUtf8(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct DemoPath {
  const char* name;
  std::vector<int> picks;  // the option taken at each choice, in order
  std::map<std::string, int> last;  // the variables at the last click wait
  int choices;             // choice windows met
};

class DemoPlay : public ::testing::TestWithParam<DemoPath> {};

TEST_P(DemoPlay, ReachesTheEnd) {
  const DemoPath& path = GetParam();
  test::GameFixture f("");
  ASSERT_TRUE(f.game->LoadSettings());
  const fs::path dir = fs::path(KOV_FIXTURES_DIR) / ".." / ".." / "demo" / "game" / "scenario";
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".adv") f.folder.Write("scenario/" + e.path().filename().string(), test::Sj(ReadUtf8(e.path())));
  CGame& g = *f.game;
  ASSERT_TRUE(g.OpenScript("scenario\\mainScript.adv", true));

  std::size_t next = 0;
  int choices = 0, clicks = 0;
  std::map<std::string, int> last;
  for (int i = 0; i < 5000 && g.Document(); ++i) {
    g.Update(1, 0, 0);
    if (g.Mode() == MODE_CHOICE) {
      ++choices;
      ASSERT_LT(next, path.picks.size());
      g.SetHoveredEntry(path.picks[next++]);
      g.Decide();
    } else if (g.Mode() == MODE_CLICK_WAIT || g.Mode() == MODE_PAGE_WAIT) {
      ++clicks;
      for (const auto& [name, value] : path.last) last[name] = g.GetInt(name);
      g.Decide();
    } else if (g.Mode() == MODE_MOVIE) {
      g.Decide();  // the clip is clicked through (its file is not in this folder)
    }
  }
  EXPECT_EQ(g.Document(), nullptr) << "stalled at line " << g.CurrentLine();
  EXPECT_EQ(g.Mode(), MODE_TITLE);
  EXPECT_EQ(choices, path.choices);
  EXPECT_EQ(next, path.picks.size());
  EXPECT_GT(clicks, 8);
  EXPECT_EQ(last, path.last);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DemoPlay,
    ::testing::Values(
        DemoPath{"RestartThenListenAndGoTonight", {2, 0, 0},
                 {{"visits", 2}, {"trust", 1}, {"hurry", 1}, {"clues", 1}, {"drops", 3}}, 3},
        DemoPath{"ListenAndWaitForMorning", {0, 1}, {{"visits", 1}, {"trust", 1}, {"hurry", 0}, {"clues", 1}, {"drops", 3}}, 2},
        DemoPath{"Refuse", {1}, {{"visits", 1}, {"trust", 0}, {"clues", 0}, {"drops", 3}}, 1}),
    [](const ::testing::TestParamInfo<DemoPath>& info) { return std::string(info.param.name); });

}  // namespace
