// One system screen's share of the game's input, decide action and drawing. The game object
// keeps one of each for its life (they hold no state of their own: what a screen shows and where
// its highlight stands lives in SystemScreenState), and routes to the open one: a prompt first,
// then the screen (input routing in game_input.cpp, opening and closing in
// game_system_screens.cpp).
#pragma once

#include <string>

#include "platform/display.h"

class CGame;
class CSceneLayout;

class CSystemScreen {
 public:
  explicit CSystemScreen(CGame& game) : game_(game) {}
  virtual ~CSystemScreen() = default;
  CSystemScreen(const CSystemScreen&) = delete;
  CSystemScreen& operator=(const CSystemScreen&) = delete;

  // What opening prepares (its layout, its slot table) and what leaving frees; OpenSystemScreen
  // calls them.
  virtual void Open() {}
  virtual void Leave() {}
  // Pointer and keys while the screen is open and no prompt is; firstPress is false for an
  // auto-repeat. The routing performs the Escape step after OnKeyDown.
  virtual void OnMouseMove(int x, int y) {}
  virtual void OnLButtonDown(int x, int y) {}
  virtual void OnLButtonUp(int x, int y) {}
  virtual void OnMouseWheel(int notches, int x, int y) {}
  virtual void OnKeyDown(int key, bool firstPress) {}
  // The decide action (a click on the lit control, Enter) while no prompt is open.
  virtual void Decide() {}
  // The screen's prompt was answered yes; the prompt is already cleared.
  virtual void OnPromptYes() {}
  // The screen's contents, once it is fully open; x, y is the cursor.
  virtual void Draw(int x, int y) {}

 protected:
  CGame& game_;
};

// Shared by the screens: a control's rectangle by name (empty without a layout or the control),
// whether the point lies in it, and a numbered control name ("ページ%d" with 3).
Rect ControlRect(const CSceneLayout* layout, const char* name);
bool PointInControl(const CSceneLayout* layout, const char* name, int x, int y);
std::string NumberedName(const char* pattern, int n);
// The page tab "ページ0" .. "ページ9" under the point, -1 for none.
int PageTabAt(const CSceneLayout* layout, int x, int y);
// Draws the named control while the cursor lies in it.
void DrawControlUnderCursor(CSceneLayout* layout, const char* name, int x, int y);
// Draws the page tabs "ページ0" .. "ページ9" that lie under the cursor.
void DrawPageTabsUnderCursor(CSceneLayout* layout, int x, int y);

// A screen's layout read from the root folder into the system-screen layout; a missing file is
// reported by the layout loader and leaves the screen without controls.
void LoadScreenLayout(CGame& game, const char* path);
// Page 'page' (0 .. 9) of a paged screen from the root folder: firstPage for page 0, else
// numberedPage with the number. False, with the page left as it was, when the file is missing.
bool LoadScreenPage(CGame& game, const char* firstPage, const char* numberedPage, int page);
