#include "game/game.h"

#include <ctime>

#include "host/cp932_literal.h"
#include "host/random.h"
#include "platform/arc_manager.h"
#include "platform/log.h"
#include "platform/paths.h"

CGame::CGame(host::Host& host) : CDisplay(host) {
  host::SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
  TearDown();
  SetBaseFolder(GetRootFolder());
}

CGame::~CGame() = default;

bool CGame::Initialize() {
  SetBaseFolder(GetRootFolder());
  OpenLog(ResolvePath(GetSetting("システムログ"_sj, "system.log")));
  CArcManager::Instance().LogArchives();
  if (host_.window) host_.window->SetCaption(GetWindowTitle());
  if (!CDisplay::Init(true)) {
    CloseLog();
    return false;
  }
  SetActive(false);
  clock_.paused = false;
  SetActive(true);
  CloseLog();
  return true;
}

void CGame::Shutdown() { CDisplay::Shutdown(); }

int CGame::TearDown() {
  ResetForNewGame();
  return 0;
}

int CGame::ResetForNewGame() {
  // Variables without the shared mark belong to one game.
  for (auto it = variables_.ints.begin(); it != variables_.ints.end();) {
    if (it->second.shared) ++it;
    else it = variables_.ints.erase(it);
  }
  return 0;
}

void CGame::ToggleFullScreen() { CDisplay::ToggleFullScreen(); }

std::string CGame::GetWindowTitle() const { return GetSetting("タイトル"_sj, ""); }
