/*
 * Expands LZSS data held in memory, taking a flag byte and then its eight items at a time. Groups
 * far from both ends run without per-item checks, while those near an end are checked item by
 * item. References copy from output already produced, so the output buffer is the only history
 * needed.
 */
#include "platform/lzss.h"

std::size_t LzssExpandMemory(const std::uint8_t* data, std::size_t length, std::uint8_t* out, std::size_t size) {
  const std::uint8_t* in = data;
  const std::uint8_t* const end = data + length;
  std::size_t produced = 0;
  while (produced < size && in < end) {
    unsigned flags = *in++;
    // The flag byte is already consumed, so 16 covers the worst case of eight two-byte references.
    if (static_cast<std::size_t>(end - in) >= 16 && size - produced >= lzss_detail::kGroupOut) {
      // Room for the whole group on both sides.
      for (int item = 0; item < 8; ++item, flags >>= 1) {
        if (flags & 1) {
          out[produced++] = static_cast<std::uint8_t>(~*in++);
        } else {
          const std::size_t pos = static_cast<std::size_t>(in[0]) | (static_cast<std::size_t>(in[1] & 0xF0) << 4);
          // Bytes EE F1 give pos 0xFEE = 4078 and len 4; at produced 4 this repeats the first four
          // bytes.
          const std::size_t len = static_cast<std::size_t>(in[1] & 0x0F) + kLzssMinMatch;
          in += 2;
          produced += lzss_detail::CopyReference(out, produced, size, pos, len);
        }
      }
      continue;
    }
    for (int item = 0; item < 8 && produced < size; ++item, flags >>= 1) {
      if (flags & 1) {
        if (in >= end) return produced;
        out[produced++] = static_cast<std::uint8_t>(~*in++);
      } else {
        // A reference cut in half by the end of input yields nothing.
        if (end - in < 2) return produced;
        const std::size_t pos = static_cast<std::size_t>(in[0]) | (static_cast<std::size_t>(in[1] & 0xF0) << 4);
        const std::size_t len = static_cast<std::size_t>(in[1] & 0x0F) + kLzssMinMatch;
        in += 2;
        produced += lzss_detail::CopyReference(out, produced, size, pos, len);
      }
    }
  }
  return produced;
}

std::vector<std::uint8_t> LzssExpandBuffer(const std::uint8_t* data, std::size_t length, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  LzssExpandMemory(data, length, out.data(), size);
  return out;
}
