// What the render pass keeps between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image32.h"

// The screen-wide effect of SCREEN, as far as it is kept today: its parameters.
struct ScreenEffectState {
  int effect = 0;
  std::uint32_t colour = 0xFF000000u;  // 0xFFRRGGBB
  int place = -1;
  int level = 1;
};

struct RenderState {
  std::unique_ptr<CImage32> frameImage;  // system\frame.png, drawn over the scene; empty when missing
  std::vector<std::uint32_t> scratch;    // the second picture of a cross-fade or mask blend
  bool thumbnail = false;                // set while a save thumbnail is drawn
  ScreenEffectState screen;
  int cursorX = -1, cursorY = -1;  // the cursor of the last frame
};
