// The render pass: one frame of the game screen into the back buffer, the picture layers in
// their planes, the layer transitions and the game's route for every animation draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/game.h"
#include "game/scene_layout.h"
#include "platform/engine_globals.h"
#include "platform/pixel_loops.h"

namespace {

int Trunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// max(e - 1, 0) / max(d - 1, 1): the transition's progress as its drawing uses it; a
// transition of no length is at its end.
double AdjustedProgress(int elapsed, int duration) {
  if (duration <= 0) return 1.0;
  const double t = std::max(elapsed - 1, 0), d = std::max(duration - 1, 1);
  return std::clamp(t / d, 0.0, 1.0);
}

// e / d, the progress of the scale and blind wipes.
double PlainProgress(int elapsed, int duration) {
  if (duration <= 0) return 1.0;
  return std::clamp(static_cast<double>(elapsed) / duration, 0.0, 1.0);
}

bool IsWipe(int effect) {
  return (effect >= LAYER_SCALE_UP && effect <= LAYER_SCALE_RIGHT) ||
         (effect >= LAYER_BLIND_UP && effect <= LAYER_BLIND_RIGHT);
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Integral(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// Draws the part of an image's destination rectangle that lies in [a, b) along one axis (x when
// alongX, else y), with the matching part of the source.
void DrawBand(CImage32* image, float x0, float y0, float x1, float y1, int srcX0, int srcY0, int srcX1, int srcY1,
              std::uint32_t argb, bool alongX, double a, double b) {
  const double d0 = alongX ? x0 : y0, d1 = alongX ? x1 : y1;
  const double s0 = alongX ? srcX0 : srcY0, s1 = alongX ? srcX1 : srcY1;
  const double lo = std::max(a, std::min(d0, d1)), hi = std::min(b, std::max(d0, d1));
  if (!(lo < hi) || d0 == d1) return;
  auto source = [&](double z) { return s0 + (z - d0) * (s1 - s0) / (d1 - d0); };
  const bool forward = d0 <= d1;
  const double nd0 = forward ? lo : hi, nd1 = forward ? hi : lo;
  const double ns0 = source(nd0), ns1 = source(nd1);
  float X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
  double U0 = srcX0, V0 = srcY0, U1 = srcX1, V1 = srcY1;
  if (alongX) X0 = static_cast<float>(nd0), X1 = static_cast<float>(nd1), U0 = ns0, U1 = ns1;
  else Y0 = static_cast<float>(nd0), Y1 = static_cast<float>(nd1), V0 = ns0, V1 = ns1;
  if (Integral(U0) && Integral(U1) && Integral(V0) && Integral(V1)) {
    image->Draw(X0, Y0, X1, Y1, static_cast<int>(std::lround(U0)), static_cast<int>(std::lround(V0)),
                static_cast<int>(std::lround(U1)), static_cast<int>(std::lround(V1)), argb, 0);
    return;
  }
  const auto u0 = static_cast<float>(U0), v0 = static_cast<float>(V0), u1 = static_cast<float>(U1),
             v1 = static_cast<float>(V1);
  const TexVertex p0{X0, Y0, u0, v0}, p1{X1, Y0, u1, v0}, p2{X1, Y1, u1, v1}, p3{X0, Y1, u0, v1};
  if ((X0 < X1) == (Y0 < Y1)) {
    image->DrawTexturedTriangle(p0, p1, p2, argb, 0);
    image->DrawTexturedTriangle(p0, p2, p3, argb, 0);
  } else {
    image->DrawTexturedTriangle(p0, p2, p1, argb, 0);
    image->DrawTexturedTriangle(p0, p3, p2, argb, 0);
  }
}

}  // namespace

void CGame::Render() {
  Render(render_.cursorX, render_.cursorY);
  Present();
}

void CGame::Render(int x, int y) {
  render_.cursorX = x;
  render_.cursorY = y;
  EraseDirty();
  if (modes_.mode == MODE_MOVIE) return;
  // The scene, until a system screen covers it.
  if (SceneShows()) {
    DrawScene(x, y);
    DrawSystemMenu();
  }
  DrawSystemScreens(x, y);
}

void CGame::DrawScene(int x, int y) {
  if (modes_.task) {
    // A task that shows the scene behind itself draws it.
    modes_.task->Draw(x, y);
  } else {
    DrawPlainScene(x, y);
  }
  // The pause button's overlay: the scene dimmed under the pause layout.
  if (IsUserPaused() && message_.pauseLayout) {
    FillRect(0, 0, Width(), Height(), 0x80000000u);
    message_.pauseLayout->DrawControl(-1, 1.0f, 0, 0.0f);
  }
}

void CGame::DrawPlainScene(int x, int y) {
  // A blur's capture stands for the layers.
  if (render_.screen.capture.empty()) DrawLayers();
  DrawTransition();
  // Above the layers and the effect: the message window, and the plane above its text.
  DrawHud(x, y);
  if (render_.frameImage && !render_.frameImage->Empty())
    render_.frameImage->Blit(0, 0, render_.frameImage->Width(), render_.frameImage->Height(), 0, 0, 0xFFFFFFFF);
}

void CGame::DrawLayers() {
  DrawLayerPlane(PLANE_BACK);
  DrawLayerPlane(PLANE_FRONT);
}

void CGame::DrawLayerPlane(int plane) {
  if (!Pixels()) return;
  const int skipMask = render_.thumbnail ? 0 : ANIM_THUMBNAIL;
  auto belongs = [&](const CAnimation* a) { return a && a->Extra() == plane && (a->Flags() & skipMask) == 0; };
  const int W = Width(), H = Height();
  for (int i = 0; i < layers_.Count(); ++i) {
    CAnimation* cur = layers_.current[i].get();
    CAnimation* prev = layers_.previous[i].get();
    const int effect = layers_.effect[i];
    const bool both = belongs(cur) && belongs(prev);
    const CImage32* mask = layers_.mask[i].get();
    if (both && (effect == LAYER_FADE || ((effect == LAYER_MASK || effect == LAYER_MASK_NEGATIVE) && mask))) {
      // The old picture goes into the scratch copy, the new one into the back buffer: both start
      // from what lies below (copied over the dirty spans), and the old one is drawn with the
      // scratch copy standing in as the back buffer.
      render_.scratch.resize(static_cast<std::size_t>(W) * H);
      std::uint32_t* back = Pixels();
      std::uint32_t* copy = render_.scratch.data();
      for (int y = 0; y < H; ++y) {
        const DirtySpan s = Span(y);
        const std::size_t at = static_cast<std::size_t>(y) * W + s.min;
        if (s.min < s.max) std::memcpy(copy + at, back + at, (s.max - s.min) * 4u);
      }
      SwapBackBuffer(render_.scratch);
      prev->Draw(0, 0, 0xFFFFFFFF, 0, 0, 0, true);
      SwapBackBuffer(render_.scratch);
      cur->Draw(0, 0, 0xFFFFFFFF, 0, 0, 0, true);
      const double p = AdjustedProgress(layers_.elapsed[i], layers_.duration[i]);
      if (effect == LAYER_FADE) {
        const std::uint32_t f = static_cast<std::uint32_t>(Trunc(p * 128));
        const Rect r = Union(cur->GetBounds(), prev->GetBounds());
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, H); ++y) {
          int x0 = std::max(r.left, 0), x1 = std::min(r.right, W);
          ClipToDirtySpan(y, &x0, &x1);
          const std::size_t row = static_cast<std::size_t>(y) * W;
          if (x0 < x1) Loops().crossFadeRow(back + row + x0, copy + row + x0, x1 - x0, static_cast<int>(std::min(f, 128u)));
        }
      } else {
        const int s = layers_.maskGradation[i] * 255 / 100 + 1;
        const int u = Trunc((s + 256) * (1 - p));
        if (effect == LAYER_MASK) BlendThroughMask(copy, mask, u, u - s);
        else BlendThroughMask(copy, mask, 255 - u, 255 - u + s);
      }
    } else if (effect == LAYER_NONE) {
      if (belongs(cur))
        cur->Draw(0, 0, 0xFFFFFFFF, i == layers_.speakingLayer ? layers_.mouthFrame : 0, layers_.speakerId, 0, false);
    } else {
      if (belongs(prev)) DrawLayerTransition(prev, i, false, cur != nullptr);
      if (belongs(cur)) DrawLayerTransition(cur, i, true, prev != nullptr);
    }
    // The weather lies between the background and the other layers.
    if (i == 0 && plane == PLANE_BACK) DrawParticles();
  }
}

void CGame::DrawLayerTransition(CAnimation* image, int layer, bool incoming, bool otherPresent) {
  if (!image || !ValidLayer(layer) || !Pixels()) return;
  const int effect = layers_.effect[layer];
  const int elapsed = layers_.elapsed[layer], duration = layers_.duration[layer];
  const double p = AdjustedProgress(elapsed, duration);
  const double q = incoming ? 1 - p : p;
  const double m = otherPresent ? std::min(2 - 2 * q, 1.0) : 1 - q;
  const std::uint32_t colour = static_cast<std::uint32_t>(std::clamp(Trunc(m * 255), 0, 255)) << 24 | 0xFFFFFFu;
  // +1 when the effect is the first of its pair (LEFT, UP) for the incoming picture.
  const int sign = ((effect % 2 == 0) == incoming) ? 1 : -1;
  const double W = Width(), H = Height();
  const int in = incoming ? 1 : 0;
  switch (effect) {
    case LAYER_FADE:
      image->Draw(0, 0, colour, 0, 0, in, false);
      break;
    case LAYER_MOVE_LEFT:
    case LAYER_MOVE_RIGHT:
      image->Draw(Trunc(sign * W * q), Trunc(-H * q * (1 - q)), colour, 0, 0, in, false);
      break;
    case LAYER_TRAIL_LEFT:
    case LAYER_TRAIL_RIGHT: {
      static constexpr int kLag[4] = {6, 4, 2, 0};
      static constexpr std::uint32_t kAlpha[4] = {63, 127, 191, 255};
      if (duration <= 0) {
        if (incoming) image->Draw(0, 0, 0xFFFFFFFF, 0, 0, in, false);
        break;
      }
      for (int c = 0; c < 4; ++c) {
        int u = elapsed - kLag[c];
        if (u < 0) continue;
        if (incoming) u = duration - u;
        image->Draw(Trunc(u * W * sign / duration), 0, kAlpha[c] << 24 | 0xFFFFFFu, 0, 0, in, false);
      }
      break;
    }
    case LAYER_SCROLL_UP:
    case LAYER_SCROLL_DOWN:
      image->Draw(0, Trunc(sign * H * q), colour, 0, 0, in, false);
      break;
    case LAYER_SCROLL_LEFT:
    case LAYER_SCROLL_RIGHT:
      image->Draw(Trunc(sign * W * q), 0, colour, 0, 0, in, false);
      break;
    case LAYER_MASK:
    case LAYER_MASK_NEGATIVE: {
      const CImage32* mask = layers_.mask[layer].get();
      if (!mask) break;
      const int w = Width(), h = Height();
      render_.scratch.resize(static_cast<std::size_t>(w) * h);
      for (int y = 0; y < h; ++y) {
        const DirtySpan s = Span(y);
        if (s.min < s.max)
          std::memcpy(render_.scratch.data() + static_cast<std::size_t>(y) * w + s.min,
                      Pixels() + static_cast<std::size_t>(y) * w + s.min, (s.max - s.min) * 4u);
      }
      image->Draw(0, 0, 0xFFFFFFFF, 0, 0, in, false);
      const int s = layers_.maskGradation[layer] * 255 / 100 + 1;
      const int u = Trunc((s + 256) * (1 - p));
      const int a = effect == LAYER_MASK ? u : 255 - u;
      const int b = effect == LAYER_MASK ? u - s : 255 - u + s;
      if (incoming) BlendThroughMask(render_.scratch.data(), mask, a, b);
      else BlendThroughMask(render_.scratch.data(), mask, b, a);
      break;
    }
    default:  // the scale and blind wipes are cut out in DrawAnimation
      image->Draw(0, 0, 0xFFFFFFFF, 0, 0, in, false);
      break;
  }
}

void CGame::BlendThroughMask(const std::uint32_t* saved, const CImage32* mask, int low, int high) {
  if (!saved || !mask || mask->Empty() || !Pixels() || high == low) return;
  // The weight of each mask alpha: the saved picture whole (alpha byte included) from 253 up,
  // nothing below 4, else its colour by the weight and the alpha byte kept.
  std::uint32_t weights[256];
  for (int i = 0; i < 256; ++i) {
    const long long v = (static_cast<long long>(i) * 255 - static_cast<long long>(low) * 255) / (high - low);
    const std::uint32_t a = v < 1 ? 0 : v >= 255 ? 255 : static_cast<std::uint32_t>(v);
    weights[i] = a >= 253 ? 256u << 16 | 256u : a >= 4 ? a : 0u;
  }
  const int W = Width();
  const int rows = std::min(mask->Height(), Height()), cols = std::min(mask->Width(), W);
  std::uint32_t* back = Pixels();
  const PixelLoops& loops = Loops();
  for (int y = 0; y < rows; ++y) {
    int x0 = 0, x1 = cols;
    ClipToDirtySpan(y, &x0, &x1);
    if (x0 >= x1) continue;
    const std::size_t row = static_cast<std::size_t>(y) * W;
    loops.maskBlendRow(back + row + x0, saved + row + x0,
                       mask->Pixels() + static_cast<std::size_t>(y) * mask->Width() + x0, x1 - x0, weights);
  }
}

void CGame::DrawHighlightBar(int x, int y, int width, int height) {
  DrawGradientQuad(x, y, x + 16, y + height, 0x00FFFFFF, 0xC0FFFFFF, 0xC0FFFFFF, 0x00FFFFFF);
  FillRect(x + 16, y, x + width - 16, y + height, 0xC0FFFFFF);
  DrawGradientQuad(x + width - 16, y, x + width, y + height, 0xC0FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0xC0FFFFFF);
}

void CGame::DrawAnimation(CImage32* image, CAnimation* animation, int id, float x0, float y0, float x1, float y1,
                          int srcX0, int srcY0, int srcX1, int srcY1, std::uint32_t argb, int incoming) {
  if (!image) return;
  // Only the pictures of the layers are layers, whatever id another animation was given.
  const bool layer = animation && ValidLayer(id) &&
                     (layers_.current[id].get() == animation || layers_.previous[id].get() == animation);
  if (layer && layers_.alpha[id] != 255)
    argb = (argb & 0xFFFFFFu) | static_cast<std::uint32_t>((argb >> 24) * layers_.alpha[id] / 255) << 24;
  // The screen effect first: it squeezes, moves or distorts every layer picture.
  if (layer && DistortLayerImage(image, id, &x0, &y0, &x1, &y1, srcX0, srcY0, srcX1, srcY1, argb)) return;
  const int effect = layer ? layers_.effect[id] : LAYER_NONE;
  if (!IsWipe(effect)) {
    if (animation) animation->DrawRotatedImage(image, id, x0, y0, x1, y1, srcX0, srcY0, srcX1, srcY1, argb);
    else image->Draw(x0, y0, x1, y1, srcX0, srcY0, srcX1, srcY1, argb, 0);
    return;
  }
  const double p = PlainProgress(layers_.elapsed[id], layers_.duration[id]);
  const double W = Width(), H = Height();
  if (effect <= LAYER_SCALE_RIGHT) {
    // The picture squeezed into its band of the screen.
    double bx0 = 0, by0 = 0, bx1 = W, by1 = H;
    switch (effect) {
      case LAYER_SCALE_UP: (incoming ? by0 : by1) = Trunc((1 - p) * H); break;
      case LAYER_SCALE_DOWN: (incoming ? by1 : by0) = Trunc(p * H); break;
      case LAYER_SCALE_LEFT: (incoming ? bx0 : bx1) = Trunc((1 - p) * W); break;
      default: (incoming ? bx1 : bx0) = Trunc(p * W); break;
    }
    auto mx = [&](double X) { return static_cast<float>(bx0 + X * (bx1 - bx0) / W); };
    auto my = [&](double Y) { return static_cast<float>(by0 + Y * (by1 - by0) / H); };
    const float nx0 = mx(x0), nx1 = mx(x1), ny0 = my(y0), ny1 = my(y1);
    if (nx0 == nx1 || ny0 == ny1) return;
    image->Draw(nx0, ny0, nx1, ny1, srcX0, srcY0, srcX1, srcY1, argb, 0);
    return;
  }
  // Blinds: 32 stripes, each filling with the new picture over half the time.
  const bool alongX = effect == LAYER_BLIND_LEFT || effect == LAYER_BLIND_RIGHT;
  const bool mirrored = effect == LAYER_BLIND_UP || effect == LAYER_BLIND_LEFT;
  const int n = ((alongX ? Width() : Height()) + 31) / 32;
  const int k = Trunc(n * p * -2);
  for (int i = 0; i < 32; ++i) {
    const int s = i * n;
    const int L = std::clamp(-k - s / 32, 0, n);
    int a = incoming ? s : s + L, b = incoming ? s + L : s + n;
    if (a >= b) continue;
    if (mirrored) {
      const int ma = 32 * n - b, mb = 32 * n - a;
      a = ma;
      b = mb;
    }
    DrawBand(image, x0, y0, x1, y1, srcX0, srcY0, srcX1, srcY1, argb, alongX, a, b);
  }
}
