// Any bytes through the wave decoder: open, read in uneven pieces, rewind, read again. The output
// is bounded by the decoder's own size, and never runs past the bytes it was given.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ExerciseDecoder<CWaveDecoder>(data, size, true);
}
