// A game object over a fake machine and a temporary game folder holding a system archive.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace test {

class GameFixture {
 public:
  // settingsUtf8: the rows of setting.csv after its header, in UTF-8; more system entries may be
  // given as (name, UTF-8 or binary content) pairs. Without one of its own the game has an empty
  // logo layout, so that its start shows no box about it.
  explicit GameFixture(const std::string& settingsUtf8, std::vector<ArcEntry> extra = {}) {
    extra.push_back({"setting.csv", Bytes(cp932::FromUtf8("項目,パラメータ\r\n" + settingsUtf8))});
    if (std::none_of(extra.begin(), extra.end(), [](const ArcEntry& e) { return e.name == "logo\\bg.scn"; }))
      extra.push_back({"logo\\bg.scn", {}});
    folder.Write("system", BuildArchive(extra));
    game = std::make_unique<CGame>(fake.host);
  }
  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

inline std::string Sj(const std::string& utf8) { return cp932::FromUtf8(utf8); }

// The demo's scenario files (demo/game/scenario/*.adv), in CP932, into the folder's "scenario".
inline void WriteDemoScenario(const TempGameFolder& folder) {
  const std::filesystem::path dir = std::filesystem::path(KOV_FIXTURES_DIR) / ".." / ".." / "demo" / "game" / "scenario";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".adv") continue;
    std::ifstream in(e.path(), std::ios::binary);
    folder.Write("scenario/" + e.path().filename().string(), Sj(std::string(std::istreambuf_iterator<char>(in), {})));
  }
}

// The demo's scenario over a system archive with the given settings and further entries, and a
// game object that can be made anew over the same folder, as after quitting and starting again.
struct DemoScenarioGame {
  explicit DemoScenarioGame(const std::string& settings = "", std::vector<ArcEntry> system = {})
      : f(settings, std::move(system)) {
    WriteDemoScenario(f.folder);
    Restart();
  }
  void Restart() {
    f.game.reset();
    f.game = std::make_unique<CGame>(f.fake.host);
    EXPECT_TRUE(f.game->LoadSettings());
    f.game->InitializeLayers();
  }
  CGame& g() { return *f.game; }
  GameFixture f;
};

}  // namespace test
