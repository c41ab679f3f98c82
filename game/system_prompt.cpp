// The yes/no prompt of the system screens, in the layout system\window\message.scn: the text in
// "テキスト"; the answers as two rows of the line pitch centred in "選択肢" (row 0 yes, row 1 no)
// and as the controls "はい(選択)" and "いいえ(選択)". It takes the pointer and the keys before
// the screen under it.
#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

// The index is the value kept in systemScreen_.answer and also the row number, so the order must
// stay yes, no. Each text is also the stem of its control names.
const char* const kAnswers[2] = {"はい"_sj, "いいえ"_sj};

// Answer 0 gives "はい(選択)" when lit and "はい(非選択)" when not.
std::string AnswerControl(int answer, bool lit) { return std::string(kAnswers[answer]) + (lit ? "(選択)"_sj : "(非選択)"_sj); }

// The top of the two answer rows in "選択肢".
int AnswerRowsTop(const Rect& list, int pitch) { return (list.top + list.bottom - 2 * pitch) / 2; }

}  // namespace

// Only the pointer is kept, so the text must outlive the prompt. The lit answer starts at 1, so
// confirming without moving answers no.
void CGame::OpenPrompt(const char* text) {
  systemScreen_.prompt = text;
  systemScreen_.answer = 1;
}

void CGame::OnPromptMouseMove(int x, int y) {
  SystemScreenState& s = systemScreen_;
  const CSceneLayout* layout = PromptLayout();
  if (!layout) return;
  const int old = s.answer;
  const Rect list = layout->GetNamedControlRect("選択肢"_sj);
  const int pitch = settings_.lineSpacing;
  if (!list.Empty() && pitch > 0 && list.left <= x && x < list.right) {
    const int top = AnswerRowsTop(list, pitch);
    // With a list from 100 to 200 and a pitch of 30 the rows start at 120: y 149 gives 0, y 150
    // gives 1, and y 180 lies below both rows and changes nothing.
    if (top <= y && y < top + 2 * pitch) s.answer = (y - top) / pitch;
  }
  // Tested after the rows, so a control that overlaps the list wins. A point on neither leaves the
  // answer as it was.
  for (int answer = 0; answer < 2; ++answer)
    if (layout->GetNamedControlRect(AnswerControl(answer, true).c_str()).Contains(x, y)) s.answer = answer;
  if (s.answer == old) return;
  PromptLayout()->Invalidate(nullptr);
  PlaySe("カーソルSE"_sj);
}

// Decides only when the point lies on the answer already lit, as its control or its row. The click
// itself never moves the highlight; that is left to OnPromptMouseMove.
void CGame::OnPromptLButtonDown(int x, int y) {
  const CSceneLayout* layout = PromptLayout();
  if (!layout) return;
  const int answer = systemScreen_.answer;
  const Rect list = layout->GetNamedControlRect("選択肢"_sj);
  const int pitch = settings_.lineSpacing;
  bool onAnswer = layout->GetNamedControlRect(AnswerControl(answer, true).c_str()).Contains(x, y);
  if (pitch > 0 && list.left <= x && x < list.right) {
    const int top = AnswerRowsTop(list, pitch) + answer * pitch;
    onAnswer = onAnswer || (top <= y && y < top + pitch);
  }
  if (onAnswer) Decide();
}

// The highlight stops at either end instead of wrapping, and a key that cannot move it neither
// redraws nor plays the sound.
void CGame::OnPromptKeyDown(int key, bool firstPress) {
  SystemScreenState& s = systemScreen_;
  const int old = s.answer;
  if ((key == host::vk::kUp || key == host::vk::kLeft) && s.answer > 0) --s.answer;
  if ((key == host::vk::kDown || key == host::vk::kRight) && s.answer < 1) ++s.answer;
  if (s.answer != old) {
    if (PromptLayout()) PromptLayout()->Invalidate(nullptr);
    PlaySe("カーソルSE"_sj);
  }
  // An auto-repeat does not decide, so a Return or Space still held from before the prompt cannot
  // answer it. Escape has no such condition.
  if ((key == host::vk::kReturn || key == host::vk::kSpace) && firstPress) Decide();
  else if (key == host::vk::kEscape) Cancel();
}

void CGame::AnswerPrompt(bool yes) {
  // No is the back action: it clears the prompt and closes a prompt screen.
  if (!yes) {
    Cancel();
    return;
  }
  // Cleared before the handler runs, so that a handler which opens a further prompt does not have
  // its text wiped here.
  systemScreen_.prompt = nullptr;
  if (CSystemScreen* screen = ScreenHandler(systemScreen_.screen)) screen->OnPromptYes();
}

void CGame::DrawPrompt() {
  const SystemScreenState& s = systemScreen_;
  CSceneLayout* layout = PromptLayout();
  // The test of WindowOpenFrames also guards the division below.
  if (s.promptCounter == 0 || !layout || WindowOpenFrames <= 0) return;
  layout->DrawControl(-1, static_cast<float>(s.promptCounter) / WindowOpenFrames, 0, 0.0f);
  CGlyphCache* font = GlyphCache(FONT_100);
  // The text and answers wait until the window is fully open. Once the prompt is cleared, a
  // counter still above 0 draws the window alone.
  if (s.promptCounter < WindowOpenFrames || !s.prompt || !font) return;
  const int size = settings_.fontSize, pitch = settings_.lineSpacing;
  const std::uint32_t colour = settings_.fontColor;
  const Rect text = layout->GetNamedControlRect("テキスト"_sj);
  const int length = static_cast<int>(std::string_view(s.prompt).size());
  // CP932 uses one byte for a half-width and two for a full-width character, so each byte counts
  // as half the font size. Ten full-width characters at size 24 are 20 * 24 / 2 = 240 wide, and
  // start at 200 in a rectangle from 0 to 640.
  font->DrawString((text.left + text.right - length * size / 2) / 2, (text.top + text.bottom - size) / 2, s.prompt, colour);
  const Rect list = layout->GetNamedControlRect("選択肢"_sj);
  for (int answer = 0; answer < 2; ++answer) {
    const int width = font->MeasureString(kAnswers[answer]).cx;
    if (!list.Empty()) {
      const int top = AnswerRowsTop(list, pitch) + answer * pitch;
      // The bar goes down before the text, which would otherwise be covered.
      if (answer == s.answer) DrawHighlightBar(list.left, top, list.right - list.left, pitch);
      font->DrawString((list.left + list.right - width) / 2, top + (pitch - size) / 2, kAnswers[answer], colour);
    }
    layout->Draw(AnswerControl(answer, answer == s.answer).c_str(), 1.0f, 0, 0.0f);
    // A control named by the bare answer gets its text as well, independently of the list, so a
    // layout may have either or both.
    const Rect own = layout->GetNamedControlRect(kAnswers[answer]);
    if (!own.Empty())
      font->DrawString((own.left + own.right - width) / 2, (own.top + own.bottom - size) / 2, kAnswers[answer], colour);
  }
}
