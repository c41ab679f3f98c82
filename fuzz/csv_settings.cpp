// Any bytes as a CSV table, and as the game's setting.csv: the table's parse and lookups, then the
// whole settings read (sizes, archives, fonts, shortcut keys, shared variables, keywords, the
// configuration defaults) over it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/arc_manager.h"
#include "platform/csv_table.h"
#include "tools/arc_writer.h"

namespace {

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-csv-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    game = std::make_unique<CGame>(fake.host);
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

void ReadTable(const std::string& text) {
  CCsvTable table;
  table.Parse(text);
  const int columns = static_cast<int>(table.Header().size());
  for (int row = -1; row <= table.GetRowCount(); ++row)
    for (int column = -1; column <= columns && column < 64; ++column) {
      table.GetCell(row, column, "");
      table.GetInt(row, column, 7);
    }
  if (columns > 0) table.FindColumn(table.Header().back());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadTable(text);
  const auto archive = BuildArchive({{"setting.csv", std::vector<std::uint8_t>(data, data + size)}});
  std::ofstream("system", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(archive.data()),
                                                                     static_cast<std::streamsize>(archive.size()));
  CArcManager::Instance().RemoveAll();
  world.fake.messageBox.shown.clear();
  // The system archive is there: only a row naming an archive that cannot be added fails.
  if (world.game->LoadSettings()) {
    world.game->GetSetting("タイトル"_sj, "");
    world.game->GetClassSetting("システムボイス"_sj, "タイトル"_sj, "");
    world.game->ResetConfig(true);
  }
  return 0;
}
