#include "game/prompt_screen.h"

#include "game/game.h"
#include "host/cp932_literal.h"

void CPromptScreen::Open() {
  switch (screen_) {
    case SCREEN_SUSPEND_PROMPT:
      // A replay is left without a question: the screen fades out and the replay ends.
      if (game_.IsReplaying()) game_.SystemScreens().leaving = true;
      else game_.OpenPrompt("ゲームを中断しますか？"_sj);
      break;
    case SCREEN_QUIT_PROMPT: game_.OpenPrompt("終了しますか？"_sj); break;
    case SCREEN_QUICK_SAVE_PROMPT: game_.OpenPrompt("セーブします。よろしいですか？"_sj); break;
    case SCREEN_QUICK_LOAD_PROMPT: game_.OpenPrompt("ロードします。よろしいですか？"_sj); break;
    default: game_.OpenPrompt("前の選択肢に戻ります。よろしいですか？"_sj); break;
  }
}

void CPromptScreen::OnPromptYes() {
  switch (screen_) {
    case SCREEN_SUSPEND_PROMPT:
    case SCREEN_QUIT_PROMPT:
      // The screen fades to black, then the frame update suspends or quits.
      game_.SystemScreens().leaving = true;
      break;
    case SCREEN_QUICK_SAVE_PROMPT:
      game_.OpenSystemScreen(SCREEN_NONE);
      if (game_.SaveGame(SLOT_QUICK)) game_.PlaySystemVoice("クイックセーブ:完了"_sj);
      break;
    case SCREEN_QUICK_LOAD_PROMPT: LoadAfterPrompt(SLOT_QUICK, "クイックロード:完了"_sj); break;
    default: LoadAfterPrompt(SLOT_RING, "前の選択肢:完了"_sj); break;
  }
}

void CPromptScreen::LoadAfterPrompt(int slot, const char* voice) {
  game_.OpenSystemScreen(SCREEN_NONE);
  const int boxes = game_.Modal().ShownCount();
  if (game_.LoadGame(slot)) {
    game_.PlaySystemVoice(voice);
  } else if (game_.Modal().ShownCount() == boxes) {
    // A load that failed without a word of its own says so.
    game_.ShowMessageBox("ロードに失敗しました"_sj, slot == SLOT_QUICK ? "クイックロード"_sj : "前の選択肢"_sj,
                         host::MessageBoxButtons::kOk);
  }
  game_.ResetFrameClock();
}
