// What the tags that wait, steer the script and set game state do (WAIT, KEYWAIT, BREAK, EXIT,
// JUMP, SCRIPT, MAP, DATE, DATE_WINDOW, SAVETITLE, DEMO, SYSTEM), and the block lines SELECT, IF,
// CLICK and LOOP.
#include "game/game.h"
#include "game/tag_actions.h"
#include "script/flow_tags.h"

void CTagActions::Execute(const CWaitCommand& tag) { game_.WaitFrames(game_.Evaluate(tag.Attr().time, 0), false); }

void CTagActions::Execute(const CKeyWaitCommand& tag) { game_.WaitClick(false, tag.Attr().cursor != 0); }

void CTagActions::Execute(const CBreakCommand& tag) { game_.BreakLoop(); }

void CTagActions::Execute(const CExitCommand& tag) {
  switch (tag.Attr().type) {
    case 1: game_.ExitMap(); break;
    case 2: game_.ExitScript(); break;
    default: game_.EndGame(); break;
  }
}

void CTagActions::Execute(const CJumpCommand& tag) { game_.JumpToLabel(tag.Attr().label); }

void CTagActions::Execute(const CScriptCommand& tag) {
  // Copies: opening a script lets go of the document that holds this element.
  const ScriptCallAttributes a = tag.Attr();
  game_.RunScriptCommand(a.src, a.label, a.gotoMode);
}

void CTagActions::Execute(const CMapCommand& tag) {
  const MapAttributes a = tag.Attr();
  game_.GotoMap(a.src, a.map, a.bgm, a.gotoFlag != 0);
}

void CTagActions::Execute(const CDateCommand& tag) {
  const DateAttributes& a = tag.Attr();
  game_.SetGameDate({a.year, a.month, a.day, a.hour, a.minute});
  if (a.screen) game_.ShowDateScreen(a.bg);
}

void CTagActions::Execute(const CDateWindowCommand& tag) { game_.SetDateWindowVisible(tag.Attr().visible != 0); }

void CTagActions::Execute(const CSaveTitleCommand& tag) { game_.SetSaveTitle(tag.Attr().title); }

void CTagActions::Execute(const CDemoCommand& tag) { game_.StartDemo(tag.Attr().demo != 0, tag.Attr().skip); }

void CTagActions::Execute(const CSystemCallCommand& tag) { game_.RunSystemCall(tag.Attr().command); }

void CTagActions::Run(const CSelectLine& block, int line) { game_.AddChoice(block.Text(), line + 1, block.Cond()); }

void CTagActions::Run(const CIfLine& block, int line) { game_.TestCondition(block.Cond(), line + 1); }

void CTagActions::Run(const CClickLine& block, int line) {
  game_.AddClickRegion(block.Command(), block.Place(), static_cast<std::uint32_t>(block.ColorKey()), line + 1);
}

void CTagActions::Run(const CLoopLine& block, int line) { game_.PushLoop(line + 1); }
