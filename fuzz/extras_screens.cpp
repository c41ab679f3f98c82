// The album, the flashback list and the music room over any list table and any layout: the input
// is the screen (byte 0), the seen flags of the first 64 rows (byte 1 gives each row's pattern),
// a list table (a 16-bit length, then its bytes) and a layout (the same) used as every layout of
// the extras, then events of four bytes (what, x, y, and a key) that move, press, release,
// right-click, press keys, hold Shift and tick.
#include <unistd.h>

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
#include "screens/album_screen.h"
#include "screens/flashback_screen.h"
#include "screens/music_room_screen.h"
#include "tools/arc_writer.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-extras-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    settings = cp932::FromUtf8("項目,パラメータ\r\n画面解像度,160,120\r\nフォントサイズ,12\r\nフェード時間,3\r\n"
                               "アルバム差分判定,あり\r\n");
    // 64 rows in every list, so that the game keeps seen flags for them.
    std::string rows = "a\r\n";
    for (int i = 0; i < 64; ++i) rows += "x\r\n";
    SetSystemArchive(rows, "", "");
    std::filesystem::create_directories("scenario");
    std::ofstream("scenario/s.adv") << "a<KEYWAIT>\r\n";
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(160, 120) || !game->Initialize()) std::abort();
    game->SetMode(MODE_SCRIPT);
  }
  void SetSystemArchive(const std::string& lists, const std::string& layout, const std::string& wallpaperLayout) {
    std::vector<ArcEntry> entries = {{"setting.csv", Bytes(settings)}, {"logo\\bg.scn", {}}, {"title\\bg.scn", {}}};
    for (const char* d : {"album", "flashback", "music"}) {
      entries.push_back({std::string(d) + "\\list.csv", Bytes(lists)});
      entries.push_back({std::string(d) + "\\bg.scn", Bytes(layout)});
    }
    entries.push_back({"album\\image.scn", Bytes(wallpaperLayout)});
    const auto archive = BuildArchive(entries);
    std::ofstream("system", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                    static_cast<std::streamsize>(archive.size()));
    CArcManager::Instance().RemoveAll();
    if (!CArcManager::Instance().AddArchive("system", "system")) std::abort();
  }
  void Tick() {
    fake.clock.now += 17;
    game->Tick(fake.window.cursorX, fake.window.cursorY);
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
  std::string settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();  // the boxes a bad layout shows answer themselves
  CGame& g = *world.game;
  if (size < 2) return 0;
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const int screen = *p++ % 3;
  const std::uint8_t seen = *p++;
  const std::string table = TakeSized(p, end), layout = TakeSized(p, end);
  world.SetSystemArchive("", layout, layout);
  const ListTable list = screen == 0 ? LIST_ALBUM : screen == 1 ? LIST_FLASHBACK : LIST_MUSIC;
  g.GetListTable(list)->Parse(table);
  for (int row = 0; row < 64; ++row)
    g.SetListSeenFlags(list, row, (seen >> (row % 8)) & 1 ? static_cast<int>(0x9E3779B9u * (row + 1u) ^ seen) : 0);
  g.SetMode(MODE_TITLE);
  if (screen == 0) g.SetTask(std::make_unique<CAlbumScreen>(g));
  else if (screen == 1) g.SetTask(std::make_unique<CFlashbackScreen>(g, (seen & 1) != 0));
  else g.SetTask(std::make_unique<CMusicRoomScreen>(g));
  for (int events = 0; end - p >= 4 && events < 96; p += 4, ++events) {
    const int x = static_cast<int>(p[1]) - 40, y = static_cast<int>(p[2]) - 40;
    world.fake.window.cursorX = x;
    world.fake.window.cursorY = y;
    static const int kKeys[] = {0x0D, 0x20, 0x1B, 0x25, 0x26, 0x27, 0x28, 0x21, 0x22};
    switch (p[0] % 8) {
      case 0: g.OnMouseMove(0, x, y); break;
      case 1: g.OnLButtonDown(host::kMouseLeft, x, y); break;
      case 2: g.OnLButtonUp(0, x, y); break;
      case 3: g.OnRButtonDown(host::kMouseRight, x, y); break;
      case 4: g.OnKeyDown(kKeys[p[3] % 9], 1, (p[3] & 0x80) ? host::kKeyWasDown : 0); break;
      case 5: world.fake.window.shiftHeld = (p[3] & 1) != 0; break;
      default:
        for (int i = 0; i <= p[3] % 8; ++i) world.Tick();
        break;
    }
  }
  world.Tick();
  // Whatever the screen did (a replay, the title), the game goes back to where every input starts.
  g.OpenSystemScreen(SCREEN_NONE);
  g.TearDown();
  g.Title() = TitleState();
  world.fake.window.shiftHeld = false;
  world.fake.window.uploads.clear();
  return 0;
}
