/*
 * Run builds the frame through InitInstance, then alternates between delivering events and calling
 * OnIdle until the frame reports itself destroyed.
 */
#include "game/game_app.h"

#include "platform/paths.h"

CGameApp::CGameApp(host::Host& host, std::string gameFolder, bool notices)
    : host_(host), gameFolder_(std::move(gameFolder)), notices_(notices) {}

bool CGameApp::InitInstance() {
  if (!ChangeToProgramFolder(gameFolder_)) return false;
  mainWnd_ = std::make_unique<CMainFrame>(host_);
  mainWnd_->Game().SetNoticesShown(notices_);
  // Short-circuit order: the window is created only once the settings have loaded.
  if (!mainWnd_->Game().LoadSettings() || !mainWnd_->Create()) {
    mainWnd_.reset();
    return false;
  }
  mainWnd_->Show();
  return true;
}

bool CGameApp::OnIdle(long count) {
  // Count 0 forces a second pass even if Tick returns false; from count 1 on, Tick alone decides.
  bool more = count == 0;
  if (!mainWnd_ || mainWnd_->IsDestroyed()) return more;
  if (!firstIdleDone_) {
    // Set before Initialize, so a failed start is not retried.
    firstIdleDone_ = true;
    if (mainWnd_->Game().Initialize()) return true;
    mainWnd_->CloseWithoutAsking();
  }
  return mainWnd_->Tick() || more;
}

int CGameApp::Run() {
  if (!InitInstance()) return 1;
  long count = 0;
  while (!mainWnd_->IsDestroyed()) {
    host_.events->DispatchPending(*mainWnd_);
    // Delivered events may have destroyed the window, so check before idling or waiting on it.
    if (mainWnd_->IsDestroyed()) break;
    if (OnIdle(count++)) {
      // The game sleeps while nothing on its screen can change; an event wakes it sooner.
      if (const std::uint32_t ms = mainWnd_->Game().TakeIdleWaitMs()) host_.events->WaitAndDispatchFor(*mainWnd_, ms);
      continue;
    }
    host_.events->WaitAndDispatch(*mainWnd_);
    count = 0;
  }
  return 0;
}
