// The status screen, in the layouts system\status\bg.scn (page 0) and bg1.scn ... bg9.scn: every
// control named "画像:" followed by an expression shows the cell its value names (nothing for a
// negative value), so that the scenario shows its progress through variables ("画像:clues").
// "ページ%d" and Page Up / Page Down turn the page, "戻る" closes.
#pragma once

#include "game/system_screen.h"

class CStatusScreen final : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;

  void Open() override;
  void OnLButtonDown(int x, int y) override;
  void OnKeyDown(int key, bool firstPress) override;
  void Draw(int x, int y) override;
};
