// The archives' LZSS: a 4,096-byte ring starting at 4078 and zero-filled, flag bytes governing
// eight items each (least significant bit first), literals stored inverted, references of 12-bit
// ring position and 4-bit length (3..18).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kLzssRingSize = 4096;
constexpr std::size_t kLzssRingStart = 4078;
constexpr std::size_t kLzssMinMatch = 3;
constexpr std::size_t kLzssMaxMatch = 18;

// The largest output that 'inputSize' compressed bytes can expand to.
// A full group is a flag byte and eight two-byte references (17 bytes, 144 out); a shorter tail
// holds a flag byte, references, and perhaps one literal.
constexpr std::uint64_t LzssMaxExpansion(std::uint64_t inputSize) {
  const std::uint64_t tail = inputSize % 17;
  const std::uint64_t items = tail > 1 ? tail - 1 : 0;
  return (inputSize / 17) * 8 * kLzssMaxMatch + (items / 2) * kLzssMaxMatch + (items % 2);
}

// Pulls compressed bytes: returns the next byte or -1 at the end.
template <typename Source>
concept LzssSource = requires(Source s) {
  { s.Next() } -> std::same_as<int>;
};

// Expands into out[0, size); stops at size (even inside a reference) or when the input ends, in
// which case the rest of the output stays as it was (callers pass a zeroed buffer). Returns the
// number of bytes produced.
template <LzssSource Source>
std::size_t LzssExpand(Source& in, std::uint8_t* out, std::size_t size) {
  std::uint8_t ring[kLzssRingSize] = {};
  std::size_t r = kLzssRingStart;
  std::size_t produced = 0;
  unsigned flags = 0;
  while (produced < size) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      int c = in.Next();
      if (c < 0) break;
      flags = static_cast<unsigned>(c) | 0xFF00;
    }
    if (flags & 1) {
      int c = in.Next();
      if (c < 0) break;
      std::uint8_t b = static_cast<std::uint8_t>(~c);
      out[produced++] = b;
      ring[r] = b;
      r = (r + 1) & (kLzssRingSize - 1);
    } else {
      int b0 = in.Next();
      if (b0 < 0) break;
      int b1 = in.Next();
      if (b1 < 0) break;
      std::size_t pos = static_cast<std::size_t>(b0) | (static_cast<std::size_t>(b1 & 0xF0) << 4);
      std::size_t len = static_cast<std::size_t>(b1 & 0x0F) + kLzssMinMatch;
      for (std::size_t k = 0; k < len && produced < size; ++k) {
        std::uint8_t b = ring[(pos + k) & (kLzssRingSize - 1)];
        out[produced++] = b;
        ring[r] = b;
        r = (r + 1) & (kLzssRingSize - 1);
      }
    }
  }
  return produced;
}

// A source over bytes in memory.
struct LzssMemorySource {
  const std::uint8_t* p;
  const std::uint8_t* end;
  int Next() { return p < end ? *p++ : -1; }
};

// Expands a whole buffer; the result has exactly 'size' bytes (zero past a truncated stream).
std::vector<std::uint8_t> LzssExpandBuffer(const std::uint8_t* data, std::size_t length, std::size_t size);
