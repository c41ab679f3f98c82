// Any bytes through the TIM2 decoder and the image built from it.
#include <cstddef>
#include <cstdint>

#include "platform/image32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CImage32 image(nullptr, DecodeTim2(data, size));
  volatile int sink = image.Width() + image.OpaqueBox().right;
  (void)sink;
  return 0;
}
