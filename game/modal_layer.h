// The modal layer: message boxes and dialogs drawn by the engine inside its own window, over a
// frozen picture of the game. While an element is open the game does not tick: a nested loop
// over the host's event pump blocks on events and routes them to the element until it is done;
// then the picture under it comes back and the frame clock is reset, so that no time is played.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/display.h"

class CGame;

// One modal element (a message box, a dialog). Handlers change the element's state and call
// Invalidate when its picture changed; Draw paints it from that state.
class CModalElement {
 public:
  virtual ~CModalElement() = default;

  // The screen rectangle it draws into; what lies outside shows the frozen picture.
  virtual Rect Bounds() const = 0;
  // Paints the element into the back buffer, clipped to the display's dirty spans; the frozen
  // picture has been put back under it.
  virtual void Draw(CDisplay& display) = 0;

  // Input in game pixels, with the flags the window gives (host::MouseFlags, host::kKeyWasDown).
  virtual void OnMouseMove(std::uint32_t flags, int x, int y) {}
  virtual void OnLButtonDown(std::uint32_t flags, int x, int y) {}
  virtual void OnLButtonUp(std::uint32_t flags, int x, int y) {}
  virtual void OnRButtonDown(std::uint32_t flags, int x, int y) {}
  virtual void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {}
  virtual void OnKeyDown(int virtualKey, std::uint32_t flags) {}
  // Text input (host::IWindowEvents::OnTextInput, OnTextComposition), CP932.
  virtual void OnTextInput(std::string_view text) {}
  virtual void OnTextComposition(std::string_view text, int caret) {}
  // The window was asked to close: the element ends with its safe answer (no, cancel). A close
  // request never ends the game while an element is open.
  virtual void OnCloseRequest() = 0;
  // Whether a close request that ended the element goes on to the game once it has closed (a
  // dialog: the player then meets the quit question), or ends there (a question of its own).
  virtual bool PassesCloseRequestOn() const { return false; }
  // True once the element has its answer; the layer then closes it.
  virtual bool IsDone() const = 0;

 protected:
  void Invalidate() { invalidated_ = true; }

 private:
  friend class CModalLayer;
  bool invalidated_ = true;  // drawn when it first shows
};

class CModalLayer {
 public:
  // Elements asked for inside open elements beyond this depth are not shown: a guard against a
  // box that keeps asking for another.
  static constexpr int kMaxDepth = 8;

  explicit CModalLayer(CGame& game) : game_(game) {}
  CModalLayer(const CModalLayer&) = delete;
  CModalLayer& operator=(const CModalLayer&) = delete;

  // Whether elements can be shown in the window: the window and the display exist.
  bool CanShow() const;
  // Shows the element until it is done; false (nothing shown) when CanShow() is false or
  // kMaxDepth elements are open. An element asked for while another is open shows on top of it
  // (the open one is part of its frozen picture) and answers first.
  bool Run(CModalElement& element);

  // The element open on top, null when none is.
  CModalElement* Top() const { return open_.empty() ? nullptr : open_.back(); }
  int Depth() const { return static_cast<int>(open_.size()); }
  // How many elements have been shown since the game was made.
  int ShownCount() const { return shown_; }

  // Whether a key press is the auto-repeat of the key whose press closed the last element: such
  // presses are dropped (by the game and by the elements) until that key, or any key, is
  // pressed anew, so that a held key does not go on acting under the box.
  bool SwallowsRepeat(int virtualKey, std::uint32_t flags);

 private:
  class Session;

  CGame& game_;
  std::vector<CModalElement*> open_;  // not owned: each lives in its caller's frame
  int shown_ = 0;
  int closingKey_ = 0;  // 0: none
};
