/*
 * Runs a timed choice made of stages, each with its own choices and duration. ParseChoiceStages
 * turns the call's words into stages; Update then advances elapsed_, picks the stage on screen
 * from it and ends with -1 in TIMER_SELECT when the total time is used up. The input handlers move
 * index_ within the current stage or set decided_, which the next Update turns into the result.
 * With a total of 0 elapsed_ does not move and the first stage stays.
 */
#include "screens/timer_select_screen.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/host.h"
#include "platform/paths.h"
#include "screens/system_call_screens.h"

namespace {

// The decimal digits at the start of a word, as atoi reads them, held to 0..INT32_MAX.
std::int32_t SaturatedDuration(const std::string& word) {
  std::int64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') break;
    v = std::min<std::int64_t>(v * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Word 0 is skipped. Words up to a duration form one stage, so name, A, B, 120, C, 60 gives A and
// B for 120 frames, then C for 60. An empty word counts as a choice.
std::vector<CChoiceGroup> ParseChoiceStages(std::span<const std::string> words) {
  std::vector<CChoiceGroup> stages;
  bool open = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    // An ASCII digit is never a lead byte: the first byte alone tells a duration.
    if (!w.empty() && w[0] >= '0' && w[0] <= '9') {
      // A duration with no choice since the last one is ignored, so a stage that is made has at
      // least one choice.
      if (open) stages.back().duration = SaturatedDuration(w);
      open = false;
      continue;
    }
    if (!open) stages.emplace_back();
    open = true;
    stages.back().choices.push_back(w);
  }
  return stages;
}

std::unique_ptr<CScreenTask> CreateTimerSelectScreen(CGame& game, std::span<const std::string> words) {
  return std::make_unique<CTimerSelectScreen>(game, words);
}

CTimerSelectScreen::CTimerSelectScreen(CGame& game, std::span<const std::string> words) : game_(game) {
  BaseFolderScope root(GetRootFolder());
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\TimerSelect\\bg.scn"));
  background_ = std::make_unique<CAnimation>(&game_, -1, ResolvePath("system\\TimerSelect\\bg.anm"), "", 0);
  background_->SetPlacement(0, 0, 1.0f, 0);
  stages_ = ParseChoiceStages(words);
  for (const CChoiceGroup& s : stages_) total_ += s.duration;  // 64 bits: no stage count overflows it
  // Without stages the first Update ends the screen at once.
  if (stages_.empty()) decided_ = true;
  else stage_ = 0;
  if (total_ > 0) {
    analog_ = std::make_unique<CAnimation>(&game_, -1, ResolvePath("system\\TimerSelect\\analog.anm"), "", 0);
    analog_->SetPlacement(0, 0, 1.0f, 0);
  }
  game_.ResetFrameClock();
  game_.MarkAllDirty();
}

CTimerSelectScreen::~CTimerSelectScreen() = default;

int CTimerSelectScreen::ChoiceCount() const {
  return stage_ < 0 ? 0 : static_cast<int>(stages_[static_cast<std::size_t>(stage_)].choices.size());
}

std::string CTimerSelectScreen::ChoiceControl(int i) const {
  char name[64];
  // The name holds the index and the number of choices, such as 選択1/3 for the second of three, so
  // each number of choices has its own set of controls.
  std::snprintf(name, sizeof name, "%s%d/%d", "選択"_sj, i, ChoiceCount());
  return name;
}

void CTimerSelectScreen::InvalidateChoice(int i) { layout_->Invalidate(ChoiceControl(i).c_str()); }

int CTimerSelectScreen::Update(int frames, int, int) {
  // Checked before the clock moves, so a decision made before this update counts even if these
  // frames would have used up the time.
  if (decided_) {
    if (total_ > 0) {
      // The result counts the choices of every stage that has already gone by.
      std::int64_t end = 0;
      // With stages of 3 and 2 choices lasting 120 and 60 frames, index 1 at frame 130 becomes 3 +
      // 1 = 4.
      for (const CChoiceGroup& s : stages_) {
        end += s.duration;
        if (end > elapsed_) break;
        index_ += static_cast<int>(s.choices.size());
      }
    }
    game_.PlaySe("時限選択肢SE"_sj);
    game_.SetInt("TIMER_SELECT", index_);
    game_.MarkAllDirty();
    return 0;
  }
  if (total_ == 0) return 1;  // no durations: the choice waits without a limit

  const std::int64_t length = analog_ ? analog_->TotalDuration() : 0;
  // The difference of two positions on the whole scale, so rounding never adds up: the steps sum
  // to exactly length when elapsed_ reaches total_. With length 100 and total 600, single frames
  // give mostly 0 and a 1 at every sixth.
  const std::int64_t step = length * (elapsed_ + frames) / total_ - length * elapsed_ / total_;
  if (analog_) analog_->Update(static_cast<int>(std::min<std::int64_t>(step, INT32_MAX)));
  background_->Update(frames);
  for (const char* d : {"秒2"_sj, "秒1"_sj, "コンマ1"_sj, "コンマ2"_sj}) layout_->Invalidate(d);
  elapsed_ += frames;

  // The stage on screen: the last one that has begun.
  int stage = 0;
  std::int64_t start = 0;
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    // A stage begins on the frame where the one before it ends: with durations 120 and 60, frame
    // 119 is stage 0 and frame 120 is stage 1.
    if (start > elapsed_) break;
    stage = static_cast<int>(i);
    start += stages_[i].duration;
  }
  if (stage != stage_) {
    stage_ = stage;
    // The selection keeps its place where it can: index 2 becomes 1 when the new stage has two
    // choices.
    index_ = std::min(index_, ChoiceCount() - 1);
    game_.MarkAllDirty();
  }
  if (elapsed_ < total_) return 1;
  game_.PlaySe("時間切れSE"_sj);
  game_.SetInt("TIMER_SELECT", -1);
  game_.MarkAllDirty();
  return 0;
}

void CTimerSelectScreen::OnMouseMove(std::uint32_t, int x, int y) {
  for (int i = 0; i < ChoiceCount(); ++i) {
    if (i == index_ || !layout_->GetNamedControlRect(ChoiceControl(i).c_str()).Contains(x, y)) continue;
    // Called before and after the change, so both the old highlight and the new one are repainted.
    InvalidateChoice(index_);
    index_ = i;
    InvalidateChoice(index_);
    return;
  }
}

void CTimerSelectScreen::OnLButtonDown(std::uint32_t, int x, int y) {
  // Only a click on the highlighted choice decides; OnMouseMove is what brings the highlight under
  // the pointer.
  if (ChoiceCount() > 0 && layout_->GetNamedControlRect(ChoiceControl(index_).c_str()).Contains(x, y)) decided_ = true;
}

int CTimerSelectScreen::OnKeyDown(int key, int, std::uint32_t) {
  const int n = ChoiceCount();
  if (n == 0) return 0;
  if (key == host::vk::kUp || key == host::vk::kDown) {
    InvalidateChoice(index_);
    // Wraps at both ends; n is added because -1 % n is negative in C++: Up from 0 of 3 gives 2.
    index_ = ((index_ + (key == host::vk::kUp ? -1 : 1)) % n + n) % n;
    InvalidateChoice(index_);
  } else if (key == host::vk::kReturn || key == host::vk::kSpace) {
    decided_ = true;
  }
  return 0;
}

std::array<int, 4> CTimerSelectScreen::Digits() const {
  // The - 1 makes the last frame before the end show 00.00; the floor at 0 keeps the digits from
  // going negative.
  const std::int64_t r = std::max<std::int64_t>(total_ - elapsed_ - 1, 0);
  // Counts 60 frames to a second and gives tens, ones, tenths and hundredths. 600 frames at the
  // start leave r = 599, shown as 09.98. From r = 6000 the tens start again at 0.
  return {static_cast<int>(r / 600 % 10), static_cast<int>(r / 60 % 10), static_cast<int>(r / 6 % 10),
          static_cast<int>(r * 10 / 6 % 10)};
}

void CTimerSelectScreen::Draw(int x, int y) {
  game_.DrawLayers();
  game_.DrawHud(x, y);
  layout_->DrawControl(-1, 1.0f, 0, 0.0f);
  background_->Draw(0, 0, 0xFFFFFFFFu, 0, 0, 0, false);
  if (total_ > 0) {
    if (analog_) analog_->Draw(0, 0, 0xFFFFFFFFu, 0, 0, 0, false);
    const std::array<int, 4> d = Digits();
    const char* names[4] = {"秒2"_sj, "秒1"_sj, "コンマ1"_sj, "コンマ2"_sj};
    for (int i = 0; i < 4; ++i) layout_->Draw(names[i], 1.0f, d[static_cast<std::size_t>(i)], 0.0f);
  }
  CGlyphCache* font = game_.GlyphCache(FONT_100);
  for (int i = 0; i < ChoiceCount(); ++i) {
    const std::string control = ChoiceControl(i);
    // Only the selected choice has its control drawn, as the highlight; the texts of all choices
    // are drawn on top, centred in their rectangles.
    if (i == index_) layout_->Draw(control.c_str(), 1.0f, 0, 0.0f);
    if (!font) continue;
    const std::string& text = stages_[static_cast<std::size_t>(stage_)].choices[static_cast<std::size_t>(i)];
    const Rect r = layout_->GetNamedControlRect(control.c_str());
    const Size s = font->MeasureString(text);
    font->DrawString((r.left + r.right - s.cx) / 2, (r.top + r.bottom - s.cy) / 2, text, game_.Settings().fontColor);
  }
}
