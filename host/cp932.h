// CP932 (the Japanese Windows code page) helpers. Engine text is CP932 bytes throughout; these
// helpers step by characters so that a trail byte (which may look like '\', '|' or a letter) is
// never taken for a separator, upper-cased, or cut off from its lead byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp932 {

// A lead byte starts a two-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length in bytes of the character starting at s[i] (1 or 2; 1 for a lone lead byte at the end).
inline std::size_t CharLength(std::string_view s, std::size_t i) {
  return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Offset of the last single-byte character equal to c, or npos. Trail bytes never match.
std::size_t FindLastChar(std::string_view s, char c);
// Offset of the first single-byte character equal to c at or after 'from', or npos.
std::size_t FindChar(std::string_view s, char c, std::size_t from = 0);

// Upper-cases ASCII letters that stand as characters of their own; trail bytes stay unchanged.
std::string ToUpper(std::string_view s);

// The longest prefix of at most maxBytes bytes that does not end in the middle of a character
// (and does not end with a lone lead byte).
std::string_view SafeCut(std::string_view s, std::size_t maxBytes);

// Conversions through iconv's CP932. Invalid or unmappable input becomes U+FFFD / '?'.
std::u32string ToUtf32(std::string_view cp932Text);
std::string ToUtf8(std::string_view cp932Text);
std::string FromUtf8(std::string_view utf8Text);
// As FromUtf8, but characters without a CP932 form (and invalid bytes) are left out.
std::string FromUtf8Dropping(std::string_view utf8Text);

}  // namespace cp932
