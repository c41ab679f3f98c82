// The system menu, in the layout system\window\menu.scn, in one of two forms. The list form,
// when the control "選択肢" is not empty: six rows of the line pitch centred in it (items 0 to 5,
// drawn as the texts "ＳＡＶＥ" ... "メニューを閉じる" with the highlight bar). The controls form
// otherwise: one control per item named by its text ("セーブ", "ロード", "コンフィグ", "終了",
// "戻る", "閉じる", "クイックロード", "クイックセーブ", "ログ", "前の選択肢", "ステータス",
// "オート", "スキップ"), the highlighted one drawn over the background. A layout without either
// offers nothing to choose; Escape and the right button close it.
#pragma once

#include "game/system_screen.h"

class CMenuScreen final : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;

  static constexpr int kItemCount = 13;
  static constexpr int kListRows = 6;
  // The item texts: the control names and the names in the system voices.
  static const char* ItemName(int item);

  void Open() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnKeyDown(int key, bool firstPress) override;
  void Decide() override;
  // The menu at its open counter (the render pass draws it while it opens and closes).
  void Draw(int x, int y) override;

 private:
  bool IsListForm() const;
  Rect ListRect() const;
  int ListTop() const;  // the first row's top in "選択肢"
  bool PointOnItem(int item, int x, int y) const;
  void Highlight(int item);  // the controls form's highlight moves, with its voice and sound
  // What deciding on an item does; false when it showed the no-quick-save box instead.
  bool Perform(int item);
  bool RunCommandItem(int item, int command);
  void OpenScreenItem(int item, int screen);
  void DrawList();
};
