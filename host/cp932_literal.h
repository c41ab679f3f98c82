// Compile-time conversion of the source's UTF-8 string literals into CP932 bytes:
//   "終了しますか？"_sj   is a const char* to the CP932 bytes, null-terminated.
// The table is generated from iconv at build time, so GCC and clang give the same bytes, and a
// character that CP932 lacks is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cp932::literal {

struct Mapping {
  std::uint32_t codePoint;
  std::uint16_t code;
};

inline constexpr Mapping kTable[] = {
#include "cp932_table.inc"
};

template <std::size_t N>
struct Utf8 {
  char bytes[N];
  constexpr Utf8(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::size_t size() const { return N - 1; }
};

// Decodes the UTF-8 character at i; advances i.
constexpr std::uint32_t Decode(const char* s, std::size_t n, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
  std::uint32_t c = b(i);
  std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (i + len > n) throw "truncated UTF-8 in a literal";
  std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  i += len;
  return cp;
}

constexpr std::uint16_t Lookup(std::uint32_t cp) {
  if (cp < 0x80) return static_cast<std::uint16_t>(cp);
  std::size_t lo = 0, hi = sizeof kTable / sizeof kTable[0];
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kTable[mid].codePoint < cp) lo = mid + 1;
    else hi = mid;
  }
  if (lo == sizeof kTable / sizeof kTable[0] || kTable[lo].codePoint != cp) throw "character not in CP932";
  return kTable[lo].code;
}

template <Utf8 S>
consteval std::size_t EncodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.size();) n += Lookup(Decode(S.bytes, S.size(), i)) > 0xFF ? 2 : 1;
  return n;
}

template <Utf8 S>
struct Encoded {
  static constexpr std::array<char, EncodedLength<S>() + 1> value = [] {
    std::array<char, EncodedLength<S>() + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < S.size();) {
      std::uint16_t code = Lookup(Decode(S.bytes, S.size(), i));
      if (code > 0xFF) out[o++] = static_cast<char>(code >> 8);
      out[o++] = static_cast<char>(code & 0xFF);
    }
    out[o] = '\0';
    return out;
  }();
};

}  // namespace cp932::literal

template <cp932::literal::Utf8 S>
constexpr const char* operator""_sj() {
  return cp932::literal::Encoded<S>::value.data();
}

// The same bytes as a string_view (for literals with embedded NULs or when the length is wanted).
template <cp932::literal::Utf8 S>
constexpr std::string_view operator""_sjv() {
  return {cp932::literal::Encoded<S>::value.data(), cp932::literal::Encoded<S>::value.size() - 1};
}
