// The engine's random numbers: a 15-bit linear congruential generator (values 0..32767), the
// same sequence on every machine, process-wide as scripts, blinking and voices share it.
#pragma once

#include <cstdint>

namespace host {

constexpr int kRandMax = 0x7FFF;

void SeedRandom(std::uint32_t seed);
int Random();  // 0..kRandMax

}  // namespace host
