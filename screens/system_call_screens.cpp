// The system-call screens this engine does not have yet. Each factory moves to its screen's own
// file when the screen is built.
#include "screens/system_call_screens.h"

std::unique_ptr<CScreenTask> CreateIconSelectScreen(CGame&, int) { return nullptr; }
