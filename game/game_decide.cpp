// The two actions every input device ends in, as the game modes answer them: decide (a click,
// Enter, Space) and cancel (the right button, Escape).
#include "game/game.h"
#include "host/cp932_literal.h"

void CGame::Decide() {
  // An open screen or prompt takes the decide action: the game under it never advances.
  if (DecideOnSystemScreen()) return;
  MarkAllDirty();
  // The rest of the text, or the wait, is cut short.
  if (modes_.mode == MODE_TEXT || (modes_.waitLength != 0 && GetSetting("ウェイトのキャンセル"_sj, "") == "あり"_sj))
    waits_.waitCancelled = true;
  // The click shows a hidden window again first; a movie covers the window and ends anyway.
  if (message_.hidden && modes_.mode != MODE_MOVIE) return;
  if (script_.demo && !script_.demoSkipLabel.empty()) {
    // A click during a demo with a skip label leaves it for the label.
    ClearMessage(false);
    SetMode(MODE_TEXT);
    JumpToLabel(script_.demoSkipLabel);
    script_.demoSkipLabel.clear();
  }
  switch (modes_.mode) {
    case MODE_CLICK_WAIT:
    case MODE_PAGE_WAIT:
      FadeOutChannel(CHANNEL_VOICE, 0);
      if (modes_.mode == MODE_PAGE_WAIT) ClearMessage(true);
      SetMode(MODE_SCRIPT);
      break;
    case MODE_CHOICE: {
      const int h = waits_.hovered;
      if (h < 0 || h >= static_cast<int>(waits_.choices.size())) break;
      // The snapshot that "前の選択肢" goes back to.
      SaveGame(SLOT_RING);
      // The choice taken joins the backlog after the page its SELECT cleared.
      if (!waits_.customChoiceLayout && GetSetting("選択肢のログ"_sj, "あり"_sj) == "あり"_sj)
        PushChoiceToBacklog(waits_.choices[static_cast<std::size_t>(h)].text.c_str());
      const int line = waits_.choices[static_cast<std::size_t>(h)].line;
      waits_.picked = line;
      MarkLineRead(line - 1);
      if (!waits_.customChoiceLayout || (waits_.choiceFlags & 1u)) PlaySe("決定SE"_sj);
      break;
    }
    case MODE_MOVIE:
      SetMode(script_.document ? MODE_TEXT : MODE_TITLE);
      break;
    default:
      break;
  }
}

int CGame::Cancel() {
  if (CancelOnSystemScreen()) return 1;
  if (detective_.userPaused) return 0;
  if (modes_.task && modes_.task->OnCancel()) return 1;
  if (message_.hidden) {
    message_.hidden = false;
    MarkAllDirty();
    return 1;
  }
  // In the play modes the back action opens the menu (not while the opening or a demo runs).
  switch (modes_.mode) {
    case MODE_TEXT:
    case MODE_CLICK_WAIT:
    case MODE_PAGE_WAIT:
    case MODE_CHOICE:
    case MODE_CLICK_REGION:
    case MODE_TRANSITION_OUT:
    case MODE_TRANSITION_IN:
    case MODE_WINDOW:
    case MODE_LAYER_TRANSITION:
    case MODE_WAIT_FRAMES:
    case MODE_WAIT_SOUND:
    case MODE_MAP:
      // A replay is left (the suspension without a question); the opening and a demo offer none.
      if (IsReplaying()) return OpenSystemScreen(SCREEN_SUSPEND_PROMPT), 1;
      if (IsOpeningScript() || IsDemo()) return 0;
      OpenSystemScreen(SCREEN_MENU);
      return 1;
    default:
      return 0;
  }
}
