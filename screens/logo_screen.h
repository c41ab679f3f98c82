// The start-up logos (the screen task of MODE_LOGO): the controls "ロゴ0", "ロゴ1" ... of
// system\logo\bg.scn, one after the other, each 180 frames that fade in from black and out to
// black over FadeFrames, with the system voice "ロゴ" ("ロゴ%d" after the first) once a logo
// has faded in. A click or a key ends the logo shown. After the last, the opening movie, or the
// title without one.
#pragma once

#include <memory>

#include "game/modes.h"
#include "game/scene_layout.h"

class CGame;

class CLogoScreen final : public CScreenTask {
 public:
  static constexpr int kLogoFrames = 180;

  explicit CLogoScreen(CGame& game);
  ~CLogoScreen() override;
  CLogoScreen(const CLogoScreen&) = delete;
  CLogoScreen& operator=(const CLogoScreen&) = delete;

  int Update(int frames, int x, int y) override;  // always 1: the screen ends by a mode change
  void OnLButtonDown(std::uint32_t flags, int x, int y) override { Skip(); }
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override {
    Skip();
    return 1;  // no shortcut key runs over the logos
  }
  void Draw(int x, int y) override;

  int Counter() const { return counter_; }
  int Logo() const { return logo_; }

 private:
  void Skip() { counter_ = kLogoFrames; }

  CGame& game_;
  std::unique_ptr<CSceneLayout> layout_;
  int counter_ = 0;  // frames of the logo shown, 0 .. 180
  int logo_ = 0;
};

std::unique_ptr<CScreenTask> CreateLogoScreen(CGame& game);
