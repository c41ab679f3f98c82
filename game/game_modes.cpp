#include "game/game.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/engine_globals.h"
#include "screens/date_screen.h"
#include "screens/logo_screen.h"
#include "screens/map_screen.h"
#include "screens/title_screen.h"

void CGame::SetTask(std::unique_ptr<CScreenTask> task) {
  // The old task may be the caller (a task ending itself): keep it alive until the outermost
  // call into the game returns.
  if (modes_.task) {
    modes_.task->OnRemove();
    if (modes_.dispatchDepth > 0) modes_.retired.push_back(std::move(modes_.task));
    else modes_.task.reset();
  }
  modes_.task = std::move(task);
}

CScreenTask* CGame::ShowDateScreen(const std::string& background) {
  // The mode first: changing it drops the task.
  SetMode(MODE_DATE);
  SetTask(CreateDateScreen(*this, background));
  return modes_.task.get();
}

void CGame::SetMode(GameMode mode) {
  const GameMode old = modes_.mode;
  if (old == MODE_TRANSITION_IN) SetEffect(0);
  if (old == MODE_MOVIE) {
    ReleaseMovieGraph();
    ResetFrameClock();
    MarkAllDirty();  // the window shows the movie's last picture
  }
  // Every time the map is left, one action point is spent.
  if (old == MODE_MAP && settings_.apMode) SetInt("AP", std::max(GetInt("AP"), 1) - 1);
  SetTask(nullptr);
  if (GetConfig(CFG_SKIP_CONTINUE) == 1 &&
      (old == MODE_CHOICE || old == MODE_CLICK_REGION || old == MODE_MAP || old == MODE_TIMER_SELECT)) {
    waits_.autoMode = false;
    waits_.skip = false;
  }
  modes_.waitElapsed = 0;
  modes_.mode = mode;
  if (mode == MODE_CLICK_WAIT || mode == MODE_PAGE_WAIT) message_.clickWaitCursor = true;
  if (mode == MODE_CLICK_WAIT) message_.clickedThrough = true;
  if (mode == MODE_MAP)
    SetTask(CreateMapScreen(*this, script_.name, MapLayoutName(settings_, script_.date, GetInt("MAP")), script_.mapBgm,
                            script_.mapJump != 0));
  if (mode == MODE_MOVIE) CreateMovieGraph();
  if (mode == MODE_TITLE) SetTask(CreateTitleModeScreen(*this, old != MODE_TITLE));
  if (mode == MODE_LOGO) SetTask(CreateLogoScreen(*this));
  switch (mode) {
    case MODE_TEXT: {
      const int speed = GetConfig(CFG_TEXT_SPEED);
      // In 64 bits: a script's or a save's text wait can be any number.
      const std::int64_t frames = ((100 - std::int64_t{speed}) * waits_.textWait + 49) / 50;
      modes_.waitLength = static_cast<int>(std::clamp<std::int64_t>(frames, 1, INT_MAX));
      break;
    }
    case MODE_TRANSITION_OUT:
    case MODE_TRANSITION_IN:
    case MODE_LAYER_TRANSITION:
    case MODE_WAIT_FRAMES:
      break;  // the caller sets the length
    case MODE_WINDOW:
      modes_.waitLength = WindowOpenFrames;
      break;
    case MODE_WAIT_SOUND:
      modes_.waitLength = 2147483647;
      break;
    default:
      modes_.waitLength = 0;
      break;
  }
  // A choice or a click region begins with nothing picked: a pick left from an earlier one
  // would be taken at once.
  if (mode == MODE_CHOICE || mode == MODE_CLICK_REGION) waits_.picked = -1;
  // The clock's auto advance counts from the start of each wait or choice.
  if (mode == MODE_CLICK_WAIT || mode == MODE_PAGE_WAIT || mode == MODE_CHOICE)
    detective_.clock.frameCount = detective_.clock.autoAdvanceCount = 0;
}
