// The main window's frame: receives every window event and hands it to the game it holds.
#pragma once

#include <optional>

#include "game/game.h"
#include "host/host.h"

// The window class that identifies a running game, together with its caption.
inline constexpr const char* kWindowClassName = "KOV Script Window";

class CMainFrame final : public host::IWindowEvents {
 public:
  explicit CMainFrame(host::Host& host);

  CGame& Game() { return game_; }

  // Single-instance rule, size and position; false when the window must not be made.
  bool PreCreateWindow();
  // PreCreateWindow, then the hidden window.
  bool Create();
  void Show();
  // Reads the pointer and ticks the game; true while the game runs.
  bool Tick();
  // Asks the game which pointer it shows (over the client area, with the focus) and sets it
  // when it changed.
  void UpdateCursor();
  // Asks for the close path without the quit question (the game could not start).
  void CloseWithoutAsking();
  bool IsDestroyed() const { return destroyed_; }

  // Window events.
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  void OnLButtonUp(std::uint32_t flags, int x, int y) override;
  void OnRButtonDown(std::uint32_t flags, int x, int y) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) override;
  void OnKeyDown(int virtualKey, int repeatCount, std::uint32_t flags) override;
  void OnToggleFullScreen() override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnPaint() override;
  void OnSize(host::SizeType type) override;
  void OnClose() override;
  void OnTerminate() override;
  void OnMovieEnd(std::uint32_t movie) override;
  void OnTextInput(std::string_view cp932Text) override;
  void OnTextComposition(std::string_view cp932Text, int caret) override;

 private:
  void CursorPosition(int* x, int* y) const;

  host::Host& host_;
  CGame game_;
  bool destroyed_ = false;
  bool closeWithoutAsking_ = false;
  std::optional<host::CursorShape> shownCursor_;  // none set yet
};
