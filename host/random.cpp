/*
 * Advances one shared 32-bit state and returns its bits 16 to 30; seed 1 gives 2745024, so 41
 * first.
 */
#include "host/random.h"

#include <atomic>

namespace host {

namespace {
std::atomic<std::uint32_t> g_state{1};
}

void SeedRandom(std::uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

int Random() {
  std::uint32_t s = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
  g_state.store(s, std::memory_order_relaxed);
  return static_cast<int>((s >> 16) & 0x7FFF);
}

}  // namespace host
