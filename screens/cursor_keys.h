// The keys of the screens that step a cursor over a grid (the riddle, the item selection): each
// key's input bit, as those screens number them.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace cursor_keys {

enum Bit : std::uint32_t { kDecide = 0x1, kCancel = 0x2, kUp = 0x4, kDown = 0x8, kLeft = 0x10, kRight = 0x20 };

// Enter and Space decide, Escape cancels, the arrows step; 0 for any other key.
inline std::uint32_t BitOfKey(int key) {
  namespace vk = host::vk;
  switch (key) {
    case vk::kReturn:
    case vk::kSpace: return kDecide;
    case vk::kEscape: return kCancel;
    case vk::kUp: return kUp;
    case vk::kDown: return kDown;
    case vk::kLeft: return kLeft;
    case vk::kRight: return kRight;
    default: return 0;
  }
}

// Whether a screen numbers its input bits as these keys do, so that BitOfKey serves it.
template <typename Screen>
constexpr bool SameBits() {
  return static_cast<std::uint32_t>(Screen::kDecide) == kDecide && static_cast<std::uint32_t>(Screen::kCancel) == kCancel &&
         static_cast<std::uint32_t>(Screen::kUp) == kUp && static_cast<std::uint32_t>(Screen::kDown) == kDown &&
         static_cast<std::uint32_t>(Screen::kLeft) == kLeft && static_cast<std::uint32_t>(Screen::kRight) == kRight;
}

}  // namespace cursor_keys
