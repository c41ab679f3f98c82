/*
 * Converts caption and text from CP932 to UTF-8, prints them to standard error and picks the
 * answer from the button set.
 */
#include "host/unshown_message_box.h"

#include <cstdio>

#include "host/cp932.h"

namespace host {

MessageBoxResult AnswerUnshownMessageBox(std::string_view cp932Text, std::string_view cp932Caption,
                                         MessageBoxButtons buttons) {
  const std::string text = cp932::ToUtf8(cp932Text);
  const std::string caption = cp932::ToUtf8(cp932Caption);
  // A box with only an OK button asks nothing, so no note is added.
  if (buttons == MessageBoxButtons::kOk) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return MessageBoxResult::kOk;
  }
  std::fprintf(stderr, "%s: %s [no message box could be shown: answered no]\n", caption.c_str(), text.c_str());
  return MessageBoxResult::kNo;
}

}  // namespace host
