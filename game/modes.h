// The runtime's main mode and the screen task that may take the game over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display.h"

enum GameMode : int {
  MODE_SCRIPT = 0,
  MODE_TEXT = 1,
  MODE_CLICK_WAIT = 2,
  MODE_PAGE_WAIT = 3,
  MODE_CHOICE = 4,
  MODE_CLICK_REGION = 5,
  MODE_CONDITION = 6,
  MODE_TRANSITION_OUT = 7,
  MODE_TRANSITION_IN = 8,
  MODE_WINDOW = 9,
  MODE_LAYER_TRANSITION = 10,
  MODE_WAIT_FRAMES = 11,
  MODE_WAIT_SOUND = 12,
  MODE_MAP = 13,
  MODE_DATE = 14,
  MODE_MOVIE = 15,
  MODE_TIMER_SELECT = 16,
  MODE_TITLE = 17,
  MODE_LOGO = 18,
};

// A full-screen task (map, title, logo, the detective screens...) that takes over update, input
// and drawing while installed. The defaults do nothing.
// The character message a task's OnMessage receives: wParam one byte of CP932 text typed (a
// double-byte character in two messages, lead byte first), 8 for Backspace.
constexpr std::uint32_t kCharMessage = 0x0102;

class CScreenTask {
 public:
  virtual ~CScreenTask() = default;
  // The game removes the task (a finished task, a mode change, a load): it leaves its results
  // now, while the caller can still read them, not when the retired object is freed later.
  virtual void OnRemove() {}
  virtual void OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {}
  // Frames elapsed (1..60) and the cursor; nonzero while the task runs, 0 when it has finished.
  virtual int Update(int frames, int x, int y) { return 0; }
  virtual void OnMouseMove(std::uint32_t flags, int x, int y) {}
  virtual void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {}
  virtual void OnLButtonDown(std::uint32_t flags, int x, int y) {}
  virtual void OnLButtonUp(std::uint32_t flags, int x, int y) {}
  virtual void OnRButtonDown(std::uint32_t flags, int x, int y) {}
  virtual int OnKeyDown(int key, int repeat, std::uint32_t flags) { return 0; }
  virtual int OnCancel() { return 0; }
  virtual void Draw(int x, int y) {}
  virtual const char* GetName() { return ""; }
  // Frames from the last update in which the task changes nothing, on screen or in the game, by
  // itself (input wakes the game anyway): the game's loop may sleep through them. 1, the
  // default, means "it may change at the very next frame", so a task that says nothing is
  // updated and drawn every frame. kQuietForever: nothing changes until the next input.
  virtual int QuietFrames() { return 1; }
};

struct ModeState {
  GameMode mode = MODE_SCRIPT;
  int waitLength = 0;   // frames; 0 = none
  int waitElapsed = 0;  // frames
  std::unique_ptr<CScreenTask> task;
  // Tasks replaced while one of their own operations may still be running: destroyed once the
  // outermost call into the game has returned.
  std::vector<std::unique_ptr<CScreenTask>> retired;
  int dispatchDepth = 0;
};
