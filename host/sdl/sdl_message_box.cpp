/*
 * Shows a message or a yes/no question through SDL, and hands it to the fallback when there is no
 * video or SDL reports an error.
 */
#include "host/sdl/sdl_message_box.h"

#include <SDL.h>

#include "host/cp932.h"
#include "host/sdl/sdl_window.h"
#include "host/unshown_message_box.h"

namespace host {

MessageBoxResult SdlMessageBox::Show(std::string_view cp932Text, std::string_view cp932Caption,
                                     MessageBoxButtons buttons) {
  // Named strings, because the box data below only points at their characters until the call
  // returns.
  const std::string text = cp932::ToUtf8(cp932Text);
  const std::string caption = cp932::ToUtf8(cp932Caption);
  const bool yesNo = buttons == MessageBoxButtons::kYesNo;
  if (hasVideo_) {
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    SDL_MessageBoxButtonData yn[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
                                     {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"}};
    SDL_MessageBoxData data{};
    data.flags = yesNo ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    // Null before the window is created, which gives a box without a parent.
    data.window = window_.Handle();
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yn : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) == 0) {
      if (!yesNo) return MessageBoxResult::kOk;
      // Button ids are 0 for no and 1 for yes; a box closed without a button does not yield 1, so
      // it counts as no.
      return pressed == 1 ? MessageBoxResult::kYes : MessageBoxResult::kNo;
    }
  }
  return AnswerUnshownMessageBox(cp932Text, cp932Caption, buttons);
}

}  // namespace host
