// The picture layers: IMG and SCROLL, the speaking layer, the layer arrays and the stepping of
// their transitions and animations.
#include <algorithm>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

// Upper bound of the clamp in InitializeLayers: a setting of 300 gives 256 layers, and -5 gives
// none.
constexpr int kMaxLayers = 256;

// Overwrites the values but keeps the vector's length, so the per-layer arrays stay in step with
// each other.
template <class T>
void ResetAll(std::vector<T>& v, const T& value) {
  std::fill(v.begin(), v.end(), value);
}

}  // namespace

void CGame::InitializeLayers() {
  // A damaged setting must not ask for millions of layers.
  const int n = std::clamp(LayerCount, 0, kMaxLayers);
  // Clearing first makes resize fill the slots with null pointers; resize alone would keep the old
  // pictures on a second call.
  layers_.current.clear();
  layers_.previous.clear();
  layers_.mask.clear();
  layers_.current.resize(n);
  layers_.previous.resize(n);
  layers_.mask.resize(n);
  layers_.effect.assign(n, 0);
  layers_.elapsed.assign(n, 0);
  layers_.duration.assign(n, 0);
  layers_.maskGradation.assign(n, 0);
  layers_.alpha.assign(n, 255);
  render_.frameImage = std::make_unique<CImage32>(this, "system\\frame.png"_sj);
}

// Empties the slots without removing them. TearDown reaches this from the constructor, before
// InitializeLayers has run, so it must also work on empty arrays.
void CGame::ClearLayers() {
  for (auto& a : layers_.current) a.reset();
  for (auto& a : layers_.previous) a.reset();
  for (auto& m : layers_.mask) m.reset();
  ResetAll(layers_.effect, 0);
  ResetAll(layers_.elapsed, 0);
  ResetAll(layers_.duration, 0);
  ResetAll(layers_.maskGradation, 0);
  ResetAll(layers_.alpha, 255);
  layers_.speakingLayer = -1;
  layers_.speakerId = 0;
  layers_.mouthFrame = 0;
  MarkAllDirty();
}

// Moves the shown picture to previous, installs the new one as current and records a transition
// that StepLayerTransitions later ends. An empty src leaves current null, so the old picture gives
// way to nothing.
void CGame::LoadLayerImage(const std::string& src, const std::string& click, int layer, int effect, int time, int x,
                           int y, float zoom, int flags, int plane, bool async, const std::string& mask,
                           int maskGradation) {
  if (!ValidLayer(layer)) return;
  // A transition of no length shows the new picture at once.
  if (effect < 0 || effect >= LAYER_EFFECT_COUNT || time <= 0 || AreEffectsOff() || IsSkipping()) effect = LAYER_NONE;
  auto& m = layers_.mask[layer];
  m.reset();
  if (!mask.empty()) {
    m = std::make_unique<CImage32>(this, mask, 1.0f);
    m->AlphaFromGrey();
  }
  layers_.maskGradation[layer] = std::clamp(maskGradation, 0, 100);
  // If an earlier transition is still running, this move destroys its outgoing picture.
  layers_.previous[layer] = std::move(layers_.current[layer]);
  if (!src.empty()) {
    auto image = std::make_unique<CAnimation>(this, layer, src, click, plane);
    image->SetPlacement(x, y, zoom, flags);
    image->SetColorFilter(layers_.colorMap);
    MarkListSeen(LIST_ALBUM, src);
    layers_.current[layer] = std::move(image);
  }
  layers_.effect[layer] = effect;
  if (effect != LAYER_NONE) {
    int duration = time;
    if (IsDemo()) {
      // A demo catches up on the frames it lost to loading by cutting up to a quarter.
      duration = std::max((time * 3 + 3) / 4, time - clock_.frameDebt);
      clock_.frameDebt += duration - time;
    }
    layers_.elapsed[layer] = 0;
    layers_.duration[layer] = duration;
    // An async transition runs just the same; only the wait mode is left out.
    if (!async) {
      SetWaitLength(duration);
      SetMode(MODE_LAYER_TRANSITION);
    }
  } else {
    // StepLayerTransitions skips layers without an effect, so the old picture has to be released
    // here.
    layers_.previous[layer].reset();
  }
  if (layer == 0) OnBackgroundChanged();
  ResetFrameClock();
  MarkAllDirty();
}

void CGame::AnimateLayer(int layer, int dx, int dy, float zoomX, float zoomY, int rotate, int time, bool loop) {
  if (!ValidLayer(layer)) return;
  // Only one-shot tweens are cut to zero time; a looping one keeps its length.
  if ((AreEffectsOff() || IsSkipping()) && !loop) time = 0;
  if (CAnimation* image = layers_.current[layer].get())
    image->StartTween(dx, dy, zoomX, zoomY, rotate, time, loop);
  if (layer == 0) OnBackgroundChanged();
}

void CGame::SetSpeakingLayer(int layer, int speakerId) {
  layers_.speakingLayer = layer;
  layers_.speakerId = speakerId;
}

void CGame::SetColorMap(int mode) {
  layers_.colorMap = mode >= FILTER_NONE && mode <= FILTER_NEGATIVE ? static_cast<ColorFilter>(mode) : FILTER_NONE;
}

// The alpha belongs to the slot, not the picture, so it outlasts a LoadLayerImage.
void CGame::SetLayerAlpha(int layer, int alpha) {
  if (!ValidLayer(layer)) return;
  layers_.alpha[layer] = std::clamp(alpha, 0, 255);
  if (layers_.current[layer]) layers_.current[layer]->Invalidate();
  if (layers_.previous[layer]) layers_.previous[layer]->Invalidate();
}

void CGame::AnimateLayers(int frames) {
  for (int i = 0; i < layers_.Count(); ++i) {
    if (layers_.current[i]) layers_.current[i]->Update(frames);
    if (layers_.previous[i]) layers_.previous[i]->Update(frames);
  }
}

void CGame::StepLayerTransitions(int frames) {
  for (int i = 0; i < layers_.Count(); ++i) {
    if (layers_.effect[i] == LAYER_NONE) continue;
    // Zero frames are valid input: EndLayerTransitions passes 0 to run only the completion check.
    layers_.elapsed[i] += std::max(frames, 0);
    if (layers_.elapsed[i] < layers_.duration[i]) continue;
    layers_.effect[i] = LAYER_NONE;
    layers_.previous[i].reset();
    layers_.mask[i].reset();
    MarkAllDirty();
  }
}

// Raises elapsed to duration and lets the normal step finish: 12 of 30 becomes 30 of 30, which no
// longer counts as running.
void CGame::EndLayerTransitions() {
  for (int i = 0; i < layers_.Count(); ++i)
    if (layers_.effect[i] != LAYER_NONE) layers_.elapsed[i] = std::max(layers_.elapsed[i], layers_.duration[i]);
  StepLayerTransitions(0);
}

void CGame::InvalidateLayers() {
  for (int i = 0; i < layers_.Count(); ++i) {
    // The range test below depends on the order of the effect constants, so one inserted between
    // its ends counts as changing in place.
    const int e = layers_.effect[i];
    if (e == LAYER_NONE) continue;
    // A fade, a blind or a mask changes the pictures where they are; the others move them.
    if (e == LAYER_FADE || (e >= LAYER_BLIND_UP && e <= LAYER_MASK_NEGATIVE)) {
      if (layers_.current[i]) layers_.current[i]->Invalidate();
      if (layers_.previous[i]) layers_.previous[i]->Invalidate();
    } else {
      MarkAllDirty();
    }
  }
}

// Takes ownership and cancels a running transition; a null image empties the layer.
void CGame::SetLayerImage(int layer, std::unique_ptr<CAnimation> image) {
  if (!ValidLayer(layer)) return;
  layers_.previous[layer].reset();
  layers_.mask[layer].reset();
  layers_.effect[layer] = LAYER_NONE;
  layers_.current[layer] = std::move(image);
  MarkAllDirty();
}
