// A map entered with a schedule of 2,000 rows (the blocking step of every map entry: the table
// read, each row's date, time, condition and count tested, the ranking, the places filled),
// beside the bare read of the same file as a CSV table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "platform/csv_table.h"
#include "screens/map_screen.h"
#include "tests/test_support.h"
#include "tools/arc_writer.h"

namespace {

constexpr int kRows = 2000;
const char* const kPlaces[] = {"事務所", "喫茶店", "交番", "倉庫", "港"};

std::string Schedule() {
  std::string s = "場所,開始日,終了日,開始時間,終了時間,スクリプト,優先度,回数,条件,人物,メッセージ,移動後メッセージ\r\n";
  for (int r = 0; r < kRows; ++r) {
    const std::string month = std::to_string(1 + r % 12), hour = std::to_string(r % 24);
    s += std::string(kPlaces[r % 5]) + "," + (r % 3 ? month + "/1" : "") + "," + (r % 3 ? month + "/28" : "") + "," +
         (r % 4 ? hour + ":00" : "") + "," + (r % 4 ? hour + ":59" : "") + ",place" + std::to_string(r) + ".adv," +
         std::to_string(r % 7) + "," + (r % 2 ? "無制限" : "") + "," + (r % 5 ? "clues >= " + std::to_string(r % 3) : "") +
         ",,ここは" + kPlaces[r % 5] + "/" + std::to_string(r) + "番目の予定,移動した\r\n";
  }
  return cp932::FromUtf8(s);
}

struct Town {
  Town() {
    const std::string settings = cp932::FromUtf8("項目,パラメータ\r\n");
    folder.Write("system", BuildArchive({{"setting.csv", std::vector<std::uint8_t>(settings.begin(), settings.end())}}));
    std::string layout = "SIZE 800 600\r\n";
    for (int i = 0; i < 5; ++i)
      layout += "CONTROL\r\nNAME " + cp932::FromUtf8(kPlaces[i]) + "\r\nPOS " + std::to_string(i * 150) +
                " 100 " + std::to_string(i * 150 + 140) + " 300\r\nCONTROL END\r\n";
    folder.Write("map/town.scn", layout);
    folder.Write("scenario/schedule.csv", Schedule());
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings()) std::abort();
    game->SetGameDate({2007, 6, 11, 12, 0});
  }
  test::TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

Town& TheTown() {
  static Town town;
  return town;
}

void BM_MapEntryWith2000Rows(benchmark::State& state) {
  Town& town = TheTown();
  for (auto _ : state) {
    std::unique_ptr<CScreenTask> map = CreateMapScreen(*town.game, "scenario\\schedule.csv", "map\\town.scn", "", false);
    benchmark::DoNotOptimize(map.get());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MapEntryWith2000Rows)->Unit(benchmark::kMicrosecond);

// The reference: the same file read into a table, nothing tested.
void BM_CsvLoadOfTheSameFile(benchmark::State& state) {
  TheTown();
  for (auto _ : state) {
    CCsvTable table;
    benchmark::DoNotOptimize(table.Load("scenario\\schedule.csv"));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CsvLoadOfTheSameFile)->Unit(benchmark::kMicrosecond);

}  // namespace
