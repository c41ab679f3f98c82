/*
 * Gives the system screens their shared lookups of named controls and loads their layouts. The hit
 * tests and hover drawing all go through ControlRect, so a null layout simply yields no hit. The
 * loaders resolve paths under the root folder and hand the new layout to the game, which owns it
 * from then on.
 */
#include "game/system_screen.h"

#include <cstdio>

#include "game/game.h"
#include "game/scene_layout.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/paths.h"

Rect ControlRect(const CSceneLayout* layout, const char* name) {
  return layout ? layout->GetNamedControlRect(name) : Rect{};
}

bool PointInControl(const CSceneLayout* layout, const char* name, int x, int y) {
  return ControlRect(layout, name).Contains(x, y);
}

// The pattern must take exactly one int. A result longer than 63 bytes is cut to fit the buffer.
std::string NumberedName(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

int PageTabAt(const CSceneLayout* layout, int x, int y) {
  for (int page = 0; page <= 9; ++page)
    if (PointInControl(layout, NumberedName("ページ%d"_sj, page).c_str(), x, y)) return page;
  return -1;
}

void DrawControlUnderCursor(CSceneLayout* layout, const char* name, int x, int y) {
  if (PointInControl(layout, name, x, y)) layout->Draw(name, 1.0f, 0, 0.0f);
}

void DrawPageTabsUnderCursor(CSceneLayout* layout, int x, int y) {
  for (int page = 0; page <= 9; ++page) DrawControlUnderCursor(layout, NumberedName("ページ%d"_sj, page).c_str(), x, y);
}

void LoadScreenLayout(CGame& game, const char* path) {
  BaseFolderScope root(GetRootFolder());
  game.SetSystemScreenLayout(std::make_unique<CSceneLayout>(&game, ResolvePath(path)));
}

// Everything that can fail is tested before the page number or layout is touched, so a refused
// page leaves the current one on screen.
bool LoadScreenPage(CGame& game, const char* firstPage, const char* numberedPage, int page) {
  if (page < 0 || page > 9) return false;
  const std::string name = page == 0 ? std::string(firstPage) : NumberedName(numberedPage, page);
  BaseFolderScope root(GetRootFolder());
  const std::string path = ResolvePath(name);
  if (!CArcManager::Instance().Exists(path)) return false;
  game.SystemScreens().page = page;
  game.SetSystemScreenLayout(std::make_unique<CSceneLayout>(&game, path));
  game.MarkAllDirty();
  return true;
}
