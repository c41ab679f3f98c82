// The five screens that are only a yes/no prompt: suspend the game ("ゲームを中断しますか？"),
// quit ("終了しますか？"), quick save and quick load, and back to the previous choice. They take
// the pointer and the keys only through their prompt; no closes them.
#pragma once

#include "game/system_screen.h"
#include "game/system_screen_state.h"

class CPromptScreen final : public CSystemScreen {
 public:
  CPromptScreen(CGame& game, SystemScreen screen) : CSystemScreen(game), screen_(screen) {}

  void Open() override;
  void OnPromptYes() override;

 private:
  // Loads a slot after its prompt: the completion voice on success, a message on failure.
  void LoadAfterPrompt(int slot, const char* voice);

  const SystemScreen screen_;
};
