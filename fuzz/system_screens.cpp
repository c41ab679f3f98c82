// The save and load screens and the backlog over any layout and any slot file: the input is the
// screen (byte 0: bit 0 save or load, bit 1 the backlog instead, the rest its page count), a
// layout (a 16-bit length, then its bytes) used as system\save\save.scn and load.scn and as the
// backlog's system\log\bg.scn and bg1.scn, a slot file (a 16-bit length, then its bytes) as
// save0.dat beside a real save in save1.dat, then events of four bytes (what, x, y, and a key)
// that move, press, release, right-click, roll the wheel, press keys and tick. Every input
// starts from the same click wait; the backlog's pages are of both window styles, some with a
// voice whose file is missing.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "platform/arc_manager.h"
#include "tools/arc_writer.h"

namespace {

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-screens-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    const std::string settings = cp932::FromUtf8(
        "項目,パラメータ\r\n画面解像度,320,240\r\nフォントサイズ,12\r\nセーブファイル数,12\r\n"
        "ウィンドウ開閉時間,2\r\nダイアログ開閉時間,2\r\n");
    this->settings.assign(settings.begin(), settings.end());
    SetSystemArchive("", "");
    std::filesystem::create_directories("scenario");
    std::ofstream("scenario/mainScript.adv") << "a<KEYWAIT>\r\nb<KEYWAIT>\r\n<SELECT TEXT=x>\r\nc\r\n<END>\r\n";
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(320, 240) || !game->Initialize()) std::abort();
    // Out of the logos the game starts with, into the scenario as a new game starts it.
    game->SetMode(MODE_SCRIPT);
    if (!game->OpenScript("scenario\\mainScript.adv", true)) std::abort();
    for (int i = 0; i < 100 && game->Mode() != MODE_CLICK_WAIT; ++i) Tick();
    if (!game->SaveGame(1) || !game->SaveGame(SLOT_SINGLE)) std::abort();
    start = game->Saves().single;
    std::ifstream in("save/save1.dat", std::ios::binary);
    slot1.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The system archive with the settings and the two layouts, in place of the one before.
  void SetSystemArchive(const std::string& save, const std::string& load) {
    const auto bytes = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
    const auto archive = BuildArchive({{"setting.csv", settings},
                                       {"save\\save.scn", bytes(save)},
                                       {"save\\load.scn", bytes(load)},
                                       {"log\\bg.scn", bytes(save)},
                                       {"log\\bg1.scn", bytes(load)}});
    Write("system", archive.data(), archive.size());
    CArcManager::Instance().RemoveAll();
    if (!CArcManager::Instance().AddArchive("system", "system")) std::abort();
  }
  void Tick() {
    fake.clock.now += 17;
    game->Tick(fake.window.cursorX, fake.window.cursorY);
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
  SaveSnapshot start;
  std::string slot1;  // the real save
  std::vector<std::uint8_t> settings;
};

void Play(World& w, const std::uint8_t* p, const std::uint8_t* end) {
  CGame& g = *w.game;
  for (int events = 0; end - p >= 4 && events < 64; p += 4, ++events) {
    const int x = static_cast<int>(p[1]) * 2 - 100, y = static_cast<int>(p[2]) * 2 - 100;
    w.fake.window.cursorX = x;
    w.fake.window.cursorY = y;
    static const int kKeys[] = {0x0D, 0x20, 0x1B, 0x25, 0x26, 0x27, 0x28, 0x21, 0x22, 'S', 'L'};
    switch (p[0] % 8) {
      case 0: g.OnMouseMove(0, x, y); break;
      case 1: g.OnLButtonDown(host::kMouseLeft, x, y); break;
      case 2: g.OnLButtonUp(0, x, y); break;
      case 3: g.OnRButtonDown(host::kMouseRight, x, y); break;
      case 4: g.OnMouseWheel(0, (p[3] & 1) ? 120 : -120, x, y); break;
      case 5: g.OnKeyDown(kKeys[p[3] % 11], 1, (p[3] & 0x80) ? host::kKeyWasDown : 0); break;
      default: w.Tick(); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();  // the boxes a bad layout shows answer themselves
  CGame& g = *world.game;
  g.Saves().single = world.start;
  if (!g.LoadGame(SLOT_SINGLE)) std::abort();
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const int screen = size > 0 ? *p++ : 0;
  const bool saving = screen & 1, backlog = screen & 2;
  const std::string layout = TakeSized(p, end), slot = TakeSized(p, end);
  world.SetSystemArchive(layout, layout);
  // The slots as every input finds them: the fuzzed one, the real one, no others.
  for (const auto& e : std::filesystem::directory_iterator("save"))
    if (e.path().filename() != "system.dat") std::filesystem::remove(e.path());
  Write("save/save0.dat", reinterpret_cast<const std::uint8_t*>(slot.data()), slot.size());
  Write("save/save1.dat", reinterpret_cast<const std::uint8_t*>(world.slot1.data()), world.slot1.size());
  if (backlog) {
    // Pages 0, 3, 6 ... of the second style, every fourth with a voice that is not there.
    for (int i = 0; i < (screen >> 2) * 2; ++i) {
      MessageLines lines;
      lines[static_cast<std::size_t>(i % kMessageLines)].push_back({"a", "", 50 + i * 10, 0});
      g.Backlog().pages.emplace_back(i % 3 == 0 ? 1 + i % 2 : 0, "n", i % 4 == 0 ? "voice\\none.ogg" : "", lines);
    }
  }
  g.OpenSystemScreen(backlog ? SCREEN_LOG : saving ? SCREEN_SAVE : SCREEN_LOAD);
  Play(world, p, end);
  world.Tick();
  // The backlog's view never leaves its entries.
  const BacklogState& b = g.Backlog();
  if (g.OpenScreen() == SCREEN_LOG &&
      (b.first < 0 || b.first > std::max(g.BacklogCount() - b.visible, 0) || b.selected < -1 || b.selected >= g.BacklogCount()))
    std::abort();
  g.OpenSystemScreen(SCREEN_NONE);
  world.fake.window.uploads.clear();  // the fake window's record would grow without end
  return 0;
}
