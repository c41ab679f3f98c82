// The notice: a short text set by EXP and the vibration call, held for three seconds of frames.
// Texts set within one frame are joined; the whole stays bounded.
#pragma once

#include <cstddef>
#include <string>

struct NoticeState {
  static constexpr int kFrames = 180;
  static constexpr std::size_t kMaxBytes = 1024;
  std::string text;
  int frames = 0;  // frames left; 0 = no notice
  bool shown = false;  // drawn as a line at the top left (the program's --notices)
};
