// Pieces of a fuzzer's input shared by the fuzzers that build files from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// A 16-bit length and that many bytes (as many as there are), as a string; p moves past them.
inline std::string TakeSized(const std::uint8_t*& p, const std::uint8_t* end) {
  if (end - p < 2) return {};
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(p[0] | p[1] << 8), static_cast<std::size_t>(end - p - 2));
  std::string s(reinterpret_cast<const char*>(p + 2), n);
  p += 2 + n;
  return s;
}
