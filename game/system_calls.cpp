// The dispatcher of the SYSTEM tag: a COMMAND text split into words, the one call its first word
// names run at once inside the script step; and the general calls (timed choice, forced and
// sound waits, skip stop, layer alpha, bonus unlocking, the vibration notice) and the calls of
// the game clock. All clock arithmetic is done in 64 bits and held to the 32-bit clock.
#include "game/system_calls.h"

#include <cstdio>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "screens/system_call_screens.h"
#include "script/date_format.h"
#include "script/layer_names.h"

namespace {

using namespace system_calls;

constexpr std::int64_t kDay = 86400;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

GameClockState& Clock(CGame& game) { return game.Detective().clock; }

// -- General calls.

void TimerSelect(CGame& game, const SystemCallWords& w) {
  // The timed choice is a mode of its own: the mode first (it drops any task), then the screen.
  game.SetMode(MODE_TIMER_SELECT);
  std::unique_ptr<CScreenTask> task = CreateTimerSelectScreen(game, w);
  if (!task) {
    ReportMissingScreen(game, w[0]);
    return;
  }
  game.SetTask(std::move(task));
}

void ForceWait(CGame& game, const SystemCallWords& w) { game.WaitFrames(AtoiLike(w[1]), true); }

void SkipStop(CGame& game, const SystemCallWords&) {
  game.SetSkip(false);  // auto mode stays as it is
  game.MarkAllDirty();
}

// Mask bit i waits for sound channel i: 1 the effects, 4 the second effects, 5 both.
template <std::uint32_t Mask>
void SoundWait(CGame& game, const SystemCallWords&) {
  game.WaitForSound(Mask);
}

void SetAlpha(CGame& game, const SystemCallWords& w) {
  for (int layer = 0; layer < game.LayerSlotCount(); ++layer)
    if (GetLayerName(layer) == w[1]) game.SetLayerAlpha(layer, AtoiLike(w[2]));
  game.MarkAllDirty();
}

void OpenOmake(CGame& game, const SystemCallWords& w) {
  BaseFolderScope root(GetRootFolder());
  const std::string path = ResolvePath(w[1]);
  for (ListTable t : {LIST_ALBUM, LIST_FLASHBACK, LIST_MUSIC, LIST_VOICE}) game.MarkListSeen(t, path);
}

void Vibrate(CGame& game, const SystemCallWords& w) {
  // The engine drives no vibration device: the player is told in the notice.
  if (game.GetConfig(CFG_VIBRATION) == 0) return;
  char text[96];
  std::snprintf(text, sizeof text, "振動 強さ%d％ %dフレーム"_sj, AtoiLike(w[1]), AtoiLike(w[2]));
  game.ShowNotice(text);
}

// -- The game clock.

void MojiWaitTime(CGame& game, const SystemCallWords& w) { Clock(game).autoAdvanceWait = Eval(game, w, 1); }

void ClockSpeed(CGame& game, const SystemCallWords& w) { Clock(game).speed = Eval(game, w, 1); }

template <bool Running>
void ClockRun(CGame& game, const SystemCallWords&) {
  Clock(game).running = Running;
  game.MarkAllDirty();
}

void SetDate(CGame& game, const SystemCallWords& w) {
  GameClockState& c = Clock(game);
  c.seconds = ClampToInt(std::int64_t{Eval(game, w, 1)} * kDay + c.seconds % kDay);
  game.MarkAllDirty();
}

void SetTime(CGame& game, const SystemCallWords& w) {
  const std::int64_t hm = Eval(game, w, 1);
  const std::int64_t s = w.size() >= 3 ? Eval(game, w, 2) : 0;
  GameClockState& c = Clock(game);
  // The parts are not held to their ranges: 1275 is 13:15:00.
  c.seconds = ClampToInt(c.seconds - c.seconds % kDay + ((hm / 100) * 60 + hm % 100) * 60 + s);
  if (!game.Detective().itemWindow.visible) game.ClearSelectTimeLimits();
  game.MarkAllDirty();
}

void GetDate(CGame& game, const SystemCallWords&) { game.SetInt("D", Clock(game).seconds / kDay); }

void GetTime(CGame& game, const SystemCallWords&) {
  const std::int32_t s = Clock(game).seconds;
  game.SetInt("T", (s / 3600) % 24 * 100 + (s / 60) % 60);
  game.SetInt("S", s % 60);
}

template <int Layout>
void TimeWindow(CGame& game, const SystemCallWords&) {
  game.SetClockWindowLayout(Layout);
  game.MarkAllDirty();
}

void MapDisp(CGame& game, const SystemCallWords&) {
  Clock(game).mapDisplay = true;  // only a change of the background clears it
  game.MarkAllDirty();
}

// -- The table, in the order the names are tried.

struct CallRow {
  const char* name;
  std::size_t minWords;  // the name included
  void (*run)(CGame&, const SystemCallWords&);
  bool digitSuffix = false;  // the name followed by a digit 1-8 (later characters ignored)
};

const CallRow kCalls[] = {
    {"TimerSelect", 2, &TimerSelect},
    {"[ForceWait]", 2, &ForceWait},
    {"[SkipStop]", 1, &SkipStop},
    {"[SEWait]", 1, &SoundWait<1>},
    {"[SE2Wait]", 1, &SoundWait<4>},
    {"[AllSEWait]", 1, &SoundWait<5>},
    {"SetAlpha", 3, &SetAlpha},
    {"OpenOmake", 2, &OpenOmake},
    {"Vibrate", 3, &Vibrate},
    {"lan_sen", 2, &LanSen},
    {"lan_sen", 2, &LanSenAreas, true},
    {"adv_select", 1, &AdvSelect},
    {"riddle2", 1, &Riddle2},
    {"meter_on", 1, &MeterOn},
    {"meter_off", 1, &MeterOff},
    {"meter_set", 2, &MeterSet},
    {"meter_inc", 2, &MeterInc},
    {"fix_mug", 2, &FixMug},
    {"riddle", 2, &Riddle},
    {"word_equal", 3, &WordTest},
    {"word_find", 3, &WordTest},
    {"すみれウィンドウ"_sj, 1, &SumireWindow},
    {"moji_wait_time", 2, &MojiWaitTime},
    {"clock_speed", 2, &ClockSpeed},
    {"clock_stop", 1, &ClockRun<false>},
    {"clock_start", 1, &ClockRun<true>},
    {"set_date", 2, &SetDate},
    {"set_time", 2, &SetTime},
    {"get_date", 1, &GetDate},
    {"get_time", 1, &GetTime},
    {"timewin_ap", 1, &TimeWindow<1>},
    {"timewin_del", 1, &TimeWindow<0>},
    {"adv_select_ex", 2, &AdvSelectEx},
    {"map_face_clear", 1, &MapFaceClear},
    {"map_face_regist", 4, &MapFaceRegist},
    {"pos", 2, &Pos},
    {"mf_flg_set", 2, &MfFlgSet},
    {"map_disp", 1, &MapDisp},
    {"item_add", 2, &ItemAdd},
    {"item_del", 2, &ItemDel},
    {"item_confirm", 2, &ItemConfirm},
    {"item_select", 2, &ItemSelect},
    {"target", 6, &Target},
    {"point_select", 2, &PointSelect},
};

bool Names(const CallRow& row, std::string_view name) {
  if (!row.digitSuffix) return name == row.name;
  const std::string_view prefix = row.name;
  return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix && name[prefix.size()] >= '1' &&
         name[prefix.size()] <= '8';
}

}  // namespace

SystemCallWords SplitSystemCall(std::string_view command) {
  SystemCallWords words;
  std::size_t i = 0;
  while (i < command.size() && words.size() < kMaxCallWords) {
    while (i < command.size() && IsSeparator(command[i])) ++i;
    const std::size_t start = i;
    while (i < command.size() && !IsSeparator(command[i])) ++i;
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  return words;
}

void CGame::RunSystemCall(const std::string& command) {
  // The words are the call's own copy: the tag's text may go with its document.
  const SystemCallWords words = SplitSystemCall(command);
  if (words.empty()) return;
  for (const CallRow& row : kCalls) {
    if (!Names(row, words[0])) continue;
    if (words.size() >= row.minWords) row.run(*this, words);
    return;
  }
}

void CGame::EndTasklessScreenWait() {
  if (modes_.task) return;
  const bool parked = (modes_.mode == MODE_WAIT_FRAMES && modes_.waitLength == 0) || modes_.mode == MODE_TIMER_SELECT;
  if (parked) SetMode(MODE_SCRIPT);
}

namespace system_calls {

int Eval(CGame& game, const SystemCallWords& w, std::size_t i) { return i < w.size() ? game.Evaluate(w[i], 0) : 0; }

void OpenScreen(CGame& game, const SystemCallWords& w, const std::function<std::unique_ptr<CScreenTask>()>& make,
                bool mark) {
  game.WaitFrames(0, true);
  if (std::unique_ptr<CScreenTask> task = make()) game.SetTask(std::move(task));
  else ReportMissingScreen(game, w[0]);
  if (mark) game.MarkAllDirty();
}

void ReportMissingScreen(CGame& game, const std::string& call) {
  std::string log;
  {
    BaseFolderScope root(GetRootFolder());
    log = ResolvePath(game.GetSetting("システムログ"_sj, "system.log"));
  }
  const std::string line = call + ": this game has no screen for the call yet; the script goes on\n";
  AppendLog(log, "%s", line.c_str());
  std::fputs(line.c_str(), stderr);
}

}  // namespace system_calls
