#include "platform/lzss.h"

std::vector<std::uint8_t> LzssExpandBuffer(const std::uint8_t* data, std::size_t length, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  LzssMemorySource source{data, data + length};
  LzssExpand(source, out.data(), size);
  return out;
}
