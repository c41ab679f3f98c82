// The picture layers and their transitions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/animation.h"
#include "platform/image32.h"

// The IMG effects, drawn while a layer changes its picture.
enum LayerEffect : int {
  LAYER_NONE = 0,
  LAYER_FADE = 1,
  LAYER_MOVE_LEFT = 2,
  LAYER_MOVE_RIGHT = 3,
  LAYER_TRAIL_LEFT = 4,
  LAYER_TRAIL_RIGHT = 5,
  LAYER_SCALE_UP = 6,
  LAYER_SCALE_DOWN = 7,
  LAYER_SCALE_LEFT = 8,
  LAYER_SCALE_RIGHT = 9,
  LAYER_SCROLL_UP = 10,
  LAYER_SCROLL_DOWN = 11,
  LAYER_SCROLL_LEFT = 12,
  LAYER_SCROLL_RIGHT = 13,
  LAYER_BLIND_UP = 14,
  LAYER_BLIND_DOWN = 15,
  LAYER_BLIND_LEFT = 16,
  LAYER_BLIND_RIGHT = 17,
  LAYER_MASK = 18,
  LAYER_MASK_NEGATIVE = 19,
  LAYER_EFFECT_COUNT = 20,
};

// The IMG option bit of an image drawn only into save thumbnails (beside ANIM_MIRROR, ANIM_TILE).
constexpr int ANIM_THUMBNAIL = 4;

// The plane of a layer image (its animation's extra word): 0 and 1 below the message window,
// 2 above the message text.
enum LayerPlane : int { PLANE_BACK = 0, PLANE_FRONT = 1, PLANE_TEXT = 2 };

// One slot per layer (slot 0 the background, slot n PERSONn), parallel arrays of LayerCount.
struct LayerState {
  std::vector<std::unique_ptr<CAnimation>> current;   // the layer's picture, or null
  std::vector<std::unique_ptr<CAnimation>> previous;  // the outgoing picture while a transition runs
  std::vector<int> effect;                            // LayerEffect, 0 when none runs
  std::vector<int> elapsed;                           // frames since the transition began
  std::vector<int> duration;                          // frames the transition lasts
  std::vector<std::unique_ptr<CImage32>> mask;        // grey mask of the mask effects
  std::vector<int> maskGradation;                     // softness of the mask edge, 0..100
  std::vector<int> alpha;                             // layer opacity 0..255

  int speakingLayer = -1;  // the layer whose mouth moves, -1 none
  int speakerId = 0;       // the mouth sprites that answer
  int mouthFrame = 0;      // 0..2, changed by the frame update
  ColorFilter colorMap = FILTER_NONE;  // given to every image loaded from now on

  int Count() const { return static_cast<int>(current.size()); }
};
