// The position in the scenario and the state of its waits.
#pragma once

#include <cstdint>
#include <string>

struct ScriptState {
  std::string name;  // the running script (or map schedule) as it was opened
};

struct WaitState {
  bool autoMode = false;
  bool skip = false;
  int autoCounter = 0;
  int textWait = 3;  // per-character wait, set by SPEED or the setting "テキスト速度"
  bool waitCancelled = false;
  std::uint32_t soundWaitMask = 0;
};
