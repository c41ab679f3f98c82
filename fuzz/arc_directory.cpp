// Archives from a file a player can replace: the directory and every entry kind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/arc_manager.h"

// Each input is written to one file in a temporary folder, added under the prefix f, and asked for
// four names, both through LoadEntry and as a stream read to its end. RemoveAll follows even when
// adding fails, before the next input reuses the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool once = [] {
    char dir[] = "/tmp/kov-fuzz-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    return true;
  }();
  (void)once;
  std::FILE* f = std::fopen("fuzz.arc", "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CArcManager& arc = CArcManager::Instance();
  if (arc.AddArchive("fuzz.arc", "f")) {
    for (const char* name : {"f\\A", "f\\A.PNG", "f\\A.CSV", "f\\"}) {
      arc.LoadEntry(name);
      if (auto raw = arc.OpenRaw(name)) {
        char buffer[256];
        while (raw->Read(buffer, sizeof buffer) > 0) {
        }
      }
    }
  }
  arc.RemoveAll();
  return 0;
}
