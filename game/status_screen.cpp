/*
 * Shows one layout page at a time, its number kept in the game's system screen state that clicks,
 * keys and drawing share. Open starts again at page 0; tabs and page keys then go through
 * LoadScreenPage, and the sound plays only when that succeeds. Draw evaluates the control
 * expressions on each call, so a changed variable shows at the next draw.
 */
#include "game/status_screen.h"

#include "game/game.h"
#include "host/cp932_literal.h"

namespace {

constexpr const char* kFirstPage = "system\\status\\bg.scn";
constexpr const char* kNumberedPage = "system\\status\\bg%d.scn";

}  // namespace

void CStatusScreen::Open() {
  game_.SystemScreens().page = 0;
  LoadScreenLayout(game_, kFirstPage);
  game_.ResetFrameClock();
}

void CStatusScreen::OnLButtonDown(int x, int y) {
  const CSceneLayout* layout = game_.SystemScreenLayout();
  if (const int tab = PageTabAt(layout, x, y); tab >= 0 && LoadScreenPage(game_, kFirstPage, kNumberedPage, tab)) {
    game_.PlaySe("決定SE"_sj);
    return;
  }
  if (PointInControl(layout, "戻る"_sj, x, y)) game_.Cancel();
}

void CStatusScreen::OnKeyDown(int key, bool firstPress) {
  if (!firstPress || (key != host::vk::kPrior && key != host::vk::kNext)) return;
  const int page = game_.SystemScreens().page + (key == host::vk::kPrior ? -1 : 1);
  if (LoadScreenPage(game_, kFirstPage, kNumberedPage, page)) game_.PlaySe("カーソルSE"_sj);
}

void CStatusScreen::Draw(int x, int y) {
  CSceneLayout* layout = game_.SystemScreenLayout();
  if (!layout) return;
  const std::string prefix = "画像:"_sj;
  for (int i = 0; i < layout->ControlCount(); ++i) {
    const std::string& name = layout->Control(i).name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // With "画像:clues" and clues at 3, cell 3 is drawn; a value of -1 leaves the control out.
    const int cell = game_.Evaluate(name.substr(prefix.size()), -1);
    if (cell >= 0) layout->DrawControl(i, 1.0f, cell, 0.0f);
  }
  DrawControlUnderCursor(layout, "戻る"_sj, x, y);
  DrawPageTabsUnderCursor(layout, x, y);
}
