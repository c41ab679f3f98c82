/*
 * Counts frames through one logo at a time and moves on once the count is full. Update advances
 * counter_ and logo_, and Draw turns them into the picture and its black cover. A skip only sets
 * counter_ to its limit, so the next Update does the moving on.
 */
#include "screens/logo_screen.h"

#include <algorithm>

#include "game/game.h"
#include "game/system_screen.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/screen_fade.h"

std::unique_ptr<CScreenTask> CreateLogoScreen(CGame& game) { return std::make_unique<CLogoScreen>(game); }

CLogoScreen::CLogoScreen(CGame& game) : game_(game) {
  SetBaseFolder(GetRootFolder());
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\logo\\bg.scn"));
  game_.ResetFrameClock();
}

CLogoScreen::~CLogoScreen() = default;

int CLogoScreen::Update(int frames, int x, int y) {
  game_.MarkAllDirty();
  const int n = std::max(frames, 0);
  // True only in the update whose step crosses FadeFrames, so a large step cannot miss the voice
  // or repeat it; a skip before that point jumps over the crossing and the logo stays silent.
  if (counter_ < FadeFrames && std::int64_t{counter_} + n >= FadeFrames)
    game_.PlaySystemVoice(logo_ == 0 ? std::string("ロゴ"_sj) : NumberedName("ロゴ%d"_sj, logo_));
  if (counter_ != kLogoFrames) {
    counter_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{counter_} + n, kLogoFrames));
    return 1;
  }
  if (layout_->FindControl(NumberedName("ロゴ%d"_sj, logo_ + 1).c_str()) >= 0) {
    counter_ = 0;
    ++logo_;
    return 1;
  }
  // Both replace this task: nothing of it is touched afterwards.
  if (!game_.PlayOpeningMovie()) game_.SetMode(MODE_TITLE);
  return 1;
}

void CLogoScreen::Draw(int x, int y) {
  layout_->Draw("", 1.0f, 0, 0.0f);
  layout_->Draw(NumberedName("ロゴ%d"_sj, logo_).c_str(), 1.0f, 0, 0.0f);
  if (counter_ < FadeFrames) DrawBlackCover(game_, FadeAlpha(std::int64_t{FadeFrames} - counter_, FadeFrames));
  if (counter_ > kLogoFrames - FadeFrames)
    DrawBlackCover(game_, FadeAlpha(std::int64_t{counter_} + FadeFrames - kLogoFrames, FadeFrames));
}
