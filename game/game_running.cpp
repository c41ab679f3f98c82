// The script runner: the current document and its position, the call stack of calling scripts
// and maps, the block stack of open branches and loops, opening and leaving scripts, and jumps
// that keep the block stack in step with the lines.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "script/expression.h"
#include "script/script_reader.h"

namespace {

// Runner steps one update may take before it yields: a LOOP without any wait in its body would
// otherwise hold the game in one update for ever.
constexpr int kMaxStepsPerUpdate = 200000;

// Calls and maps that may wait on the call stack: far more than a game nests, few enough that a
// script calling itself cannot eat the memory.
constexpr std::size_t kMaxCallDepth = 1000;

// The nesting walk from line 'from' to line 'to': the final depth change and its lowest point
// (never above 0), both relative to the depth at the start of 'from'.
struct DepthWalk {
  int net = 0;
  int lowest = 0;
};

DepthWalk WalkDepth(const CScriptDocument& doc, int from, int to) {
  DepthWalk w;
  if (to > from) {
    for (int i = from; i < to; ++i) {
      w.net += doc.GetLine(i)->Delta();
      w.lowest = std::min(w.lowest, w.net);
    }
  } else {
    for (int i = from - 1; i >= to; --i) {
      w.net -= doc.GetLine(i)->Delta();
      w.lowest = std::min(w.lowest, w.net);
    }
  }
  return w;
}

// The line after the body of the block opened at 'line' (a closing line included).
int SkipBody(const CScriptDocument& doc, int line) {
  const int count = doc.GetCount();
  int depth = doc.GetLine(line)->Delta();
  int n = line + 1;
  while (depth > 0 && n < count) depth += doc.GetLine(n++)->Delta();
  return n;
}

// The line after a group that contains the block line 'line': that block and every following
// block line of the same kind, each with its body.
int SkipGroup(const CScriptDocument& doc, int line) {
  const BlockKind kind = doc.GetLine(line)->GetBlockKind();
  int n = SkipBody(doc, line);
  while (n < doc.GetCount() && doc.GetLine(n)->Delta() > 0 && doc.GetLine(n)->GetBlockKind() == kind)
    n = SkipBody(doc, n);
  return n;
}

// Opens a script file for reading, marking its flashback entry seen; a file that cannot be
// opened is reported and gives null.
std::unique_ptr<CFileReader> OpenScriptReader(CGame& game, const std::string& name) {
  game.MarkListSeen(LIST_FLASHBACK, name);
  std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(name);
  if (!file) ShowErrorBox(&game, "%s スクリプトファイルが開けません"_sj, name.c_str());
  return file;
}

}  // namespace

// The live page has text: a line past the first, or a run in the first.
static bool PageHoldsText(const MessageState& m) { return m.lineIndex > 0 || !m.lines[0].empty(); }

// A document is let go of through here: kept until the element running from it has returned.
static void Retire(ScriptState& s, std::unique_ptr<CScriptDocument> doc) {
  if (!doc) return;
  if (s.executing > 0) s.retired.push_back(std::move(doc));
}

void CGame::PushCallFrame() {
  const int base = static_cast<int>(script_.blockStack.size());
  if (modes_.mode == MODE_MAP) {
    ScriptFrame f;
    f.name = script_.name;
    f.bgm = script_.mapBgm;
    f.jump = script_.mapJump;
    f.blockBase = base;
    script_.callStack.push_back(std::move(f));
  } else if (script_.document) {
    ScriptFrame f;
    f.document = std::move(script_.document);
    f.elementPosition = script_.elementPosition;
    f.line = script_.line;
    f.name = script_.name;
    f.blockBase = base;
    script_.callStack.push_back(std::move(f));
  }
}

bool CGame::ReturnFromScript() {
  Retire(script_, std::move(script_.document));
  if (script_.callStack.empty()) return false;
  ScriptFrame f = std::move(script_.callStack.back());
  script_.callStack.pop_back();
  script_.name = f.name;
  // Entries the finished script left open are its own, not the caller's.
  if (script_.blockStack.size() > static_cast<std::size_t>(f.blockBase)) script_.blockStack.resize(static_cast<std::size_t>(f.blockBase));
  if (!f.IsMap()) {
    script_.document = std::move(f.document);
    script_.elementPosition = f.elementPosition;
    script_.line = std::clamp(f.line, 0, script_.document->GetCount());
    if (script_.line != f.line) script_.elementPosition = 0;
    script_.pageStartLine = script_.line;
    return true;
  }
  script_.mapBgm = f.bgm;
  script_.mapJump = f.jump;
  ClearScene();
  if (settings_.apMode && GetInt("AP") < 1) return ReturnFromScript();
  const GameDateTime& d = script_.date;
  const GameDateTime next =
      AddMinutesToDate(d.year, d.month, d.day, MinutesOfDay(d.hour, d.minute) + settings_.minutesPerMapMove);
  script_.date = next;
  SetMode(MODE_MAP);
  return true;
}

void CGame::ClearCallStack() {
  for (ScriptFrame& f : script_.callStack) Retire(script_, std::move(f.document));
  script_.callStack.clear();
  script_.blockStack.clear();
}

int CGame::LoadScript(CFileReader& file, const std::string& name, bool call) {
  if (call) {
    PushCallFrame();
  } else {
    JumpToLine(0);
    Retire(script_, std::move(script_.document));
  }
  script_.name = name;
  script_.document = ParseScript(file);
  script_.line = 0;
  script_.elementPosition = 0;
  script_.pageStartLine = 0;
  return ResetFrameClock();
}

bool CGame::CallStackFull(const std::string& name) const {
  if (script_.callStack.size() < kMaxCallDepth) return false;
  // A script that calls itself (or two that call each other) would grow the stack for ever.
  WriteLog("%s: more than %zu nested calls, not opened\n", name.c_str(), kMaxCallDepth);
  std::fprintf(stderr, "%s: more than %zu nested calls, not opened\n", name.c_str(), kMaxCallDepth);
  return true;
}

bool CGame::OpenScript(const std::string& name, bool call) {
  if (call && CallStackFull(name)) return false;
  BaseFolderScope folder(name);
  std::unique_ptr<CFileReader> file = OpenScriptReader(*this, name);
  if (!file) return false;
  LoadScript(*file, name, call);
  return true;
}

void CGame::RunScriptCommand(const std::string& src, const std::string& label, int gotoMode) {
  if (!ScriptMayLeave(gotoMode)) return;
  bool opened = false;
  if (gotoMode == 2) {
    // From the root: the call stack goes only once the new script is sure to open.
    BaseFolderScope folder(src);
    if (std::unique_ptr<CFileReader> file = OpenScriptReader(*this, src)) {
      ClearCallStack();
      LoadScript(*file, src, false);
      opened = true;
    }
  } else {
    opened = OpenScript(src, gotoMode == 0);
  }
  // A label belongs to the new script; a failed open leaves the caller where it was.
  if (opened && !label.empty()) JumpToLabel(label);
}

void CGame::GotoMap(const std::string& schedule, int map, const std::string& bgm, bool jump) {
  if (modes_.task) return;
  if (settings_.apMode && GetInt("AP") <= 0) return;
  if (!jump && CallStackFull(schedule)) return;
  if (!jump) {
    PushCallFrame();
  } else {
    JumpToLine(0);
    Retire(script_, std::move(script_.document));
  }
  ClearScene();
  Retire(script_, std::move(script_.document));
  script_.name = schedule;
  SetInt("MAP", map);
  script_.mapBgm = bgm;
  script_.mapJump = jump ? 1 : 0;
  SetMode(MODE_MAP);
}

void CGame::StartFirstScript() {
  SetBaseFolder(GetRootFolder());
  const std::string opening = GetSetting("オープニングスクリプト"_sj, "");
  // An opening script that cannot be opened leaves the logos to start the game.
  if (!opening.empty() && OpenScript(opening, true)) script_.openingScript = true;
  else SetMode(MODE_LOGO);
  ResetFrameClock();
  ResetTitleState();
}

void CGame::ResetTitleState() {
  title_.flashbackReturn = -1;
  title_.selection = 0;
  title_.extrasOpen = false;
}

int CGame::EndGame() {
  const bool opening = script_.openingScript;
  Retire(script_, std::move(script_.document));
  script_.name.clear();
  for (ScriptFrame& f : script_.callStack) Retire(script_, std::move(f.document));
  script_.callStack.clear();
  TearDown();
  ClearSnapshotRing();
  // The opening movie follows the opening script (not a replay); its end leads to the title.
  if (title_.replay || !opening || !PlayOpeningMovie()) SetMode(MODE_TITLE);
  return OpenSystemScreen(SCREEN_NONE);
}

bool CGame::ExitScript() {
  JumpToLine(0);
  if (ReturnFromScript()) return true;
  EndGame();
  return false;
}

bool CGame::ExitMap() {
  // Outside a map there is nothing to leave.
  const auto mapFrame = std::find_if(script_.callStack.begin(), script_.callStack.end(),
                                     [](const ScriptFrame& f) { return f.IsMap(); });
  if (mapFrame == script_.callStack.end()) return false;
  while (!script_.callStack.empty() && !script_.callStack.back().IsMap()) ExitScript();
  JumpToLine(0);
  Retire(script_, std::move(script_.document));
  const std::size_t base = static_cast<std::size_t>(script_.callStack.back().blockBase);
  if (script_.blockStack.size() > base) script_.blockStack.resize(base);
  script_.callStack.pop_back();
  if (ReturnFromScript()) return true;
  // A map entered without return has no caller: its end is the game's.
  EndGame();
  return false;
}

void CGame::PushReturn(int line) {
  script_.blockStack.push_back({script_.line, 0});
  script_.elementPosition = 0;
  script_.line = script_.pageStartLine = line;
}

BlockEntry* CGame::PushLoop(int line) {
  SetMode(MODE_SCRIPT);
  script_.blockStack.push_back({line - 1, 1});
  script_.line = script_.pageStartLine = line - 1;
  script_.elementPosition = 0;
  return &script_.blockStack.back();
}

// The block-stack entries below this belong to the scripts that called the running one.
static std::size_t BlockBase(const ScriptState& s) {
  return s.callStack.empty() ? 0 : static_cast<std::size_t>(s.callStack.back().blockBase);
}

int CGame::BreakLoop() {
  SetMode(MODE_SCRIPT);
  const std::size_t base = BlockBase(script_);
  while (script_.blockStack.size() > base) {
    const BlockEntry e = script_.blockStack.back();
    script_.blockStack.pop_back();
    if (e.loop == 0) continue;
    script_.elementPosition = 0;
    script_.pageStartLine = e.line;
    if (script_.document && e.line >= 0 && e.line < script_.document->GetCount())
      script_.line = SkipBody(*script_.document, e.line);
    break;
  }
  ClearLimitsOutsideLoops();
  return script_.line;
}

bool CGame::CanJumpToLine(int line) const {
  if (!script_.document) return false;
  const int count = script_.document->GetCount();
  const int from = std::clamp(script_.line, 0, count);
  const DepthWalk w = WalkDepth(*script_.document, from, std::clamp(line, 0, count));
  const std::size_t size = script_.blockStack.size();
  const std::size_t base = BlockBase(script_);
  const std::size_t own = size > base ? size - base : 0;
  const std::size_t dropped = std::min<std::size_t>(static_cast<std::size_t>(-w.lowest), own);
  for (std::size_t i = 0; i < size - dropped; ++i)
    if (script_.blockStack[i].loop) return true;
  return false;
}

void CGame::JumpToLine(int line) {
  if (!script_.document) return;
  const CScriptDocument& doc = *script_.document;
  const int count = doc.GetCount();
  const int from = std::clamp(script_.line, 0, count);
  const int to = std::clamp(line, 0, count);
  const DepthWalk w = WalkDepth(doc, from, to);
  // Leave the blocks the jump goes out of, never those of a calling script.
  const std::size_t base = BlockBase(script_);
  for (int i = 0; i < -w.lowest && script_.blockStack.size() > base; ++i) script_.blockStack.pop_back();
  // Enter the blocks around the target, found innermost first by walking back from it.
  std::vector<int> openers;
  int p = to;
  for (int level = 0; level < w.net - w.lowest && p > 0; ++level) {
    int total = 0;
    while (p > 0) {
      total -= doc.GetLine(--p)->Delta();
      if (total < 0) break;
    }
    if (total >= 0) break;  // reached line 0 without finding one
    openers.push_back(p);
  }
  for (auto it = openers.rbegin(); it != openers.rend(); ++it) {
    CScriptLine* opener = doc.GetLine(*it);
    if (opener->GetBlockKind() == BLOCK_NONE) opener->Run(tagActions_, *it);
    else script_.blockStack.push_back({SkipGroup(doc, *it), 0});
  }
  script_.elementPosition = 0;
  script_.line = script_.pageStartLine = to;
  ClearLimitsOutsideLoops();
}

void CGame::JumpToLabel(const std::string& label) {
  if (!script_.document) return;
  for (int k = 0; k < script_.document->GetCount(); ++k) {
    if (script_.document->GetLine(k)->GetLabel() == label) {
      // A pending time-out may not jump out of the investigation loop.
      if (detective_.clock.result == 0 || CanJumpToLine(k)) JumpToLine(k);
      return;
    }
  }
}

void CGame::DropCurrentScript() {
  ClearCallStack();
  Retire(script_, std::move(script_.document));
  script_.line = 0;
  script_.elementPosition = 0;
}

void CGame::ReturnFromCulpritSelection() {
  // What the selection decided stays: the integer variables and the chosen face.
  std::map<std::string, VariableRecord> ints = variables_.ints;
  const std::int32_t face = detective_.culpritFace;
  LoadGame(SLOT_SINGLE);
  variables_.ints = std::move(ints);
  detective_.culpritFace = face;
  MarkAllDirty();
}

void CGame::ResetScriptRunner() {
  script_.line = 0;
  script_.elementPosition = 0;
  script_.demo = false;
  script_.demoSkipLabel.clear();
  script_.openingScript = false;
  script_.saveTitle.clear();
  ClearCallStack();
  Retire(script_, std::move(script_.document));
}

void CGame::StartDemo(bool demo, const std::string& skipLabel) {
  script_.demo = demo;
  script_.demoSkipLabel = skipLabel;
  clock_.frameDebt = 0;
}

int CGame::Evaluate(const std::string& expression, int def) {
  GameDateTime& d = script_.date;
  // TIME holds the minutes of the day, as far as an int can.
  const int minutes = ClampToInt(MinutesOfDay(d.hour, d.minute));
  SetInt("TIME", minutes);
  int nameChanged = 0;
  for (const Keyword& k : settings_.keywords)
    if (k.name == "主人公の名前"_sj) nameChanged = k.text != k.defaultText;
  SetInt("NAME_CHANGE", nameChanged);
  const int value = EvaluateExpression(*this, expression, def);
  const int time = GetInt("TIME");
  if (time != minutes) {
    d = AddMinutesToDate(d.year, d.month, d.day, time);
    MarkAllDirty();
  }
  return value;
}

void CGame::EndPageAtEmptyLine(bool closesBlock) {
  // An END on a line of its own is structure, not a blank line: when the player has already
  // clicked through the page (a KEYWAIT right before it), the page ends without another click.
  if (closesBlock && message_.clickedThrough) ClearMessage(true);
  else WaitClick(true, true);
}

void CGame::RunScript(int frames, int x, int y) {
  if (!script_.document && script_.callStack.empty()) return;
  const GameMode m = modes_.mode;
  if ((m == MODE_TEXT || m == MODE_CLICK_WAIT || m == MODE_PAGE_WAIT) && IsSkipping()) Decide();
  int steps = 0;
  while (frames > 0 || modes_.mode == MODE_SCRIPT) {
    frames = UpdateWait(frames, x, y);
    if (!script_.document) break;
    if (modes_.mode == MODE_SCRIPT && script_.line >= script_.document->GetCount()) {
      // The end of the last script ends the game, unless the culprit-selection script ran:
      // then the game goes back to where the button was pressed.
      if (!ReturnFromScript()) {
        if (!saves_.single.Empty()) ReturnFromCulpritSelection();
        else EndGame();
      }
      break;
    }
    if (modes_.mode != MODE_SCRIPT) continue;
    if (++steps > kMaxStepsPerUpdate) break;
    // The line runs against this game; its element may replace the document (SCRIPT, EXIT),
    // which then stays alive until the element has returned.
    CScriptLine* line = script_.document->GetLine(script_.line);
    const int n = script_.line;
    if (line->Delta() > 0) {
      const BlockKind kind = line->GetBlockKind();
      ++script_.executing;
      if (kind == BLOCK_NONE) {
        line->Run(tagActions_, n);
        script_.line = n + 1;
        script_.elementPosition = 0;
      } else {
        const CScriptDocument& doc = *script_.document;
        int k = n;
        for (;;) {
          doc.GetLine(k)->Run(tagActions_, k);
          k = SkipBody(doc, k);
          if (k >= doc.GetCount() || doc.GetLine(k)->Delta() <= 0 || doc.GetLine(k)->GetBlockKind() != kind) break;
        }
        // Every option or branch of the group is registered; the pick returns here.
        script_.line = k;
        script_.elementPosition = 0;
      }
      if (--script_.executing == 0) script_.retired.clear();
      continue;
    }
    if (script_.elementPosition == 0) line->Run(tagActions_, n);
    CScriptElement* element = line->GetElement(script_.elementPosition);
    if (element && element->GetText() != ";") {
      ++script_.elementPosition;
      ++script_.executing;
      element->Execute(tagActions_);
      if (--script_.executing == 0) script_.retired.clear();
      continue;
    }
    // The line is done: at its end, or at a ";" that starts a comment. A line where nothing
    // ran ends the page; any other ends a line of text.
    if (script_.elementPosition == 0) EndPageAtEmptyLine(line->Delta() < 0);
    else AddText("\n", 0, 0xFFFFFFFFu, "");
    if (!PageHoldsText(message_) && !line->GetLabel().empty()) script_.pageStartLine = n;
    script_.elementPosition = 0;
    if (line->Delta() == 0) {
      script_.line = n + 1;
      continue;
    }
    // A closing line: back to where the block was entered from.
    if (script_.blockStack.size() > BlockBase(script_)) {
      script_.line = script_.blockStack.back().line;
      script_.blockStack.pop_back();
      if (!PageHoldsText(message_)) script_.pageStartLine = script_.line;
    } else {
      // No open block of this script: it ends as at its last line.
      script_.line = script_.document->GetCount();
    }
  }
}
