// Outside check of the PNG loader: the public PNG test images, decoded by libpng's own
// simplified reader as the reference.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "graphics_support.h"
#include "platform/image32.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PngSuiteTest, EveryImageMatchesLibpngsOwnReader) {
  const fs::path dir = fs::path(KOV_TESTDATA_DIR) / "pngsuite";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".png") continue;
    const std::string file = ReadAll(entry.path());
    const std::string name = entry.path().filename().string();
    DecodedImage ours = DecodePng(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    ASSERT_FALSE(ours.Empty()) << name;

    // The simplified reader treats gAMA as a request to convert; the engine shows samples as stored.
    const std::string plain = test::WithoutPngChunks(file, {"gAMA", "sRGB", "cHRM", "iCCP"});
    png_image ref{};
    ref.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&ref, plain.data(), plain.size())) << name;
    const bool alphaChannel = ref.format & PNG_FORMAT_FLAG_ALPHA;
    const int colourType = static_cast<std::uint8_t>(file[25]), depth = static_cast<std::uint8_t>(file[24]);
    ASSERT_EQ(ours.width, static_cast<int>(ref.width)) << name;
    ASSERT_EQ(ours.height, static_cast<int>(ref.height)) << name;
    // The engine gives a transparency chunk alpha only for palettes and low-depth grey.
    const bool trnsHonoured = colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) ||
                              colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (depth == 16) {
      // Without gAMA the reference takes 16-bit samples as linear and hands them out unchanged
      // (colours premultiplied by alpha); the engine scales them to 8 bits.
      ref.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
      std::vector<std::uint16_t> want(PNG_IMAGE_SIZE(ref) / 2);
      ASSERT_TRUE(png_image_finish_read(&ref, nullptr, want.data(), 0, nullptr)) << name;
      for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
        const std::uint32_t p = ours.pixels[i];
        auto to8 = [](std::uint32_t v) { return (v * 255 + 32895) / 65535; };
        // libpng's own 16-to-8 scaling is an approximation within one step of the exact value.
        auto near = [](std::uint32_t a, std::uint32_t b) { return a + 1 >= b && b + 1 >= a; };
        const std::uint32_t a = (alphaChannel && !trnsHonoured) ? 255 : to8(want[i * 4 + 3]);
        ASSERT_TRUE(near(p >> 24, a)) << name << " pixel " << i;
        if (want[i * 4 + 3] != 65535) continue;
        ASSERT_TRUE(near((p >> 16) & 0xFF, to8(want[i * 4]))) << name << " pixel " << i;
        ASSERT_TRUE(near((p >> 8) & 0xFF, to8(want[i * 4 + 1]))) << name << " pixel " << i;
        ASSERT_TRUE(near(p & 0xFF, to8(want[i * 4 + 2]))) << name << " pixel " << i;
      }
    } else {
      ref.format = PNG_FORMAT_BGRA;
      std::vector<std::uint32_t> want(PNG_IMAGE_SIZE(ref) / 4);
      ASSERT_TRUE(png_image_finish_read(&ref, nullptr, want.data(), 0, nullptr)) << name;
      for (std::size_t i = 0; i < want.size(); ++i) {
        const std::uint32_t expect = (alphaChannel && !trnsHonoured) ? (want[i] | 0xFF000000u) : want[i];
        ASSERT_EQ(ours.pixels[i], expect) << name << " pixel " << i;
      }
    }
    png_image_free(&ref);

    // Truncated and damaged copies load as nothing.
    for (std::size_t cut : {file.size() / 3, file.size() / 2, file.size() - 13})
      EXPECT_TRUE(DecodePng(reinterpret_cast<const std::uint8_t*>(file.data()), cut).Empty()) << name << " cut " << cut;
    std::string damaged = file;
    const std::size_t idat = damaged.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    damaged[idat + 6] ^= 0x5A;
    EXPECT_TRUE(DecodePng(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()).Empty()) << name;
    ++checked;
  }
  EXPECT_GE(checked, 50);
}

}  // namespace
