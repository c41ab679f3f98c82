// The timed choice (TimerSelect): choices in stages, each stage on screen for its own number of
// frames, a countdown in seconds and hundredths and an analog clock that turns once over the
// whole time. TIMER_SELECT receives the chosen choice's number counted over all stages, or -1
// when the time ran out.
//
// Layout system\TimerSelect\bg.scn: "選択%d/%d" choice i of a stage of n choices; the digits
// "秒2", "秒1", "コンマ1", "コンマ2" (cell = digit). Animations system\TimerSelect\bg.anm (always)
// and analog.anm (only with a time limit).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/animation.h"

class CGame;

// One stage: its choices and how long it stays (frames; 0 when no duration followed it).
struct CChoiceGroup {
  std::vector<std::string> choices;
  std::int32_t duration = 0;
};

// The stages the call's words describe (word 0 is the call's name): a word beginning with an
// ASCII digit closes the open stage with that many frames (decimal, held to 0..INT32_MAX); a
// duration without an open stage is ignored; any other word is a choice of the open stage, or of
// a new one.
std::vector<CChoiceGroup> ParseChoiceStages(std::span<const std::string> words);

class CTimerSelectScreen final : public CScreenTask {
 public:
  CTimerSelectScreen(CGame& game, std::span<const std::string> words);
  ~CTimerSelectScreen() override;
  CTimerSelectScreen(const CTimerSelectScreen&) = delete;
  CTimerSelectScreen& operator=(const CTimerSelectScreen&) = delete;

  int Update(int frames, int x, int y) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // always 0: the game sees it too
  void Draw(int x, int y) override;

  // The countdown's four digits (tens, seconds, tenths, hundredths) at the current time.
  std::array<int, 4> Digits() const;
  std::int64_t Total() const { return total_; }
  std::int64_t Elapsed() const { return elapsed_; }
  int Highlight() const { return index_; }
  int CurrentStage() const { return stage_; }
  const std::vector<CChoiceGroup>& Stages() const { return stages_; }
  const CAnimation* Analog() const { return analog_.get(); }

 private:
  std::string ChoiceControl(int i) const;  // "選択%d/%d" of the current stage
  int ChoiceCount() const;
  void InvalidateChoice(int i);

  CGame& game_;
  std::unique_ptr<CSceneLayout> layout_;
  std::unique_ptr<CAnimation> analog_;
  std::unique_ptr<CAnimation> background_;
  std::int64_t total_ = 0;    // frames of all stages
  std::int64_t elapsed_ = 0;  // frames run so far
  int index_ = 0;             // the highlight in the current stage; the result at the end
  bool decided_ = false;
  std::vector<CChoiceGroup> stages_;
  int stage_ = -1;  // -1 with no stage
};
