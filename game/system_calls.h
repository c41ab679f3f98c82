// The system calls of the SYSTEM tag: the split of a COMMAND text into words, and the handlers,
// one per call. The dispatcher and the general and clock calls live in system_calls.cpp, the
// calls of the detective play in detective_calls.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/modes.h"

class CGame;

// Word 0 is the call's name; no word is empty.
using SystemCallWords = std::vector<std::string>;
constexpr std::size_t kMaxCallWords = 64;

// Splits at blank, tab, carriage return, line feed and comma (never trail bytes of a CP932
// character); words past the 64th are dropped.
SystemCallWords SplitSystemCall(std::string_view command);

namespace system_calls {

// The opening pattern of a call's screen: a forced wait of no frames (which ends any open task),
// then the screen from 'make'; then, with 'mark', the whole screen dirty. A screen the game does
// not have is reported and the wait ends at the next update.
void OpenScreen(CGame& game, const SystemCallWords& w, const std::function<std::unique_ptr<CScreenTask>()>& make,
                bool mark);
// One line naming the call whose screen is missing, into the diagnostic log and onto standard
// error.
void ReportMissingScreen(CGame& game, const std::string& call);
// An evaluated word (default 0); absent words evaluate to 0.
int Eval(CGame& game, const SystemCallWords& w, std::size_t i);

// The detective calls (detective_calls.cpp).
void LanSen(CGame& game, const SystemCallWords& w);
void LanSenAreas(CGame& game, const SystemCallWords& w);  // lan_sen1 .. lan_sen8
void AdvSelect(CGame& game, const SystemCallWords& w);
void AdvSelectEx(CGame& game, const SystemCallWords& w);
void Riddle2(CGame& game, const SystemCallWords& w);
void Riddle(CGame& game, const SystemCallWords& w);
void MeterOn(CGame& game, const SystemCallWords& w);
void MeterOff(CGame& game, const SystemCallWords& w);
void MeterSet(CGame& game, const SystemCallWords& w);
void MeterInc(CGame& game, const SystemCallWords& w);
void FixMug(CGame& game, const SystemCallWords& w);
void WordTest(CGame& game, const SystemCallWords& w);  // word_equal, word_find
void SumireWindow(CGame& game, const SystemCallWords& w);
void MapFaceClear(CGame& game, const SystemCallWords& w);
void MapFaceRegist(CGame& game, const SystemCallWords& w);
void Pos(CGame& game, const SystemCallWords& w);
void MfFlgSet(CGame& game, const SystemCallWords& w);
void ItemAdd(CGame& game, const SystemCallWords& w);
void ItemDel(CGame& game, const SystemCallWords& w);
void ItemConfirm(CGame& game, const SystemCallWords& w);
void ItemSelect(CGame& game, const SystemCallWords& w);
void Target(CGame& game, const SystemCallWords& w);
void PointSelect(CGame& game, const SystemCallWords& w);

}  // namespace system_calls
