#include "game/game.h"

#include <algorithm>

#include "platform/engine_globals.h"

namespace {
constexpr int kCharacterX = 40, kCharacterY = 110;
constexpr int kCatX = 440, kCatY = 305;
}  // namespace

void CGame::Render() {
  if (!render_.loaded) {
    render_.loaded = true;
    render_.background = std::make_unique<CImage32>(this, "bg\\office.png");
    render_.character = std::make_unique<CImage32>(this, "chara\\detective.png");
    render_.cat = std::make_unique<CAnimation>(this, 0, "chara\\cat.anm", "", 0);
    render_.cat->SetPlacement(kCatX, kCatY, 1.0f, 0);
    render_.lastFrame = host_.clock->NowMs() * 60 / 1000;
    MarkAllDirty();
  }
  // The animation steps by whole frames of 1/60 s and marks what it changes.
  const std::uint64_t frame = host_.clock->NowMs() * 60 / 1000;
  if (frame > render_.lastFrame) {
    render_.cat->Update(static_cast<int>(std::min<std::uint64_t>(frame - render_.lastFrame, 60)));
    render_.lastFrame = frame;
  }
  // Only the dirty spans are erased, drawn and sent to the window.
  EraseDirty();
  render_.background->Blit(0, 0, ScreenWidth, ScreenHeight, 0, 0, 0xFFFFFFFF);
  const CImage32& c = *render_.character;
  render_.character->Blit(kCharacterX, kCharacterY, c.Width(), c.Height(), 0, 0, 0xFFFFFFFF);
  render_.cat->Draw(0, 0, 0xFFFFFFFF, 0, 0, 0, false);
  Present();
}
