// The live message page and the message window: the text of the page, the speaker and faces,
// the window layouts, the five glyph caches and the system pictures the window draws from, and
// the state of the pointer and keys that the input handlers keep.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/message_layout.h"
#include "game/message_page.h"
#include "game/scene_layout.h"
#include "host/host.h"
#include "platform/animation.h"
#include "platform/glyph_cache.h"
#include "platform/image32.h"


// A point of the text area (the pen position of the next character).
struct TextPoint {
  int x = 0, y = 0;
  bool operator==(const TextPoint&) const = default;
};

// The pointer the game shows over its client area.
using GameCursor = host::CursorShape;

// Choice-window layouts: select.scn, then select1.scn .. select15.scn.
constexpr int kChoiceLayoutCount = 16;

struct MessageState {
  // The live page.
  MessageLines lines;
  int lineIndex = 0;  // 0..32; 32 = full, further characters are dropped
  std::string speaker;
  std::string voice;  // the last voice played; stored with the page
  std::array<std::string, 2> facePaths;
  std::array<std::unique_ptr<CAnimation>, 2> faces;
  int style = 0;         // window style: 0 window.scn, otherwise window1.scn
  bool visible = false;  // the script shows the window (WINDOW VISIBLE)
  bool hidden = false;   // the player hid it (hide-window command)
  int openCounter = 0;   // 0..WindowOpenFrames
  bool clickWaitCursor = false;  // KEYWAIT CURSOR: the click-wait icon shows
  // A click wait came after the page's last character: the player has read all of it.
  bool clickedThrough = false;
  bool lastRead = false;  // read state of the last character, for the automatic skip of read text
  // The live page laid out (CGame::MessageLayout), grown as characters are typed; laid out
  // again when it is stale (a new font, a loaded page) or does not fit the lines or the pitch.
  mutable CMessageLayout layout;
  mutable bool layoutStale = true;

  // What the window draws with, made when the game initialises.
  GlyphCaches fonts;
  std::unique_ptr<CImage32> systemImage;  // system\system.png
  std::unique_ptr<CImage32> fontImage;    // system\font.png: the user-defined characters
  std::unique_ptr<CAnimation> keyWait;    // system\window\keywait.anm, null without one
  std::uint64_t keyWaitLast = 0;          // icon clock (ms * 3 / 50) of its last step
  // The click-wait icon as last marked: shown, where, and the system picture's cell (0..3).
  bool iconMarked = false;
  Rect iconRect;
  int iconCell = 0;

  // Layouts of the windows and panels.
  std::unique_ptr<CSceneLayout> windowLayout;  // window.scn or window1.scn
  std::unique_ptr<CSceneLayout> menuLayout;    // menu.scn
  std::unique_ptr<CSceneLayout> promptLayout;  // message.scn
  std::unique_ptr<CSceneLayout> dateLayout;    // date.scn
  int dateCounter = 0;                         // the date window's open counter, 0..WindowOpenFrames
  std::unique_ptr<CSceneLayout> clickLayout;   // click.scn
  std::array<std::unique_ptr<CSceneLayout>, kChoiceLayoutCount> choiceLayouts;  // null where absent
  std::array<std::unique_ptr<CSceneLayout>, 2> meterLayouts;  // meter.scn, meter1.scn
  int meterIndex = 0;                                         // the one shown
  std::unique_ptr<CSceneLayout> pauseLayout;                  // pause.scn
  std::unique_ptr<CSceneLayout> frameLayout;                  // smfframe.scn
  std::unique_ptr<CSceneLayout> itemLayout;                   // sitem.scn
  std::array<std::unique_ptr<CImage32>, 100> itemImages;      // item%.2d.tm2, loaded on first use
  std::array<std::unique_ptr<CSceneLayout>, 2> clockLayouts;  // sclock.scn, sclock1.scn
  int clockIndex = 0;

  // Input.
  int wheelRemainder = 0;  // wheel delta not yet a whole notch, -119..119
  GameCursor cursor = GameCursor::kGame;
};
