// Any bytes as the COMMAND texts of SYSTEM tags (calls separated by NUL bytes), run in a fresh
// game over a small script, then a few frames of the update (the clock, the limits, parked screen
// waits); then the game is saved into the ring and loaded back, and the detective state must come
// back as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/save_container.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "tools/arc_writer.h"

namespace {

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-call-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    const std::string settings = cp932::FromUtf8(
        "項目,パラメータ\r\nタイトル,fuzz\r\nすみれウィンドウ,face.png,flag\r\nすみれウィンドウ,face2.png,\r\n");
    const auto archive = BuildArchive({{"setting.csv", std::vector<std::uint8_t>(settings.begin(), settings.end())}});
    std::ofstream("system", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
    std::filesystem::create_directories("scenario");
    std::ofstream("scenario/s.adv") << "<LOOP>\r\na<KEYWAIT>\r\n<SELECT TEXT=x>\r\n<BREAK>\r\n<END>\r\n<END>\r\n";
    // A screen whose layout is missing says so in a message box: it is answered with Enter.
    fake.events.onIdleWait = [this] {
      fake.events.Push([](host::IWindowEvents& t) { t.OnKeyDown(host::vk::kReturn, 1, 0); });
    };
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(64, 48) || !game->Initialize()) std::abort();
    game->SetMode(MODE_SCRIPT);  // out of the logos the game starts with
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

// What a save must keep of the detective state.
bool SameKept(const DetectiveState& a, const DetectiveState& b) {
  const GameClockState &x = a.clock, &y = b.clock;
  return x.seconds == y.seconds && x.speed == y.speed && x.autoAdvanceWait == y.autoAdvanceWait &&
         x.deadline == y.deadline && x.windowStart == y.windowStart && x.windowEnd == y.windowEnd &&
         x.selectButtons == y.selectButtons && x.running == y.running && x.mapDisplay == y.mapDisplay &&
         a.meterVisible == b.meterVisible && a.meterText == b.meterText && a.culpritFace == b.culpritFace &&
         a.currentPlace == b.currentPlace && a.mapFaces == b.mapFaces && a.itemFlags == b.itemFlags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();
  if (size > 4096) return 0;
  CGame& g = *world.game;
  g.TearDown();
  if (!g.OpenScript("scenario\\s.adv", true)) std::abort();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int calls = 0; calls < 16 && !rest.empty(); ++calls) {
    const std::size_t end = rest.find('\0');
    g.RunSystemCall(std::string(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (int i = 0; i < 3; ++i) g.Update(i == 0 ? 1 : 60, 0, 0);
  if (!g.Document() || g.Task()) return 0;
  const DetectiveState before = g.Detective();
  if (!g.SaveGame(SLOT_RING)) return 0;
  if (!g.LoadGame(SLOT_RING) || !SameKept(before, g.Detective())) __builtin_trap();
  return 0;
}
