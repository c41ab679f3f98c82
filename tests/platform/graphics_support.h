// Small screens and picture writers for the drawing and image tests.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/fake/fake_host.h"
#include "platform/display.h"
#include "platform/engine_globals.h"

namespace test {

// A display with a back buffer of its own size and the screen globals set to it.
class SmallScreen {
 public:
  // The globals are saved before they are overwritten, and each screen restores what it found. Two
  // screens in one scope are destroyed in reverse order, so the second puts back the first's size
  // and the first puts back the original one.
  SmallScreen(int w, int h) : savedW_(ScreenWidth), savedH_(ScreenHeight), display_(fake_.host) {
    ScreenWidth = w;
    ScreenHeight = h;
    display_.CreateBackBuffer(w, h);
  }
  ~SmallScreen() {
    ScreenWidth = savedW_;
    ScreenHeight = savedH_;
  }
  CDisplay& display() { return display_; }
  // Row-major with the back buffer's width as stride: on a 40-wide screen, At(3, 2) is pixel 83.
  // Coordinates are not checked, so x and y must lie inside the buffer.
  std::uint32_t& At(int x, int y) { return display_.Pixels()[static_cast<std::size_t>(y) * display_.Width() + x]; }
  // Writes straight into the back buffer, so dirty spans neither limit the fill nor are changed by
  // it.
  void Fill(std::uint32_t v) {
    for (int i = 0; i < display_.Width() * display_.Height(); ++i) display_.Pixels()[i] = v;
  }
  // Returns a snapshot by value, which stays unchanged through later drawing and can be compared
  // with another screen's.
  std::vector<std::uint32_t> Copy() const {
    return std::vector<std::uint32_t>(display_.Pixels(), display_.Pixels() + display_.Width() * display_.Height());
  }
  // Declared before display_, which is constructed from its host: it must exist first and be
  // destroyed last. Public so that tests can swap or inspect the fake fonts.
  host::FakeHost fake_;

 private:
  int savedW_, savedH_;
  CDisplay display_;
};

// Writes rows of samples as a PNG of the given colour type and depth (rows already packed as
// libpng expects them: big-endian 16-bit samples, packed low depths).
inline std::string WritePng(int w, int h, int colourType, int depth, const std::vector<std::vector<std::uint8_t>>& rows,
                            const std::vector<png_color>& palette = {}, const std::vector<std::uint8_t>& trns = {},
                            bool interlace = false) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Must precede png_set_IHDR, which checks the size against these limits; libpng's defaults would
  // refuse very wide pictures.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // any width the format holds
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        // The io pointer is the address of out, so the encoded bytes collect in the returned
        // string.
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colourType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // The transparent-colour argument is null, so trns serves palette images only, one alpha per
  // palette entry from entry 0.
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> ptrs;
  // libpng's signature wants non-const row pointers though it only reads them. rows must hold at
  // least h entries, each long enough for w pixels.
  for (auto& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
  // Takes whole rows even when interlaced: libpng makes the Adam7 passes over them itself.
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An RGBA PNG from 0xAARRGGBB pixels.
inline std::string WriteRgbaPng(int w, int h, const std::vector<std::uint32_t>& px) {
  std::vector<std::vector<std::uint8_t>> rows(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
      // PNG stores R, G, B, A in byte order, so 0x80402010 becomes 40 20 10 80.
      rows[y].insert(rows[y].end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                     static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
  return WritePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

// One PNG chunk: length, type, data and its CRC-32.
inline std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  // The length is big-endian and counts the data alone: 5 bytes of data give 00 00 00 05.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
  chunk += type + data;
  std::uint32_t crc = 0xFFFFFFFFu;
  // Starts at 4 because the CRC covers type and data but not the length field.
  for (std::size_t i = 4; i < chunk.size(); ++i) {
    crc ^= static_cast<std::uint8_t>(chunk[i]);
    // Bitwise reflected CRC-32: the subtraction gives an all-ones mask when the low bit is set and
    // zero otherwise, so the polynomial is applied only then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((crc >> shift) & 0xFF));
  return chunk;
}

// The PNG with a chunk put right after its IHDR (signature 8 bytes, IHDR 25).
inline std::string WithPngChunk(const std::string& png, const std::string& chunk) {
  // IHDR is 4 length, 4 type, 13 data and 4 CRC bytes, so the cut at 33 falls on a chunk boundary,
  // ahead of any palette or image data.
  return png.substr(0, 33) + chunk + png.substr(33);
}

// The PNG without its chunks of the given types.
inline std::string WithoutPngChunks(const std::string& png, const std::vector<std::string>& types) {
  std::string out = png.substr(0, 8);
  std::size_t p = 8;
  // Each chunk has 12 bytes besides its data (length, type, CRC), so one with 5 data bytes
  // advances p by 17. Kept chunks are copied whole and their CRCs stay valid; a tail shorter than
  // 12 bytes is dropped.
  while (p + 12 <= png.size()) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<std::uint8_t>(png[p + i]);
    const std::string type = png.substr(p + 4, 4);
    if (std::find(types.begin(), types.end(), type) == types.end()) out += png.substr(p, 12 + n);
    p += 12 + n;
  }
  return out;
}

// Little-endian, as BMP and TIM2 need: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
inline void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A BMP with a 40-byte header (or a 12-byte core header), bottom-up unless height < 0.
inline std::string WriteBmp(int w, int h, int bits, const std::string& pixelRows, const std::vector<std::uint32_t>& palette = {},
                            std::uint32_t compression = 0, const std::vector<std::uint32_t>& masks = {}, bool core = false) {
  std::string info;
  if (core) {
    Put32(info, 12);
    Put16(info, static_cast<unsigned>(w));
    Put16(info, static_cast<unsigned>(h));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(bits));
  } else {
    Put32(info, 40);
    Put32(info, static_cast<std::uint32_t>(w));
    // The cast keeps a negative height's two's complement bits, which mark the rows as top-down.
    Put32(info, static_cast<std::uint32_t>(h));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(bits));
    Put32(info, compression);
    Put32(info, static_cast<std::uint32_t>(pixelRows.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(palette.size()));
    Put32(info, 0);
    // Channel masks sit between the 40-byte header and the palette.
    for (std::uint32_t m : masks) Put32(info, m);
  }
  for (std::uint32_t c : palette) {
    info.push_back(static_cast<char>(c & 0xFF));
    info.push_back(static_cast<char>((c >> 8) & 0xFF));
    info.push_back(static_cast<char>((c >> 16) & 0xFF));
    // Palette entries are B, G, R, plus a zero byte except after a core header, where they take 3
    // bytes.
    if (!core) info.push_back(0);
  }
  std::string file = "BM";
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixelRows.size()));
  Put32(file, 0);
  // Offset of the pixels, past the 14-byte file header, info header, masks and palette: 256
  // colours after a 40-byte header give 14 + 40 + 1024 = 1078.
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  return file + info + pixelRows;
}

// A TIM2 file of one picture.
inline std::string WriteTim2(int w, int h, int imageType, int clutType, int clutColors, const std::string& image,
                             const std::string& clut) {
  std::string f = "TIM2";
  f.push_back(4);
  f.push_back(0);
  Put16(f, 1);
  // Fills the file header up to 16 bytes; the 48-byte picture header follows.
  f.append(8, '\0');
  std::string hdr;
  Put32(hdr, static_cast<std::uint32_t>(48 + image.size() + clut.size()));
  Put32(hdr, static_cast<std::uint32_t>(clut.size()));
  Put32(hdr, static_cast<std::uint32_t>(image.size()));
  Put16(hdr, 48);
  Put16(hdr, static_cast<unsigned>(clutColors));
  hdr.push_back(0);
  hdr.push_back(1);
  hdr.push_back(static_cast<char>(clutType));
  hdr.push_back(static_cast<char>(imageType));
  Put16(hdr, static_cast<unsigned>(w));
  Put16(hdr, static_cast<unsigned>(h));
  // The fields above take 24 bytes; zeros fill the rest of the 48 declared as header size.
  hdr.append(48 - hdr.size(), '\0');
  // Aligns the colour table to 16 bytes: a 20-byte image gets 12 bytes of padding, and the outer
  // modulo gives a 32-byte one none instead of 16.
  std::string pad((16 - image.size() % 16) % 16, '\0');
  return f + hdr + image + pad + clut;
}

// The pointer borrows the string's storage, so the string must outlive it and stay unmodified.
inline const std::uint8_t* U8(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace test
