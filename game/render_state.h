// What the render pass keeps between frames.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/animation.h"
#include "platform/image32.h"

struct RenderState {
  // The demo scene: loaded once, on the first frame after the display is up.
  bool loaded = false;
  std::unique_ptr<CImage32> background;
  std::unique_ptr<CImage32> character;
  std::unique_ptr<CAnimation> cat;
  std::uint64_t lastFrame = 0;  // frame number (1/60 s) of the last animation step
};
