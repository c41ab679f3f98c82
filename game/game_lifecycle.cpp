#include "game/game.h"

#include <ctime>

#include "host/cp932_literal.h"
#include "host/random.h"
#include "platform/animation.h"
#include "platform/arc_manager.h"
#include "platform/log.h"
#include "platform/paths.h"

CGame::CGame(host::Host& host) : CDisplay(host) {
  host::SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
  TearDown();
  clock_.resetPending = false;
  SetBaseFolder(GetRootFolder());
  CreateSystemScreens();
}

CGame::~CGame() {
  // A task still installed leaves its results while the state it writes to is alive.
  modes_.retired.clear();
  if (modes_.task) modes_.task->OnRemove();
  modes_.task.reset();
}

bool CGame::Initialize() {
  SetBaseFolder(GetRootFolder());
  OpenLog(ResolvePath(GetSetting("システムログ"_sj, "system.log")));
  CArcManager::Instance().LogArchives();
  if (host_.window) host_.window->SetCaption(GetWindowTitle());
  if (!CDisplay::Init(GetConfig(CFG_SCREEN) != 0)) {
    CloseLog();
    return false;
  }
  SetActive(false);
  StartSound();
  CreateMessageWindow();  // glyph caches, system pictures, window layouts
  SetBaseFolder(GetRootFolder());
  BlinkPattern = GetSetting("目パチ"_sj, "") == "短"_sj ? 1 : 0;
  InitializeLayers();
  clock_.paused = false;
  waits_.skip = false;
  waits_.autoMode = false;
  StartFirstScript();
  SaveSystemData();
  SetActive(true);
  ResetFrameClock();
  CloseLog();
  return true;
}

void CGame::Shutdown() {
  OpenSystemScreen(SCREEN_NONE);
  SaveSystemData();
  StopSound();
  DestroyMessageWindow();
  SetTask(nullptr);
  variables_.readLines.clear();
  variables_.ints.clear();
  CDisplay::Shutdown();
}

void CGame::ClearScene() {
  SetEffect(0);
  message_.dateCounter = 0;
  SetColorMap(0);
  SetMode(MODE_SCRIPT);
  ClearMessageScene();
  waits_.choices.clear();
  waits_.autoCounter = 0;
  ClearLayers();
}

int CGame::ResetForNewGame() {
  waits_.textWait = AtoiLike(GetSetting("テキスト速度"_sj, "3"));
  // A new game starts on the first of the month; the year and the hour stay.
  script_.date.month = 1;
  script_.date.day = 1;
  // Variables without the shared mark belong to one game.
  for (auto it = variables_.ints.begin(); it != variables_.ints.end();) {
    if (it->second.shared) ++it;
    else it = variables_.ints.erase(it);
  }
  variables_.eventSeen.clear();
  saves_.single = SaveSnapshot();
  detective_.ResetForNewGame();
  return 0;
}

int CGame::TearDown() {
  // A running screen leaves its results first, so that the reset below takes them away too.
  SetTask(nullptr);
  ClearScene();
  modes_.waitElapsed = 0;
  modes_.waitLength = 0;
  modes_.mode = MODE_SCRIPT;
  waits_.skip = false;
  waits_.autoMode = false;
  waits_.waitCancelled = false;
  waits_.picked = -1;
  notice_ = NoticeState{{}, 0, notice_.shown};
  ResetMessageWindow();
  ClearBacklog();
  ResetScriptRunner();
  ResetForNewGame();
  StopChannel(CHANNEL_BGM);
  StopChannel(CHANNEL_VOICE);
  for (const auto& [channel, file] : sound_.LoopingFiles()) StopChannel(channel);
  sound_.SetLoopingFiles({});
  sound_.ClearFades();
  return ResetFrameClock();
}

void CGame::ToggleFullScreen() {
  if (modes_.mode == MODE_MOVIE) return;
  CDisplay::ToggleFullScreen();
  SetConfig(CFG_SCREEN, IsWindowed() ? 1 : 0);
}

std::string CGame::GetWindowTitle() const { return GetSetting("タイトル"_sj, ""); }
