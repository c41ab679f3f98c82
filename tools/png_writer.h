// Writing pictures as PNG, for the tools that draw the demo's pictures.
#pragma once

#include <filesystem>
#include <vector>

// Colour components 0..1; written as 8-bit RGBA, rounded and clamped.
struct RgbaF {
  double r, g, b, a = 1.0;
};

// Writes width x height pixels, row by row from the top; false when the file cannot be written.
bool WriteRgbaPng(const std::filesystem::path& path, int width, int height, const std::vector<RgbaF>& pixels);
