// The pixel-loop set a drawing benchmark names by its argument: 0 plain, 1 SSE2, 2 AVX2,
// 3 AVX-512BW; null where the processor lacks it (the benchmark then skips).
#pragma once

#include <cstdint>

#include "platform/pixel_loops.h"

inline const PixelLoops* LoopSet(std::int64_t index) {
  switch (index) {
    case 0: return &PlainPixelLoops();
    case 1: return Sse2PixelLoops();
    case 2: return Avx2PixelLoops();
    default: return Avx512PixelLoops();
  }
}
