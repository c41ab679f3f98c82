// What a message box does when no box can be shown at all (no window, no display, no dialog of
// the system): its text goes to standard error and it gives its safe answer.
#pragma once

#include <string_view>

#include "host/host.h"

namespace host {

// Writes "caption: text" (UTF-8) to standard error; a question is answered no, and the line
// says so, so that nothing is ever done on an answer nobody gave.
MessageBoxResult AnswerUnshownMessageBox(std::string_view cp932Text, std::string_view cp932Caption,
                                         MessageBoxButtons buttons);

}  // namespace host
