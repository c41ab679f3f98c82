#include "game/modal_layer.h"

#include <algorithm>

#include "game/game.h"

// One open element: the picture frozen under it, the dirty spans the game had pending, and the
// routing of the window's events while it is open.
class CModalLayer::Session final : public host::IWindowEvents {
 public:
  Session(CGame& game, CModalLayer& layer, CModalElement& element)
      : game_(game),
        layer_(layer),
        element_(element),
        frozen_(game.Pixels(), game.Pixels() + static_cast<std::size_t>(game.Width()) * game.Height()),
        pending_(game.DirtyTable()) {
    // The game's pending spans may hold a frame half drawn: they wait until the element closes.
    game_.ClearDirty();
  }

  // Shows the element, then delivers events until it is done.
  void Run() {
    Paint();
    while (!element_.IsDone()) {
      game_.Host().events->WaitAndDispatch(*this);
      if (!element_.IsDone()) Paint();
    }
  }

  // The frozen picture back in the back buffer and in the window (where the element was, or all
  // of it after an exposure), the game's pending spans back in the table; a close asked for
  // after the answer goes on to the game.
  void Close() {
    std::copy(frozen_.begin(), frozen_.end(), game_.Pixels());
    game_.MarkDirty(drawn_);
    game_.Present();
    game_.MarkDirtyTable(pending_);
    if (terminateAfterwards_) game_.Host().events->PostTerminate();
    else if (closeAfterwards_) game_.Host().events->PostClose();
    for (std::uint32_t movie : movieEnds_) game_.Host().events->PostMovieEnd(movie);
  }

  // Input goes to the element while it is open; what arrives after its answer is dropped.
  void OnLButtonDown(std::uint32_t flags, int x, int y) override {
    if (Open()) element_.OnLButtonDown(flags, x, y);
  }
  void OnLButtonUp(std::uint32_t flags, int x, int y) override {
    if (Open()) element_.OnLButtonUp(flags, x, y);
  }
  void OnRButtonDown(std::uint32_t flags, int x, int y) override {
    if (Open()) element_.OnRButtonDown(flags, x, y);
  }
  void OnMouseMove(std::uint32_t flags, int x, int y) override {
    if (Open()) element_.OnMouseMove(flags, x, y);
  }
  void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) override {
    if (Open()) element_.OnMouseWheel(flags, delta, x, y);
  }
  void OnKeyDown(int virtualKey, int repeatCount, std::uint32_t flags) override {
    if (!Open() || layer_.SwallowsRepeat(virtualKey, flags)) return;
    element_.OnKeyDown(virtualKey, flags);
    if (!Open()) closingKey_ = virtualKey;
  }
  void OnTextInput(std::string_view text) override {
    if (Open()) element_.OnTextInput(text);
  }
  void OnTextComposition(std::string_view text, int caret) override {
    if (Open()) element_.OnTextComposition(text, caret);
  }
  void OnToggleFullScreen() override { game_.ToggleFullScreen(); }
  void OnSetFocus() override { game_.SetPaused(false); }
  void OnKillFocus() override { game_.SetPaused(true); }
  void OnPaint() override { game_.MarkAllDirty(); }
  void OnSize(host::SizeType type) override {
    game_.SetActive(type != host::SizeType::kMinimized && type != host::SizeType::kMaxHide);
  }
  void OnClose() override {
    if (!Open() || element_.PassesCloseRequestOn()) closeAfterwards_ = true;
    if (Open()) element_.OnCloseRequest();
  }
  // The program must stop: the element closes as for a close request, and the stop goes on to
  // the game once it has.
  void OnTerminate() override {
    if (Open()) element_.OnCloseRequest();
    terminateAfterwards_ = true;
  }
  // A movie that ends under the element ends once the element has closed.
  void OnMovieEnd(std::uint32_t movie) override { movieEnds_.push_back(movie); }

  // The key whose press ended the element, 0 when something else did.
  int ClosingKey() const { return closingKey_; }

 private:
  bool Open() const { return !element_.IsDone(); }

  // Redraws what is dirty: the frozen picture, the element over it, presented. A picture the
  // window lost (a mode change) is sent whole once more.
  void Paint() {
    if (element_.invalidated_) {
      element_.invalidated_ = false;
      game_.MarkDirty(drawn_);
      drawn_ = element_.Bounds();
      game_.MarkDirty(drawn_);
    }
    for (int pass = 0; pass < 2 && game_.AnyDirty(); ++pass) {
      RestoreFrozen();
      element_.Draw(game_);
      game_.Present();
    }
  }

  void RestoreFrozen() {
    const int w = game_.Width();
    for (int y = 0; y < game_.Height(); ++y) {
      int x0 = 0, x1 = w;
      game_.ClipToDirtySpan(y, &x0, &x1);
      const std::size_t row = static_cast<std::size_t>(y) * w;
      if (x0 < x1) std::copy(frozen_.begin() + row + x0, frozen_.begin() + row + x1, game_.Pixels() + row + x0);
    }
  }

  CGame& game_;
  CModalLayer& layer_;
  CModalElement& element_;
  std::vector<std::uint32_t> frozen_;
  std::vector<DirtySpan> pending_;
  Rect drawn_;  // where the element was last drawn
  bool closeAfterwards_ = false;
  bool terminateAfterwards_ = false;
  int closingKey_ = 0;
  std::vector<std::uint32_t> movieEnds_;
};

bool CModalLayer::CanShow() const {
  const host::Host& h = game_.Host();
  return game_.IsDisplayReady() && h.window && h.window->IsCreated() && h.events && game_.Width() > 0 &&
         game_.Height() > 0;
}

bool CModalLayer::Run(CModalElement& element) {
  if (!CanShow() || Depth() >= kMaxDepth) return false;
  Session session(game_, *this, element);
  open_.push_back(&element);
  ++shown_;
  session.Run();
  open_.pop_back();
  closingKey_ = session.ClosingKey();
  session.Close();
  game_.ResetFrameClock();
  return true;
}

bool CModalLayer::SwallowsRepeat(int virtualKey, std::uint32_t flags) {
  if (closingKey_ == 0) return false;
  if ((flags & host::kKeyWasDown) != 0 && virtualKey == closingKey_) return true;
  if ((flags & host::kKeyWasDown) == 0) closingKey_ = 0;
  return false;
}
