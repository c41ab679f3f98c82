// What the render pass keeps between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image32.h"
#include "platform/pixel_loops.h"

// The effects of SCREEN, by number.
enum ScreenEffect : int {
  EFFECT_NONE = 0,
  EFFECT_FADE = 1,
  EFFECT_WIPE_SCROLL_UP = 2,
  EFFECT_WIPE_SCROLL_DOWN = 3,
  EFFECT_WIPE_SCROLL_LEFT = 4,
  EFFECT_WIPE_SCROLL_RIGHT = 5,
  EFFECT_WIPE_BLIND_UP = 6,
  EFFECT_WIPE_BLIND_DOWN = 7,
  EFFECT_WIPE_BLIND_LEFT = 8,
  EFFECT_WIPE_BLIND_RIGHT = 9,
  EFFECT_WIPE_SCALE_UP = 10,
  EFFECT_WIPE_SCALE_DOWN = 11,
  EFFECT_WIPE_SCALE_LEFT = 12,
  EFFECT_WIPE_SCALE_RIGHT = 13,
  EFFECT_WIPE_SPOT = 14,
  EFFECT_MOSAIC = 15,
  EFFECT_BLUR = 16,
  EFFECT_BLUR_ZOOM = 17,
  EFFECT_BLUR_HORZ = 18,
  EFFECT_FLASH = 19,
  EFFECT_NEGATIVE = 20,
  EFFECT_RASTER = 21,
  EFFECT_HAZE = 22,
  EFFECT_VIBRATION_HORZ = 23,
  EFFECT_VIBRATION_VERT = 24,
  EFFECT_VIBRATION_RAND = 25,
  EFFECT_ROTATE_LEFT = 26,
  EFFECT_ROTATE_RIGHT = 27,
  EFFECT_WARP_LEFT = 28,
  EFFECT_WARP_RIGHT = 29,
  EFFECT_RIPPLE = 30,
  EFFECT_RAIN = 31,
  EFFECT_SNOW = 32,
  EFFECT_SAKURA = 33,
  EFFECT_COUNT = 34,
};

// One particle of the screen effects: a raindrop, flake, petal or ripple (z its depth or radius),
// or the offset of the random vibration.
struct ParticleRecord {
  std::int64_t x = 0, y = 0, z = 0;
};

// The screen-wide effect of SCREEN: its parameters and what it draws from.
struct ScreenEffectState {
  int effect = 0;
  std::uint32_t colour = 0xFF000000u;  // 0xFFRRGGBB
  int place = -1;
  int level = 1;
  // The blurs: the picture they blur (the layers when the effect began, then each frame's
  // result), and the result of the latest update's frame, which becomes the capture once the
  // next update has begun; a repaint or a thumbnail in between blurs the same capture again.
  std::vector<std::uint32_t> capture;
  std::vector<std::uint32_t> next;
  std::uint64_t update = 0;         // updates run (the capture follows them)
  std::uint64_t captureUpdate = 0;  // the update whose frame produced 'next'
  std::vector<ParticleRecord> particles;
  std::unique_ptr<CImage32> particleImage;  // the flake or the petal sheet
  // The distortion's grid of textured vertices for the last layer picture drawn, kept for the
  // next one with the same rectangles at the same moment (a frame of full-screen layers builds it
  // once); cells squeezed flat are marked to be skipped.
  struct Mesh {
    std::vector<double> key;
    std::vector<TexVertex> vertices;
    std::vector<bool> flat;
    int columns = 0, rows = 0;
  } mesh;
};

struct RenderState {
  std::unique_ptr<CImage32> frameImage;  // system\frame.png, drawn over the scene; empty when missing
  PixelBuffer scratch;                   // the second picture of a cross-fade or mask blend
  bool thumbnail = false;                // set while a save thumbnail is drawn
  ScreenEffectState screen;
  int cursorX = -1, cursorY = -1;  // the cursor of the last frame
};
