// The system-call screens this engine does not have yet. Each factory moves to its screen's own
// file when the screen is built.
#include "screens/system_call_screens.h"

std::unique_ptr<CScreenTask> CreateRiddleScreen(CGame&) { return nullptr; }
std::unique_ptr<CScreenTask> CreateItemSelectScreen(CGame&) { return nullptr; }
std::unique_ptr<CScreenTask> CreateTimerSelectScreen(CGame&, std::span<const std::string>) { return nullptr; }
std::unique_ptr<CScreenTask> CreateTargetAnimation(CGame&, const Rect&, int) { return nullptr; }
std::unique_ptr<CScreenTask> CreatePointSelectScreen(CGame&, int) { return nullptr; }
