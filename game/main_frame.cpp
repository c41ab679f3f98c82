#include "game/main_frame.h"

#include "platform/engine_globals.h"

CMainFrame::CMainFrame(host::Host& host) : host_(host), game_(host) {}

bool CMainFrame::PreCreateWindow() {
  // A second start finds the first by class and caption, raises it, and makes no window.
  if (host_.singleInstance && !host_.singleInstance->Claim(kWindowClassName, game_.GetWindowTitle())) return false;
  return host_.window != nullptr;
}

bool CMainFrame::Create() {
  if (!PreCreateWindow()) return false;
  // The caption stays empty until the game initialises.
  return host_.window->Create(ScreenWidth, ScreenHeight);
}

void CMainFrame::Show() { host_.window->Show(); }

void CMainFrame::CursorPosition(int* x, int* y) const {
  *x = *y = 0;
  if (host_.window) host_.window->CursorPosition(x, y);
}

bool CMainFrame::Tick() {
  int x, y;
  CursorPosition(&x, &y);
  const bool running = game_.Tick(x, y);
  UpdateCursor();  // the update may have changed the mode, the hovered region or the task
  return running;
}

void CMainFrame::UpdateCursor() {
  host::IWindow* window = host_.window;
  if (!window || !window->IsCreated() || !game_.OnSetCursor(window->PointerInside(), window->HasFocus())) return;
  if (shownCursor_ == game_.CursorShape()) return;
  shownCursor_ = game_.CursorShape();
  window->SetCursorShape(*shownCursor_);
}

void CMainFrame::CloseWithoutAsking() {
  closeWithoutAsking_ = true;
  host_.events->PostClose();
}

namespace {

// Each input event is one call into the game: a screen task that the event replaces (a quick
// load from a task's own button) lives until the handler has returned.
template <typename Handler>
void Dispatch(CGame& game, Handler handler) {
  CGame::DispatchScope dispatch(game);
  handler(game);
}

}  // namespace

void CMainFrame::OnLButtonDown(std::uint32_t flags, int x, int y) {
  Dispatch(game_, [&](CGame& g) { g.OnLButtonDown(flags, x, y); });
}
void CMainFrame::OnLButtonUp(std::uint32_t flags, int x, int y) {
  Dispatch(game_, [&](CGame& g) { g.OnLButtonUp(flags, x, y); });
}
void CMainFrame::OnRButtonDown(std::uint32_t flags, int x, int y) {
  Dispatch(game_, [&](CGame& g) { g.OnRButtonDown(flags, x, y); });
}
void CMainFrame::OnMouseMove(std::uint32_t flags, int x, int y) {
  Dispatch(game_, [&](CGame& g) { g.OnMouseMove(flags, x, y); });
  UpdateCursor();
}
void CMainFrame::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {
  Dispatch(game_, [&](CGame& g) { g.OnMouseWheel(flags, delta, x, y); });
}
void CMainFrame::OnKeyDown(int virtualKey, int repeatCount, std::uint32_t flags) {
  Dispatch(game_, [&](CGame& g) { g.OnKeyDown(virtualKey, repeatCount, flags); });
}
void CMainFrame::OnTextInput(std::string_view text) {
  Dispatch(game_, [&](CGame& g) { g.OnTextInput(text); });
}
void CMainFrame::OnTextComposition(std::string_view text, int caret) {
  Dispatch(game_, [&](CGame& g) { g.OnTextComposition(text, caret); });
}
void CMainFrame::OnToggleFullScreen() { game_.ToggleFullScreen(); }
void CMainFrame::OnSetFocus() { game_.SetPaused(false); }
void CMainFrame::OnKillFocus() {
  game_.SetPaused(true);
  game_.ReleasePointer();  // a drag ends when the window loses the focus
}

void CMainFrame::OnPaint() {
  int x, y;
  CursorPosition(&x, &y);
  game_.Redraw(x, y);
}

void CMainFrame::OnSize(host::SizeType type) {
  game_.SetActive(type != host::SizeType::kMinimized && type != host::SizeType::kMaxHide);
}

void CMainFrame::OnMovieEnd(std::uint32_t movie) { game_.OnMovieEnd(movie); }

void CMainFrame::OnTerminate() {
  closeWithoutAsking_ = true;
  OnClose();
}

void CMainFrame::OnClose() {
  if (destroyed_) return;
  // After a failed start there is nothing to confirm: the window goes away with the process.
  if (!closeWithoutAsking_ && !game_.ConfirmQuit()) return;
  game_.TearDown();
  game_.Shutdown();
  if (host_.window) host_.window->Destroy();
  destroyed_ = true;
}
