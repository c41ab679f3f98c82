#include "game/game.h"

#include "host/cp932_literal.h"

bool CGame::ConfirmQuit() {
  return ShowMessageBox("終了しますか？"_sj, "終了"_sj, host::MessageBoxButtons::kYesNo) == host::MessageBoxResult::kYes;
}
