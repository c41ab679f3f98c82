// Golden pictures: PNG files under tests/fixtures/<folder>, compared pixel for pixel (the alpha
// byte is ignored: the window shows none). KOV_UPDATE_GOLDEN=1 writes them anew instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics_support.h"
#include "platform/image32.h"

namespace test {

inline void ExpectGoldenPng(const std::string& folder, const std::string& name, std::vector<std::uint32_t> px,
                            int w, int h) {
  // px is a copy, so the caller's pixels keep their alpha. Goldens are written after this step and
  // so hold opaque pixels, which lets the loop below compare whole words.
  for (auto& p : px) p |= 0xFF000000u;
  const std::string path = std::string(KOV_FIXTURES_DIR) + "/" + folder + "/" + name + ".png";
  if (std::getenv("KOV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << WriteRgbaPng(w, h, px);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden picture " << path << " (run with KOV_UPDATE_GOLDEN=1)";
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const DecodedImage golden = DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The loop indexes both pictures up to w * h, so a golden of another size has to stop the
  // function here.
  ASSERT_EQ(golden.width, w);
  ASSERT_EQ(golden.height, h);
  int wrong = 0, first = -1;
  for (int i = 0; i < w * h; ++i)
    if (golden.pixels[i] != px[i] && wrong++ == 0) first = i;
  // gtest builds the message only on failure, so first is never -1 when it is used as an index. In
  // a picture 320 wide, first = 645 reads as (5, 2).
  EXPECT_EQ(wrong, 0) << name << ": first difference at (" << first % w << ", " << first / w << "): " << std::hex
                      << px[first] << " instead of " << golden.pixels[first];
}

}  // namespace test
