/*
 * Writes floating-point pixels to an 8-bit RGBA PNG through libpng, converting one row at a time
 * into a reused buffer.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

bool WriteRgbaPng(const std::filesystem::path& path, int width, int height, const std::vector<RgbaF>& pixels) {
  // Checked before the file is opened, so a wrong pixel count leaves an existing file untouched.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, with a nonzero result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  // Clamps after rounding: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and so 255.
  auto byte = [](double v) { return static_cast<png_byte>(std::clamp(std::lround(v * 255), 0L, 255L)); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const RgbaF& p = pixels[static_cast<std::size_t>(y) * width + x];
      png_byte* out = &row[static_cast<std::size_t>(x) * 4];
      out[0] = byte(p.r), out[1] = byte(p.g), out[2] = byte(p.b), out[3] = byte(p.a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a late write error still returns false.
  return std::fclose(f) == 0;
}
