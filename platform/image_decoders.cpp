// PNG (through libpng), BMP (the uncompressed DIB formats) and TIM2 (the first picture).
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/image32.h"

namespace {

inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// ---- PNG ----

struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// libpng reads every chunk up to IEND whole, so a file with a chunk running past its end fails
// in any case. Refusing it first keeps libpng from allocating the chunk's claimed length (up to
// 2 GiB): with benign errors as warnings, its limit on chunk sizes only warns.
bool PngChunksWithinData(const std::uint8_t* data, std::size_t size) {
  for (std::size_t pos = 8; size - pos >= 12;) {
    const std::size_t length = png_get_uint_32(data + pos);
    if (length > size - pos - 12) return false;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + length;
  }
  return false;
}

[[noreturn]] void PngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything between setjmp and the end lives outside this frame, so a longjmp out of libpng
// skips no destructor. Returns false when libpng gave up.
bool ReadPng(png_structp png, png_infop info, PngSource* src, DecodedImage* out, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, PngRead);
  png_set_sig_bytes(png, 8);
  // Sides only as long as the pixel bound allows; libpng's own default would refuse shapes.
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxImagePixels), static_cast<png_uint_32>(kMaxImagePixels));
  // libpng's default for benign errors stays: a damaged ancillary chunk is skipped with a warning.
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (!ImageSizeAllowed(width, height)) return false;
  if (depth < 8) png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // 16-bit channels are reduced to 8 bits; the filler then fills an 8-bit alpha byte.
  if (depth > 8) png_set_scale_16(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) return false;
  out->pixels.assign(static_cast<std::size_t>(width) * height, 0u);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    (*rows)[y] = reinterpret_cast<png_bytep>(&out->pixels[static_cast<std::size_t>(y) * width]);
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  return true;
}

// ---- BMP ----

int MaskShift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}
int MaskBits(std::uint32_t mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}
// A channel under a bit mask, widened or narrowed to 8 bits.
std::uint32_t MaskChannel(std::uint32_t v, std::uint32_t mask) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  std::uint32_t c = (v & mask) >> MaskShift(mask);
  if (bits >= 8) return (c >> (bits - 8)) & 0xFF;
  return (c << (8 - bits)) & 0xFF;
}

// ---- TIM2 ----

std::uint32_t ScaleConsoleAlpha(std::uint32_t a) { return a >= 128 ? 255 : a * 255 / 128; }

}  // namespace

DecodedImage DecodePng(const std::uint8_t* data, std::size_t size) {
  DecodedImage out;
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0 || !PngChunksWithinData(data, size)) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return out;
  }
  PngSource src{data, size, 8};
  std::vector<png_bytep> rows;
  const bool ok = ReadPng(png, info, &src, &out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return DecodedImage{};
  return out;
}

DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size) {
  DecodedImage out;
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return out;
  CByteReader in(data, size);
  in.Skip(10);
  const std::uint32_t offBits = in.U32();
  const std::uint32_t headerSize = in.U32();
  std::int64_t width, height;
  int bitCount;
  std::uint32_t compression = 0, clrUsed = 0;
  bool core = false;
  if (headerSize == 12) {
    core = true;
    width = in.U16();
    height = static_cast<std::int16_t>(in.U16());
    in.U16();
    bitCount = in.U16();
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = in.I32();
    height = in.I32();
    in.U16();
    bitCount = in.U16();
    compression = in.U32();
    in.Skip(12);
    clrUsed = in.U32();
  } else {
    return out;
  }
  if (!in.Ok()) return out;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!ImageSizeAllowed(width, height)) return out;
  const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!paletted && bitCount != 16 && bitCount != 24 && bitCount != 32) return out;
  // Only uncompressed pictures (with or without bit-field masks) make a DIB section.
  if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32))) return out;

  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 3) {
    CByteReader m(data, size);
    m.Seek(14 + (headerSize >= 52 ? 40 : headerSize));
    for (std::uint32_t& mask : masks) mask = m.U32();
    if (!m.Ok()) return out;
  }

  std::vector<std::uint32_t> palette;
  if (paletted) {
    std::uint32_t count = clrUsed ? clrUsed : (1u << bitCount);
    if (count > 256) count = 256;
    const std::size_t entry = core ? 3 : 4;
    CByteReader p(data, size);
    p.Seek(14 + headerSize);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t b = p.U8(), g = p.U8(), r = p.U8();
      if (entry == 4) p.U8();
      if (!p.Ok()) return out;
      palette.push_back(Argb(255, r, g, b));
    }
  }

  const std::int64_t stride = ((static_cast<std::int64_t>(bitCount) * width + 31) / 32) * 4;
  if (offBits > size || stride * height > static_cast<std::int64_t>(size - offBits)) return out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<std::size_t>(width * height), 0u);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + offBits + stride * (topDown ? y : height - 1 - y);
    std::uint32_t* dst = &out.pixels[static_cast<std::size_t>(y * width)];
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t pixel;
      if (paletted) {
        const std::int64_t bit = x * bitCount;
        const std::uint32_t byte = row[bit / 8];
        const std::uint32_t index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
        // An index beyond the palette's colours is black, opaque like every BMP pixel.
        pixel = index < palette.size() ? palette[index] : Argb(255, 0, 0, 0);
      } else if (bitCount == 24) {
        pixel = Argb(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
      } else {
        const std::uint32_t v = bitCount == 16 ? static_cast<std::uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8))
                                               : static_cast<std::uint32_t>(row[x * 4]) | (row[x * 4 + 1] << 8) |
                                                     (row[x * 4 + 2] << 16) |
                                                     (static_cast<std::uint32_t>(row[x * 4 + 3]) << 24);
        pixel = Argb(255, MaskChannel(v, masks[0]), MaskChannel(v, masks[1]), MaskChannel(v, masks[2]));
      }
      dst[x] = pixel;
    }
  }
  return out;
}

DecodedImage DecodeTim2(const std::uint8_t* data, std::size_t size) {
  DecodedImage out;
  if (!data || size < 16 + 48 || std::memcmp(data, "TIM2", 4) != 0) return out;
  CByteReader h(data + 16, 48);
  h.Skip(4);
  const std::uint32_t clutSize = h.U32();
  const std::uint32_t imageSize = h.U32();
  h.Skip(2);
  const std::uint32_t clutColors = h.U16();
  h.Skip(2);
  const std::uint32_t clutType = h.U8();
  const std::uint32_t imageType = h.U8();
  const std::int64_t width = h.U16();
  const std::int64_t height = h.U16();
  if (!ImageSizeAllowed(width, height)) return out;

  // The colour table starts at the next multiple of 16 after the pixels; a file without one may
  // end right after its pixels.
  const std::size_t imageStart = 64;
  const std::uint64_t clutStart = imageStart + std::uint64_t{imageSize} + (16 - imageSize % 16) % 16;
  if (imageSize > size - imageStart || (clutSize && clutStart + clutSize > size)) return out;
  const std::uint8_t* image = data + imageStart;
  const std::uint8_t* clut = clutSize ? data + clutStart : nullptr;

  const std::int64_t count = width * height;
  std::int64_t needed = 0;
  switch (imageType) {
    case 1: needed = count * 2; break;
    case 2: needed = count * 3; break;
    case 3: needed = count * 4; break;
    case 4: needed = (count + 1) / 2; break;
    case 5: needed = count; break;
    default: break;  // an unknown pixel type: no data is read, the picture stays transparent
  }
  if (needed > static_cast<std::int64_t>(imageSize)) return out;

  // The palette; entries that the colour table does not hold stay transparent black.
  std::vector<std::uint32_t> palette(clutColors, 0u);
  const std::uint32_t entrySize = (clutType & 0x1F) == 1 ? 2 : (clutType & 0x1F) == 2 ? 3 : (clutType & 0x1F) == 3 ? 4 : 0;
  const bool swizzled = imageType == 5 && (clutType & 0xC0) != 0x80;
  for (std::uint32_t i = 0; i < clutColors && entrySize; ++i) {
    std::uint32_t e = i;
    if (swizzled) e = (i & ~0x18u) | ((i & 0x08u) << 1) | ((i & 0x10u) >> 1);
    if (static_cast<std::uint64_t>(e + 1) * entrySize > clutSize) continue;
    const std::uint8_t* p = clut + static_cast<std::size_t>(e) * entrySize;
    std::uint32_t r, g, b, a;
    if (entrySize == 2) {
      const std::uint32_t v = p[0] | (p[1] << 8);
      r = (v & 0x1F) << 3, g = ((v >> 5) & 0x1F) << 3, b = ((v >> 10) & 0x1F) << 3;
      a = (v & 0x8000) ? 0 : 128;
    } else {
      r = p[0], g = p[1], b = p[2];
      a = entrySize == 4 ? p[3] : 128;
    }
    palette[i] = Argb(a, r, g, b);
  }
  auto throughPalette = [&](std::uint32_t index) -> std::uint32_t {
    if (index >= palette.size()) return 0u;
    const std::uint32_t c = palette[index];
    return (ScaleConsoleAlpha(c >> 24) << 24) | (c & 0x00FFFFFFu);
  };

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<std::size_t>(count), 0u);
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint32_t& px = out.pixels[static_cast<std::size_t>(i)];
    switch (imageType) {
      case 1: {
        const std::uint32_t v = image[i * 2] | (image[i * 2 + 1] << 8);
        if (!(v & 0x8000)) px = Argb(255, (v & 0x1F) << 3, ((v >> 5) & 0x1F) << 3, ((v >> 10) & 0x1F) << 3);
        break;
      }
      case 2: px = Argb(255, image[i * 3], image[i * 3 + 1], image[i * 3 + 2]); break;
      case 3:
        px = Argb(ScaleConsoleAlpha(image[i * 4 + 3]), image[i * 4], image[i * 4 + 1], image[i * 4 + 2]);
        break;
      case 4: {
        // The nibble goes by the column, as the console's tools wrote it.
        const std::uint32_t byte = image[i / 2];
        px = throughPalette(((i % width) & 1) ? byte >> 4 : byte & 0x0F);
        break;
      }
      case 5: px = throughPalette(image[i]); break;
      default: break;
    }
  }
  return out;
}
