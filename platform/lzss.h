// The archives' LZSS: a 4,096-byte ring starting at 4078 and zero-filled, flag bytes governing
// eight items each (least significant bit first), literals stored inverted, references of 12-bit
// ring position and 4-bit length (3..18).
//
// The ring is never kept: the byte at a ring position is the output byte written 'back' bytes
// before the next one (or a zero of the ring's start while fewer bytes than that were written),
// so references copy from the output itself.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace lzss_detail {

// Output bytes a group writes at most.
constexpr std::size_t kGroupOut = 8 * kLzssMaxMatch;

// How far back from output byte 'produced' the ring position 'pos' lies (1..4096).
inline std::size_t Back(std::size_t produced, std::size_t pos) {
  const std::size_t back = (kLzssRingStart + produced - pos) & (kLzssRingSize - 1);
  return back == 0 ? kLzssRingSize : back;
}

// Copies a reference of len bytes (at most 18) into out[produced, size); returns the bytes
// copied (fewer at the end of the output). Nothing past them is written.
inline std::size_t CopyReference(std::uint8_t* out, std::size_t produced, std::size_t size, std::size_t pos,
                                 std::size_t len) {
  const std::size_t back = Back(produced, pos);
  std::uint8_t* d = out + produced;
  if (len > size - produced) len = size - produced;
  if (back <= produced && back >= 8) {
    // Words, the last one ending at len: each reads only bytes written before it (the source
    // lies at least 8 bytes behind), and nothing past len is written.
    const std::uint8_t* s = d - back;
    if (len >= 8) {
      std::size_t k = 0;
      for (; k + 8 <= len; k += 8) std::memcpy(d + k, s + k, 8);
      if (k < len) std::memcpy(d + len - 8, s + len - 8, 8);
    } else if (len >= 4) {
      std::memcpy(d, s, 4);
      std::memcpy(d + len - 4, s + len - 4, 4);
    } else {
      for (std::size_t k = 0; k < len; ++k) d[k] = s[k];
    }
    return len;
  }
  if (back <= produced) {
    const std::uint8_t* s = d - back;
    for (std::size_t k = 0; k < len; ++k) d[k] = s[k];  // may overlap what it writes
  } else {
    for (std::size_t k = 0; k < len; ++k) {
      const std::size_t at = produced + k;
      d[k] = at >= back ? out[at - back] : 0;  // the ring's zeros before it was filled
    }
  }
  return len;
}

}  // namespace lzss_detail

// Expands into out[0, size); stops at size (even inside a reference) or when the input ends, in
// which case the rest of the output stays as it was (callers pass a zeroed buffer). Returns the
// number of bytes produced.
template <LzssSource Source>
std::size_t LzssExpand(Source& in, std::uint8_t* out, std::size_t size) {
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
      out[produced++] = static_cast<std::uint8_t>(~c);
    } else {
      int b0 = in.Next();
      if (b0 < 0) break;
      int b1 = in.Next();
      if (b1 < 0) break;
      const std::size_t pos = static_cast<std::size_t>(b0) | (static_cast<std::size_t>(b1 & 0xF0) << 4);
      const std::size_t len = static_cast<std::size_t>(b1 & 0x0F) + kLzssMinMatch;
      produced += lzss_detail::CopyReference(out, produced, size, pos, len);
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

// Expands bytes in memory as LzssExpand does: a group of eight items with room for all of them
// in the input and the output is decoded with no further checks, one check per item otherwise.
std::size_t LzssExpandMemory(const std::uint8_t* data, std::size_t length, std::uint8_t* out, std::size_t size);

// Expands a whole buffer; the result has exactly 'size' bytes (zero past a truncated stream).
std::vector<std::uint8_t> LzssExpandBuffer(const std::uint8_t* data, std::size_t length, std::size_t size);
