// Animated pictures: an .anm file of frames of sprites cut from images (eyes that blink, mouths
// that move with the voice), or a still image; placement, tweens, drawing through the owner
// display, exact dirty marking, hit testing through a hit-map picture, and the saved state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/display.h"
#include "platform/image32.h"

enum SpriteType { SPRITE_NORMAL = 0, SPRITE_EYE = 1, SPRITE_MOUTH = 2 };
enum AnimFlags { ANIM_MIRROR = 1, ANIM_TILE = 2 };

// 1 when the setting "目パチ" is "短" (the short blink), else 0.
extern int BlinkPattern;

// The hit-map colour reported for a point outside the map.
constexpr std::uint32_t kInvalidColour = 0xFFFFFFFFu;

struct CAnimSprite {
  int destX = 0, destY = 0;
  int srcX = 0, srcY = 0;
  int width = 0, height = 0;
  int offsetX = 0, offsetY = 0;  // step from one eye or mouth cell to the next
  CImage32* image = nullptr;     // owned by the animation's image cache
  SpriteType type = SPRITE_NORMAL;
  int alpha = 256;  // 1/256 units
  int id = 0;       // eye: blink countdown index; mouth: the speaker it answers to
};

struct CAnimFrame {
  int duration = 0;  // ticks of 1/60 s
  std::vector<CAnimSprite> sprites;  // in drawing order
};

class CAnimation {
 public:
  static constexpr int kBlinkCount = 16;

  CAnimation(CDisplay* owner, int id, const std::string& path, const std::string& hitMapPath, int extra);
  ~CAnimation();
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  void Load(const std::string& path);
  void LoadHitMap(const std::string& path);

  // (x, y) becomes the top-left corner at the given scale; nothing is marked dirty.
  void SetPlacement(int x, int y, float scale, int flags);
  void Update(int elapsed);
  // Frames from now in which Update changes nothing that shows or counts (a frame, a blink
  // cell, a new blink countdown); 1 while a tween runs; kQuietForever for a still picture.
  int QuietFrames() const;
  // The frame shown at a time; null for an animation without frames.
  const CAnimFrame* FrameAt(std::uint64_t time) const;
  void Draw(int x, int y, std::uint32_t argb, int mouthLevel, int mouthId, int blend, bool noBlink);
  void DrawRotatedImage(CImage32* image, int id, float x0, float y0, float x1, float y1, int srcX0, int srcY0,
                        int srcX1, int srcY1, std::uint32_t argb);
  void Invalidate();
  Rect GetBounds() const;
  void HitTest(int x, int y);
  void StartTween(int dx, int dy, float dScaleX, float dScaleY, int dAngle, int duration, bool loop);
  void SetColorFilter(ColorFilter filter);

  // The saved-game record, in inverted fields.
  void SaveState(std::vector<std::uint8_t>& out) const;
  // Reads a record into an animation made with empty paths; false when the record is short.
  bool LoadState(CByteReader& in);

  int Id() const { return id_; }
  int Extra() const { return extra_; }
  void SetExtra(int extra) { extra_ = extra; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int CentreX() const { return centreX_; }
  int CentreY() const { return centreY_; }
  float ScaleX() const { return scaleX_; }
  float ScaleY() const { return scaleY_; }
  int Rotation() const { return rotation_; }
  int Flags() const { return flags_; }
  ColorFilter Filter() const { return filter_; }
  bool TweenRunning() const { return tweenDuration_ != 0; }
  int TweenElapsed() const { return tweenElapsed_; }
  std::uint64_t CurrentTime() const { return currentTime_; }
  std::int64_t TotalDuration() const { return totalDuration_; }
  std::int64_t LoopStart() const { return loopStart_; }
  const std::vector<CAnimFrame>& Frames() const { return frames_; }
  const CImage32* StillImage() const { return still_.get(); }
  const std::string& Path() const { return path_; }
  const std::string& HitMapPath() const { return hitMapPath_; }
  bool HasHitMap() const { return !hitMap_.Empty(); }
  int BlinkCountdown(int i) const { return blink_[i]; }
  void SetBlinkCountdown(int i, int ticks) { blink_[i] = ticks; }

 private:
  void LoadAnm(const std::string& path);
  CImage32* CachedImage(const std::string& resolvedName);
  void FinishSprite(CAnimSprite& sprite) const;
  int OriginX() const;
  int OriginY() const;
  Rect SpriteRect(const CAnimSprite& sprite) const;  // in screen pixels, placement applied
  Rect StillRect() const;
  // Calls fn(tx, ty) for every tile origin covering the screen; false when the tile is too small.
  template <typename Fn>
  bool ForEachTile(float ox, float oy, Fn fn) const;
  void MarkSprite(const CAnimSprite& sprite);
  static int NewBlinkCountdown();

  CDisplay* owner_;
  std::unique_ptr<CImage32> still_;
  std::vector<CAnimFrame> frames_;
  std::map<std::string, std::unique_ptr<CImage32>> cache_;
  int width_ = 0, height_ = 0;
  int blink_[kBlinkCount] = {};
  DecodedImage hitMap_;
  int centreX_ = 0, centreY_ = 0;
  int tweenStartX_ = 0, tweenStartY_ = 0, tweenEndX_ = 0, tweenEndY_ = 0;
  int tweenElapsed_ = 0, tweenDuration_ = 0;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float tweenStartScaleX_ = 1.0f, tweenStartScaleY_ = 1.0f, tweenEndScaleX_ = 1.0f, tweenEndScaleY_ = 1.0f;
  int rotation_ = 0;
  int tweenStartRotation_ = 0, tweenEndRotation_ = 0;
  int flags_ = 0;
  bool tweenLoop_ = false;
  int id_ = 0;
  int extra_ = 0;
  ColorFilter filter_ = FILTER_NONE;
  std::string path_, hitMapPath_;
  std::uint64_t currentTime_ = 0;
  std::int64_t totalDuration_ = 0;
  std::int64_t loopStart_ = -1;
};
