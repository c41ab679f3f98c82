// The application: starts the process, drives the game from the idle loop, ends on close.
#pragma once

#include <memory>
#include <string>

#include "game/main_frame.h"
#include "host/host.h"

class CGameApp {
 public:
  // gameFolder: the folder to play (the program's own folder when empty); notices: the notice
  // line is drawn.
  CGameApp(host::Host& host, std::string gameFolder, bool notices = false);

  // Start-up: game folder, frame, settings, window. False ends the process without a window.
  bool InitInstance();
  // First call initialises the game, later calls tick it; true asks to be called again at once.
  bool OnIdle(long count);
  // InitInstance, then the loop: deliver events, idle while the game runs, else wait for the
  // next event; returns the process's exit code when the window is gone.
  int Run();

  CMainFrame* MainWindow() { return mainWnd_.get(); }

 private:
  host::Host& host_;
  std::string gameFolder_;
  std::unique_ptr<CMainFrame> mainWnd_;
  bool firstIdleDone_ = false;
  bool notices_ = false;
};
