// The position in the scenario and the state of its waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scene_layout.h"
#include "script/date_format.h"
#include "script/script_document.h"

class CFileReader;

// One call-stack entry: a calling script (its document, owned while it waits here) or a map
// (document null; the map's schedule, music and jump flag).
struct ScriptFrame {
  std::unique_ptr<CScriptDocument> document;
  int elementPosition = 0;
  int line = 0;
  std::string name;
  std::string bgm;
  int jump = 0;
  // Size of the block stack when the frame was pushed: the entries below belong to the scripts
  // under this frame, and the script above may never pop them.
  int blockBase = 0;
  bool IsMap() const { return document == nullptr; }
};

// One block-stack entry: where the runner goes on when a block closes. A loop entry returns to
// its LOOP line, a return entry to the line after a chosen branch's group.
struct BlockEntry {
  int line = 0;
  int loop = 0;  // 1 for an entry pushed by LOOP
};

struct ScriptState {
  std::string name;  // the running script (or map schedule) as it was opened
  std::unique_ptr<CScriptDocument> document;  // null when no script runs
  int line = 0;
  int elementPosition = 0;  // elements of the current content line already run
  int pageStartLine = 0;    // the line the current message page began at
  bool openingScript = false;
  std::vector<ScriptFrame> callStack;
  std::vector<BlockEntry> blockStack;
  std::string mapBgm;
  int mapJump = 0;

  // Documents let go of while one of their elements runs (SCRIPT, EXIT, MAP replace the script
  // from inside its own Execute): freed once the element has returned.
  std::vector<std::unique_ptr<CScriptDocument>> retired;
  int executing = 0;

  GameDateTime date;        // the game clock's date and time
  bool dateWindow = false;  // DATE_WINDOW
  std::string saveTitle;    // SAVETITLE
  bool demo = false;        // DEMO playback
  std::string demoSkipLabel;
};

// A SELECT option offered in the current choice.
struct ChoiceItem {
  std::string text;
  int line = 0;
};

// A CLICK region: a key colour of a layer's hit map.
struct ClickRegion {
  int command = 0;
  std::uint32_t colour = 0;  // 0x00BBGGRR, as the hit map reports it
  int place = 0;             // layer
  int line = 0;
};

struct WaitState {
  bool autoMode = false;
  bool skip = false;
  int autoCounter = 0;
  int textWait = 3;  // per-character wait, set by SPEED or the setting "テキスト速度"
  bool waitCancelled = false;
  std::uint32_t soundWaitMask = 0;

  std::vector<ChoiceItem> choices;
  std::vector<ClickRegion> regions;
  int hovered = -1;     // choice or region; -2: not yet found since the choice window opened
  int picked = -1;      // target line of the picked choice, region or condition branch
  std::uint32_t choiceFlags = 0xFFFFFFFFu;  // bit 0 decide sound, bit 1 cursor sound
  std::unique_ptr<CSceneLayout> customChoiceLayout;
  bool unskippable = false;     // the last WaitFrames was forced
  int choiceCounter = 0;  // the choice window opens over WindowOpenFrames
};
