// Text input for the screens' text fields: the machine's committed text turned into character
// messages for the screen task, the input method's composition kept for drawing, and the keys
// the input method is using held back from the game.
#include "game/game.h"

#include <algorithm>

void CGame::StartTextInput() {
  if (textEntry_.started) return;
  textEntry_.started = true;
  if (host_.textInput) host_.textInput->Start();
}

void CGame::StopTextInput() {
  if (!textEntry_.started) return;
  textEntry_.started = false;
  textEntry_.composition.clear();
  textEntry_.caret = 0;
  if (host_.textInput) host_.textInput->Stop();
}

void CGame::SetTextInputRect(const Rect& caret) {
  if (!textEntry_.started || !host_.textInput) return;
  host_.textInput->SetCandidateRect(caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top);
}

void CGame::OnTextInput(std::string_view text) {
  // Committed text ends any composition (an input method commits before its last edit event).
  if (!textEntry_.composition.empty()) {
    textEntry_.composition.clear();
    textEntry_.caret = 0;
    textEntry_.justEnded = true;
    MarkAllDirty();
  }
  for (char c : text) OnCharacter(static_cast<unsigned char>(c));
}

void CGame::OnTextComposition(std::string_view text, int caret) {
  if (!textEntry_.started) return;
  if (text.empty() && !textEntry_.composition.empty()) textEntry_.justEnded = true;
  textEntry_.composition = std::string(text);
  textEntry_.caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  MarkAllDirty();
}

void CGame::OnCharacter(unsigned code) {
  // The same order as every other input: a prompt or an open system screen takes no text, nor
  // does the game while paused.
  if (IsPromptOpen() || IsSystemScreenOpen() || detective_.userPaused) return;
  if (CScreenTask* task = Task()) task->OnMessage(kCharMessage, code, 0);
}

bool CGame::SwallowsComposingKey(int key) {
  if (!textEntry_.composition.empty()) return true;
  if (!textEntry_.justEnded) return false;
  textEntry_.justEnded = false;
  // The key that committed or cancelled the composition, delivered after it.
  return key == host::vk::kReturn || key == host::vk::kEscape || key == host::vk::kBack || key == host::vk::kSpace;
}
