// The game clock of the detective play in the frame update: it counts frames in the situations
// where the player decides (click and page waits, a choice on the map strip, the command-select
// and item-select screens), fires the time limits of the command selection, times choices out,
// and ends waits by itself. Also what the time limits do to the running script.
#include <string_view>

#include "game/game.h"
#include "script/date_format.h"

namespace {

constexpr int kDeadlineResult = 95;
constexpr int kWindowResult = 96;
constexpr int kTimedOutChoice = 97;

// The screens during which the clock runs and the limits take effect.
bool IsClockedTask(CScreenTask* task) {
  if (!task) return false;
  const std::string_view name = task->GetName();
  return name == "IconSelect" || name == "ItemSelect";
}

// The limit that the clock has reached: 95 the deadline, 96 the window; 0 none.
int ReachedLimit(const GameClockState& c) {
  if (c.deadline != 0 && c.seconds >= c.deadline) return kDeadlineResult;
  if (c.windowStart != 0 && c.seconds >= c.windowStart && (c.windowEnd == 0 || c.seconds < c.windowEnd))
    return kWindowResult;
  return 0;
}

// Frames toward the next clock second (ClockSpeed milliseconds of them); true when it passed.
bool CountClockFrames(GameClockState& c, int frames) {
  c.frameCount = ClampToInt(std::int64_t{c.frameCount} + frames);
  if (c.frameCount < std::int64_t{c.speed} * 60 / 1000) return false;
  c.stripOffset += 12;
  c.seconds = ClampToInt(std::int64_t{c.seconds} + 1);
  c.frameCount = 0;
  return true;
}

}  // namespace

void CGame::SetClockWindowLayout(int index) { message_.clockIndex = index != 0 ? 1 : 0; }

void CGame::ClearSelectTimeLimits() {
  GameClockState& c = detective_.clock;
  c.deadline = c.windowStart = c.windowEnd = 0;
}

void CGame::ClearLimitsOutsideLoops() {
  const GameClockState& c = detective_.clock;
  if (c.deadline == 0 && c.windowStart == 0) return;
  for (const BlockEntry& e : script_.blockStack)
    if (e.loop) return;
  ClearSelectTimeLimits();
}

bool CGame::ScriptMayLeave(int gotoMode) const {
  if (detective_.clock.result == 0) return true;
  // A pending time-out may not take the game out of the investigation loop.
  if (gotoMode == 2) return false;
  if (gotoMode == 1) return CanJumpToLine(0);
  return true;
}

void CGame::OnBackgroundChanged() {
  if (detective_.clock.mapDisplay) SetChoiceLayout(nullptr, -1);
  detective_.clock.mapDisplay = false;
  detective_.itemWindow.visible = false;
}

bool CGame::IsGameClockCounting() const {
  const GameClockState& c = detective_.clock;
  if (!c.running || SystemScreenLayout() || detective_.userPaused) return false;
  if (modes_.mode == MODE_CLICK_WAIT || modes_.mode == MODE_PAGE_WAIT) return true;
  if (modes_.mode == MODE_CHOICE && c.mapDisplay && waits_.picked == -1) return true;
  return IsClockedTask(modes_.task.get());
}

bool CGame::StepGameClock(int frames) {
  if (IsSystemScreenOpen() || detective_.userPaused) return true;
  if (!IsGameClockCounting()) return false;
  GameClockState& c = detective_.clock;
  const bool inChoice = modes_.mode == MODE_CHOICE && c.mapDisplay;
  const bool inWait = modes_.mode == MODE_CLICK_WAIT || modes_.mode == MODE_PAGE_WAIT;
  const bool clockedTask = IsClockedTask(modes_.task.get());
  const bool second = CountClockFrames(c, frames);
  if (second) MarkAllDirty();
  if (c.result == 0) c.result = ReachedLimit(c);

  auto takeResult = [&] {
    SetInt("V", c.result);
    if (c.result == kDeadlineResult || c.result == kWindowResult) ClearSelectTimeLimits();
    c.result = 0;
  };
  if (c.result != 0 && clockedTask) {
    SetMode(MODE_SCRIPT);  // the screen closes; V is the limit's, whatever it wrote
    takeResult();
  } else if (inChoice && c.result != 0) {
    LeaveChoice();
    takeResult();
  } else if (inChoice && second) {
    // The choice times out; its custom layout stays for the next offer.
    c.result = kTimedOutChoice;
    SetMode(MODE_SCRIPT);
    waits_.choices.clear();
    takeResult();
  }
  if (second && inWait && c.autoAdvanceWait > 0 && ++c.autoAdvanceCount >= c.autoAdvanceWait) {
    Decide();  // the wait ends as if clicked
    return true;
  }
  return false;
}
