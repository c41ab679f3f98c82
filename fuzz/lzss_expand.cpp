// LZSS expansion of any stream to any size up to 64 KiB.
#include <cstdint>

#include "platform/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t outSize = static_cast<std::size_t>(data[0] | (data[1] << 8));
  auto out = LzssExpandBuffer(data + 2, size - 2, outSize);
  if (out.size() != outSize) __builtin_trap();
  return 0;
}
