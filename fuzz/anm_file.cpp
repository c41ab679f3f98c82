// Any bytes as an .anm file: loaded, advanced, drawn tiled and mirrored, hit-tested, saved.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/host.h"
#include "platform/animation.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

// Each input becomes a.anm in a temporary folder, and the animation built from it is placed three
// ways, each time advanced, drawn and hit-tested. Its saved state is then loaded into a second
// animation built with empty names, so LoadState gets what SaveState wrote. The folder, picture
// and display are made once and shared by later inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    static char dir[] = "/tmp/kov-fuzz-anm-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) return false;
    // A small picture the file may name.
    static const std::uint8_t bmp[] = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                       2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 1, 2, 3, 0, 0, 9, 9,
                                       9, 7, 7, 7, 0, 0};
    std::ofstream("p.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    ScreenWidth = 64;
    ScreenHeight = 48;
    return true;
  }();
  if (!ready) return 0;
  {
    // The block closes the stream, so the bytes are written out before the animation opens the
    // file; trunc leaves no tail of a longer earlier input.
    std::ofstream out("a.anm", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static host::Host machine;  // no window: nothing is shown
  static CDisplay display(machine);
  if (display.Width() == 0) display.CreateBackBuffer(64, 48);
  display.MarkAllDirty();
  CAnimation anim(&display, 1, "a.anm", "p.bmp", 0);
  // The plain pass keeps scale 1.0; both mirrored passes use 1.5.
  for (int flags : {0, int{ANIM_MIRROR}, ANIM_TILE | ANIM_MIRROR}) {
    anim.SetPlacement(3, -2, flags == 0 ? 1.0f : 1.5f, flags);
    anim.Update(7);
    anim.Draw(0, 0, 0xFFFFFFFF, 1, 0, 0, false);
    anim.HitTest(5, 5);
  }
  std::vector<std::uint8_t> rec;
  anim.SaveState(rec);
  CByteReader in(rec.data(), rec.size());
  CAnimation back(&display, 1, "", "", 0);
  back.LoadState(in);
  return 0;
}
