// A game object over a fake machine and a temporary game folder holding a system archive.
#pragma once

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
  // given as (name, UTF-8 or binary content) pairs.
  explicit GameFixture(const std::string& settingsUtf8, std::vector<ArcEntry> extra = {}) {
    extra.push_back({"setting.csv", Bytes(cp932::FromUtf8("項目,パラメータ\r\n" + settingsUtf8))});
    folder.Write("system", BuildArchive(extra));
    game = std::make_unique<CGame>(fake.host);
  }
  TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

inline std::string Sj(const std::string& utf8) { return cp932::FromUtf8(utf8); }

}  // namespace test
