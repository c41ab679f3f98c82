// The save and load screens (one class, a mode), in the layouts system\save\save.scn and
// system\save\load.scn: the numbered slots one page at a time, the chosen slot's thumbnail and
// message lines. The list form has a control "ファイル" whose rows of the font size are the page's
// slots; the controls form has one control "ファイル%d" per row and the row's fields named with
// the row number ("番号0", "タイトル0:pattern" ...). Either form may add "前", "次", the page tabs
// "ページ%d" (and the cell sheet "ページ"), "戻る", "サムネイル", "名前" and "テキスト". A layout
// without rows offers nothing to choose; Escape and the right button close it.
#pragma once

#include "game/system_screen.h"

class CSaveLoadScreen final : public CSystemScreen {
 public:
  enum class Mode { kSave, kLoad };
  CSaveLoadScreen(CGame& game, Mode mode) : CSystemScreen(game), mode_(mode) {}

  void Open() override;
  void Leave() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnKeyDown(int key, bool firstPress) override;
  void Decide() override;
  void OnPromptYes() override;
  void Draw(int x, int y) override;  // save_load_drawing.cpp

 private:
  int SlotCount() const;  // the slot table's size
  int PageStart() const;  // the first slot of the chosen slot's page
  bool IsListForm() const;
  int CountRowControls() const;  // "ファイル0", "ファイル1", ... up to the first missing one
  // The slot's row on the page under the point, or -1.
  int RowAt(int x, int y) const;
  bool PointOnChosenRow(int x, int y) const;
  // Whether the layout lets the page holding 'slot' be shown: every page without page tabs,
  // else only those with a tab.
  bool PageReachable(int slot) const;
  // The chosen slot moves (reading its thumbnail); false when it stays.
  bool Choose(int slot);
  void ReadThumbnail();
  void SaveChosenSlot();

  // Drawing (save_load_drawing.cpp).
  void DrawRow(int row, int slot, int x, int y);
  void DrawFields(int row, int slot);
  void DrawNavigation(int x, int y);
  void DrawChosenSlot();

  const Mode mode_;
};
