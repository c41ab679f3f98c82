// The backlog: the pages the player has read (and the choices taken), oldest first, and the
// state of its screen while it is open.
#pragma once

#include <deque>
#include <memory>

#include "game/message_page.h"
#include "game/scene_layout.h"

// Pages kept; the oldest goes when one more is added.
constexpr int kBacklogPages = 100;

// Window styles compare as 0 or other, as the window and backlog layouts do.
inline bool SameWindowStyle(int a, int b) { return (a != 0) == (b != 0); }

struct BacklogState {
  // Entry 0 is the oldest, the last the newest.
  std::deque<CMessagePage> pages;

  // The screen, while it is open. selected: the entry under the pointer or moved to by the keys
  // (-1 none); first: the entry in row 0, within 0 .. max(0, count - visible); visible: the rows
  // "ログ%d" of the layout, at least one.
  int selected = -1;
  int first = 0;
  int visible = 1;
  // system\log\bg.scn for style 0, bg1.scn for any other; style is 0 or 1.
  std::unique_ptr<CSceneLayout> layout;
  int layoutStyle = 0;
  // Where a drag of the scroll bar's thumb started: the first entry and the pointer.
  int anchorFirst = 0, anchorX = 0, anchorY = 0;
};
