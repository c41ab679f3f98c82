// The display base of the game object: the window it draws into and the engine's message box.
#pragma once

#include "host/host.h"

class CDisplay {
 public:
  explicit CDisplay(host::Host& host) : host_(host) {}
  virtual ~CDisplay() = default;
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  host::Host& Host() const { return host_; }

  // Starts presentation in the window or full screen; false when the window cannot take it.
  bool Init(bool windowed);
  void Shutdown();

  // Window or full screen; TRUE = window.
  bool IsWindowed() const { return windowed_; }
  virtual void ToggleFullScreen();

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool IsDisplayReady() const { return displayReady_; }

 protected:
  host::Host& host_;
  bool active_ = false;
  bool displayReady_ = false;
  bool windowed_ = true;
};

// Formats the message printf-style (at most 259 bytes, cut on a character boundary) and shows it
// in a message box with the caption "error" over the display's window. Without a display the
// text goes to standard error.
void ShowErrorBox(CDisplay* display, const char* format, ...) __attribute__((format(printf, 2, 3)));
