// Any bytes through an audio decoder: open, read in uneven pieces, rewind, read again. With
// checkSize, the output must stay within the size the decoder reports.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio_decoder.h"

template <typename Decoder>
int ExerciseDecoder(const std::uint8_t* data, std::size_t size, bool checkSize) {
  Decoder decoder;
  decoder.Open(std::vector<std::uint8_t>(data, data + size));
  const std::uint32_t total = decoder.GetSize();
  std::vector<std::uint8_t> out(8192);
  for (int pass = 0; pass < 2; ++pass) {
    std::uint64_t read = 0;
    std::uint32_t step = 1 + (size % 4093);
    // Cap the work for a header that claims hours of sound.
    while (read < (4u << 20)) {
      std::uint32_t got = 0;
      decoder.Read(out.data(), std::min<std::uint32_t>(step, static_cast<std::uint32_t>(out.size())), &got);
      if (got == 0) break;
      read += got;
      if (checkSize && read > total) __builtin_trap();  // more than the decoder said it holds
      step = step * 3 % 8191 + 1;
    }
    decoder.Rewind();
  }
  return 0;
}
