/*
 * Shows the new date in three phases driven by one counter: a wipe that opens, a hold, and a wipe
 * that closes. Update advances the counter by the elapsed frames, and SetPhase sets it back to
 * zero at each change. Draw paints the background and the four date pictures, then derives the
 * wipe from phase and counter through DateWipeAt, so the closing wipe is the opening one run
 * backwards.
 */
#include "screens/date_screen.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "platform/paths.h"

namespace {

constexpr int kOpenFrames = 60;
constexpr int kHoldFrames = 120;
constexpr int kCloseFrames = 60;
constexpr int kPictureSize = 128;

std::string NumberPicture(int n) { return "system\\date\\day" + std::to_string(n) + ".png"; }

}  // namespace

// With width 800, b = 0 gives d = 800 and e = 600. At b = 30 the single-precision factor is
// slightly above 1/60, so d falls just short of 400 and truncation makes e 199, not 200. At b =
// 60, d is a hair below zero and e is 0.
DateWipe DateWipeAt(int b, int width) {
  DateWipe w;
  w.d = (1.0 - b * static_cast<double>(0.016666668f)) * width;
  const double e = std::trunc(w.d - width / 4);
  w.e = e > 0 ? static_cast<int>(e) : 0;
  return w;
}

std::unique_ptr<CScreenTask> CreateDateScreen(CGame& game, const std::string& background) {
  return std::make_unique<CDateScreen>(game, background);
}

CDateScreen::CDateScreen(CGame& game, const std::string& background) : game_(game) {
  BaseFolderScope root(GetRootFolder());
  background_ = std::make_unique<CImage32>(&game_, background, 1.0f);
  const GameDateTime& date = game_.GameDate();
  // Loaded month number, day number, month sign, day sign; drawn month number, month sign, day
  // number, day sign.
  dates_[0] = std::make_unique<CImage32>(&game_, ResolvePath(NumberPicture(date.month)), 1.0f);
  dates_[2] = std::make_unique<CImage32>(&game_, ResolvePath(NumberPicture(date.day)), 1.0f);
  dates_[1] = std::make_unique<CImage32>(&game_, ResolvePath("system\\date\\month.png"), 1.0f);
  dates_[3] = std::make_unique<CImage32>(&game_, ResolvePath("system\\date\\day.png"), 1.0f);
  SetPhase(0);
  game_.ResetFrameClock();
}

CDateScreen::~CDateScreen() {
  for (auto& d : dates_) d.reset();
  background_.reset();
  game_.ResetFrameClock();
}

void CDateScreen::SetPhase(int phase) {
  phase_ = phase;
  counter_ = 0;
}

int CDateScreen::Update(int frames, int x, int y) {
  game_.MarkAllDirty();
  switch (phase_) {
    case 0:
      // The counter is capped at 60 and the phase changes one update later, so the fully open wipe
      // (b = 0) can still be drawn.
      if (counter_ == kOpenFrames) SetPhase(1);
      else counter_ = std::min(counter_ + frames, kOpenFrames);
      break;
    case 1:
      // The hold has no cap: the update that reaches 120 ends it, and SetPhase drops the excess
      // frames.
      counter_ += frames;
      if (counter_ >= kHoldFrames) SetPhase(2);
      break;
    default:
      if (counter_ == kCloseFrames) return 0;
      counter_ = std::min(counter_ + frames, kCloseFrames);
      break;
  }
  return 1;
}

void CDateScreen::Draw(int x, int y) {
  const int W = game_.Width(), H = game_.Height();
  if (background_) background_->Blit(0, 0, W, H, 0, 0, 0xFFFFFFFFu);
  for (int slot = 0; slot < 4; ++slot)
    if (dates_[static_cast<std::size_t>(slot)])
      dates_[static_cast<std::size_t>(slot)]->Blit(32 + kPictureSize * slot, H - 160, kPictureSize, kPictureSize, 0, 0,
                                                   0xFFFFFFFFu);
  if (phase_ == 1) return;
  const int b = phase_ == 0 ? kOpenFrames - counter_ : counter_;
  const DateWipe w = DateWipeAt(b, W);
  game_.DrawRingWipe(w.e, w.d, W + H, 0x00000000u, 0xFF000000u);
}
