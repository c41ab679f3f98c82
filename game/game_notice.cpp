// The notice: the text of EXP and of the vibration call, kept for NoticeState::kFrames frames.
#include <algorithm>

#include "game/game.h"
#include "host/cp932.h"

void CGame::ShowNotice(const std::string& text) {
  // Texts of one frame are joined; the notice never grows past its bound.
  if (!notice_.text.empty() && notice_.frames == NoticeState::kFrames) notice_.text += ' ' + text;
  else notice_.text = text;
  if (notice_.text.size() > NoticeState::kMaxBytes)
    notice_.text.resize(cp932::SafeCut(notice_.text, NoticeState::kMaxBytes).size());
  notice_.frames = NoticeState::kFrames;
  MarkNotice();
}

void CGame::MarkNotice() {
  // The line at the top left, as tall as its glyphs and a margin.
  if (notice_.shown) MarkDirty({0, 0, Width(), settings_.fontSize + 8});
}

void CGame::StepNotice(int frames) {
  if (notice_.frames <= 0) return;
  notice_.frames = std::max(0, notice_.frames - frames);
  if (notice_.frames == 0) {
    notice_.text.clear();
    MarkNotice();
  }
}
