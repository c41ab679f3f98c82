/*
 * Two screen tasks drawn over the scene. The target animation only counts frames in Update, and
 * Draw works out the rectangle from that count through FrameAt. The point selection gathers click
 * and cancel bits between updates; its Update turns them into a value in V and returns 0 to
 * finish.
 */
#include "screens/target_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/system_call_screens.h"

namespace {

int Clamp32(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

std::unique_ptr<CScreenTask> CreateTargetAnimation(CGame& game, const Rect& area, int frames) {
  return std::make_unique<CTargetAnimationScreen>(game, area, frames);
}

Rect CTargetAnimationScreen::FrameAt(std::int64_t elapsed, const Rect& t, int screenWidth, int screenHeight) {
  if (elapsed >= 20) return t;
  // k restarts at 0 on frame 10, so the second pass begins at the full screen again.
  const std::int64_t k = elapsed % 10;
  // Each edge goes k tenths of the way to the target: with k = 5, a target from 100 to 300 and a
  // screen 640 wide, left is 50 and right is (1500 + 3200) / 10 = 470.
  return {Clamp32(k * t.left / 10), Clamp32(k * t.top / 10),
          Clamp32((k * t.right + std::int64_t{screenWidth} * (10 - k)) / 10),
          Clamp32((k * t.bottom + std::int64_t{screenHeight} * (10 - k)) / 10)};
}

int CTargetAnimationScreen::Update(int frames, int, int) {
  elapsed_ = Clamp32(std::int64_t{elapsed_} + frames);
  game_.MarkAllDirty();
  // A duration of 0 or less ends the task on its first update.
  return elapsed_ < duration_ ? 1 : 0;
}

void CTargetAnimationScreen::Draw(int x, int y) {
  game_.DrawLayers();
  game_.DrawHud(x, y);
  const Rect f = FrameAt(elapsed_, target_, ScreenWidth, ScreenHeight);
  const std::uint32_t colour = 0x80FFFFFFu;
  const int l = f.left, t = f.top, r = f.right, b = f.bottom;
  game_.FillRect(l, t, l + 3, b, colour);
  game_.FillRect(r - 3, t, r, b, colour);
  // The top and bottom strips stop short of the side strips, since the translucent colour would
  // show stronger where two overlap.
  game_.FillRect(l + 3, t, r - 3, t + 3, colour);
  game_.FillRect(l + 3, b - 3, r - 3, b, colour);
}

std::unique_ptr<CScreenTask> CreatePointSelectScreen(CGame& game, int layout) {
  return std::make_unique<CPointSelectScreen>(game, layout);
}

CPointSelectScreen::CPointSelectScreen(CGame& game, int layout) : game_(game) {
  // From the root: a map left behind may still have its own folder as the base.
  BaseFolderScope root(GetRootFolder());
  const std::string png = ResolvePath("system\\point\\cursor.png");
  cursor_ = std::make_unique<CImage32>(
      &game_, CArcManager::Instance().Exists(png) ? png : ResolvePath("system\\point\\cursor.tm2"));
  char name[48];
  std::snprintf(name, sizeof name, "system\\point\\bg%d.scn", layout);
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath(name));
}

CPointSelectScreen::~CPointSelectScreen() = default;

std::optional<int> CPointSelectScreen::SpotAt(int x, int y) const {
  // Goes backwards so that the control defined last wins where several overlap.
  for (int i = layout_->ControlCount() - 1; i >= 0; --i) {
    const SceneControl& c = layout_->Control(i);
    if (!c.name.empty() && c.rect.Contains(x, y)) return std::atoi(c.name.c_str());
  }
  return std::nullopt;
}

int CPointSelectScreen::Update(int, int x, int y) {
  if (!placed_ || placed_->first != x || placed_->second != y) {
    const int w = cursor_->Width(), h = cursor_->Height();
    // The old place has to be repainted too, or the cursor image would stay behind there.
    if (placed_) game_.MarkDirty({placed_->first, placed_->second, placed_->first + w, placed_->second + h});
    placed_ = {x, y};
    game_.MarkDirty({x, y, x + w, y + h});
  }
  if (input_ & 1) {
    // Tested at the pointer position of this update, and before the cancel: a click on a spot wins
    // when both bits are set.
    if (const auto spot = SpotAt(x, y)) {
      game_.SetInt("V", *spot);
      game_.MarkAllDirty();
      return 0;
    }
  }
  if (input_ & 2) {
    game_.SetInt("V", 0);
    game_.MarkAllDirty();
    return 0;
  }
  // Drops a click that hit no spot, so it cannot take effect later when the pointer moves onto
  // one.
  input_ = 0;
  return 1;
}

void CPointSelectScreen::Draw(int x, int y) {
  game_.DrawLayers();
  game_.DrawHud(x, y);
  layout_->DrawControl(-1, 1.0f, 0, 0.0f);
  if (placed_ && !cursor_->Empty())
    cursor_->Blit(placed_->first, placed_->second, cursor_->Width(), cursor_->Height(), 0, 0, 0xFFFFFFFFu);
}
