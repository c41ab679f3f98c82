// The screen effects of SCREEN: fades and wipes over the whole picture, the distortions of the
// layer pictures, the filters and blurs of the finished picture, and the weather's particles.
// Everything is drawn under the heads-up display, so the message window is never covered.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/game.h"
#include "host/random.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "platform/pixel_loops.h"

namespace {

// Screen effects are set up, moved and drawn from one shared state, render_.screen.
// StartTransition and RestoreScreenEffect fill in colour, place and level, then SetEffect prepares
// the records, picture or captured frame that the effect needs. StepScreenEffect moves the records
// by elapsed frames; DistortLayerImage, DrawParticles and DrawTransition read them while drawing.
// EffectStrength turns the wait counters into a strength from 0 to 1 that the drawing code shares.
// The blurs also carry their own output from one update to the next.
constexpr double kPi = 3.14159265358979323846;
constexpr int kParticleRecords = 100;
constexpr int kRippleRecords = 20;

// Both tests rely on the order of the effect enumerators: a new one placed inside either range
// would also be kept running when it is set again.
bool KeepsItsData(int effect) {
  return (effect >= EFFECT_BLUR && effect <= EFFECT_BLUR_HORZ) || (effect >= EFFECT_RIPPLE && effect <= EFFECT_SAKURA);
}

// 100 >> ((2 - level) * 2) particles of rain, snow and petals (6, 25, 100); 20 >> (2 - level)
// ripples (5, 10, 20).
int ParticleCount(int level) { return kParticleRecords >> ((2 - std::clamp(level, 0, 2)) * 2); }
int RippleCount(int level) { return kRippleRecords >> (2 - std::clamp(level, 0, 2)); }

// Multiplies in 64 bits before dividing, so no fraction is lost early. A draw of 16384 with n =
// 800 gives 400 over 32767 and 200 over 65534, which is how callers ask for half a range.
std::int64_t RandomTimes(std::int64_t n, std::int64_t d) { return std::int64_t{host::Random()} * n / d; }

// A picture of the particle folder: the PNG, else the TIM2 of the same name.
std::unique_ptr<CImage32> LoadParticleImage(CDisplay* owner, const std::string& name) {
  // Lives until the return, so both paths are resolved and the picture is loaded within its scope.
  BaseFolderScope root(GetRootFolder());
  const std::string png = ResolvePath("system\\particle\\" + name + ".png");
  if (CArcManager::Instance().Exists(png)) return std::make_unique<CImage32>(owner, png, 1.0f);
  return std::make_unique<CImage32>(owner, ResolvePath("system\\particle\\" + name + ".TM2"), 1.0f);
}

// A textured triangle in either winding (a mirrored picture reverses it).
void TexturedTriangle(CImage32* image, TexVertex a, TexVertex b, TexVertex c, std::uint32_t argb) {
  // Twice the signed area. For a = (0,0), b = (0,10), c = (10,0) it is -100, so b and c change
  // places and the triangle comes out with the other winding. A zero area is passed on as it is.
  const double s = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                   (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
  if (s < 0) std::swap(b, c);
  image->DrawTexturedTriangle(a, b, c, argb, 0);
}

// The mesh's grid drawn as two triangles per cell, row by row; flat cells are skipped.
void DrawTexturedCells(CImage32* image, const ScreenEffectState::Mesh& mesh, std::uint32_t argb) {
  const int columns = mesh.columns;
  auto at = [&](int i, int j) -> const TexVertex& { return mesh.vertices[static_cast<std::size_t>(j) * columns + i]; };
  // One entry per cell, hence a row of columns - 1. An empty table means that no cell is skipped,
  // as for the grids other than the warps.
  auto flat = [&](int i, int j) { return !mesh.flat.empty() && mesh.flat[static_cast<std::size_t>(j) * (columns - 1) + i]; };
  for (int j = 0; j + 1 < mesh.rows; ++j)
    for (int i = 0; i + 1 < columns; ++i) {
      if (flat(i, j)) continue;
      // The corners run round the cell, so both triangles share the diagonal from a to c and leave
      // no gap.
      const TexVertex &a = at(i, j), &b = at(i + 1, j), &c = at(i + 1, j + 1), &d = at(i, j + 1);
      TexturedTriangle(image, a, b, c, argb);
      TexturedTriangle(image, a, c, d, argb);
    }
}

// The vertex grid of a distortion of the picture drawn into (X0, Y0)-(X1, Y1) from the source
// rectangle: raster 2 x 33, haze 9 x 9, rotation 2 x 2, warp 33 x 33 with its flat cells.
void BuildDistortionMesh(ScreenEffectState::Mesh* mesh, int effect, double f, int level, double t, double W, double H,
                         double X0, double Y0, double X1, double Y1, int srcX0, int srcY0, int srcX1, int srcY1) {
  std::vector<TexVertex>& v = mesh->vertices;
  v.clear();
  // The mesh is reused between effects: a table left by a warp would make DrawTexturedCells skip
  // cells of a smaller grid.
  mesh->flat.clear();
  switch (effect) {
    case EFFECT_RASTER: {
      for (int i = 0; i <= 32; ++i) {
        // Weighted ends instead of an added step, so i = 0 and i = 32 hit Y0 and Y1 without
        // gathered rounding. With Y0 = 0 and Y1 = 600, i = 16 gives 300.
        const double y = (i * Y1 + (32 - i) * Y0) / 32, sv = (i * static_cast<double>(srcY1) + (32 - i) * static_cast<double>(srcY0)) / 32;
        // Both ends of a row shift by the same amount, up to 2, 4 or 8 pixels by level. The wave
        // repeats every H / 2 pixels down the picture and every 2 * H ticks in time.
        const double dx = std::sin((t + 4 * y) * kPi / H) * (2 << level) * f;
        v.push_back({static_cast<float>(X0 + dx), static_cast<float>(y), static_cast<float>(srcX0), static_cast<float>(sv)});
        v.push_back({static_cast<float>(X1 + dx), static_cast<float>(y), static_cast<float>(srcX1), static_cast<float>(sv)});
      }
      mesh->columns = 2, mesh->rows = 33;
      return;
    }
    case EFFECT_HAZE: {
      const double A = (1 << level) * f;
      for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) {
          double x = (i * X1 + (8 - i) * X0) / 8, y = (j * Y1 + (8 - j) * Y0) / 8;
          const double u = (i * static_cast<double>(srcX1) + (8 - i) * static_cast<double>(srcX0)) / 8, sv = (j * static_cast<double>(srcY1) + (8 - j) * static_cast<double>(srcY0)) / 8;
          // The undisturbed point is kept, because x is moved first and the shift of y must not
          // depend on the moved value.
          const double gx = x, gy = y;
          // The outer columns keep their x and the outer rows their y. Edge points can slide along
          // the edge but not off it, so the outline of the picture stays straight.
          if (i > 0 && i < 8) x += std::sin((2 * gy + t) * kPi / H) * A;
          if (j > 0 && j < 8) y += std::sin((2 * gx + t) * kPi / H) * A;
          v.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(u), static_cast<float>(sv)});
        }
      mesh->columns = 9, mesh->rows = 9;
      return;
    }
    case EFFECT_ROTATE_LEFT:
    case EFFECT_ROTATE_RIGHT: {
      // Full strength turns by 45, 90 or 180 degrees by level. With y growing downwards a positive
      // angle turns clockwise. The centre is that of the screen, not of the picture, so a small
      // picture also travels round it.
      const double angle = (effect == EFFECT_ROTATE_LEFT ? -1 : 1) * (1 << level) * f * kPi / 4;
      const double c = std::cos(angle), sn = std::sin(angle), cx = W / 2, cy = H / 2;
      auto turn = [&](double x, double y, int u, int sv) {
        const double dx = x - cx, dy = y - cy;
        return TexVertex{static_cast<float>(dx * c - dy * sn + cx), static_cast<float>(dy * c + dx * sn + cy),
                         static_cast<float>(u), static_cast<float>(sv)};
      };
      // Row by row, upper pair first, as DrawTexturedCells indexes the grid; listing the corners
      // round the rectangle would cross the cell over itself.
      v = {turn(X0, Y0, srcX0, srcY0), turn(X1, Y0, srcX1, srcY0), turn(X0, Y1, srcX0, srcY1), turn(X1, Y1, srcX1, srcY1)};
      mesh->columns = 2, mesh->rows = 2;
      return;
    }
    default: {  // the warps
      const double sign = effect == EFFECT_WARP_LEFT ? -1 : 1;
      const double cx = W / 2, cy = H / 2;
      // A mirrored picture has X0 > X1 or Y0 > Y1, while std::clamp needs its bounds in rising
      // order.
      const double lx = std::min(X0, X1), hx = std::max(X0, X1), ly = std::min(Y0, Y1), hy = std::max(Y0, Y1);
      v.resize(33 * 33);
      double gx[33], gy[33];
      for (int i = 0; i <= 32; ++i) {
        // The grid spans the screen, not the picture; lines outside the picture are pulled to its
        // edge. With W = 800 and a picture from 200 to 600, i = 4 and i = 8 both land on 200, and
        // the cells between them have no width.
        gx[i] = std::clamp(std::floor(i * W / 32), lx, hx);
        gy[i] = std::clamp(std::floor(i * H / 32), ly, hy);
      }
      for (int j = 0; j <= 32; ++j)
        for (int i = 0; i <= 32; ++i) {
          const double x = gx[i], y = gy[j];
          // The source point follows from the clamped position, so the picture is not stretched by
          // the clamp. A picture without width or height would divide by zero and takes the first
          // source edge instead.
          const double u = X1 != X0 ? srcX0 + (x - X0) * (srcX1 - srcX0) / (X1 - X0) : srcX0;
          const double sv = Y1 != Y0 ? srcY0 + (y - Y0) * (srcY1 - srcY0) / (Y1 - Y0) : srcY0;
          // In double: at 800 x 600 the product x y (W - x) (H - y) leaves 32 bits.
          const double angle = sign * (4 << level) * f * kPi * x * y * (W - x) * (H - y) / (W * W * H * H);
          // The angle is zero along the screen's border and greatest at its centre, where x * (W -
          // x) is W * W / 4 and the same holds for y. The factor there is 1/16, so level 2 reaches
          // 16 * pi / 16, half a turn, and level 0 an eighth.
          const double c = std::cos(angle), sn = std::sin(angle), dx = x - cx, dy = y - cy;
          v[static_cast<std::size_t>(j) * 33 + i] = {static_cast<float>(dx * c - dy * sn + cx), static_cast<float>(dy * c + dx * sn + cy),
                                                     static_cast<float>(u), static_cast<float>(sv)};
        }
      // Cells squeezed flat by the clamp are skipped.
      mesh->flat.resize(32 * 32);
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) mesh->flat[static_cast<std::size_t>(j) * 32 + i] = gx[i] == gx[i + 1] || gy[j] == gy[j + 1];
      mesh->columns = 33, mesh->rows = 33;
      return;
    }
  }
}

}  // namespace

// Positive frames start a timed transition. Negative frames put the effect up as a standing one,
// with no wait and no change of mode. With zero frames, while skipping or with effects off, going
// out sets the effect at once and coming in clears it.
void CGame::StartTransition(bool out, int effect, int frames, int place, std::uint32_t colour, int level) {
  if (!AreEffectsOff() && !IsSkipping() && frames != 0) {
    if (frames > 0) {
      int length = frames;
      if (IsDemo()) {
        // A demo that runs late shortens the transition by its debt, but to no less than half. For
        // 30 frames, a debt of 10 gives 20 and is paid off; a debt of 40 gives 15 and leaves 25.
        length = std::max((frames + 1) / 2, frames - clock_.frameDebt);
        clock_.frameDebt += length - frames;
      }
      SetWaitLength(length);
      SetMode(out ? MODE_TRANSITION_OUT : MODE_TRANSITION_IN);
    }
  } else if (!out) {
    SetEffect(0);
    return;
  }
  // COLOR is 0x00BBGGRR.
  render_.screen.colour = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
  // These fields take hold even when SetEffect returns early for a blur or weather already
  // running, so its level can change without a restart.
  render_.screen.level = std::clamp(level, 0, 2);
  render_.screen.place = place;
  SetEffect(effect);
}

void CGame::SetEffect(int effect) {
  if (effect < 0 || effect >= EFFECT_COUNT) effect = EFFECT_NONE;
  ScreenEffectState& s = render_.screen;
  // Setting the same weather or blur again must not scatter the particles anew or lose the blur
  // built up so far.
  if (effect == s.effect && KeepsItsData(effect)) return;
  // Data of the old effect goes before the new one is set up; the drawing methods take empty
  // containers as nothing to draw.
  s.capture.clear();
  s.next.clear();
  s.particles.clear();
  s.particleImage.reset();
  // Set before the blur case draws the layers: DistortLayerImage reads this number, and an old
  // distortion would still bend the picture being captured.
  s.effect = effect;
  MarkAllDirty();
  const std::int64_t W = Width(), H = Height();
  switch (effect) {
    case EFFECT_BLUR:
    case EFFECT_BLUR_ZOOM:
    case EFFECT_BLUR_HORZ:
      if (W > 0 && H > 1) {
        EraseDirty();
        DrawLayers();
        // The blur starts from the plain layers. If the size was unusable the capture stays empty,
        // and BlurFrame notices this by its size and draws the layers unblurred.
        s.capture.assign(Pixels(), Pixels() + W * H);
        // Marks the capture as belonging to this update, so BlurFrame uses it once before moving
        // on to a blurred frame.
        s.captureUpdate = s.update;
        ResetFrameClock();
      }
      break;
    case EFFECT_VIBRATION_RAND:
      s.particles.resize(1);
      break;
    case EFFECT_RIPPLE:
      // The full number is made whatever the level; stepping and drawing take as many as the level
      // allows. Here x and y are the centre and z is the radius, spread over 0 to H / 2 so that
      // the rings are of different ages.
      s.particles.resize(kRippleRecords);
      for (ParticleRecord& p : s.particles) {
        p.x = RandomTimes(W, 32767);
        p.y = RandomTimes(H, 32767);
        p.z = RandomTimes(H, 65534);
      }
      break;
    case EFFECT_SNOW:
    case EFFECT_SAKURA:
      s.particleImage = LoadParticleImage(this, effect == EFFECT_SNOW ? "snow" : "sakura");
      [[fallthrough]];
    case EFFECT_RAIN:
      s.particles.resize(kParticleRecords);
      for (ParticleRecord& p : s.particles) {
        p.x = RandomTimes(W, 32767);
        // Starts between one and a half screen heights above the top edge and the edge itself,
        // -900 to 0 for H = 600, so the fall sets in gradually. Here z is the depth, 0 being
        // nearest.
        p.y = RandomTimes(H * -3, 65534);
        p.z = RandomTimes(W, 32767);
      }
      break;
    default:
      break;
  }
}

// The colour comes in the form the state keeps, so its channels are not swapped as in
// StartTransition. No wait or mode is started here.
void CGame::RestoreScreenEffect(int effect, std::uint32_t colour, int place, int level) {
  render_.screen.colour = colour;
  render_.screen.place = place;
  render_.screen.level = std::clamp(level, 0, 2);
  // Made anew over the loaded layers, even when the same blur or weather was running.
  SetEffect(EFFECT_NONE);
  SetEffect(effect);
}

// Going out climbs from 0 to 1, coming in falls from 1 to 0, and outside a transition the effect
// stands at 1. The adjusted form makes the first counted frame the exact start: with a length of
// 5, elapsed 3 gives 2 / 4 = 0.5, where the plain form gives 0.6.
double CGame::EffectStrength(bool adjusted) const {
  const GameMode m = modes_.mode;
  if (m != MODE_TRANSITION_OUT && m != MODE_TRANSITION_IN) return 1.0;
  const int e = modes_.waitElapsed, n = modes_.waitLength;
  double p = 1.0;
  // A wait without length counts as finished: 1 for going out, 0 for coming in.
  if (n > 0) {
    p = adjusted ? static_cast<double>(std::max(e - 1, 0)) / std::max(n - 1, 1) : static_cast<double>(e) / n;
    p = std::clamp(p, 0.0, 1.0);
  }
  return m == MODE_TRANSITION_OUT ? p : 1.0 - p;
}

void CGame::StepScreenEffect(int frames) {
  ScreenEffectState& s = render_.screen;
  if (s.effect == EFFECT_NONE) return;
  const std::int64_t W = Width(), H = Height(), level = s.level;
  // The height is reduced rather than reset, so a record keeps its overshoot and the records do
  // not line up after a long frame.
  auto respawn = [&](ParticleRecord& p, std::int64_t back) {
    p.x = RandomTimes(W, 32767);
    p.y -= back;
    p.z = RandomTimes(W, 32767);
  };
  switch (s.effect) {
    case EFFECT_VIBRATION_RAND:
      if (!s.particles.empty()) {
        // One offset for the whole picture, drawn anew per step however many frames have passed.
        // The span is 4, 8 or 16 pixels by level, about half to either side.
        s.particles[0].x = std::int64_t{host::Random() - 16383} * (4 << level) / 32767;
        s.particles[0].y = std::int64_t{host::Random() - 16383} * (4 << level) / 32767;
      }
      break;
    case EFFECT_RIPPLE:
      for (int i = 0; i < RippleCount(s.level) && i < static_cast<int>(s.particles.size()); ++i) {
        ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        p.z += frames;
        // At H / 2 the ring has faded out in DrawParticles, so moving its centre is not seen. The
        // remainder of the radius is kept.
        if (p.z >= H / 2) {
          p.x = RandomTimes(W, 32767);
          p.y = RandomTimes(H, 32767);
          p.z -= H / 2;
        }
      }
      break;
    case EFFECT_RAIN:
      for (int i = 0; i < ParticleCount(s.level) && i < static_cast<int>(s.particles.size()); ++i) {
        ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        p.y += 40 * std::int64_t{frames};
        // The streak reaches 128 pixels above its middle, so at H + 128 the nearest drop has just
        // left the screen. With H = 600 a drop at 728 goes back by 1156 to -428.
        if (p.y >= H + 128) respawn(p, 256 + 3 * H / 2);
      }
      break;
    case EFFECT_SNOW:
    case EFFECT_SAKURA:
      for (int i = 0; i < ParticleCount(s.level) && i < static_cast<int>(s.particles.size()); ++i) {
        ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        p.y += (s.effect == EFFECT_SNOW ? 2 : 1) * std::int64_t{frames};
        if (p.y >= H) respawn(p, 3 * H / 2);
      }
      break;
    default:
      break;
  }
}

void CGame::DrawParticles() {
  const ScreenEffectState& s = render_.screen;
  if (AreEffectsOff() || s.particles.empty() || !Pixels()) return;
  const int W = Width(), H = Height();
  if (W <= 0 || H <= 1) return;
  const double g = EffectStrength(false);
  const double cy = H / 2;
  switch (s.effect) {
    case EFFECT_RIPPLE:
      for (int i = 0; i < RippleCount(s.level) && i < static_cast<int>(s.particles.size()); ++i) {
        const ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        // Opacity falls with the radius: at full strength and H = 600 a radius of 150 gives 64. As
        // the strength drops, the widest rings vanish first.
        const int a = ClampTrunc((g - static_cast<double>(p.z) / cy) * 128);
        if (a <= 0) continue;
        // Three circles of 33 points; the last point repeats the first angle to close the ring.
        MeshVertex v[3 * 33];
        for (int k = 0; k <= 32; ++k) {
          const double angle = k * kPi / 16, c = std::cos(angle), sn = std::sin(angle);
          // The sine splits the ring into two halves. Around the upper right it is negative and
          // the inner edge shades towards white, the outer towards black; around the lower left
          // this is reversed. Both edges have zero alpha, so the band fades out on either side of
          // its grey middle.
          const int shade = ClampTrunc(std::sin((k + 20) * kPi / 16) * a);
          std::uint32_t colours[3];
          if (shade < 0) {
            colours[0] = 0x00FFFFFFu;
            colours[1] = static_cast<std::uint32_t>(std::min(-shade, 255)) << 24 | 0xC0C0C0u;
            colours[2] = 0x00000000u;
          } else {
            colours[0] = 0x00000000u;
            colours[1] = static_cast<std::uint32_t>(std::min(shade, 255)) << 24 | 0xC0C0C0u;
            colours[2] = 0x00FFFFFFu;
          }
          for (int r = 0; r < 3; ++r) {
            const double radius = static_cast<double>(p.z) + (r - 1) * 12;
            v[r * 33 + k] = {static_cast<float>(p.x + c * radius), static_cast<float>(p.y - sn * radius), colours[r]};
          }
        }
        DrawMesh(v, 33, 3);
      }
      break;
    case EFFECT_RAIN: {
      // Rain thins out by number rather than by opacity: level 2 at half strength draws 50 of the
      // 100 drops.
      const int drops = std::min(ClampTrunc(ParticleCount(s.level) * g), static_cast<int>(s.particles.size()));
      for (int i = 0; i < drops; ++i) {
        const ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        // Perspective factor, 1 for the nearest drop and 0.5 at depth W. It shortens the streak
        // towards the middle of the screen and dims it from 128 to 64; the width stays at 2
        // pixels.
        const double k = static_cast<double>(W) / (static_cast<double>(p.z) + W);
        const std::uint32_t mid = (static_cast<std::uint32_t>(ClampTrunc(k * 128)) & 0xFFu) << 24 | 0xFFFFFFu;
        const double y = static_cast<double>(p.y), x = static_cast<double>(p.x);
        const float rows[3] = {static_cast<float>((y - cy - 128) * k + cy), static_cast<float>((y - cy) * k + cy),
                               static_cast<float>((y - cy + 128) * k + cy)};
        const MeshVertex v[6] = {{static_cast<float>(x - 1), rows[0], 0x00FFFFFFu}, {static_cast<float>(x + 1), rows[0], 0x00FFFFFFu},
                                 {static_cast<float>(x - 1), rows[1], mid},          {static_cast<float>(x + 1), rows[1], mid},
                                 {static_cast<float>(x - 1), rows[2], 0x00FFFFFFu}, {static_cast<float>(x + 1), rows[2], 0x00FFFFFFu}};
        DrawMesh(v, 2, 3);
      }
      break;
    }
    case EFFECT_SNOW:
    case EFFECT_SAKURA: {
      CImage32* image = s.particleImage.get();
      // A picture that could not be loaded means no flakes; the records still move.
      if (!image || image->Empty()) break;
      const bool snow = s.effect == EFFECT_SNOW;
      const int flakes = std::min(ClampTrunc(ParticleCount(s.level) * g), static_cast<int>(s.particles.size()));
      for (int i = 0; i < flakes; ++i) {
        const ParticleRecord& p = s.particles[static_cast<std::size_t>(i)];
        // From 2 at the front to about 0.67 at depth W, so near flakes are larger, swing wider and
        // cross the screen faster.
        const double k = static_cast<double>(W) / (static_cast<double>(p.z) + W / 2);
        // The index shifts the phase, so that flakes at the same height do not swing in step.
        const std::int64_t u = p.y + 8 * std::int64_t{i};
        const double sway = std::sin((snow ? 3 : 6) * kPi / H * static_cast<double>(u)) * k * (snow ? 4 : 16);
        const double X = static_cast<double>(p.x) + sway, Y = (static_cast<double>(p.y) - cy) * k + cy;
        const double half = k * (snow ? 4 : 8);
        const auto x0 = static_cast<float>(X - half), y0 = static_cast<float>(Y - half);
        const auto x1 = static_cast<float>(X + half), y1 = static_cast<float>(Y + half);
        if (snow) {
          image->Draw(x0, y0, x1, y1, 0, 0, 32, 32, 0xFFFFFFFFu, 0);
        } else {
          // The petal turns through 256 cells of 16 x 16 pixels, one further for each pixel
          // fallen: u = 37 shows column 5 of row 2. The masks also give a valid cell for the
          // negative u of a petal above the screen.
          const int col = static_cast<int>(u & 15), row = static_cast<int>((u & 255) >> 4);
          image->Draw(x0, y0, x1, y1, col * 16, row * 16, col * 16 + 16, row * 16 + 16, 0xFFFFFFFFu, 0);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Paints a soft edge from the inner to the middle circle and the solid colour on to the outer one;
// the disc within the inner circle is left untouched.
void CGame::DrawRingWipe(double inner, double middle, double outer, std::uint32_t clear, std::uint32_t solid) {
  constexpr double kStep = 0.09817477042468094;  // pi / 32
  const double cx = Width() / 2, cy = Height() / 2;
  const double radii[3] = {inner, middle, outer};
  const std::uint32_t colours[3] = {clear, solid, solid};
  MeshVertex v[3 * 33];
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 33; ++j) {
      // Steps of pi / 16 from half a step; j = 32 lies a full turn after j = 0 and closes the
      // ring.
      const double angle = (2 * j + 1) * kStep;
      v[r * 33 + j] = {static_cast<float>(cx + std::cos(angle) * radii[r]),
                       static_cast<float>(cy - std::sin(angle) * radii[r]), colours[r]};
    }
  DrawMesh(v, 33, 3);
}

void CGame::DrawTransition() {
  const int effect = render_.screen.effect;
  if (effect == EFFECT_NONE || !Pixels() || Width() <= 0 || Height() <= 1) return;
  // The blurs go on even with effects off, because BlurFrame is then what draws the layers.
  if (effect >= EFFECT_BLUR && effect <= EFFECT_BLUR_HORZ) {
    BlurFrame();
    return;
  }
  if (effect == EFFECT_MOSAIC || effect == EFFECT_FLASH || effect == EFFECT_NEGATIVE) {
    if (!AreEffectsOff()) FilterFrame();
    return;
  }
  DrawScreenWipe();
}

void CGame::DrawScreenWipe() {
  const ScreenEffectState& s = render_.screen;
  const int W = Width(), H = Height();
  const bool in = modes_.mode == MODE_TRANSITION_IN;
  const double f = EffectStrength(true);
  // Outside the two transition modes the wipe stands at its end.
  const bool moving = modes_.mode == MODE_TRANSITION_OUT || in;
  // Runs from 0 to 1 in both directions, unlike f, which falls while coming in. The scroll and
  // blind wipes need the forward progress.
  double q = 1.0;
  if (moving && modes_.waitLength > 0)
    q = std::clamp(static_cast<double>(std::max(modes_.waitElapsed - 1, 0)) / std::max(modes_.waitLength - 1, 1), 0.0, 1.0);
  // Clear keeps the red, green and blue of the colour, so a gradient to it changes in opacity
  // alone.
  std::uint32_t solid = s.colour, clear = s.colour & 0xFFFFFFu;
  switch (s.effect) {
    case EFFECT_FADE:
      FillRect(0, 0, W, H, static_cast<std::uint32_t>(std::clamp(ClampTrunc(f * 255), 0, 255)) << 24 | (s.colour & 0xFFFFFFu));
      break;
    case EFFECT_WIPE_SCROLL_UP:
    case EFFECT_WIPE_SCROLL_DOWN:
    case EFFECT_WIPE_SCROLL_LEFT:
    case EFFECT_WIPE_SCROLL_RIGHT: {
      // Coming in, the part already swept is the clear one and the colour remains ahead of the
      // edge.
      if (in) std::swap(solid, clear);
      const bool alongX = s.effect >= EFFECT_WIPE_SCROLL_LEFT;
      const bool mirrored = s.effect == EFFECT_WIPE_SCROLL_UP || s.effect == EFFECT_WIPE_SCROLL_LEFT;
      const int span = alongX ? W : H, other = alongX ? H : W;
      // The soft edge is a quarter of the span wide, and B runs past the end so that the edge
      // leaves the screen too. With a span of 800, half way gives B = 500 and A = 300; at the end
      // A = 800 and the sweep is complete.
      const int B = ClampTrunc(1.25 * span * q), A = B - span / 4;
      // Along the axis: [0, A) solid, [A, B) solid to clear, [B, span) clear; mirrored for UP, LEFT.
      auto fill = [&](int a, int b, std::uint32_t c) {
        if ((c >> 24) == 0) return;
        if (mirrored) {
          // Turns the range round the axis: [0, 300) of 800 becomes [500, 800). Both ends swap, so
          // the range stays in rising order.
          const int ma = span - b, mb = span - a;
          a = ma;
          b = mb;
        }
        if (alongX) FillRect(a, 0, b, other, c);
        else FillRect(0, a, other, b, c);
      };
      fill(0, std::min(A, span), solid);
      // The soft edge is drawn with its exact ends, cut to the screen by the triangles.
      if (A < B) {
        int a = A, b = B;
        std::uint32_t c0 = solid, c1 = clear;
        if (mirrored) {
          a = span - B;
          b = span - A;
          std::swap(c0, c1);
        }
        // The colours go round the corners from the top left: along x the left pair shares c0,
        // along y the upper pair does.
        if (alongX) DrawGradientQuad(a, 0, b, other, c0, c1, c1, c0);
        else DrawGradientQuad(0, a, other, b, c0, c0, c1, c1);
      }
      fill(std::max(B, 0), span, clear);
      break;
    }
    case EFFECT_WIPE_BLIND_UP:
    case EFFECT_WIPE_BLIND_DOWN:
    case EFFECT_WIPE_BLIND_LEFT:
    case EFFECT_WIPE_BLIND_RIGHT: {
      const bool alongX = s.effect >= EFFECT_WIPE_BLIND_LEFT;
      const bool mirrored = s.effect == EFFECT_WIPE_BLIND_UP || s.effect == EFFECT_WIPE_BLIND_LEFT;
      // Rounded up so that 32 strips cover the screen: 800 gives 25, 600 gives 19, whose 608
      // pixels run a little past the edge.
      const int n = ((alongX ? W : H) + 31) / 32;
      const int k = ClampTrunc(n * q * -2);
      for (int i = 0; i < 32; ++i) {
        const int st = i * n;
        // Later strips start later, by i * n / 32. With n = 25 and q = 0.5, strip 0 is fully
        // closed at 25, strip 16 has 13 and strip 31 has 1. At q = 1 the sum exceeds n even for
        // the last strip, and the clamp closes them all.
        const int L = std::clamp(-k - st / 32, 0, n);
        int a = in ? st + L : st, b = in ? st + n : st + L;
        if (a >= b) continue;
        if (mirrored) {
          // Mirrored over the 32 strips, not over the screen, so the strip borders stay whole
          // multiples of n.
          const int ma = 32 * n - b, mb = 32 * n - a;
          a = ma;
          b = mb;
        }
        if (alongX) FillRect(a, 0, b, H, solid);
        else FillRect(0, a, W, b, solid);
      }
      break;
    }
    case EFFECT_WIPE_SPOT: {
      // The hole shrinks as the strength grows: for W = 800 and f = 0.5 the colour is solid from
      // radius 400 and fades to clear at 200. The outer radius W + H lies beyond the corners.
      const double r = (1 - f) * W;
      DrawRingWipe(std::max(ClampTrunc(r - W / 4), 0), r, W + H, clear, solid);
      break;
    }
    default:
      break;
  }
}

void CGame::FilterFrame() {
  const ScreenEffectState& s = render_.screen;
  const int W = Width(), H = Height();
  std::uint32_t* px = Pixels();
  const double f = EffectStrength(true);
  if (s.effect == EFFECT_MOSAIC) {
    const double m = 50 * f + 1;
    // Blocks of at least one pixel: below 51 pixels a side would otherwise divide by zero.
    const int bw = std::max(ClampTrunc(W / m), 1), bh = std::max(ClampTrunc(H / m), 1);
    std::vector<int> sx(static_cast<std::size_t>(W));
    // Maps a column to the first one of its block. With W = 800 and 30 blocks, x = 100 is in block
    // 3, which starts at 80. The widened product keeps large pictures from overflowing.
    for (int x = 0; x < W; ++x) sx[static_cast<std::size_t>(x)] = static_cast<int>(std::int64_t{x} * bw / W * W / bw);
    // From the bottom-right backwards: every source lies at or before its destination.
    for (int y = H - 1; y >= 0; --y) {
      const int sy = static_cast<int>(std::int64_t{y} * bh / H * H / bh);
      std::uint32_t* d = px + static_cast<std::size_t>(y) * W;
      const std::uint32_t* src = px + static_cast<std::size_t>(sy) * W;
      for (int x = W - 1; x >= 0; --x) d[x] = src[sx[static_cast<std::size_t>(x)]];
    }
    return;
  }
  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    // Flash scales up to double, so 100 becomes 200 and 200 stops at 255. Negative moves towards
    // 255 - i: at full strength 100 becomes 155, and half way there every value meets at 127.
    const int v = s.effect == EFFECT_FLASH ? std::min(ClampTrunc(i * (f + 1)), 255) : ClampTrunc((255 - 2 * i) * f + i);
    table[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
  }
  for (int y = 0; y < H; ++y) {
    int x0 = 0, x1 = W;
    // The table works in place, so it must meet freshly drawn pixels: one kept from the frame
    // before would be brightened or inverted a second time.
    ClipToDirtySpan(y, &x0, &x1);
    std::uint32_t* d = px + static_cast<std::size_t>(y) * W;
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t c = d[x];
      d[x] = (c & 0xFF000000u) | std::uint32_t{table[c >> 16 & 0xFF]} << 16 | std::uint32_t{table[c >> 8 & 0xFF]} << 8 |
             table[c & 0xFF];
    }
  }
}

void CGame::BlurFrame() {
  ScreenEffectState& s = render_.screen;
  const int W = Width(), H = Height();
  const std::size_t size = static_cast<std::size_t>(W) * H;
  const bool in = modes_.mode == MODE_TRANSITION_IN;
  // Coming in blends the blur with the sharp layers, which must therefore be in the back buffer
  // first. Otherwise the blur replaces every pixel and needs no layers, unless there is no capture
  // to blur.
  if (in || AreEffectsOff() || s.capture.size() != size) DrawLayers();
  if (AreEffectsOff() || s.capture.size() != size) return;
  // The frame of the latest update becomes the picture blurred from now on.
  if (s.captureUpdate != s.update && s.next.size() == size) {
    s.capture.swap(s.next);
    s.next.clear();
  }
  s.captureUpdate = s.update;
  const double f = EffectStrength(true);
  // The share of the blur out of 256. It falls to 0 while coming in, until the layers stand alone,
  // and is the full 256 otherwise.
  const std::uint32_t w = in ? static_cast<std::uint32_t>(std::clamp(ClampTrunc(f * 256), 0, 256)) : 256u;
  // Source and destination are separate buffers, so the pixels can be written in plain order
  // without spoiling later samples.
  const std::uint32_t* cap = s.capture.data();
  std::uint32_t* back = Pixels();
  const int level = s.level;
  // Sums the blue, green and red of the samples and blends with the back buffer: (sum * w +
  // back * (256 - w) * count) >> shift per channel.
  auto blend = [w](std::uint32_t* d, std::initializer_list<std::uint32_t> samples, std::uint32_t count, int shift) {
    std::uint32_t rb = 0, g = 0;
    for (std::uint32_t p : samples) {
      rb += p & 0xFF00FFu;  // four samples of 255 need 10 bits: the lanes stay apart
      g += p & 0xFF00u;
    }
    // The weights add up to 256 * count, which the shift must match: 10 for four samples, 9 for
    // two. Four samples of 100 over a back pixel of 200 with w = 128 give (400 * 128 + 200 * 512)
    // >> 10 = 150.
    const std::uint32_t o = *d, keep = (256 - w) * count;
    const std::uint32_t b = ((rb & 0x3FFu) * w + (o & 0xFFu) * keep) >> shift;
    const std::uint32_t r = ((rb >> 16 & 0x3FFu) * w + (o >> 16 & 0xFFu) * keep) >> shift;
    const std::uint32_t gg = ((g >> 8 & 0x3FFu) * w + (o >> 8 & 0xFFu) * keep) >> shift;
    *d = (o & 0xFF000000u) | std::min(r, 255u) << 16 | std::min(gg, 255u) << 8 | std::min(b, 255u);
  };
  // Per-frame tables of the clamped sample columns and rows.
  auto columns = [W](int k) {
    std::vector<int> t(static_cast<std::size_t>(W));
    // Samples beyond the border repeat the edge pixel instead of reading outside the row.
    for (int x = 0; x < W; ++x) t[static_cast<std::size_t>(x)] = std::clamp(x + k, 0, W - 1);
    return t;
  };
  auto row = [&](int y) { return cap + static_cast<std::size_t>(std::clamp(y, 0, H - 1)) * W; };
  if (s.effect == EFFECT_BLUR || s.effect == EFFECT_BLUR_HORZ) {
    const bool both = s.effect == EFFECT_BLUR;
    // The sampling distance at full strength is 7, 15 or 31 pixels by level, and 15, 31 or 63 for
    // the horizontal blur. It grows and shrinks with the transition.
    const int k = ClampTrunc(((both ? (8 << level) : (16 << level)) - 1) * f);
    const std::vector<int> left = columns(-k), right = columns(k);
    for (int y = 0; y < H; ++y) {
      const std::uint32_t *here = row(y), *up = row(y - k), *down = row(y + k);
      std::uint32_t* d = back + static_cast<std::size_t>(y) * W;
      for (int x = 0; x < W; ++x) {
        const std::uint32_t l = here[left[static_cast<std::size_t>(x)]], r = here[right[static_cast<std::size_t>(x)]];
        if (both) blend(d + x, {l, r, up[x], down[x]}, 4, 10);
        else blend(d + x, {l, r}, 2, 9);
      }
    }
  } else {
    const double Z = 32 << level, hw = W / 2, hh = H / 2;
    // Factors below 1 read nearer the centre, so the sample is an enlarged picture. At 800 x 600,
    // level 0 and full strength both are about 0.926, and x = 0 reads column 30. Scaling Z by H /
    // W for the rows keeps the proportions.
    const double sx = hw / (hw + Z * f), sy = hh / (hh + H * Z * f / W);
    std::vector<int> xz(static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x)
      xz[static_cast<std::size_t>(x)] = std::clamp(ClampTrunc((x - hw) * sx) + static_cast<int>(hw), 0, W - 1);
    for (int y = 0; y < H; ++y) {
      const std::uint32_t *here = row(y), *zoomed = row(ClampTrunc((y - hh) * sy) + static_cast<int>(hh));
      std::uint32_t* d = back + static_cast<std::size_t>(y) * W;
      for (int x = 0; x < W; ++x) blend(d + x, {here[x], zoomed[xz[static_cast<std::size_t>(x)]]}, 2, 9);
    }
  }
  // The blur deepens from frame to frame; a thumbnail's frame is not one of them.
  if (!render_.thumbnail) s.next.assign(back, back + size);
}

// True tells the caller to draw nothing more: the picture has been drawn here or has no area left.
// False leaves the drawing to the caller, with the corners as they now stand, which the vibrations
// may have moved.
bool CGame::DistortLayerImage(CImage32* image, int layer, float* x0, float* y0, float* x1, float* y1, int srcX0,
                              int srcY0, int srcX1, int srcY1, std::uint32_t argb) {
  const ScreenEffectState& s = render_.screen;
  if (AreEffectsOff() || s.effect == EFFECT_NONE) return false;
  const double W = Width(), H = Height();
  if (W <= 0 || H <= 1) return false;
  const bool in = modes_.mode == MODE_TRANSITION_IN;
  const bool moving = in || modes_.mode == MODE_TRANSITION_OUT;
  const double f = EffectStrength(false);
  const int level = s.level;
  if (s.effect >= EFFECT_WIPE_SCALE_UP && s.effect <= EFFECT_WIPE_SCALE_RIGHT) {
    // Every layer, squeezed into the band; after going out nothing is left.
    double p = 1.0;
    if (moving && modes_.waitLength > 0) p = std::clamp(static_cast<double>(modes_.waitElapsed) / modes_.waitLength, 0.0, 1.0);
    // The band that stands for the whole screen. Scaling up with p = 0.25 and H = 600, going out
    // keeps 0 to 450, while coming in grows from the bottom and has 450 to 600.
    double bx0 = 0, by0 = 0, bx1 = W, by1 = H;
    switch (s.effect) {
      case EFFECT_WIPE_SCALE_UP: (in ? by0 : by1) = ClampTrunc((1 - p) * H); break;
      case EFFECT_WIPE_SCALE_DOWN: (in ? by1 : by0) = ClampTrunc(H * p); break;
      case EFFECT_WIPE_SCALE_LEFT: (in ? bx0 : bx1) = ClampTrunc((1 - p) * W); break;
      default: (in ? bx1 : bx0) = ClampTrunc(W * p); break;
    }
    *x0 = static_cast<float>(bx0 + *x0 * (bx1 - bx0) / W);
    *x1 = static_cast<float>(bx0 + *x1 * (bx1 - bx0) / W);
    *y0 = static_cast<float>(by0 + *y0 * (by1 - by0) / H);
    *y1 = static_cast<float>(by0 + *y1 * (by1 - by0) / H);
    return *x0 == *x1 || *y0 == *y1;  // nothing left to draw
  }
  // Again a test by enumerator order; the distortions must stay together between these two.
  if (s.effect < EFFECT_RASTER || s.effect > EFFECT_WARP_RIGHT) return false;
  // Place -1 takes in every layer; another value picks the one layer of that number.
  if (s.place != -1 && s.place != layer) return false;
  const double t = static_cast<double>(clock_.previousTick);
  const double X0 = *x0, Y0 = *y0, X1 = *x1, Y1 = *y1;
  switch (s.effect) {
    case EFFECT_VIBRATION_HORZ:
    case EFFECT_VIBRATION_VERT: {
      // The truncation holds the offset for 10 ticks and then jumps the sine by a whole radian,
      // which makes a shake of up to 2, 4 or 8 pixels rather than a smooth sway.
      const double d = std::sin(std::trunc(t / 10)) * (2 << level) * f;
      if (s.effect == EFFECT_VIBRATION_HORZ) *x0 = static_cast<float>(X0 + d), *x1 = static_cast<float>(X1 + d);
      else *y0 = static_cast<float>(Y0 + d), *y1 = static_cast<float>(Y1 + d);
      return false;
    }
    case EFFECT_VIBRATION_RAND: {
      if (s.particles.empty()) return false;
      // The layers share the record of this step, so with place -1 they shake as one picture; the
      // strength lets the shake grow or die away.
      const double dx = static_cast<double>(s.particles[0].x) * f, dy = static_cast<double>(s.particles[0].y) * f;
      *x0 = static_cast<float>(X0 + dx), *x1 = static_cast<float>(X1 + dx);
      *y0 = static_cast<float>(Y0 + dy), *y1 = static_cast<float>(Y1 + dy);
      return false;
    }
    default:
      break;
  }
  // The grids depend on nothing but these: the layers of one frame that share their rectangles
  // share the grid.
  ScreenEffectState::Mesh& mesh = render_.screen.mesh;
  // Must hold every value that BuildDistortionMesh takes, or a stale grid would be drawn. The
  // colour is left out because it is applied at drawing time.
  std::vector<double> key = {static_cast<double>(s.effect), f, static_cast<double>(level), t, W, H, X0, Y0, X1, Y1,
                             static_cast<double>(srcX0), static_cast<double>(srcY0), static_cast<double>(srcX1),
                             static_cast<double>(srcY1)};
  // A key that is still empty differs from any built here, so the first use builds the grid.
  if (key != mesh.key) {
    mesh.key = std::move(key);
    BuildDistortionMesh(&mesh, s.effect, f, level, t, W, H, X0, Y0, X1, Y1, srcX0, srcY0, srcX1, srcY1);
  }
  DrawTexturedCells(image, mesh, argb);
  return true;
}

