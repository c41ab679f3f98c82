/*
 * Appends values to a byte vector as complemented fields and reads them back through a
 * CByteReader. The typed functions only arrange bytes; WriteInverted and ReadInverted do the
 * complementing. Fields carry no type or name, so they must be read in the order and with the
 * types they were written.
 */
#include "platform/inverted_fields.h"

#include <cstring>

#include "host/cp932.h"

void WriteInverted(std::vector<std::uint8_t>& out, const void* data, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<std::uint8_t>(~p[i]));
}

// Shifts fix the byte order whatever the host's own is: 1 is stored as FE FF FF FF.
void WriteInvertedInt(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  WriteInverted(out, bytes, 4);
}

void WriteInvertedFloat(std::vector<std::uint8_t>& out, float value) {
  std::uint32_t bits;
  // Copies the bit pattern; a cast would convert the number and lose its fraction.
  std::memcpy(&bits, &value, 4);
  WriteInvertedInt(out, static_cast<std::int32_t>(bits));
}

void WriteInvertedString(std::vector<std::uint8_t>& out, std::string_view text) {
  // The cut comes before the length is taken, since a longer size would wrap in the single length
  // byte.
  text = cp932::SafeCut(text, kMaxInvertedString);
  const auto length = static_cast<std::uint8_t>(text.size());
  WriteInverted(out, &length, 1);
  WriteInverted(out, text.data(), text.size());
}

bool ReadInverted(CByteReader& in, void* data, std::size_t length) {
  auto* p = static_cast<std::uint8_t*>(data);
  if (!in.Copy(p, length)) {
    // Zeros are left uncomplemented, so a failed integer or float reads as 0.
    std::memset(p, 0, length);
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
  return true;
}

std::int32_t ReadInvertedInt(CByteReader& in) {
  std::uint8_t b[4];
  ReadInverted(in, b, 4);
  return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

float ReadInvertedFloat(CByteReader& in) {
  const auto bits = static_cast<std::uint32_t>(ReadInvertedInt(in));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// An empty result can be a stored empty string or a failed read; only the reader's Ok() tells them
// apart.
std::string ReadInvertedString(CByteReader& in) {
  std::uint8_t length = 0;
  if (!ReadInverted(in, &length, 1)) return {};
  std::string text(length, '\0');
  if (!ReadInverted(in, text.data(), length)) return {};
  // A stored cut may end in a lone lead byte; never hand one on.
  text.resize(cp932::SafeCut(text, text.size()).size());
  return text;
}
