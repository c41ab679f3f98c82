// Any bytes as the event schedule of a map: the rows are read, tested (dates, times, conditions,
// counts), ranked and given to the places of a small town layout (scripts, people, messages);
// a place-less row may start its script at once. The map is then played for a few frames with
// the pointer on each place, a place chosen, its message typed and drawn, at two dates: noon in
// June and the last minute of the year.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "screens/map_screen.h"
#include "tools/arc_writer.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty())
    std::filesystem::create_directories(folder);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-map-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    const std::string settings = cp932::FromUtf8("項目,パラメータ\r\n画面解像度,64,48\r\nフェード時間,2\r\n");
    const auto archive = BuildArchive({{"setting.csv", std::vector<std::uint8_t>(settings.begin(), settings.end())}});
    WriteFile("system", std::string(archive.begin(), archive.end()));
    std::string layout = "SIZE 64 48\r\n";
    const char* controls[][2] = {{"港", "0 24 32 48"}, {"倉庫", "16 0 48 32"}, {"港", "40 20 64 48"},
                                 {"メッセージ", "0 0 64 12"}, {"テキスト", "2 2 62 12"}, {"AP1", "0 40 4 44"}};
    for (const auto& [name, pos] : controls)
      layout += "CONTROL\r\nNAME " + cp932::FromUtf8(name) + "\r\nPOS " + pos + "\r\nCONTROL END\r\n";
    WriteFile("map/town.scn", layout);
    WriteFile("map/p.anm", "SIZE 4 6\r\nFRAME\r\nTIME 5\r\nFRAME END\r\n");
    WriteFile("scenario/a.adv", "<EXP EXP=\"a = a + 1\">\r\n");
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(64, 48) || !game->Initialize()) std::abort();
    game->SetMode(MODE_SCRIPT);  // out of the logos the game starts with
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

void Play(CGame& game, const GameDateTime& date) {
  game.TearDown();  // no call stack or document left from the last input
  game.SetGameDate(date);
  CGame::DispatchScope dispatch(game);
  std::unique_ptr<CScreenTask> task = CreateMapScreen(game, "scenario\\schedule.csv", "map\\town.scn", "", false);
  for (int frame = 0; frame < 8; ++frame) {
    const int x = frame * 9 % 64, y = frame * 7 % 48;
    if (task->Update(1, x, y) == 0) return;
    task->OnLButtonDown(0, x, y);
    game.MarkAllDirty();
    game.Render(x, y);
    task->Draw(x, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();  // each message box waits once
  WriteFile("scenario/schedule.csv", std::string(reinterpret_cast<const char*>(data), size));
  Play(*world.game, {2007, 6, 11, 12, 0});
  Play(*world.game, {2007, 12, 31, 23, 59});
  return 0;
}
