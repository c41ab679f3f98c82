// The system screens over a running game: which one is open and what opening and leaving it
// do, the decide and back actions while one is open, the open and close animation of the frame
// update, the layers of the render pass, and the quit question of the close button.
#include <algorithm>

#include "game/backlog_screen.h"
#include "game/config_screen.h"
#include "game/game.h"
#include "game/menu_screen.h"
#include "game/prompt_screen.h"
#include "game/save_load_screen.h"
#include "game/status_screen.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

// The screens that own the system-screen layout while they are open.
bool HasScreenLayout(SystemScreen screen) {
  return screen == SCREEN_SAVE || screen == SCREEN_LOAD || screen == SCREEN_CONFIG || screen == SCREEN_STATUS;
}

bool IsPromptScreen(SystemScreen screen) {
  return screen == SCREEN_SUSPEND_PROMPT || screen == SCREEN_QUIT_PROMPT || screen == SCREEN_QUICK_SAVE_PROMPT ||
         screen == SCREEN_QUICK_LOAD_PROMPT || screen == SCREEN_CHOICE_BACK_PROMPT;
}

// Moves an open counter one step of 'frames' toward 0 or its limit; true when it changed.
bool StepCounter(int& counter, bool rising, int limit, int frames) {
  const int before = counter;
  counter = rising ? std::min(limit, counter + frames) : std::max(0, counter - frames);
  return counter != before;
}

}  // namespace

void CGame::CreateSystemScreens() {
  auto& h = systemScreen_.handlers;
  h[SCREEN_MENU] = std::make_unique<CMenuScreen>(*this);
  h[SCREEN_SAVE] = std::make_unique<CSaveLoadScreen>(*this, CSaveLoadScreen::Mode::kSave);
  h[SCREEN_LOAD] = std::make_unique<CSaveLoadScreen>(*this, CSaveLoadScreen::Mode::kLoad);
  h[SCREEN_CONFIG] = std::make_unique<CConfigScreen>(*this);
  h[SCREEN_STATUS] = std::make_unique<CStatusScreen>(*this);
  for (SystemScreen s : {SCREEN_SUSPEND_PROMPT, SCREEN_QUIT_PROMPT, SCREEN_QUICK_SAVE_PROMPT, SCREEN_QUICK_LOAD_PROMPT,
                         SCREEN_CHOICE_BACK_PROMPT})
    h[s] = std::make_unique<CPromptScreen>(*this, s);
  h[SCREEN_LOG] = std::make_unique<CBacklogScreen>(*this);
}

CSystemScreen* CGame::ScreenHandler(SystemScreen screen) const {
  if (screen <= SCREEN_NONE || screen >= kSystemScreenCount) return nullptr;
  return systemScreen_.handlers[static_cast<std::size_t>(screen)].get();
}

int CGame::OpenSystemScreen(SystemScreen screen) {
  if (screen < SCREEN_NONE || screen >= kSystemScreenCount) return 0;
  SystemScreenState& s = systemScreen_;
  // Whatever the old screen holds goes: a drag, its prompt, its slot table.
  ReleasePointer();
  s.prompt = nullptr;
  s.leaving = false;
  s.closePosted = false;
  if (CSystemScreen* old = ScreenHandler(s.screen)) old->Leave();
  MarkAllDirty();
  s.screen = screen;
  if (CSystemScreen* opened = ScreenHandler(screen)) opened->Open();
  return 0;
}

bool CGame::DecideOnSystemScreen() {
  SystemScreenState& s = systemScreen_;
  if (s.prompt) {
    if (s.promptCounter >= WindowOpenFrames) AnswerPrompt(s.answer == 0);
    return true;
  }
  if (s.screen == SCREEN_NONE) return false;
  if (CSystemScreen* h = ScreenHandler(s.screen)) h->Decide();
  return true;
}

bool CGame::CancelOnSystemScreen() {
  SystemScreenState& s = systemScreen_;
  // A slider drag: the back action only lets go of it.
  if (ReleasePointer()) return true;
  if (s.prompt) {
    // A prompt still opening keeps its screen; a full one is answered no.
    if (s.promptCounter < WindowOpenFrames) return true;
    s.prompt = nullptr;
    if (IsPromptScreen(s.screen)) OpenSystemScreen(SCREEN_NONE);
    return true;
  }
  if (s.screen == SCREEN_NONE) return false;
  if (!IsPromptScreen(s.screen)) {
    OpenSystemScreen(SCREEN_NONE);
    PlaySe("キャンセルSE"_sj);
  }
  return true;
}

bool CGame::ConfirmQuit() {
  // The quit prompt has asked already.
  if (systemScreen_.screen == SCREEN_QUIT_PROMPT) return true;
  return ShowMessageBox("終了しますか？"_sj, "終了"_sj, host::MessageBoxButtons::kYesNo) == host::MessageBoxResult::kYes;
}

bool CGame::StepSystemScreens(int frames) {
  SystemScreenState& s = systemScreen_;
  if (StepCounter(s.menuCounter, s.screen == SCREEN_MENU, WindowOpenFrames, frames) && MenuLayout())
    MenuLayout()->Invalidate(nullptr);
  if (StepCounter(s.promptCounter, s.prompt && s.menuCounter == 0, WindowOpenFrames, frames) && PromptLayout())
    PromptLayout()->Invalidate(nullptr);
  StepScreenCounter(frames);
  return IsSystemScreenOpen() || IsUserPaused();
}

void CGame::StepScreenCounter(int frames) {
  SystemScreenState& s = systemScreen_;
  const int before = s.screenCounter;
  if (HasScreenLayout(s.screen)) {
    InvalidateScreenControls();
    StepCounter(s.screenCounter, true, DialogOpenFrames, frames);
  } else if (s.screen == SCREEN_SUSPEND_PROMPT || s.screen == SCREEN_QUIT_PROMPT) {
    // After the yes the screen fades to black; once it is black the game acts.
    if (!s.leaving) return;
    if (before >= DialogOpenFrames) FinishLeaving();
    else StepCounter(s.screenCounter, true, DialogOpenFrames, frames);
  } else if (s.screen == SCREEN_LOG) {
    // The backlog keeps the counter as it was; its back button lights under the pointer.
    if (CSceneLayout* log = LogLayout()) log->Invalidate("戻る"_sj);
  } else {
    StepCounter(s.screenCounter, false, DialogOpenFrames, frames);
    if (s.screenCounter == 0) s.layout.reset();
  }
  if (s.screenCounter != before) MarkAllDirty();
}

void CGame::InvalidateScreenControls() {
  CSceneLayout* layout = SystemScreenLayout();
  if (!layout) return;
  for (const char* name : {"戻る"_sj, "前"_sj, "次"_sj}) layout->Invalidate(name);
  if (systemScreen_.screen == SCREEN_CONFIG)
    for (const char* name : {"名前入力"_sj, "ボイス分類"_sj, "フォント"_sj, "初期化"_sj}) layout->Invalidate(name);
  if (systemScreen_.screen == SCREEN_CONFIG || systemScreen_.screen == SCREEN_STATUS)
    for (int page = 0; page <= 9; ++page) layout->Invalidate(NumberedName("ページ%d"_sj, page).c_str());
}

void CGame::FinishLeaving() {
  SystemScreenState& s = systemScreen_;
  if (s.screen == SCREEN_SUSPEND_PROMPT) {
    // The game ends as the end of its script ends it.
    EndGame();
    OpenSystemScreen(SCREEN_NONE);
  } else if (!s.closePosted && host_.events) {
    // The close path asks nothing more: the quit prompt is the open screen.
    s.closePosted = true;
    host_.events->PostClose();
  }
}

bool CGame::SceneShows() const { return systemScreen_.screenCounter < DialogOpenFrames; }

void CGame::DrawSystemMenu() {
  if (systemScreen_.menuCounter > 0)
    if (CSystemScreen* menu = ScreenHandler(SCREEN_MENU)) menu->Draw(render_.cursorX, render_.cursorY);
}

void CGame::DrawSystemScreens(int x, int y) {
  const SystemScreenState& s = systemScreen_;
  if (s.screenCounter > 0 && DialogOpenFrames > 0) {
    // The screen's background fades in over the scene; without a layout the scene goes black.
    if (s.layout) s.layout->DrawControl(-1, static_cast<float>(s.screenCounter) / DialogOpenFrames, 0, 0.0f);
    else FillRect(0, 0, Width(), Height(), static_cast<std::uint32_t>(s.screenCounter * 255 / DialogOpenFrames) << 24);
  }
  CSystemScreen* open = ScreenHandler(s.screen);
  if (open && (s.screen == SCREEN_LOG || (HasScreenLayout(s.screen) && s.screenCounter >= DialogOpenFrames)))
    open->Draw(x, y);
  DrawPrompt();
}

void CGame::CapturePointer() {
  if (host_.window) host_.window->CapturePointer(true);
  systemScreen_.dragging = true;
}

bool CGame::ReleasePointer() {
  if (!systemScreen_.dragging) return false;
  systemScreen_.dragging = false;
  if (host_.window) host_.window->CapturePointer(false);
  return true;
}

void CGame::GetCursorPosition(int* x, int* y) const {
  *x = *y = 0;
  if (host_.window) host_.window->CursorPosition(x, y);
}

void CGame::WarpCursor(int x, int y) {
  if (host_.window) host_.window->WarpCursor(x, y);
}
