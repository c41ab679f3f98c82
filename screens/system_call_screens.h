// The screen tasks that system calls open. Each factory returns the new screen, or null while the
// game has no such screen yet: the call then reports the missing screen and the script goes on.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "game/modes.h"
#include "platform/display.h"

class CGame;

// The command and keyword selection (adv_select, adv_select_ex, riddle2; icon_select_screen.h);
// mode 0 the command menu, mode 1 keyword entry only. Named "IconSelect" (or "Riddle2" in mode 1).
std::unique_ptr<CScreenTask> CreateIconSelectScreen(CGame& game, int mode);
// The riddle of the answers in the command-select state (riddle).
std::unique_ptr<CScreenTask> CreateRiddleScreen(CGame& game);
// The item selection over the prepared item window (item_select). Named "ItemSelect".
std::unique_ptr<CScreenTask> CreateItemSelectScreen(CGame& game);
// The timed choice (TimerSelect): its stages and choices from the call's words, word 0 the name.
std::unique_ptr<CScreenTask> CreateTimerSelectScreen(CGame& game, std::span<const std::string> words);
// The target animation over a rectangle, for a number of frames (target).
std::unique_ptr<CScreenTask> CreateTargetAnimation(CGame& game, const Rect& area, int frames);
// The point selection of a numbered layout (point_select).
std::unique_ptr<CScreenTask> CreatePointSelectScreen(CGame& game, int layout);
