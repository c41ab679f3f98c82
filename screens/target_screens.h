// The target animation (target) and the point selection (point_select).
//
// The target animation points the player at a rectangle: a thin translucent white frame shrinks
// twice from the screen's edges onto it (ten frames a pass), then stays on it until the time is
// over. It takes no input.
//
// The point selection shows system\point\bg%d.scn's background over the scene and its own cursor
// image (system\point\cursor.png, else cursor.tm2) in place of the system pointer; a click writes
// the number that names the control under the pointer (the one defined last wins) into V, the
// back action writes 0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/display.h"
#include "platform/image32.h"

class CGame;

class CTargetAnimationScreen final : public CScreenTask {
 public:
  CTargetAnimationScreen(CGame& game, const Rect& target, int duration)
      : game_(game), target_(target), duration_(duration) {}

  int Update(int frames, int x, int y) override;
  void Draw(int x, int y) override;
  const char* GetName() override { return "TargetAnimation"; }

  // The frame at a number of elapsed frames: two passes of ten frames from the screen's edges,
  // then the target itself. Multiplied in 64 bits, so that script coordinates never overflow.
  static Rect FrameAt(std::int64_t elapsed, const Rect& target, int screenWidth, int screenHeight);
  int Elapsed() const { return elapsed_; }

 private:
  CGame& game_;
  Rect target_;
  int duration_;
  int elapsed_ = 0;
};

class CPointSelectScreen final : public CScreenTask {
 public:
  CPointSelectScreen(CGame& game, int layout);
  ~CPointSelectScreen() override;

  int Update(int frames, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override { input_ |= 1; }
  int OnCancel() override {
    input_ |= 2;
    return 1;
  }
  void Draw(int x, int y) override;
  const char* GetName() override { return "PointSelect"; }

  // The number of the spot at a point: the last control with a name that holds it; none outside.
  std::optional<int> SpotAt(int x, int y) const;
  const CSceneLayout& Layout() const { return *layout_; }

 private:
  CGame& game_;
  std::uint32_t input_ = 0;  // 1 click, 2 cancel
  std::unique_ptr<CSceneLayout> layout_;
  std::unique_ptr<CImage32> cursor_;
  std::optional<std::pair<int, int>> placed_;  // where the cursor image was last put
};
