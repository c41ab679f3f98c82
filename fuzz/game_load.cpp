// Any bytes as the body of a saved game, loaded into a running game through the single snapshot
// (a body held in memory, without the file's checksum), so that the whole staging parse runs and
// a body it accepts is applied to the game and played for a frame.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "game/game.h"
#include "game/save_container.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "tools/arc_writer.h"

namespace {

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-load-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    const std::string settings = cp932::FromUtf8("項目,パラメータ\r\nタイトル,fuzz\r\n");
    const auto archive = BuildArchive({{"setting.csv", std::vector<std::uint8_t>(settings.begin(), settings.end())}});
    std::ofstream("system", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
    std::filesystem::create_directories("scenario");
    std::ofstream("scenario/mainScript.adv") << "a<KEYWAIT>\r\nb<KEYWAIT>\r\n<SELECT TEXT=x>\r\nc\r\n<END>\r\n";
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(64, 48) || !game->Initialize()) std::abort();
    game->SetMode(MODE_SCRIPT);  // out of the logos the game starts with
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();  // a body naming a missing map or layout shows a box
  world.game->Saves().single = SaveSnapshot{std::vector<std::uint8_t>(data, data + size)};
  if (world.game->LoadGame(SLOT_SINGLE)) {
    world.fake.clock.now += 17;
    world.game->Tick(0, 0);
  }
  return 0;
}
