// Playing animations: time, blinks and tweens, drawing, dirty marking, hit tests, saved state.
#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/engine_globals.h"
#include "platform/inverted_fields.h"
#include "platform/paths.h"
#include "platform/pixel_loops.h"

namespace {

// Blink cells by countdown / 5, per pattern.
constexpr int kBlinkCells[2][4] = {{1, 2, 2, 1}, {1, 2, 0, 0}};

// The countdown runs downwards, so a blink plays its row from right to left, five counts to a
// cell: with BlinkPattern 1 the cells come as 0, 0, 2, 1. A countdown of 12 gives index 12 / 5 =
// 2. Outside 0 to 19 the eye rests on cell 0, and the check also keeps the index inside the row.
int BlinkCell(int countdown) {
  if (countdown < 0 || countdown > 19) return 0;
  return kBlinkCells[BlinkPattern == 1 ? 1 : 0][countdown / 5];
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// Turns a top-left corner into the stored centre, so that later scaling and rotation work about
// the middle. OriginX and OriginY take off the same truncated half: x 10 with width 101 at scale 1
// gives centre 60 and origin 10 again.
void CAnimation::SetPlacement(int x, int y, float scale, int flags) {
  scaleX_ = scaleY_ = scale;
  centreX_ = ClampTrunc(x + std::trunc(width_ * static_cast<double>(scale) / 2));
  centreY_ = ClampTrunc(y + std::trunc(height_ * static_cast<double>(scale) / 2));
  flags_ = flags;
}

// Screen arithmetic is done in double and held inside the int range, whatever a file or a
// save says about positions and sizes.
int CAnimation::OriginX() const { return ClampTrunc(centreX_ - std::trunc(width_ * static_cast<double>(scaleX_) / 2)); }
int CAnimation::OriginY() const { return ClampTrunc(centreY_ - std::trunc(height_ * static_cast<double>(scaleY_) / 2)); }

// A mirrored sprite is reflected inside the animation's width: with width 100, destX 10 and sprite
// width 20 it spans 70 to 90. The left edge stays the smaller one here, because the result is an
// area to mark or measure; Draw swaps the edges instead to flip the picture.
Rect CAnimation::SpriteRect(const CAnimSprite& s) const {
  double xl = s.destX, xr = static_cast<double>(s.destX) + s.width;
  if (flags_ & ANIM_MIRROR) xl = static_cast<double>(width_) - s.destX - s.width, xr = static_cast<double>(width_) - s.destX;
  const double sx = scaleX_, sy = scaleY_;
  const double ox = OriginX(), oy = OriginY();
  return Rect{ClampTrunc(std::trunc(xl * sx + 0.5) + ox), ClampTrunc(std::trunc(s.destY * sy + 0.5) + oy),
              ClampTrunc(std::trunc(xr * sx + 0.5) + ox),
              ClampTrunc(std::trunc((static_cast<double>(s.destY) + s.height) * sy + 0.5) + oy)};
}

Rect CAnimation::StillRect() const {
  if (!still_) return Rect{};
  const Rect& b = still_->OpaqueBox();
  const double sx = scaleX_, sy = scaleY_;
  const double ox = OriginX(), oy = OriginY();
  return Rect{ClampTrunc(std::trunc(b.left * sx + 0.5) + ox), ClampTrunc(std::trunc(b.top * sy + 0.5) + oy),
              ClampTrunc(std::trunc(b.right * sx + 0.5) + ox), ClampTrunc(std::trunc(b.bottom * sy + 0.5) + oy)};
}

// Calls fn with the top-left corner of each tile needed to cover the screen, row by row. The
// negated comparisons also refuse NaN sizes, which would pass a plain "less than 1" test.
template <typename Fn>
bool CAnimation::ForEachTile(float ox, float oy, Fn fn) const {
  const float tw = width_ * scaleX_, th = height_ * scaleY_;
  // Tiles below a pixel (or of no size) would take forever to cover the screen.
  if (!(tw >= 1.0f) || !(th >= 1.0f) || !std::isfinite(tw) || !std::isfinite(th)) return false;
  // fmod keeps the sign of its argument, so one more tile is taken off to start at or before the
  // edge: origin 250 with tile width 100 gives 50, then -50. Without that the strip from 0 to 50
  // would stay bare.
  for (float ty = std::fmod(oy, th) - th; ty < ScreenHeight; ty += th)
    for (float tx = std::fmod(ox, tw) - tw; tx < ScreenWidth; tx += tw) fn(tx, ty);
  return true;
}

void CAnimation::MarkSprite(const CAnimSprite& s) {
  if (!owner_) return;
  const Rect r = SpriteRect(s);
  if (!(flags_ & ANIM_TILE)) {
    owner_->MarkDirty(r);
    return;
  }
  // r already contains the animation's own origin, so each copy is shifted only by the distance
  // from that origin to the tile's corner.
  const int ox = OriginX(), oy = OriginY();
  ForEachTile(static_cast<float>(ox), static_cast<float>(oy), [&](float tx, float ty) {
    const double mx = ClampTrunc(tx) - static_cast<double>(ox), my = ClampTrunc(ty) - static_cast<double>(oy);
    owner_->MarkDirty(Rect{ClampTrunc(r.left + mx), ClampTrunc(r.top + my), ClampTrunc(r.right + mx), ClampTrunc(r.bottom + my)});
  });
}

void CAnimation::Update(int elapsed) {
  if (totalDuration_ != 0) {
    for (int& b : blink_) {
      b -= elapsed;
      if (b < 0) b = NewBlinkCountdown();
    }
  }
  if (tweenDuration_ != 0) {
    // Marks the old place before anything moves; the second Invalidate below marks the new one.
    // Both are needed, or the picture would leave a trail.
    Invalidate();
    tweenElapsed_ += elapsed;
    // tweenElapsed_ already includes this step, so the test below looks one step further ahead.
    // With a duration of 10 and steps of 1 the tween still interpolates at 8, and at 9 it takes
    // the exact end values and stops. A looping tween never ends here; it wraps, 12 becoming 2.
    const std::int64_t d = tweenDuration_;
    bool interpolate = false;
    if (tweenLoop_) {
      tweenElapsed_ = static_cast<int>(tweenElapsed_ % d);
      interpolate = true;
    } else if (static_cast<std::int64_t>(tweenElapsed_) + elapsed < d) {
      interpolate = true;
    } else {
      centreX_ = tweenEndX_;
      centreY_ = tweenEndY_;
      scaleX_ = tweenEndScaleX_;
      scaleY_ = tweenEndScaleY_;
      rotation_ = tweenEndRotation_;
      tweenDuration_ = 0;
      tweenElapsed_ = 0;
    }
    if (interpolate) {
      const std::int64_t t = tweenElapsed_;
      // Weighted mean of start and end: from 100 to 200 with d = 10 and t = 3 it is (100 * 7 + 200
      // * 3) / 10 = 130. The products are made in 64 bits because a position times a duration can
      // exceed an int.
      centreX_ = static_cast<int>((static_cast<std::int64_t>(tweenStartX_) * (d - t) + static_cast<std::int64_t>(tweenEndX_) * t) / d);
      centreY_ = static_cast<int>((static_cast<std::int64_t>(tweenStartY_) * (d - t) + static_cast<std::int64_t>(tweenEndY_) * t) / d);
      scaleX_ = (tweenEndScaleX_ * t + tweenStartScaleX_ * (d - t)) / d;
      scaleY_ = (tweenEndScaleY_ * t + tweenStartScaleY_ * (d - t)) / d;
      rotation_ = static_cast<int>((static_cast<std::int64_t>(tweenStartRotation_) * (d - t) +
                                    static_cast<std::int64_t>(tweenEndRotation_) * t) / d);
    }
    Invalidate();
  }
  const std::uint64_t oldTime = currentTime_;
  currentTime_ += static_cast<std::uint64_t>(std::max(elapsed, 0));
  if (totalDuration_ == 0) return;
  // FrameAt gives null for an empty frame list, so the return on a zero totalDuration_ must stay
  // ahead of these lookups. Frames are compared by address.
  const CAnimFrame* f0 = FrameAt(oldTime);
  const CAnimFrame* f1 = FrameAt(currentTime_);
  const bool changed = f0 != f1;
  if (changed)
    for (const CAnimSprite& s : f0->sprites)
      if (s.type == SPRITE_NORMAL) MarkSprite(s);
  // Eye and mouth sprites are marked on every update, since their cell can change while the frame
  // stays the same. Normal sprites need it only when the frame changes.
  for (const CAnimSprite& s : f1->sprites)
    if (s.type != SPRITE_NORMAL || changed) MarkSprite(s);
}

// Tells for how many frames the picture and the blink countdowns can be left alone, assuming one
// count per frame. The answer is the nearest of the next eye cell change, the next countdown to
// run out and the next change of frame; a running tween allows just one.
int CAnimation::QuietFrames() const {
  if (tweenDuration_ != 0) return 1;
  if (totalDuration_ == 0) return kQuietForever;
  const CAnimFrame* shown = FrameAt(currentTime_);
  // The countdowns of the eyes shown change their cell every 5 frames of the last 20; every
  // countdown draws a new random one when it runs out.
  bool eyeCountdown[kBlinkCount] = {};
  for (const CAnimSprite& s : shown->sprites)
    if (s.type == SPRITE_EYE && s.id >= 0 && s.id < kBlinkCount) eyeCountdown[s.id] = true;
  int quiet = kQuietForever;
  for (int i = 0; i < kBlinkCount; ++i) {
    const int b = std::max(blink_[i], 0);
    // For an eye on show, 25 gives 6, the step that reaches 19 and starts the blink, and 12 gives
    // 12 % 5 + 1 = 3, the step to 9 and the next cell. A countdown not on show matters only when
    // it falls below zero, after b + 1 steps.
    quiet = std::min(quiet, !eyeCountdown[i] ? b + 1 : b > 19 ? b - 19 : b % 5 + 1);
  }
  // The next change of frame, looked for as far as the game ever sleeps (a second).
  constexpr int kHorizon = 61;
  for (int k = 1; k < std::min(quiet, kHorizon); ++k)
    if (FrameAt(currentTime_ + static_cast<std::uint64_t>(k)) != shown) return k;
  // Frame changes were tested only up to 60 steps ahead, so an animation with several frames may
  // not promise more than 61.
  return std::min(quiet, frames_.size() > 1 ? kHorizon : kQuietForever);
}

// Maps a running time to a frame. Times up to loopStart_ are used as they are, later ones wrap
// with period totalDuration_: start 10, period 30 and time 45 give 10 + 35 % 30 = 15. A negative
// loopStart_ means no loop, and the last frame then stays.
const CAnimFrame* CAnimation::FrameAt(std::uint64_t time) const {
  if (frames_.empty() || totalDuration_ <= 0) return frames_.empty() ? nullptr : &frames_.back();
  std::uint64_t t = time;
  if (loopStart_ >= 0 && t > static_cast<std::uint64_t>(loopStart_)) {
    const auto L = static_cast<std::uint64_t>(loopStart_);
    t = L + (t - L) % static_cast<std::uint64_t>(totalDuration_);
  }
  // The cap keeps the value positive after the cast to a signed type; a huge time turned negative
  // would select the first frame.
  std::int64_t left = static_cast<std::int64_t>(std::min<std::uint64_t>(t, INT64_MAX / 2));
  // A frame covers its start but not its end: with durations 5 and 5, time 4 is the first frame
  // and time 5 the second. The last frame is left out of the loop because it takes whatever time
  // remains.
  for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
    left -= frames_[i].duration;
    if (left < 0) return &frames_[i];
  }
  return &frames_.back();
}

// x and y shift the stored placement for this call only. Drawing is not free of side effects: a
// steady draw can cut short the blink countdown of an eye.
void CAnimation::Draw(int x, int y, std::uint32_t argb, int mouthLevel, int mouthId, int blend, bool noBlink) {
  if (!owner_ || !(scaleX_ > 0) || !(scaleY_ > 0) || width_ <= 0 || height_ <= 0) return;
  const double sx = scaleX_, sy = scaleY_;
  const float ox = static_cast<float>(static_cast<double>(x) + centreX_ - std::trunc(width_ * sx / 2));
  const float oy = static_cast<float>(static_cast<double>(y) + centreY_ - std::trunc(height_ * sy / 2));
  const float tw = static_cast<float>(width_ * sx), th = static_cast<float>(height_ * sy);
  const bool mirror = flags_ & ANIM_MIRROR;

  if (still_) {
    if (still_->Empty()) return;
    const int w = still_->SourceWidth(), h = still_->SourceHeight();
    if (flags_ & ANIM_TILE) {
      ForEachTile(ox, oy, [&](float tx, float ty) {
        float x0 = tx, x1 = tx + tw;
        if (mirror) std::swap(x0, x1);
        owner_->DrawAnimation(still_.get(), this, id_, x0, ty, x1, ty + th, 0, 0, w, h, argb, blend);
      });
    } else if (scaleX_ != 1.0f || scaleY_ != 1.0f || rotation_ != 0) {
      // Swapping the two x edges while the source rectangle stays as it is asks for a flipped
      // picture.
      float x0 = ox, x1 = ox + tw;
      if (mirror) std::swap(x0, x1);
      owner_->DrawAnimation(still_.get(), this, id_, x0, oy, x1, oy + th, 0, 0, w, h, argb, blend);
    } else {
      // At scale 1 without rotation, source and screen pixels match one to one, so just the opaque
      // box is sent and the empty margins are skipped.
      const Rect& b = still_->OpaqueBox();
      float x0 = ox + b.left, x1 = ox + b.right;
      if (mirror) std::swap(x0, x1);
      owner_->DrawAnimation(still_.get(), this, id_, x0, oy + b.top, x1, oy + b.bottom, b.left, b.top, b.right,
                            b.bottom, argb, blend);
    }
    return;
  }
  if (totalDuration_ == 0) return;
  const CAnimFrame* frame = FrameAt(currentTime_);
  const bool steady = (argb >> 24) < 255 || noBlink;
  const int alpha = static_cast<int>(argb >> 24);
  auto drawAt = [&](const CAnimSprite& s, int cell, float px, float py) {
    // Here 256 is full strength for s.alpha: 255 * 256 >> 8 stays 255, while 128 gives 127. The
    // clamp keeps the product within the eight bits it is shifted into.
    const int a = std::clamp((alpha * s.alpha) >> 8, 0, 255);
    const std::uint32_t colour = (argb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(a) << 24);
    const int srcX = s.srcX + cell * s.offsetX, srcY = s.srcY + cell * s.offsetY;
    double X0 = s.destX, X1 = static_cast<double>(s.destX) + s.width;
    if (mirror) X0 = width_ - static_cast<double>(s.destX), X1 = width_ - static_cast<double>(s.destX) - s.width;
    owner_->DrawAnimation(s.image, this, id_, static_cast<float>(px + X0 * sx), static_cast<float>(py + s.destY * sy),
                          static_cast<float>(px + X1 * sx), static_cast<float>(py + (static_cast<double>(s.destY) + s.height) * sy),
                          srcX, srcY, srcX + s.width, srcY + s.height, colour, blend);
  };
  for (const CAnimSprite& s : frame->sprites) {
    int cell = 0;
    const bool eye = s.type == SPRITE_EYE && s.id >= 0 && s.id < kBlinkCount;
    if (steady) {
      // A translucent or noBlink draw shows cell 0. A blink already under way is set to 0, so the
      // next Update that advances time draws a new countdown and the eye does not reappear half
      // closed.
      if (eye && blink_[s.id] <= 19) blink_[s.id] = 0;
    } else if (eye) {
      cell = BlinkCell(blink_[s.id]);
    } else if (s.type == SPRITE_MOUTH && s.id == mouthId) {
      cell = mouthLevel;
    }
    if (!s.image) continue;
    if (flags_ & ANIM_TILE) ForEachTile(ox, oy, [&](float tx, float ty) { drawAt(s, cell, tx, ty); });
    else drawAt(s, cell, ox, oy);
  }
}

// Turns the four corners about the centre and draws the quad as two triangles sharing the diagonal
// from v[0] to v[2]. As y grows downwards, a positive angle in degrees turns clockwise on the
// screen.
void CAnimation::DrawRotatedImage(CImage32* image, int id, float x0, float y0, float x1, float y1, int srcX0,
                                  int srcY0, int srcX1, int srcY1, std::uint32_t argb) {
  if (!image) return;
  if (rotation_ == 0) {
    image->Draw(x0, y0, x1, y1, srcX0, srcY0, srcX1, srcY1, argb, 0);
    return;
  }
  const double a = rotation_ * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = centreX_, cy = centreY_;
  const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
  const int pu[4] = {srcX0, srcX1, srcX1, srcX0}, pv[4] = {srcY0, srcY0, srcY1, srcY1};
  TexVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const double dx = px[i] - cx, dy = py[i] - cy;
    v[i] = TexVertex{static_cast<float>(cx + dx * c - dy * s), static_cast<float>(cy + dx * s + dy * c),
                     static_cast<float>(pu[i]), static_cast<float>(pv[i])};
  }
  image->DrawTexturedTriangle(v[0], v[1], v[2], argb, 0);
  image->DrawTexturedTriangle(v[2], v[3], v[0], argb, 0);
}

void CAnimation::Invalidate() {
  if (!owner_) return;
  // SpriteRect and StillRect know nothing of rotation or of tile copies, so in these cases the
  // whole screen is marked.
  if ((flags_ & ANIM_TILE) || rotation_ != 0) {
    owner_->MarkDirty(Rect{0, 0, ScreenWidth, ScreenHeight});
    return;
  }
  if (still_) {
    owner_->MarkDirty(StillRect());
    return;
  }
  if (totalDuration_ == 0) return;
  for (const CAnimSprite& s : FrameAt(currentTime_)->sprites) owner_->MarkDirty(SpriteRect(s));
}

Rect CAnimation::GetBounds() const {
  const Rect screen{0, 0, ScreenWidth, ScreenHeight};
  if ((flags_ & ANIM_TILE) || rotation_ != 0) return screen;
  if (still_) return IntersectRect(StillRect(), screen);
  Rect u{};
  if (totalDuration_ != 0) {
    for (const CAnimSprite& s : FrameAt(currentTime_)->sprites) {
      const Rect r = SpriteRect(s);
      // An empty rectangle must not join the union, or its coordinates would stretch the bounds to
      // a place where nothing is drawn.
      if (r.Empty()) continue;
      if (u.Empty()) u = r;
      else u = Rect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    }
  }
  return IntersectRect(u, screen);
}

// Undoes placement and scale to find the hit map pixel under the point. The owner is told even
// when the point misses the map, with kInvalidColour, so it can tell a miss from a hit.
void CAnimation::HitTest(int x, int y) {
  if (hitMap_.Empty() || !owner_ || !(scaleX_ > 0) || !(scaleY_ > 0)) return;
  int px = ClampTrunc((static_cast<double>(x) - OriginX()) / scaleX_);
  const int py = ClampTrunc((static_cast<double>(y) - OriginY()) / scaleY_);
  if ((flags_ & ANIM_MIRROR) && still_) px = ClampTrunc(static_cast<double>(width_) - px);
  std::uint32_t colour = kInvalidColour;
  if (px >= 0 && py >= 0 && px < hitMap_.width && py < hitMap_.height) {
    const std::uint32_t p = hitMap_.pixels[static_cast<std::size_t>(py) * hitMap_.width + px];
    colour = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);  // as 0x00BBGGRR
  }
  owner_->OnPixelHit(colour, id_);
}

// All the changes are relative. If a tween that does not loop is still running, they add to its
// target, so no movement is lost: going from 0 to 100, now at 40, a dx of 50 gives a new tween
// from 40 to 150. With duration 0 the old target is taken at once and the changes are added to it.
void CAnimation::StartTween(int dx, int dy, float dScaleX, float dScaleY, int dAngle, int duration, bool loop) {
  duration = std::max(duration, 0);
  const bool running = tweenDuration_ != 0 && !tweenLoop_;
  if (duration != 0) {
    tweenStartX_ = centreX_;
    tweenStartY_ = centreY_;
    tweenStartScaleX_ = scaleX_;
    tweenStartScaleY_ = scaleY_;
    tweenStartRotation_ = rotation_;
    if (running) {
      tweenEndX_ += dx;
      tweenEndY_ += dy;
      tweenEndScaleX_ += dScaleX;
      tweenEndScaleY_ += dScaleY;
      tweenEndRotation_ += dAngle;
    } else {
      tweenEndX_ = centreX_ + dx;
      tweenEndY_ = centreY_ + dy;
      tweenEndScaleX_ = scaleX_ + dScaleX;
      tweenEndScaleY_ = scaleY_ + dScaleY;
      tweenEndRotation_ = rotation_ + dAngle;
    }
  } else {
    if (running) {
      centreX_ = tweenEndX_;
      centreY_ = tweenEndY_;
      scaleX_ = tweenEndScaleX_;
      scaleY_ = tweenEndScaleY_;
      rotation_ = tweenEndRotation_;
    }
    centreX_ += dx;
    centreY_ += dy;
    scaleX_ += dScaleX;
    scaleY_ += dScaleY;
    rotation_ += dAngle;
  }
  // The count starts at 2, so a first Update of 1 draws the tween at 3 / duration, and a duration
  // of 3 or less ends on that update.
  tweenElapsed_ = 2;
  tweenDuration_ = duration;
  tweenLoop_ = loop;
  Invalidate();
}

// Works on the images held at this moment. FILTER_NONE is merely recorded and does not bring back
// images already filtered.
void CAnimation::SetColorFilter(ColorFilter filter) {
  filter_ = filter;
  if (filter == FILTER_NONE) return;
  for (auto& [name, image] : cache_) image->ApplyColorFilter(filter);
  if (still_) still_->ApplyColorFilter(filter);
}

// LoadState reads the fields in this very order, so the two must change together. The tween fields
// are present only when the duration is not zero; blink countdowns and animation time are not
// saved.
void CAnimation::SaveState(std::vector<std::uint8_t>& out) const {
  WriteInvertedString(out, MakeRelativePath(path_));
  WriteInvertedString(out, MakeRelativePath(hitMapPath_));
  WriteInvertedInt(out, centreX_);
  WriteInvertedInt(out, centreY_);
  WriteInvertedFloat(out, scaleX_);
  WriteInvertedFloat(out, scaleY_);
  WriteInvertedInt(out, extra_);
  WriteInvertedInt(out, flags_);
  WriteInvertedInt(out, filter_);
  WriteInvertedInt(out, tweenDuration_);
  if (tweenDuration_ != 0) {
    for (int v : {tweenStartX_, tweenStartY_, tweenEndX_, tweenEndY_}) WriteInvertedInt(out, v);
    for (float v : {tweenStartScaleX_, tweenStartScaleY_, tweenEndScaleX_, tweenEndScaleY_}) WriteInvertedFloat(out, v);
    WriteInvertedInt(out, tweenStartRotation_);
    WriteInvertedInt(out, tweenEndRotation_);
    WriteInvertedInt(out, tweenElapsed_);
    WriteInvertedInt(out, tweenLoop_ ? 1 : 0);
  }
  const std::uint8_t reserved[12] = {};
  WriteInverted(out, reserved, sizeof reserved);
}

bool CAnimation::LoadState(CByteReader& in) {
  Load(ReadInvertedString(in));
  LoadHitMap(ReadInvertedString(in));
  centreX_ = ReadInvertedInt(in);
  centreY_ = ReadInvertedInt(in);
  // A damaged record must not put NaN or infinity into the drawing arithmetic.
  scaleX_ = Finite(ReadInvertedFloat(in), 1.0f);
  scaleY_ = Finite(ReadInvertedFloat(in), 1.0f);
  extra_ = ReadInvertedInt(in);
  flags_ = ReadInvertedInt(in) & (ANIM_MIRROR | ANIM_TILE);
  const int filter = ReadInvertedInt(in);
  // This must follow Load, since the filter reaches only images already held. An unknown number
  // falls back to no filter.
  SetColorFilter(filter >= FILTER_NONE && filter <= FILTER_NEGATIVE ? static_cast<ColorFilter>(filter) : FILTER_NONE);
  tweenDuration_ = std::max(ReadInvertedInt(in), 0);
  if (tweenDuration_ != 0) {
    tweenStartX_ = ReadInvertedInt(in);
    tweenStartY_ = ReadInvertedInt(in);
    tweenEndX_ = ReadInvertedInt(in);
    tweenEndY_ = ReadInvertedInt(in);
    tweenStartScaleX_ = Finite(ReadInvertedFloat(in), scaleX_);
    tweenStartScaleY_ = Finite(ReadInvertedFloat(in), scaleY_);
    tweenEndScaleX_ = Finite(ReadInvertedFloat(in), scaleX_);
    tweenEndScaleY_ = Finite(ReadInvertedFloat(in), scaleY_);
    tweenStartRotation_ = ReadInvertedInt(in);
    tweenEndRotation_ = ReadInvertedInt(in);
    tweenElapsed_ = std::max(ReadInvertedInt(in), 0);
    tweenLoop_ = ReadInvertedInt(in) != 0;
  }
  // The fields of a truncated record cannot be relied on, so the tween is dropped; the placement
  // read so far stays.
  if (!in.Ok()) tweenDuration_ = 0;
  return in.Ok();
}
