// The backlog's pages: the live page stored as the script clears it, the choices the player took,
// the 100-page limit, and the layout its screen shows them in.
#include <algorithm>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/paths.h"

namespace {

const char* LogLayoutPath(int style) { return style == 0 ? "system\\log\\bg.scn" : "system\\log\\bg1.scn"; }

// The oldest page goes to make room; an open screen's entries keep pointing at the same pages.
void Append(BacklogState& b, CMessagePage page) {
  if (static_cast<int>(b.pages.size()) >= kBacklogPages) {
    b.pages.pop_front();
    if (b.selected > 0) --b.selected;
    if (b.first > 0) --b.first;
  }
  b.pages.push_back(std::move(page));
}

}  // namespace

void CGame::PushBacklog() {
  if (!MessageHoldsText()) return;
  Append(backlog_, CMessagePage(message_.style, message_.speaker, message_.voice, message_.lines));
  message_.voice.clear();
  waits_.waitCancelled = false;
}

void CGame::PushChoiceToBacklog(const char* text) {
  MessageLines lines;
  lines[0].push_back({text ? text : "", "", 100, 0});
  Append(backlog_, CMessagePage(0, "", "", std::move(lines)));
}

void CGame::ClearBacklog() {
  backlog_.pages.clear();
  backlog_.selected = -1;
  backlog_.first = 0;
}

int CGame::LoadLogLayout(int style) {
  BacklogState& b = backlog_;
  const int loaded = style != 0 ? 1 : 0;
  if (b.layout && loaded == b.layoutStyle) return 0;
  b.layoutStyle = loaded;
  b.layout.reset();
  {
    BaseFolderScope root(GetRootFolder());
    b.layout = std::make_unique<CSceneLayout>(this, ResolvePath(LogLayoutPath(loaded)));
  }
  MarkAllDirty();
  // The rows are "ログ0" .. "ログ<V-1>"; there is always one.
  b.visible = 1;
  while (b.layout->FindControl(NumberedName("ログ%d"_sj, b.visible).c_str()) >= 0) ++b.visible;
  b.first = std::clamp(b.first, 0, std::max(BacklogCount() - b.visible, 0));
  return 0;
}
