/*
 * Builds PNG, BMP and TIM2 pictures in memory, with exact control over the bytes, and checks what
 * the decoders, CImage32 and the display's drawing loops make of them. Decoded pixels are 32-bit
 * values with alpha in the top byte, then red, green and blue, row by row from the top. A refused
 * picture comes back as an empty DecodedImage, and a CImage32 built from one is empty too. The
 * drawing tests at the end read single pixels back from a small screen, with the SIMD loops
 * switched off and on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graphics_support.h"
#include "platform/image32.h"
#include "test_support.h"

namespace {

using test::SmallScreen;
using test::U8;

// Takes ints so that values such as 250 can stand in a braced list without casts; each is cut to
// its low byte.
std::vector<std::uint8_t> Row(std::initializer_list<int> v) { return std::vector<std::uint8_t>(v.begin(), v.end()); }

TEST(ImageLoadTest, PngColourTypesAndDepths) {
  struct Case {
    const char* name;
    int type, depth;
    // The packed bytes of the picture's single row, as PNG stores them: 16-bit samples high byte
    // first, samples under 8 bits from the top bits down.
    std::vector<std::uint8_t> row;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> trns;
    std::vector<std::uint32_t> want;
  };
  // Every case is 2 x 1 pixels. 16-bit samples come out as their high byte: 0x12 0x80 gives 0x12.
  // Low-depth grey is spread over the full range: 0x6C is 01 10 11 00 in bits, so grey2 has
  // samples 1 and 2, which become 0x55 and 0xAA, and the last four bits are padding. In the
  // palette case 0x01 holds the indices 0 and 1, and the trns bytes supply their alpha, 0x00 and
  // 0x80.
  const std::vector<Case> cases = {
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, Row({1, 2, 3, 4, 250, 251, 252, 253}), {}, {}, {0x04010203, 0xFDFAFBFC}},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, Row({10, 20, 30, 40, 50, 60}), {}, {}, {0xFF0A141E, 0xFF28323C}},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, Row({0x12, 0x80, 0xFF, 0xFF, 0, 0x7F, 0, 0, 0x80, 0x80, 1, 2}), {}, {}, {0xFF12FF00, 0xFF008001}},
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, Row({0x40, 0xC0}), {}, {}, {0xFF404040, 0xFFC0C0C0}},
      {"grey2", PNG_COLOR_TYPE_GRAY, 2, Row({0x6C}), {}, {}, {0xFF555555, 0xFFAAAAAA}},
      {"grey1 trns", PNG_COLOR_TYPE_GRAY, 1, Row({0x40}), {}, {}, {0xFF000000, 0xFFFFFFFF}},
      {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, Row({0x10, 0x20, 0x30, 0x40}), {}, {}, {0x20101010, 0x40303030}},
      {"palette4 trns", PNG_COLOR_TYPE_PALETTE, 4, Row({0x01}), {{255, 0, 0}, {0, 0, 255}}, {0x00, 0x80}, {0x00FF0000, 0x800000FF}},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, Row({0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF}), {}, {}, {0x80FF0000, 0x7F000000}},
  };
  for (const Case& c : cases) {
    const std::string png = test::WritePng(2, 1, c.type, c.depth, {c.row}, c.palette, c.trns);
    DecodedImage img = DecodePng(U8(png), png.size());
    ASSERT_EQ(img.width, 2) << c.name;
    EXPECT_EQ(img.pixels, c.want) << c.name;
  }
  // Interlaced, larger than one pass.
  std::vector<std::vector<std::uint8_t>> rows(9);
  // Red encodes the column and green the row, so a misplaced pixel shows in its value; the
  // largest, 8 * 20 = 160, still fits a byte.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) rows[y].insert(rows[y].end(), {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 7});
  const std::string inter = test::WritePng(9, 9, PNG_COLOR_TYPE_RGB, 8, rows, {}, {}, true);
  DecodedImage img = DecodePng(U8(inter), inter.size());
  ASSERT_EQ(img.height, 9);
  // Row 8, column 5: red 5 * 20 = 0x64, green 8 * 20 = 0xA0. In PNG's interlacing this pixel
  // arrives in the sixth of seven passes, so the value is right only if later passes are merged
  // into the earlier ones.
  EXPECT_EQ(img.pixels[8 * 9 + 5], 0xFF64A007u);
}

// The length is passed because the chunk bytes contain zeros, at which a string made from the bare
// literal would stop.
std::string S(const char* bytes, std::size_t n) { return std::string(bytes, n); }
std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A PNG chunk ends with its checksum, so flipping one bit of the last byte spoils only that and
// leaves length, type and data as they were. The chunk must not be empty.
std::string WithBadCrc(std::string chunk) {
  chunk.back() ^= 0x01;
  return chunk;
}

TEST(ImageLoadTest, DamagedAncillaryPngChunksAreSkipped) {
  // The alphas differ on purpose: 0x00708090 must keep its colour although it is fully
  // transparent, so the comparison also catches premultiplied or cleared pixels.
  const std::vector<std::uint32_t> px = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
  const std::string png = test::WriteRgbaPng(2, 2, px);
  using test::PngChunk;
  // A lower-case first letter marks a chunk as ancillary, which a reader may ignore. PLTE is a
  // critical type, but in an RGBA picture it is only a suggestion, and its 4 bytes are no whole
  // number of 3-byte entries. The pixels must come out unchanged, so a damaged gAMA or cHRM may
  // not shift the colours either.
  const struct {
    const char* name;
    std::string chunk;
  } cases[] = {
      {"iCCP not deflate", PngChunk("iCCP", S("icc\0\0\x01\x02\x03\x04\x05", 10))},
      {"iCCP unknown compression", PngChunk("iCCP", S("icc\0\x07\x78\x9C\x03\x00", 9))},
      {"iCCP empty", PngChunk("iCCP", "")},
      {"tEXt empty", PngChunk("tEXt", "")},
      {"tEXt key only", PngChunk("tEXt", std::string(100, 'k'))},
      {"tEXt bad CRC", WithBadCrc(PngChunk("tEXt", S("Title\0x", 7)))},
      {"a thousand tEXt", Repeated(PngChunk("tEXt", S("Title\0x", 7)), 1000)},
      {"iTXt not deflate", PngChunk("iTXt", S("Title\0\x01\0en\0\0garbage", 19))},
      {"zTXt not deflate", PngChunk("zTXt", S("Title\0\0garbage", 14))},
      {"gAMA short", PngChunk("gAMA", S("\0\0\x01", 3))},
      {"gAMA zero", PngChunk("gAMA", std::string(4, '\0'))},
      {"cHRM short", PngChunk("cHRM", std::string(8, '\x01'))},
      {"cHRM zero", PngChunk("cHRM", std::string(32, '\0'))},
      {"sRGB bad intent", PngChunk("sRGB", "\x09")},
      {"suggested PLTE of 4 bytes", PngChunk("PLTE", "abcd")},
      {"private chunk bad CRC", WithBadCrc(PngChunk("prVt", "x"))},
  };
  for (const auto& c : cases) {
    const std::string file = test::WithPngChunk(png, c.chunk);
    EXPECT_EQ(DecodePng(U8(file), file.size()).pixels, px) << c.name;
  }
}

TEST(ImageLoadTest, TruncatedPngsAndDamagedCriticalChunksAreEmpty) {
  const std::string png = test::WriteRgbaPng(8, 8, std::vector<std::uint32_t>(64, 0xFF808080));
  // The string stays whole and only the size passed shrinks, so a decoder that read past the size
  // would return a picture and fail here. The cuts leave nothing, part of the 8-byte signature,
  // the signature alone, and one byte of the IHDR checksum (bytes 29 to 32). The last takes the
  // 12-byte IEND chunk and one byte of the chunk before it.
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{30}, png.size() / 2, png.size() - 13})
    EXPECT_TRUE(DecodePng(U8(png), cut).Empty()) << cut;
  std::string badHeader = png, badData = png;
  badHeader[32] ^= 0x01;                  // the IHDR checksum
  // The name is 4 bytes long, so + 6 is the third data byte, just after the two-byte zlib header.
  badData[png.find("IDAT") + 6] ^= 0x55;  // inside the pixel data: its checksum no longer fits
  const std::string palette = test::WritePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {Row({0, 1})}, {{255, 0, 0}, {0, 0, 255}});
  // Shows that the palette picture loads as it is, so the failures below come from what is done to
  // its PLTE.
  ASSERT_FALSE(DecodePng(U8(palette), palette.size()).Empty());
  const std::string noPalette = test::WithoutPngChunks(palette, {"PLTE"});
  // These chunks cannot be skipped: the picture depends on them, or, as with XyZw, the capital
  // first letter says that a reader must understand them. The tEXt chunk is ancillary, but its
  // claimed length of 0x7FFFFFF0 bytes leaves no place where the next chunk could begin.
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"IHDR checksum", badHeader},
      {"IDAT checksum", badData},
      {"palette picture without PLTE", noPalette},
      {"PLTE checksum", test::WithPngChunk(noPalette, WithBadCrc(test::PngChunk("PLTE", S("\xFF\0\0\0\0\xFF", 6))))},
      {"PLTE of 4 bytes", test::WithPngChunk(noPalette, test::PngChunk("PLTE", "abcd"))},
      {"unknown critical chunk", test::WithPngChunk(png, test::PngChunk("XyZw", "x"))},
      {"tEXt claiming 2 GiB, past the end", test::WithPngChunk(png, S("\x7F\xFF\xFF\xF0tEXtTitle", 13))},
  };
  for (const auto& c : cases) EXPECT_TRUE(DecodePng(U8(c.file), c.file.size()).Empty()) << c.name;
}

// A 1-bit grey PNG, a 1-bit BMP and a 4-bit TIM2 of the size: white first and last pixel, black between.
struct TwoTone {
  std::string png, bmp, tim2;
};
// Width and height must be positive, and the TIM2 data longer than one byte, because its last byte
// is assigned whole and would replace the first pixel.
TwoTone TwoTonePictures(int w, int h) {
  // A PNG row is rounded up to whole bytes, a BMP row further to a multiple of 4, and a TIM2 row
  // holds two pixels a byte. For a width of 8193 that is 1025, 1028 and 4097 bytes.
  const std::size_t pngRow = (w + 7) / 8, bmpRow = (pngRow + 3) / 4 * 4, timRow = (w + 1) / 2;
  std::vector<std::vector<std::uint8_t>> rows(h, std::vector<std::uint8_t>(pngRow, 0));
  rows.front()[0] = 0x80;
  // The leftmost pixel is the top bit of a byte. For a width of 800 the last pixel is 799: byte
  // 99, bit 0x80 >> 7 = 0x01.
  rows.back()[(w - 1) / 8] |= static_cast<std::uint8_t>(0x80 >> ((w - 1) % 8));
  TwoTone t;
  t.png = test::WritePng(w, h, PNG_COLOR_TYPE_GRAY, 1, rows);
  std::string bmpRows;
  // With a positive height a BMP stores its bottom row first, so the rows are written in reverse,
  // each filled up to bmpRow bytes.
  for (int y = h - 1; y >= 0; --y) {
    bmpRows.append(rows[y].begin(), rows[y].end());
    bmpRows.append(bmpRow - pngRow, '\0');
  }
  t.bmp = test::WriteBmp(w, h, 1, bmpRows, {0x000000, 0xFFFFFF});
  std::string image(timRow * h, '\0');
  image.front() = 0x01;
  // The low nibble is the left pixel of a pair. The last column of an 800-wide picture, 799, is
  // odd and takes the high nibble; that of an 8193-wide one, 8192, is even and takes the low one.
  image.back() = static_cast<char>((w - 1) % 2 ? 0x10 : 0x01);
  std::string clut;
  test::Put16(clut, 0x0000);
  // All three 5-bit channels are full and the top bit is clear, which decodes as opaque 0xF8F8F8.
  // Entry 0, with its top bit clear too, is opaque black.
  test::Put16(clut, 0x7FFF);
  t.tim2 = test::WriteTim2(w, h, 4, 0x81, 2, image, clut);
  return t;
}

TEST(ImageLoadTest, AnyShapeWithinThePixelBoundLoads) {
  // Both shapes have 16,000,000 pixels, under the 8192 x 4096 = 33,554,432 that the size check
  // accepts, so neither a long side nor a tall one may be a reason to refuse.
  const struct {
    int w, h;
  } shapes[] = {{800, 20000}, {20000, 800}};
  for (const auto& shape : shapes) {
    const TwoTone files = TwoTonePictures(shape.w, shape.h);
    const std::size_t count = static_cast<std::size_t>(shape.w) * shape.h;
    using Decoder = DecodedImage (*)(const std::uint8_t*, std::size_t);
    // Only the first element spells out its pair type; the braced ones after it have no type of
    // their own and take it from there.
    for (auto [decode, file] : {std::pair<Decoder, const std::string*>{DecodePng, &files.png}, {DecodeBmp, &files.bmp},
                                {DecodeTim2, &files.tim2}}) {
      DecodedImage decoded = decode(U8(*file), file->size());
      ASSERT_EQ(decoded.pixels.size(), count) << shape.w;
      EXPECT_EQ(decoded.pixels[1] & 0xFFFFFF, 0u) << shape.w;
      EXPECT_EQ(decoded.pixels.back() & 0xFFFFFF, decoded.pixels.front() & 0xFFFFFF) << shape.w;
      // White is 0xFF from the PNG and the BMP but 0xF8 from the TIM2, whose 5-bit channels are
      // shifted up without filling the low bits.
      EXPECT_GE(decoded.pixels.back() & 0xFF, 0xF8u) << shape.w;
      // The decoded pixels are moved into the image, so the checks on them have to come before
      // this.
      CImage32 image(nullptr, std::move(decoded));
      EXPECT_EQ(image.Height(), shape.h);
      // The black between the two white pixels has full alpha in each format, so the box covers
      // the whole picture.
      EXPECT_EQ(image.OpaqueBox(), (Rect{0, 0, shape.w, shape.h})) << shape.w;
    }
    EXPECT_EQ(CImage32(nullptr, shape.w, shape.h).Height(), shape.h);
  }
  // Wider than libpng's own default limit of a million columns.
  const std::string line = test::WritePng(1 << 21, 1, PNG_COLOR_TYPE_GRAY, 1, {std::vector<std::uint8_t>(1 << 18, 0xFF)});
  const DecodedImage wide = DecodePng(U8(line), line.size());
  EXPECT_EQ(wide.width, 1 << 21);
  EXPECT_EQ(wide.pixels.back(), 0xFFFFFFFFu);
}

TEST(ImageLoadTest, PicturesOverThePixelBoundAreEmpty) {
  EXPECT_TRUE(ImageSizeAllowed(8192, 4096));
  EXPECT_TRUE(ImageSizeAllowed(kMaxImagePixels, 1));
  // One column more than the accepted size adds 4096 pixels: 33,558,528.
  EXPECT_FALSE(ImageSizeAllowed(8193, 4096));
  EXPECT_FALSE(ImageSizeAllowed(kMaxImagePixels + 1, 1));
  // The true product is 2^80, whose low 64 bits are zero, so a plain multiplication would wrap to
  // a size that looks acceptable.
  EXPECT_FALSE(ImageSizeAllowed(std::int64_t{1} << 40, std::int64_t{1} << 40));  // the product would not fit
  // Whole, valid files one column past the bound.
  const TwoTone files = TwoTonePictures(8193, 4096);
  EXPECT_TRUE(DecodePng(U8(files.png), files.png.size()).Empty());
  EXPECT_TRUE(DecodeBmp(U8(files.bmp), files.bmp.size()).Empty());
  EXPECT_TRUE(DecodeTim2(U8(files.tim2), files.tim2.size()).Empty());
  // Headers claiming pictures no memory holds: refused before anything is allocated for them.
  const std::string rgba = test::WriteRgbaPng(1, 1, {0});
  const std::string million = S("\x00\x0F\x42\x40\x00\x0F\x42\x40\x08\x06\0\0\0", 13);  // 10^6 x 10^6 RGBA
  // The first 8 bytes are the signature and IHDR takes the next 25 (length, type, 13 data bytes,
  // checksum), so the old file goes on at 33. PngChunk supplies a fitting checksum, which leaves
  // the size as the ground for refusal.
  const std::string png = rgba.substr(0, 8) + test::PngChunk("IHDR", million) + rgba.substr(33);
  // The largest 32-bit width with a height of the same magnitude, negative for top-down; the
  // negated height still fits an int.
  const std::string bmp = test::WriteBmp(0x7FFFFFFF, -0x7FFFFFFF, 1, std::string(4, '\0'), {0, 0xFFFFFF});
  // Pixel type 9 is unknown and decodes to a blank picture without using pixel data, so the
  // missing data is no reason to refuse this file, only its size is.
  const std::string tim2 = test::WriteTim2(65535, 65535, 9, 0, 0, "", "");
  EXPECT_TRUE(DecodePng(U8(png), png.size()).Empty());
  EXPECT_TRUE(DecodeBmp(U8(bmp), bmp.size()).Empty());
  EXPECT_TRUE(DecodeTim2(U8(tim2), tim2.size()).Empty());
  // Scaling past the bound leaves the empty image.
  const std::string blank = test::WriteTim2(3000, 3000, 9, 0, 0, "", "");
  // The source has 9,000,000 pixels and is within the bound; doubled on both sides it would have
  // 36,000,000. The source width is reset along with the rest.
  CImage32 doubled(nullptr, DecodeTim2(U8(blank), blank.size()), 2.0f);
  EXPECT_TRUE(doubled.Empty());
  EXPECT_EQ(doubled.Width(), 0);
  EXPECT_EQ(doubled.SourceWidth(), 0);
  EXPECT_TRUE(doubled.RowSpans().empty());
}

TEST(ImageLoadTest, BmpFormats) {
  using test::Put16;
  using test::Put32;
  // 24-bit bottom-up, 2 x 2: rows padded to 8 bytes.
  std::string rows24 = std::string("\x03\x02\x01\x06\x05\x04\0\0", 8) + std::string("\x30\x20\x10\x60\x50\x40\0\0", 8);
  // The string behind the pointer is a temporary that lives until the end of the statement, which
  // is long enough for the decode; the second call only supplies the size.
  DecodedImage a = DecodeBmp(U8(test::WriteBmp(2, 2, 24, rows24)), test::WriteBmp(2, 2, 24, rows24).size());
  EXPECT_EQ(a.pixels, (std::vector<std::uint32_t>{0xFF102030, 0xFF405060, 0xFF010203, 0xFF040506}));
  // Top-down (negative height).
  std::string td = test::WriteBmp(2, -2, 24, rows24);
  EXPECT_EQ(DecodeBmp(U8(td), td.size()).pixels[0], 0xFF010203u);
  // 8-bit with a palette of 2; index 5 lies beyond it and is opaque black.
  std::string rows8 = std::string("\x01\x05\0\0", 4);
  std::string p8 = test::WriteBmp(2, 1, 8, rows8, {0x00112233, 0x00445566});
  EXPECT_EQ(DecodeBmp(U8(p8), p8.size()).pixels, (std::vector<std::uint32_t>{0xFF445566, 0xFF000000}));
  // 1-bit and 4-bit.
  std::string p1 = test::WriteBmp(3, 1, 1, std::string("\xA0\0\0\0", 4), {0x000000, 0xFFFFFF});
  EXPECT_EQ(DecodeBmp(U8(p1), p1.size()).pixels, (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
  // The high nibble is the left pixel, the reverse of TIM2: 0x10 gives index 1, then 0.
  std::string p4 = test::WriteBmp(2, 1, 4, std::string("\x10\0\0\0", 4), {0x0000FF, 0xFF0000});
  EXPECT_EQ(DecodeBmp(U8(p4), p4.size()).pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF}));
  // 16-bit 555 and 565 by bit fields; 32-bit plain.
  std::string r16;
  // Red is 31 of 31 and comes out as 31 << 3 = 0xF8, not stretched to 0xFF.
  Put16(r16, 0x7C00);
  Put16(r16, 0x001F);
  std::string b555 = test::WriteBmp(2, 1, 16, r16);
  EXPECT_EQ(DecodeBmp(U8(b555), b555.size()).pixels, (std::vector<std::uint32_t>{0xFFF80000, 0xFF0000F8}));
  std::string r565;
  Put16(r565, 0x07E0);
  Put16(r565, 0xF800);
  // Compression 3 means that the channel masks follow. Green has six bits here, so its full value
  // is 63 << 2 = 0xFC.
  std::string b565 = test::WriteBmp(2, 1, 16, r565, {}, 3, {0xF800, 0x07E0, 0x001F});
  EXPECT_EQ(DecodeBmp(U8(b565), b565.size()).pixels, (std::vector<std::uint32_t>{0xFF00FC00, 0xFFF80000}));
  std::string r32;
  // The top byte is zero, yet the pixel must be opaque: a plain 32-bit BMP carries no alpha.
  Put32(r32, 0x00ABCDEF);
  std::string b32 = test::WriteBmp(1, 1, 32, r32);
  EXPECT_EQ(DecodeBmp(U8(b32), b32.size()).pixels, (std::vector<std::uint32_t>{0xFFABCDEF}));
  // Core header with 3-byte palette entries.
  std::string core = test::WriteBmp(1, 1, 1, std::string("\x80\0\0\0", 4), {0x000000, 0x123456}, 0, {}, true);
  EXPECT_EQ(DecodeBmp(U8(core), core.size()).pixels, (std::vector<std::uint32_t>{0xFF123456}));

  // Damaged: short pixel data, RLE, bad depth, bad signature, huge size, offset past the end.
  std::string shortData = test::WriteBmp(2, 2, 24, rows24);
  // The byte removed is row padding, not colour, and the picture is refused all the same: the rows
  // must be there in full.
  shortData.resize(shortData.size() - 1);
  std::string rle = test::WriteBmp(2, 1, 8, rows8, {0, 0}, 1);
  std::string depth = test::WriteBmp(1, 1, 7, std::string(4, '\0'));
  std::string sig = test::WriteBmp(2, 2, 24, rows24);
  sig[0] = 'X';
  std::string huge = test::WriteBmp(100000, 100000, 24, rows24);
  std::string off = test::WriteBmp(2, 2, 24, rows24);
  // Bytes 10 to 13 hold the offset of the pixels, low byte first: 0x7FFFFFF0. Adding the 16 bytes
  // of rows gives 2^31, one more than a signed 32-bit int can hold.
  off[10] = '\xF0', off[11] = '\xFF', off[12] = '\xFF', off[13] = '\x7F';
  for (const std::string* bad : {&shortData, &rle, &depth, &sig, &huge, &off})
    EXPECT_TRUE(DecodeBmp(U8(*bad), bad->size()).Empty());
}

TEST(ImageLoadTest, Tim2DirectPalettedAndSwizzled) {
  std::string direct16;
  // In 16-bit TIM2 colours a set top bit means transparent here and a clear one opaque, so 0x8000
  // becomes 0 and 0x7FFF a full-alpha near-white.
  test::Put16(direct16, 0x8000);
  test::Put16(direct16, 0x7FFF);
  std::string t1 = test::WriteTim2(2, 1, 1, 0, 0, direct16, "");
  EXPECT_EQ(DecodeTim2(U8(t1), t1.size()).pixels, (std::vector<std::uint32_t>{0, 0xFFF8F8F8}));
  // TIM2 alpha runs to 128 for opaque: 0x80 becomes 0xFF, and 0x40 becomes 64 x 255 / 128 = 127,
  // or 0x7F.
  std::string t3 = test::WriteTim2(2, 1, 3, 0, 0, std::string("\x10\x20\x30\x80\x01\x02\x03\x40", 8), "");
  EXPECT_EQ(DecodeTim2(U8(t3), t3.size()).pixels, (std::vector<std::uint32_t>{0xFF102030, 0x7F010203}));
  std::string t2 = test::WriteTim2(1, 1, 2, 0, 0, std::string("\x10\x20\x30", 3), "");
  EXPECT_EQ(DecodeTim2(U8(t2), t2.size()).pixels, (std::vector<std::uint32_t>{0xFF102030}));

  // 8-bit indices 8 and 16 through a 32-bit CLUT of 32 entries; entry i has red i.
  std::string clut;
  for (int i = 0; i < 32; ++i) clut += std::string{static_cast<char>(i), 0, 0, static_cast<char>(64)};
  std::string idx = std::string("\x08\x10", 2);
  // Without the 0x80 bit in the CLUT type, entries 8 to 15 and 16 to 23 of a block of 32 are
  // stored swapped, so index 8 finds red 16 and index 16 red 8. With 0x83 below, the same table is
  // read straight through.
  std::string sw = test::WriteTim2(2, 1, 5, 0x03, 32, idx, clut);
  EXPECT_EQ(DecodeTim2(U8(sw), sw.size()).pixels, (std::vector<std::uint32_t>{0x7F100000, 0x7F080000}));
  std::string plain = test::WriteTim2(2, 1, 5, 0x83, 32, idx, clut);
  EXPECT_EQ(DecodeTim2(U8(plain), plain.size()).pixels, (std::vector<std::uint32_t>{0x7F080000, 0x7F100000}));
  // 4-bit with a 16-bit CLUT: low nibble first; index beyond the colours is transparent black.
  std::string clut16;
  test::Put16(clut16, 0x001F);
  test::Put16(clut16, 0x83E0);
  // Three pixels take two bytes: 0x10 holds the indices 0 and 1, 0x05 the index 5, which the
  // two-entry table does not have. Entry 1 has its top bit set, so it is green with no alpha.
  std::string t4 = test::WriteTim2(3, 1, 4, 0x01, 2, std::string("\x10\x05", 2), clut16);
  EXPECT_EQ(DecodeTim2(U8(t4), t4.size()).pixels, (std::vector<std::uint32_t>{0xFFF80000, 0x0000F800, 0}));
  // Alpha above 128 never exceeds 255.
  std::string t3b = test::WriteTim2(1, 1, 3, 0, 0, std::string("\x01\x02\x03\xFF", 4), "");
  EXPECT_EQ(DecodeTim2(U8(t3b), t3b.size()).pixels[0] >> 24, 255u);

  // Without a colour table the file may end right after the pixels, unpadded.
  for (const std::string* padded : {&t1, &t2}) {
    // The headers take 64 bytes; after them come two 16-bit pixels (4 bytes) in t1 and one 24-bit
    // pixel (3 bytes) in t2.
    const std::string unpadded = padded->substr(0, 64 + (padded == &t1 ? 4 : 3));
    EXPECT_EQ(DecodeTim2(U8(unpadded), unpadded.size()).pixels, DecodeTim2(U8(*padded), padded->size()).pixels);
  }
  // An unknown pixel type is a transparent picture of its size.
  for (int type : {0, 9, 255}) {
    const std::string unknown = test::WriteTim2(3, 2, type, 0, 0, std::string(4, '\x40'), "");
    const DecodedImage blank = DecodeTim2(U8(unknown), unknown.size());
    EXPECT_EQ(blank.width, 3) << type;
    EXPECT_EQ(blank.pixels, std::vector<std::uint32_t>(6, 0u)) << type;
  }

  // Damaged: image data shorter than the picture, CLUT past the end (or its padding missing),
  // image data past the end, bad magic.
  std::string shortImg = test::WriteTim2(4, 4, 3, 0, 0, std::string(8, '\x40'), "");
  std::string cut = sw.substr(0, sw.size() - 10);
  std::string clutUnpadded = test::WriteTim2(1, 1, 5, 0x83, 1, "\x00", "\x01\x02\x03\x80");
  clutUnpadded.erase(64 + 1, 15);
  // The header claims 4 bytes of image data and 3 are left. The claim is checked even for an
  // unknown type, whose data goes unused.
  std::string unknownCut = test::WriteTim2(3, 2, 9, 0, 0, std::string(4, '\x40'), "").substr(0, 64 + 3);
  std::string magic = t1;
  magic[0] = 'X';
  for (const std::string* bad : {&shortImg, &cut, &clutUnpadded, &unknownCut, &magic})
    EXPECT_TRUE(DecodeTim2(U8(*bad), bad->size()).Empty()) << bad->size();
}

TEST(ImageLoadTest, CoverageScalingAndExtensions) {
  test::TempGameFolder folder;
  // Alpha 10 counts as visible and alpha 2 does not, which leaves columns 1 and 2. Spans and boxes
  // exclude their right end, hence {1, 3}.
  folder.Write("a.png", test::WriteRgbaPng(4, 1, {0x00FFFFFF, 0x0AFFFFFF, 0xFFFFFFFF, 0x02FFFFFF}));
  CImage32 a(nullptr, "a.png");
  EXPECT_EQ(a.RowSpans()[0], (CImage32::RowSpan{1, 3}));
  EXPECT_EQ(a.OpaqueBox(), (Rect{1, 0, 3, 1}));
  EXPECT_FALSE(a.IsOpaque());
  // The capital extension must be recognised too. Alpha from 0xFC up counts as opaque here, so
  // nearly solid pictures qualify.
  folder.Write("b.PNG", test::WriteRgbaPng(2, 2, {0xFCFFFFFF, 0xFFFFFFFF, 0xFDFFFFFF, 0xFE000000}));
  EXPECT_TRUE(CImage32(nullptr, "b.PNG").IsOpaque());
  // Alpha 3 is just under the limit of 4, so no row has a visible pixel: the box is empty and the
  // span is {0, 0}, not some leftover position.
  folder.Write("t.png", test::WriteRgbaPng(3, 2, std::vector<std::uint32_t>(6, 0x03FFFFFF)));
  CImage32 t(nullptr, "t.png");
  EXPECT_EQ(t.OpaqueBox(), Rect{});
  EXPECT_EQ(t.RowSpans()[1], (CImage32::RowSpan{0, 0}));
  // The bytes are a valid PNG, so the empty result shows that the extension decides whether a file
  // is loaded.
  folder.Write("c.jpg", test::WriteRgbaPng(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFF)));
  EXPECT_TRUE(CImage32(nullptr, "c.jpg").Empty());
  CImage32 missing(nullptr, "none.png");
  EXPECT_TRUE(missing.Empty());
  // An image without pixels counts as opaque, so callers who need a picture must ask Empty() as
  // well.
  EXPECT_TRUE(missing.IsOpaque());

  folder.Write("big.png", test::WriteRgbaPng(100, 50, std::vector<std::uint32_t>(5000, 0xFF204060)));
  CImage32 half(nullptr, "big.png", 0.5f);
  EXPECT_EQ(half.Width(), 50);
  EXPECT_EQ(half.Height(), 25);
  EXPECT_EQ(half.SourceWidth(), 100);
  EXPECT_EQ(half.Pixels()[0], 0xFF204060u);  // uniform stays uniform
  // The factor is held between 0.1 and 2: 3.0 gives 200 columns, not 300, and 0.05 below gives 10,
  // not 5. Scale() reports the factor applied, not the one asked for.
  EXPECT_EQ(CImage32(nullptr, "big.png", 3.0f).Width(), 200);
  CImage32 tenth(nullptr, "big.png", 0.05f);
  EXPECT_EQ(tenth.Width(), 10);
  EXPECT_FLOAT_EQ(tenth.Scale(), 0.1f);
}

TEST(ImageOpsTest, BlankCopyGreyAndFilters) {
  CImage32 img(nullptr, 2, 2);
  EXPECT_FALSE(img.IsOpaque());
  // A blank image is not opaque, yet its box and spans cover all of it from the start, so blocks
  // copied in later lie inside them.
  EXPECT_EQ(img.OpaqueBox(), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(img.RowSpans()[1], (CImage32::RowSpan{0, 2}));
  const std::uint32_t block[2] = {0xFFFF0000, 0xFFFFFFFF};
  img.CopyBlock(0, 1, 2, 1, block);
  EXPECT_EQ(img.Pixels()[2], 0xFFFF0000u);
  // Alpha becomes the mean of the channels: red alone gives 255 / 3 = 85, white 255.
  img.AlphaFromGrey();
  EXPECT_EQ(img.Pixels()[2] >> 24, 85u);
  EXPECT_EQ(img.Pixels()[3] >> 24, 255u);

  struct Case {
    ColorFilter filter;
    std::uint32_t in, out;
  };
  // The filters leave alpha alone, as 0x7F in the negative case shows. The monochrome grey of pure
  // red is 0x54 = 84, so it is not quite the mean that AlphaFromGrey takes.
  for (const Case& c : {Case{FILTER_NEGATIVE, 0x7F102030, 0x7FEFDFCF}, Case{FILTER_MONOCHROME, 0xFFFF0000, 0xFF545454},
                        Case{FILTER_SEPIA, 0xFFFFFFFF, 0xFFFFF7DF}, Case{FILTER_NONE, 0x12345678, 0x12345678}}) {
    CImage32 one(nullptr, 1, 1);
    one.CopyBlock(0, 0, 1, 1, &c.in);
    one.ApplyColorFilter(c.filter);
    EXPECT_EQ(one.Pixels()[0], c.out) << c.filter;
  }
}

// Makes a picture of one colour without going through a file; owner is the display it will be
// drawn on.
CImage32 Picture(CDisplay* owner, int w, int h, std::uint32_t colour) {
  DecodedImage d;
  d.width = w;
  d.height = h;
  d.pixels.assign(static_cast<std::size_t>(w) * h, colour);
  return CImage32(owner, std::move(d));
}

// The parameter chooses the drawing loops, false for the plain ones and true for SIMD, so both
// must meet the same exact pixel values.
class BlendTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { screen.display().SetSimd(GetParam()); }
  SmallScreen screen{32, 32};
};

TEST_P(BlendTest, BlitCopiesBlendsAndClips) {
  CDisplay& d = screen.display();
  CImage32 opaque = Picture(&d, 4, 4, 0xFF808080);
  screen.Fill(0x00000000);
  opaque.Blit(2, 2, 4, 4, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(screen.At(2, 2), 0xFF808080u);
  EXPECT_EQ(screen.At(6, 2), 0u);
  screen.Fill(0);
  opaque.Blit(0, 0, 4, 4, 0, 0, 0xFEFFFFFF);  // f = 128: w = 127
  // With weight 127 of 128 over a zero screen, the grey is (128 x 127) >> 7 = 0x7F and the alpha
  // (255 x 127) >> 7 = 0xFD.
  EXPECT_EQ(screen.At(0, 0), 0xFD7F7F7Fu);
  screen.Fill(0);
  opaque.Blit(0, 0, 4, 4, -5, 0, 0xFFFFFFFF);  // 5 further right, 5 narrower: nothing of 4 columns
  EXPECT_EQ(screen.At(5, 0), 0u);
  CImage32 wide = Picture(&d, 10, 1, 0xFF808080);
  // Five of the ten columns remain, at 5 to 9; column 4 stays untouched.
  wide.Blit(0, 0, 10, 1, -5, 0, 0xFFFFFFFF);
  EXPECT_EQ(screen.At(4, 0), 0u);
  EXPECT_EQ(screen.At(5, 0), 0xFF808080u);
  EXPECT_EQ(screen.At(9, 0), 0xFF808080u);
  wide.Blit(28, 5, 10, 1, 0, 0, 0xFFFFFFFF);  // off the right edge
  EXPECT_EQ(screen.At(31, 5), 0xFF808080u);
  // Alpha below 4 is skipped; a half-transparent pixel blends.
  CImage32 half = Picture(&d, 2, 1, 0x80FF0000);
  screen.Fill(0xFF0000FF);
  half.Blit(0, 10, 2, 1, 0, 0, 0xFFFFFFFF);
  // Half of the red and half of the blue beneath it, each 255 / 2 rounded down to 0x7F, while the
  // screen keeps its full alpha.
  EXPECT_EQ(screen.At(0, 10), 0xFF7F007Fu);
  CImage32 faint = Picture(&d, 1, 1, 0x03FFFFFF);
  faint.Blit(0, 11, 1, 1, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(screen.At(0, 11), 0xFF0000FFu);
  // Only the dirty spans change.
  screen.Fill(0);
  d.ClearDirty();
  // Right and bottom are exclusive, so this is the single pixel (1, 1). It has to follow
  // ClearDirty, which would drop it. The half-transparent Blit lies wholly in row 0 and must
  // change nothing.
  d.MarkDirty({1, 1, 2, 2});
  opaque.Blit(0, 0, 4, 4, 0, 0, 0xFFFFFFFF);
  half.Blit(0, 0, 2, 1, 0, 0, 0xFFFFFFFF);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(screen.At(x, y), x == 1 && y == 1 ? 0xFF808080u : 0u);
}

TEST_P(BlendTest, DrawMirrorsStretchesTintsAndAdds) {
  CDisplay& d = screen.display();
  DecodedImage ramp;
  ramp.width = 4;
  ramp.height = 1;
  ramp.pixels = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040};
  CImage32 img(&d, std::move(ramp));
  // The left edge, 4, is greater than the right, 0, which mirrors the picture: source column 0
  // (0x10) lands on x = 3.
  img.Draw(4, 0, 0, 1, 0, 0, 4, 1, 0xFFFFFFFF, 0);  // mirrored into [0, 4)
  EXPECT_EQ(screen.At(0, 0) & 0xFF, 0x40u);
  EXPECT_EQ(screen.At(3, 0) & 0xFF, 0x10u);
  screen.Fill(0);
  img.Draw(0, 2, 8, 4, 0, 0, 4, 1, 0xFFFFFFFF, 0);  // doubled, nearest sampling
  // Each source column covers two screen columns: x = 5 gives 5 / 2 + 1 = 3, so 0x30.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.At(x, 3) & 0xFF, 0x10u * (x / 2 + 1)) << x;
  EXPECT_EQ(screen.At(8, 3), 0u);

  CImage32 white = Picture(&d, 2, 2, 0xFFFFFFFF);
  screen.Fill(0xFF808080);
  // The last argument, 1, adds to the screen: 0x80 + 0xFF stops at 0xFF instead of wrapping.
  white.Draw(0, 0, 2, 2, 0, 0, 2, 2, 0xFFFFFFFF, 1);
  EXPECT_EQ(screen.At(1, 1), 0xFFFFFFFFu);
  screen.Fill(0);
  white.Draw(0, 0, 2, 2, 0, 0, 2, 2, 0xFF808080, 0);  // tint 128 -> 64: (255 x 64) >> 7
  EXPECT_EQ(screen.At(0, 0), 0xFF7F7F7Fu);
  // The Draw of a 1:1 white rectangle is the Blit: exact copy.
  CImage32 grey = Picture(&d, 2, 2, 0xFF336699);
  // Both edges are off the grid by the same 0.4 and round to 10 and 12, so the size stays 2 x 2
  // and the colour is neither shifted nor blended.
  grey.Draw(10.4f, 10.4f, 12.4f, 12.4f, 0, 0, 2, 2, 0xFFFFFFFF, 0);
  EXPECT_EQ(screen.At(10, 10), 0xFF336699u);
}

INSTANTIATE_TEST_SUITE_P(Loops, BlendTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simd" : "Plain"; });

// A plain TEST, because it needs both kinds of loop at once, on two screens of its own.
TEST(BlendTest, SimdBlitMatchesPlainOnRandomPictures) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round can
  // be repeated.
  std::mt19937 rng(99);
  SmallScreen a(64, 40), b(64, 40);
  b.display().SetSimd(true);
  a.display().SetSimd(false);
  for (int round = 0; round < 50; ++round) {
    DecodedImage pic;
    pic.width = 1 + static_cast<int>(rng() % 50);
    pic.height = 1 + static_cast<int>(rng() % 30);
    // About a third of the pixels are forced opaque and the rest have random alpha, so that
    // copied, blended and skipped pixels sit side by side within a row.
    for (int i = 0; i < pic.width * pic.height; ++i) pic.pixels.push_back(rng() % 3 == 0 ? rng() | 0xFF000000 : rng());
    CImage32 ia(&a.display(), pic), ib(&b.display(), pic);
    // x runs from -20 to 59 and y from -20 to 39 on a 64 x 40 screen, so pictures are clipped at
    // every edge and some miss the screen.
    const int x = static_cast<int>(rng() % 80) - 20, y = static_cast<int>(rng() % 60) - 20;
    // The low byte of the random number becomes the overall alpha; the tint stays white.
    const std::uint32_t colour = (rng() << 24) | 0xFFFFFF;
    ia.Blit(x, y, pic.width, pic.height, 0, 0, colour);
    ib.Blit(x, y, pic.width, pic.height, 0, 0, colour);
    // The screens are not cleared between rounds, so later pictures blend over earlier ones, and
    // the first difference stops the test with its round.
    ASSERT_EQ(a.Copy(), b.Copy()) << round;
  }
}

}  // namespace
