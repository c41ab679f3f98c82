/*
 * Turns XPM lines into ARGB pixels, giving up at the first line that does not fit. The values line
 * sets the sizes, the colour lines fill a table indexed by character, and each pixel row is looked
 * up in that table.
 */
#include "host/xpm_image.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace host {

namespace {

// "c None" or "c #RRGGBB" after a colour line's character.
std::optional<std::uint32_t> ParseColour(const char* colour) {
  std::istringstream in(colour);
  std::string key, value;
  if (!(in >> key >> value) || key != "c") return std::nullopt;
  if (value == "None") return 0u;
  if (value.size() != 7 || value[0] != '#') return std::nullopt;
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(value.c_str() + 1, &end, 16);
  // strtoul stops at the first character that is no hex digit: "#12G456" leaves end at the G.
  if (*end != '\0') return std::nullopt;
  return 0xFF000000u | static_cast<std::uint32_t>(rgb);
}

}  // namespace

std::optional<XpmImage> ParseXpm(const char* const* lines, std::size_t count) {
  if (count == 0) return std::nullopt;
  XpmImage image;
  int colours = 0, perPixel = 0;
  std::istringstream values(lines[0]);
  if (!(values >> image.width >> image.height >> colours >> perPixel)) return std::nullopt;
  // The hot spot is optional. A half-read pair is reset too, so hotX never stands without hotY.
  if (!(values >> image.hotX >> image.hotY)) image.hotX = image.hotY = 0;
  if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 || perPixel != 1 ||
      colours <= 0 || count != 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(image.height))
    return std::nullopt;
  // An empty entry marks a character without a colour line, which differs from the 0 of "None".
  std::array<std::optional<std::uint32_t>, 256> table;
  for (int i = 1; i <= colours; ++i) {
    // Without a first character, lines[i] + 1 would point past the terminator.
    if (lines[i][0] == '\0') return std::nullopt;
    const auto colour = ParseColour(lines[i] + 1);
    if (!colour) return std::nullopt;
    table[static_cast<unsigned char>(lines[i][0])] = colour;
  }
  image.argb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const char* row = lines[1 + colours + y];
    if (std::strlen(row) != static_cast<std::size_t>(image.width)) return std::nullopt;
    for (int x = 0; x < image.width; ++x) {
      const auto& colour = table[static_cast<unsigned char>(row[x])];
      if (!colour) return std::nullopt;
      image.argb.push_back(*colour);
    }
  }
  // The default 0, 0 passes, since both sizes are at least 1.
  if (image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 || image.hotY >= image.height) return std::nullopt;
  return image;
}

}  // namespace host
