// Any bytes through the Ogg Vorbis decoder. Its reported size comes from the stream's own
// headers, so only the reading itself is checked.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ExerciseDecoder<COggDecoder>(data, size, false);
}
