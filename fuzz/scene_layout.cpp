// Scene layouts from a file a player can replace: parsing, then every drawing and lookup path
// over the controls it makes, with an image that exists.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/scene_layout.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"

namespace {

// Mode "wb" truncates, so a short layout keeps no tail of a longer one written before it.
void WriteFile(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Appends the lowest byte first whatever the machine's byte order: 40 becomes 28 00 00 00 in hex.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP of 8 x 4 pixels.
std::string SmallBmp() {
  std::string info;
  Put32(info, 40);
  Put32(info, 8);
  Put32(info, 4);
  // One plane and 24 bits per pixel. The explicit length is needed because the zero bytes would
  // otherwise end the literal early.
  info += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) Put32(info, 0);
  std::string rows;
  // A row is 8 * 3 = 24 bytes, already a multiple of four, so the BMP rows need no padding.
  for (int i = 0; i < 8 * 4 * 3; ++i) rows.push_back(static_cast<char>(i * 7));
  std::string file = "BM";
  // The total is 14 + 40 + 96 = 150 bytes, and the pixel offset written last is 54.
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + rows.size()));
  Put32(file, 0);
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  return file + info + rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static host::Host machine;  // no window and no message box: errors go to standard error
  static CDisplay screen(machine);
  // The initializer runs once, so the folder, the image and the back buffer exist before the first
  // layout is parsed.
  static CDisplay* display = [] {
    char dir[] = "/tmp/kov-fuzz-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    WriteFile("a.bmp", SmallBmp());
    ScreenWidth = 64;
    ScreenHeight = 48;
    screen.CreateBackBuffer(64, 48);
    return &screen;
  }();
  WriteFile("f.scn", std::string(reinterpret_cast<const char*>(data), size));
  CSceneLayout layout(display, "f.scn");
  const int n = layout.ControlCount();
  std::vector<const char*> names;
  // These pointers refer to names held by the layout's controls, so they must not outlive it.
  for (int i = 0; i < n && i < 64; ++i) names.push_back(layout.Control(i).name.c_str());
  // Ranges from -64 to 191, which gives the calls below negative, zero and large values.
  const int cell = size > 0 ? static_cast<int>(data[0]) - 64 : 0;
  display->MarkAllDirty();
  layout.Draw(nullptr, 1.0f, 0, 0.0f);
  layout.Draw("", 0.5f, cell, 0.75f);
  // Even 191 * 1000003 fits in an int, so the cell is extreme without the multiplication
  // overflowing.
  if (!names.empty()) layout.Draw(names[0], 2.0f, cell * 1000003, -3.5f);
  layout.SetOrigin(-cell * 7, cell * 5);
  layout.Draw(nullptr, 1.0f, cell, 1.0f);
  layout.Invalidate(nullptr);
  layout.Invalidate("");
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    layout.FindControl(names[i]);
    layout.GetImageSize(names[i]);
    // Starts from each name in turn with a step that may be zero, negative or longer than the
    // list.
    layout.NextControl(names.data(), static_cast<int>(names.size()), i, cell);
  }
  // Also runs when there are no names, with a count of 0 and a start of -1.
  layout.NextControl(names.data(), static_cast<int>(names.size()), -1, 1);
  layout.GetControlRect(cell);
  return 0;
}
