// The backlog screen (SCREEN_LOG), in the layouts system\log\bg.scn and bg1.scn: rows "ログ%d"
// with their "名前%d", "テキスト%d" and "ボイス%d", the scroll bar "スクロール" (an up box and a
// down box as high as the bar is wide, the track between them) and "戻る". It opens on the
// newest page; the pointer, the wheel, the scroll bar and Up and Down choose and scroll, a
// decide on the chosen page shows it in its own window style or plays its voice again. Escape
// is the routing's one back action: it ends a drag, else closes.
#pragma once

#include "game/system_screen.h"

class CBacklogScreen final : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;

  void Open() override;
  void Leave() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnMouseWheel(int notches, int x, int y) override;
  void OnKeyDown(int key, bool firstPress) override;
  void Decide() override;
  void Draw(int x, int y) override;

 private:
  // The scroll bar's parts: the bar (l, t, r, b), its width w (the boxes' height) and the
  // track's length between the boxes; the thumb exists only for a track longer than 0.
  struct Bar {
    Rect rect;
    int w = 0;
    int track = 0;
    int ThumbTop(int first, int count) const;
    int ThumbBottom(int first, int visible, int count) const;
  };
  Bar ScrollBar() const;

  int Count() const;
  int MaxFirst() const;  // max(count - visible, 0)
  bool StyleDiffers(int entry) const;
  Rect Row(int i) const;  // "ログ%d"
  int RowAtPoint(int x, int y, int rows) const;  // the first of the rows containing it, -1 none
  void Mark();
  void ClampView();
  void MoveSelection(int step, bool firstPress);  // Up (-1) and Down (+1)
  bool ClickScrollBar(int x, int y);  // true when the point lay on the bar
  void DrawRow(int i);
  void DrawScrollBar();
};
