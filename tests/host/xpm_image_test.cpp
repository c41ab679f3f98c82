// The XPM pictures of resources/: the game's pointer reads as a picture with its hot spot on an
// opaque pixel; damaged arrays give nothing.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "host/xpm_image.h"
#include "resources/cursor_arrow.xpm"

namespace {

TEST(Xpm, TheGamePointerIsAnArrowWithItsTipAsHotSpot) {
  const auto image = host::ParseXpm(kov_cursor_arrow_xpm, std::size(kov_cursor_arrow_xpm));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 13);
  EXPECT_EQ(image->height, 21);
  const auto at = [&](int x, int y) { return image->argb[static_cast<std::size_t>(y * image->width + x)]; };
  EXPECT_EQ(at(image->hotX, image->hotY), 0xFF1C1838u);  // the outline's colour at the tip
  EXPECT_EQ(at(5, 7), 0xFFFFFFFFu);                      // white inside
  EXPECT_EQ(at(12, 0), 0u);                              // clear around it
}

TEST(Xpm, DamagedArraysGiveNothing) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"2 1 1 1", "a c #000000", "a"},           // a row too short
      {"1 1 1 1", "a c #000000", "b"},           // a character without a colour
      {"1 1 1 1", "a c red", "a"},               // a colour of another form
      {"1 1 1 2", "aa c #000000", "aa"},         // two characters per pixel
      {"1 2 1 1", "a c #000000", "a"},           // a row missing
      {"1 1 1 1 3 0", "a c #000000", "a"},       // the hot spot outside
      {"0 1 1 1", "a c #000000", ""},            // no width
      {"1 1 1 1", "", "a"},                      // an empty colour line
  };
  for (const auto& lines : bad) EXPECT_FALSE(host::ParseXpm(lines.data(), lines.size())) << (lines.empty() ? "" : lines[0]);
  const char* const good[] = {"2 1 2 1 1 0", "a c None", "b c #102030", "ab"};
  const auto image = host::ParseXpm(good, std::size(good));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->argb, (std::vector<std::uint32_t>{0u, 0xFF102030u}));
  EXPECT_EQ(image->hotX, 1);
}

}  // namespace
