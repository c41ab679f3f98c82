// What the system screens (menu, save, load, configuration, backlog, status and the yes/no
// prompts) keep in the game object.
#pragma once

#include <array>
#include <memory>

#include "game/scene_layout.h"
#include "game/system_screen.h"

// The open system screen; only OpenSystemScreen changes it.
enum SystemScreen : int {
  SCREEN_NONE = 0,
  SCREEN_MENU = 1,
  SCREEN_SAVE = 2,
  SCREEN_LOAD = 3,
  SCREEN_CONFIG = 4,
  SCREEN_SUSPEND_PROMPT = 5,
  SCREEN_QUIT_PROMPT = 6,
  SCREEN_LOG = 7,
  SCREEN_QUICK_SAVE_PROMPT = 8,
  SCREEN_QUICK_LOAD_PROMPT = 9,
  SCREEN_CHOICE_BACK_PROMPT = 10,
  SCREEN_STATUS = 11,
};
constexpr int kSystemScreenCount = 12;

struct SystemScreenState {
  SystemScreen screen = SCREEN_NONE;
  // The layout of the save, load, configuration or status screen (system\save\save.scn while the
  // save screen is open). It outlives its screen while the screen fades out: the next screen
  // that needs one replaces it, and it goes once the screen's counter has run down to 0.
  std::unique_ptr<CSceneLayout> layout;

  int menuItem = -1;  // the highlighted menu item, -1 none
  // The yes/no prompt: its text (CP932, a literal; the prompt is open while it is set) and the
  // lit answer (0 yes, 1 no).
  const char* prompt = nullptr;
  int answer = 1;
  // Open counters in frames: the menu's and the prompt's (0 .. WindowOpenFrames) and the
  // system screen's (0 .. DialogOpenFrames).
  int menuCounter = 0;
  int promptCounter = 0;
  int screenCounter = 0;
  // The suspend or quit question was answered yes: the screen fades to black, then acts.
  bool leaving = false;
  bool closePosted = false;

  // The save and load screens: the chosen slot (it also names the page) and the slots per page.
  int chosenSlot = 0;
  int slotsPerPage = 1;
  // The configuration and status screens: the page (0 .. 9); the configuration screen's
  // highlighted item, which is also the slider being dragged while the pointer is captured.
  int page = 0;
  int configItem = -1;
  bool dragging = false;

  // The cursor the window's command buttons were last lit for (the previous update's).
  int hoverX = -1, hoverY = -1;

  // What each screen does with the pointer and the keys; null for a screen not built yet.
  std::array<std::unique_ptr<CSystemScreen>, kSystemScreenCount> handlers;
};
