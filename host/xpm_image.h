// Small pictures kept as XPM text in the source (the pointer in resources/): one character per
// pixel, colours "None" or "#RRGGBB", and the hot spot of the values line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

struct XpmImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> argb;  // width x height, 0xAARRGGBB; "None" is 0
};

// The picture of an XPM array, or nullopt when its lines do not form one.
std::optional<XpmImage> ParseXpm(const char* const* lines, std::size_t count);

}  // namespace host
