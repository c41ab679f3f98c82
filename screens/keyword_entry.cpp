// Keyword entry, state 4 of the command and keyword selection: the input line, the kana keyboard
// and the candidate list, the typed characters, the history and the registered words.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"
#include "screens/icon_select_screen.h"
#include "screens/kana_entry.h"
#include "script/date_format.h"

namespace {

constexpr int kInputLine = 0, kList = 1, kKanaKeyboard = 2;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Falls back to the background image's size when the layout has none of its own. A missing layout
// counts as 0 by 0, so PlaceKeyboard reserves no room for it.
Size LayoutSize(const CSceneLayout* layout) {
  if (!layout) return {0, 0};
  if (layout->Width() > 0 && layout->Height() > 0) return {layout->Width(), layout->Height()};
  if (const CImage32* bg = layout->Background()) return {bg->Width(), bg->Height()};
  return {0, 0};
}

// The lower bound wins when hi is below lo, a case std::clamp does not allow. The work is done in
// 64 bits and narrowed last.
int Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return ClampToInt(std::max(lo, std::min(v, hi))); }

}  // namespace

int CIconSelectScreen::Panels() const { return game_.Saves().keyboardPanels; }

// The input line shows whenever its layout exists; the other two also need their bit in the saved
// panel flags.
bool CIconSelectScreen::PanelShown(int panel) const {
  if (panel == kInputLine) return keyboard_[0] != nullptr;
  if (!keyboard_[static_cast<std::size_t>(panel)]) return false;
  return (Panels() & (panel == kList ? kPanelList : kPanelKeyboard)) != 0;
}

// Layout rectangles are relative to the panel, so hit tests and drawing at screen positions go
// through here. An empty rectangle is returned unmoved, so a control that was not found does not
// turn into a spot at the panel's origin.
Rect CIconSelectScreen::PanelControl(int panel, const char* name) const {
  const CSceneLayout* layout = keyboard_[static_cast<std::size_t>(panel)].get();
  if (!layout) return {};
  const Rect r = layout->GetNamedControlRect(name);
  if (r.Empty()) return r;
  return {ClampToInt(std::int64_t{r.left} + layout->OriginX()), ClampToInt(std::int64_t{r.top} + layout->OriginY()),
          ClampToInt(std::int64_t{r.right} + layout->OriginX()), ClampToInt(std::int64_t{r.bottom} + layout->OriginY())};
}

// The panels are placed before the glide starts, because the position of 決定 depends on the origin
// that PlaceKeyboard sets.
void CIconSelectScreen::EnterKeyword() {
  pendingLead_ = 0;
  game_.StartTextInput();
  SetInputWord("");
  PlaceKeyboard();
  StartGlide(PanelControl(kInputLine, "決定"_sj));
}

void CIconSelectScreen::LeaveKeyword() {
  game_.StopTextInput();
  if (dragging_) game_.ReleasePointer();
  dragging_ = false;
}

// The limit is the pixel width of the input field, not a number of characters. Only the width
// matters, so the rectangle is used without the panel's origin. Without a font the word measures
// 0.
bool CIconSelectScreen::Fits(std::string_view word) const {
  const CGlyphCache* font = game_.GlyphCache(FONT_75);
  const Rect field = keyboard_[0] ? keyboard_[0]->GetNamedControlRect("入力"_sj) : Rect{};
  const std::int64_t width = std::int64_t{field.right} - field.left;
  return (font ? font->MeasureString(word).cx : 0) <= width;
}

// The text is copied into inputWord before anything else, as callers pass elements of candidates_
// and RefreshCandidates clears that list; do not read text after the refresh. The registered words
// do not depend on the typed word, so in that view the list, its selection and its scroll position
// are left alone.
void CIconSelectScreen::SetInputWord(std::string_view text) {
  game_.Detective().select.inputWord = std::string(text);
  PlaceCompositionWindow();
  if ((Panels() & kPanelRegistered) == 0) RefreshCandidates();
  game_.MarkAllDirty();
}

// A character that would overflow the field is dropped and the word stays as it was.
void CIconSelectScreen::AppendChar(std::string_view twoBytes) {
  const std::string word = game_.Detective().select.inputWord + std::string(twoBytes);
  if (Fits(word)) SetInputWord(word);
}

// Replaces the last character instead of adding one, as カ to ガ, so the width is not checked again.
// A word the mark does not apply to comes back unchanged.
void CIconSelectScreen::AddSoundMark(bool semiVoiced) {
  SetInputWord(kana::WithSoundMark(game_.Detective().select.inputWord, semiVoiced));
}

void CIconSelectScreen::DeleteLastChar() { SetInputWord(kana::WithoutLastChar(game_.Detective().select.inputWord)); }

// Rebuilds the list from the top with nothing selected, since old indexes mean nothing in the new
// list. The history is walked from its newest entry and stops at kCandidateLimit matches; an empty
// word matches every entry, so it offers the latest words.
void CIconSelectScreen::RefreshCandidates() {
  candidates_.clear();
  selected_ = -1;
  first_ = 0;
  const SaveState& saves = game_.Saves();
  if (Panels() & kPanelRegistered) {
    candidates_ = saves.registeredWords;
  } else {
    const std::string& word = game_.Detective().select.inputWord;
    for (const std::string& h : saves.wordHistory) {
      if (candidates_.size() >= kana::kCandidateLimit) break;
      if (kana::BeginsCandidate(word, h)) candidates_.push_back(h);
    }
  }
  if (keyboard_[1]) keyboard_[1]->Invalidate(nullptr);
}

void CIconSelectScreen::PlaceKeyboard() {
  const auto& positions = game_.Detective().select.keyboard;
  KeyboardPosition p;
  // Keyword entry alone uses slot 0; otherwise the slot is that of the current area.
  if (mode_ == 1) p = positions[0];
  else if (area_ >= 0 && area_ < 8) p = positions[static_cast<std::size_t>(area_)];
  std::int64_t x = p.x, y = p.y;
  // The pair -1, -1 stands for no stored position: the panels are then centred on the framed area,
  // just below it, or start from the middle of the screen in mode 1.
  if (p.x == -1 && p.y == -1) {
    x = mode_ == 1 ? ScreenWidth / 2 : (std::int64_t{current_.left} + current_.right) / 2;
    y = mode_ == 1 ? ScreenHeight / 2 : current_.bottom;
  }
  const Size line = LayoutSize(keyboard_[0].get()), list = LayoutSize(keyboard_[1].get()),
             kana = LayoutSize(keyboard_[2].get());
  // x is the centre of the input line, y its top. A 400-wide line centred on 100 would start at
  // -100 and is moved to 0; the next line then holds the right edge to the screen.
  std::int64_t x0 = std::max<std::int64_t>(x - line.cx / 2, 0);
  x0 = std::min<std::int64_t>(x0, std::int64_t{ScreenWidth} - line.cx);
  // Only shown panels count towards the height. If the stack would run off the bottom, the whole
  // of it moves up.
  const std::int64_t total = std::int64_t{line.cy} + (PanelShown(kKanaKeyboard) ? kana.cy : 0) + (PanelShown(kList) ? list.cy : 0);
  const std::int64_t y0 = std::min<std::int64_t>(y, std::int64_t{ScreenHeight} - total);
  panelX_ = ClampToInt(x0);
  panelY_ = ClampToInt(y0);
  std::int64_t below = y0 + line.cy;
  if (keyboard_[0]) keyboard_[0]->SetOrigin(panelX_, panelY_);
  if (keyboard_[2]) keyboard_[2]->SetOrigin(panelX_, ClampToInt(below));
  // The list sits under the kana keyboard, or directly under the input line while the keyboard is
  // hidden. Hidden panels get an origin too.
  if (PanelShown(kKanaKeyboard)) below += kana.cy;
  if (keyboard_[1]) keyboard_[1]->SetOrigin(panelX_, ClampToInt(below));
  PlaceCompositionWindow();
}

// The caret stands after the measured width of the typed word. This rectangle places the input
// method's text, the drawn caret and the area repainted for its blinking, so the three stay
// together.
Rect CIconSelectScreen::CaretRect() const {
  const Rect field = PanelControl(kInputLine, "入力"_sj);
  const CGlyphCache* font = game_.GlyphCache(FONT_75);
  const int x = ClampToInt(std::int64_t{field.left} + (font ? font->MeasureString(game_.Detective().select.inputWord).cx : 0));
  return {x, field.top, ClampToInt(std::int64_t{x} + 2), field.bottom};
}

// Does nothing outside keyword entry, so the word and the panels can be set up in other states
// without moving the text input area.
void CIconSelectScreen::PlaceCompositionWindow() {
  if (state_ == kStateKeyword) game_.SetTextInputRect(CaretRect());
}

// Flips the given bits, then places the panels again because the height of the stack has changed.
// Toggling the list drops the selection, so Enter cannot take a candidate from a list that was
// just closed.
void CIconSelectScreen::TogglePanels(int mask) {
  game_.Saves().keyboardPanels ^= mask;
  if (mask & kPanelList) selected_ = -1;
  PlaceKeyboard();
  PlaceCompositionWindow();
  game_.MarkAllDirty();
  game_.PlaySe("スイッチSE"_sj);
}

// The last first visible row: none past the top without rows to show.
int CIconSelectScreen::LastFirstRow() const {
  // With 12 candidates and 5 visible rows the last first row is 7.
  const int count = static_cast<int>(candidates_.size());
  return rows_ > 0 ? std::max(count - rows_, 0) : 0;
}

// An index past the end becomes the last row, and -1 clears the selection, which is also the
// result for an empty list. The list scrolls only as far as needed: with 5 rows from 0, index 7
// gives a first row of 3; from 3, index 2 gives 2.
void CIconSelectScreen::SelectCandidate(int index) {
  const int count = static_cast<int>(candidates_.size());
  index = std::min(index, count - 1);
  if (index == selected_) return;
  selected_ = index;
  if (keyboard_[1]) keyboard_[1]->Invalidate(nullptr);
  if (index >= 0) first_ = Clamp(std::min(std::max(first_, index - rows_ + 1), index), 0, LastFirstRow());
}

// Returns whether the list moved. The selection is dropped only after a real move, as its row may
// have left the view.
bool CIconSelectScreen::ScrollCandidates(int first, bool clearSelection) {
  first = Clamp(first, 0, LastFirstRow());
  if (first == first_) return false;
  first_ = first;
  if (keyboard_[1]) keyboard_[1]->Invalidate(nullptr);
  if (clearSelection) selected_ = -1;
  return true;
}

// A word already registered moves to the front instead of appearing twice. The list is a copy of
// the saved words, so it has to be refreshed to show the change.
void CIconSelectScreen::RegisterWord() {
  kana::PutFirst(game_.Saves().registeredWords, game_.Detective().select.inputWord, kana::kRegisteredLimit);
  RefreshCandidates();
  game_.PlaySe("決定SE"_sj);
}

void CIconSelectScreen::OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  // The value is capped before it is narrowed: 0x100000041 cut to 32 bits would pass for 0x41,
  // while 0x10000 is rejected by OnCharacter.
  if (message == kCharMessage && state_ == kStateKeyword) OnCharacter(static_cast<unsigned>(std::min<std::uintptr_t>(wParam, 0x10000)));
}

// Characters arrive as CP932 bytes, one per message, so a lead byte waits in pendingLead_ for its
// second half: ア comes as 0x83, then 0x41. Half-width kana are single bytes outside the lead byte
// ranges and are converted at once.
void CIconSelectScreen::OnCharacter(unsigned c) {
  const std::string& word = game_.Detective().select.inputWord;
  if (pendingLead_ == 0 && c <= 0xFF && cp932::IsLeadByte(static_cast<unsigned char>(c))) {
    pendingLead_ = c;
    return;
  }
  if (c == 8) return DeleteLastChar();  // a pending lead byte stays pending
  if (c > 0xFF) return;
  // The lead byte is cleared before the pair is judged, so a rejected pair, such as a kanji,
  // leaves nothing behind for the next character.
  if (pendingLead_ != 0) {
    const char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(c)};
    pendingLead_ = 0;
    if (kana::IsAccepted(std::string_view(pair, 2))) AppendChar(std::string_view(pair, 2));
    return;
  }
  // The half-width sound marks change the character before them: 0xB6 gives カ, and a following
  // 0xDE makes it ガ.
  if (c == 0xDE || c == 0xDF) return AddSoundMark(c == 0xDF);
  if (c == 0x20) return;
  if (auto katakana = kana::FromHalfWidth(static_cast<unsigned char>(c))) {
    const std::string longer = word + std::string(*katakana);
    if (Fits(longer)) SetInputWord(longer);
  }
}

// Applies the input bits gathered since the last step: first the list, then the decision, then
// cancel. The caret's area is marked dirty on every step so that its blinking gets drawn.
void CIconSelectScreen::StepKeyword() {
  using namespace select_input;
  game_.MarkDirty(CaretRect());
  if (PanelShown(kList)) {
    // Scrolling up from the top row closes the list, but the mouse's arrow button, marked by
    // kMouse, only scrolls.
    if (input_ & kListUp) {
      if (first_ > 0) ScrollCandidates(first_ - 1, true);
      else if ((input_ & kMouse) == 0) TogglePanels(kPanelList);
    }
    if (input_ & kListDown) ScrollCandidates(first_ + 1, true);
    if (input_ & kUp) {
      if (selected_ > 0) SelectCandidate(selected_ - 1);
      else TogglePanels(kPanelList);
    }
    // The panel is tested again because the up input just above may have closed the list.
    if ((input_ & kDown) && PanelShown(kList)) SelectCandidate(selected_ + 1);
    // There are just two lists, history and registered words, so previous and next both switch to
    // the other one.
    if (input_ & (kPrevious | kNext)) {
      game_.Saves().keyboardPanels ^= kPanelRegistered;
      RefreshCandidates();
      game_.PlaySe("スイッチSE"_sj);
    }
  } else if (keyboard_[1]) {
    if (input_ & kListDown) TogglePanels(kPanelList);
    else if (input_ & kDown) {
      // Opening comes first, as TogglePanels clears the selection that the next line sets.
      TogglePanels(kPanelList);
      SelectCandidate(0);
    }
  }
  const std::string word = game_.Detective().select.inputWord;
  if (input_ & kDecide) {
    // Enter on a highlighted candidate only copies it into the input line. In the history view
    // that also rebuilds the list without a selection, so the next Enter confirms the word. A
    // click on 決定 lacks kKeyboard and confirms the typed word even with a row highlighted.
    if ((input_ & kKeyboard) && PanelShown(kList) && selected_ >= 0 && selected_ < static_cast<int>(candidates_.size())) {
      SetInputWord(candidates_[static_cast<std::size_t>(selected_)]);
      game_.PlaySe("決定SE"_sj);
    } else if (!word.empty()) {
      // Only a confirmed word enters the history; an empty one is not accepted and entry goes on.
      kana::PutFirst(game_.Saves().wordHistory, word, kana::kHistoryLimit);
      SetState(kStateDone);
      game_.PlaySe("決定SE"_sj);
      return;
    }
  }
  if (input_ & kCancel) {
    // Keyboard cancel works in two stages: the first press drops a highlighted candidate, the next
    // one leaves.
    if ((input_ & kKeyboard) && selected_ >= 0) {
      selected_ = -1;
      if (keyboard_[1]) keyboard_[1]->Invalidate(nullptr);
    } else if (mode_ == 1) {
      // Mode 1 reports backing out through the word itself. Typing cannot produce this text, as
      // OnCharacter accepts kana only.
      game_.Detective().select.inputWord = "CANCEL";
      SetState(kStateDone);
    } else {
      SetState(kStateArea);
      StartGlide(current_);
    }
    game_.PlaySe("キャンセルSE"_sj);
  }
}

// Empty when the rows all fit, which also keeps the divisor above 0. The thumb has the size of its
// image part and moves in proportion: a bar 200 high, a thumb of 20, 30 words and 10 rows with
// first row 5 put it 180 * 5 / 20 = 45 below the bar's top.
Rect CIconSelectScreen::ThumbRect() const {
  const CSceneLayout* list = keyboard_[1].get();
  const int index = list ? list->FindControl("スクロール"_sj) : -1;
  if (index < 0 || !list->Control(index).image) return {};
  const SceneControl& c = list->Control(index);
  const int count = static_cast<int>(candidates_.size());
  if (rows_ <= 0 || count <= rows_) return {};
  const Rect bar = PanelControl(kList, "スクロール"_sj);
  const std::int64_t w = std::int64_t{c.image->Width()} - c.srcX, h = std::int64_t{c.image->Height()} - c.srcY;
  const std::int64_t top = bar.top + (std::int64_t{bar.bottom} - bar.top - h) * first_ / (count - rows_);
  return {bar.left, ClampToInt(top), ClampToInt(bar.left + w), ClampToInt(top + h)};
}

void CIconSelectScreen::KeywordMouseMove(int x, int y) {
  if (keyboard_[0]) keyboard_[0]->Invalidate(nullptr);
  if (PanelShown(kKanaKeyboard)) keyboard_[2]->Invalidate("文字"_sj);
  if (!PanelShown(kList)) return;
  keyboard_[1]->Invalidate(nullptr);
  const int count = static_cast<int>(candidates_.size());
  if (dragging_ && game_.IsPointerCaptured()) {
    const Rect bar = PanelControl(kList, "スクロール"_sj), thumb = ThumbRect();
    const std::int64_t travel = std::int64_t{bar.bottom} - bar.top - (std::int64_t{thumb.bottom} - thumb.top);
    // A bar no taller than its thumb has nowhere to move it.
    if (thumb.Empty() || travel <= 0) return;
    // The reverse of ThumbRect: with the same numbers, a thumb top dragged to 45 gives 20 * 45 /
    // 180 = row 5. Subtracting grab_ keeps the thumb from jumping to the pointer.
    const std::int64_t first = std::int64_t{count - rows_} * (std::int64_t{y} - grab_ - bar.top) / travel;
    ScrollCandidates(Clamp(first, 0, count - rows_), true);
    return;
  }
  int row = -1;
  char name[32];
  for (int r = 0; r < rows_ && first_ + r < count; ++r) {
    std::snprintf(name, sizeof name, "履歴カーソル%d"_sj, r);
    if (PanelControl(kList, name).Contains(x, y)) row = first_ + r;
  }
  // Hovering selects. Off the rows the value is -1, which clears the selection.
  SelectCandidate(row);
}

// Typing and deleting act at once, while 決定 and the scroll arrows only set bits for the next
// StepKeyword.
void CIconSelectScreen::KeywordButtonDown(int x, int y) {
  using namespace select_input;
  std::string& word = game_.Detective().select.inputWord;
  if (keyboard_[0]) {
    // Toggling moves the panels, so the click ends here and is not tested against their new
    // places.
    if (PanelControl(kInputLine, "履歴"_sj).Contains(x, y) && keyboard_[1]) return TogglePanels(kPanelList);
    if (PanelControl(kInputLine, "キーボード"_sj).Contains(x, y) && keyboard_[2]) return TogglePanels(kPanelKeyboard);
    if (PanelControl(kInputLine, "削除"_sj).Contains(x, y)) {
      DeleteLastChar();
      game_.PlaySe("キャンセルSE"_sj);
    }
    if (PanelControl(kInputLine, "クリア"_sj).Contains(x, y)) {
      SetInputWord("");
      game_.PlaySe("キャンセルSE"_sj);
    }
    if (PanelControl(kInputLine, "決定"_sj).Contains(x, y)) input_ |= kMouse | kDecide;
  }
  if (PanelShown(kKanaKeyboard)) {
    const Rect grid = PanelControl(kKanaKeyboard, "文字"_sj);
    if (grid.Contains(x, y)) {
      const int row = ClampToInt((std::int64_t{y} - grid.top) * kana::kGridRows / (std::int64_t{grid.bottom} - grid.top));
      // Scales the offset to a cell: in a grid 240 wide, an offset of 45 gives 45 * 12 / 240 =
      // column 2, which is ワ in the top row.
      const int column = ClampToInt((std::int64_t{x} - grid.left) * kana::kGridColumns / (std::int64_t{grid.right} - grid.left));
      const std::string_view cell = kana::GridCell(row, column);
      if (kana::IsVoicingMark(cell)) AddSoundMark(false);
      else if (kana::IsSemiVoicingMark(cell)) AddSoundMark(true);
      else if (!cell.empty()) AppendChar(cell);
      if (!cell.empty()) game_.PlaySe("決定SE"_sj);
    }
  }
  if (!PanelShown(kList)) return;
  const int count = static_cast<int>(candidates_.size());
  char name[32];
  for (int r = 0; r < rows_ && first_ + r < count; ++r) {
    std::snprintf(name, sizeof name, "履歴カーソル%d"_sj, r);
    // A click takes only the row that is already highlighted, which pointer movement does
    // beforehand. The loop must end after it, because SetInputWord may rebuild candidates_ and
    // make count stale.
    if (first_ + r == selected_ && PanelControl(kList, name).Contains(x, y)) {
      SetInputWord(candidates_[static_cast<std::size_t>(selected_)]);
      game_.PlaySe("決定SE"_sj);
      return;
    }
  }
  if (PanelControl(kList, "履歴"_sj).Contains(x, y) || PanelControl(kList, "単語"_sj).Contains(x, y)) {
    const bool registered = PanelControl(kList, "単語"_sj).Contains(x, y);
    // The tabs set or clear the bit instead of flipping it, so a click on the current tab keeps
    // its list.
    game_.Saves().keyboardPanels = registered ? (Panels() | kPanelRegistered) : (Panels() & ~kPanelRegistered);
    RefreshCandidates();
    game_.PlaySe("スイッチSE"_sj);
    return;
  }
  if (PanelControl(kList, "登録"_sj).Contains(x, y) && (Panels() & kPanelRegistered) && !word.empty()) return RegisterWord();
  if (PanelControl(kList, "上"_sj).Contains(x, y)) input_ |= kMouse | kListUp;
  if (PanelControl(kList, "下"_sj).Contains(x, y)) input_ |= kMouse | kListDown;
  const Rect thumb = ThumbRect();
  if (!thumb.Empty() && PanelControl(kList, "スクロール"_sj).Contains(x, y)) {
    // Remembers where the thumb was gripped, for KeywordMouseMove to subtract while the pointer is
    // captured.
    grab_ = ClampToInt(std::int64_t{y} - thumb.top);
    dragging_ = true;
    game_.CapturePointer();
  }
}

// Four looks: shown and hovered draws on, hidden and hovered draws the control itself, shown
// without the pointer draws off, and hidden without it draws nothing extra.
void CIconSelectScreen::DrawToggle(CSceneLayout& layout, const char* control, const char* on, const char* off, bool shown,
                                   int x, int y) {
  const Rect r = layout.GetNamedControlRect(control);
  const bool hovered = !r.Empty() && r.Contains(x - layout.OriginX(), y - layout.OriginY());
  if (hovered) layout.Draw(shown ? on : control, 1.0f, 0, 0.0f);
  else if (shown) layout.Draw(off, 1.0f, 0, 0.0f);
}

void CIconSelectScreen::DrawKeyword(int x, int y) {
  CGlyphCache* font = game_.GlyphCache(FONT_75);
  const std::string& word = game_.Detective().select.inputWord;
  if (CSceneLayout* line = keyboard_[0].get()) {
    line->DrawControl(-1, 1.0f, 0, 0.0f);
    const Rect field = PanelControl(kInputLine, "入力"_sj);
    if (font) {
      font->DrawString(field.left, field.top, word, kWhite);
      const int caretX = CaretRect().left;
      const int height = font->MeasureString(" ").cy;
      // The input method's text, underlined at the caret, until it is committed.
      const std::string& composing = game_.Composition();
      if (!composing.empty()) {
        font->DrawString(caretX, field.top, composing, kWhite);
        const int w = font->MeasureString(composing).cx;
        game_.FillRect(caretX, field.top + height, ClampToInt(std::int64_t{caretX} + w), field.top + height + 1, kWhite);
      } else if ((game_.Host().clock ? game_.Host().clock->NowMs() : 0) & 0x200) {
        game_.FillRect(caretX, field.top, caretX + 2, field.top + height, kWhite);
      }
    }
    DrawToggle(*line, "履歴"_sj, "履歴トグル選択"_sj, "履歴トグル"_sj, PanelShown(kList), x, y);
    DrawToggle(*line, "キーボード"_sj, "キーボードトグル選択"_sj, "キーボードトグル"_sj, PanelShown(kKanaKeyboard), x, y);
    for (const char* button : {"削除"_sj, "クリア"_sj, "決定"_sj})
      if (PanelControl(kInputLine, button).Contains(x, y)) line->Draw(button, 1.0f, 0, 0.0f);
  }
  if (PanelShown(kList)) DrawList(x, y);
  if (PanelShown(kKanaKeyboard)) {
    CSceneLayout& kb = *keyboard_[2];
    kb.DrawControl(-1, 1.0f, 0, 0.0f);
    const Rect grid = PanelControl(kKanaKeyboard, "文字"_sj);
    const int index = kb.FindControl("カーソル"_sj);
    if (grid.Contains(x, y) && index >= 0 && kb.Control(index).image) {
      const SceneControl& c = kb.Control(index);
      const std::int64_t gw = std::int64_t{grid.right} - grid.left, gh = std::int64_t{grid.bottom} - grid.top;
      // The pointer is snapped to its cell with the same scaling as the click, so the highlight
      // marks the character that would be typed.
      const std::int64_t column = (std::int64_t{x} - grid.left) * kana::kGridColumns / gw;
      const std::int64_t row = (std::int64_t{y} - grid.top) * kana::kGridRows / gh;
      // The smaller of the image part and the control's size is used, so the blit does not read
      // past the image.
      const int w = ClampToInt(std::min<std::int64_t>(std::int64_t{c.image->Width()} - c.srcX, std::int64_t{c.rect.right} - c.rect.left));
      const int h = ClampToInt(std::min<std::int64_t>(std::int64_t{c.image->Height()} - c.srcY, std::int64_t{c.rect.bottom} - c.rect.top));
      if (w > 0 && h > 0)
        c.image->Blit(ClampToInt(grid.left + gw * column / kana::kGridColumns), ClampToInt(grid.top + gh * row / kana::kGridRows), w, h,
                      c.srcX, c.srcY, kWhite);
    }
  }
}

void CIconSelectScreen::DrawList(int x, int y) {
  CSceneLayout& list = *keyboard_[1];
  CGlyphCache* font = game_.GlyphCache(FONT_75);
  const bool registered = (Panels() & kPanelRegistered) != 0;
  const std::string& word = game_.Detective().select.inputWord;
  const int count = static_cast<int>(candidates_.size());
  list.DrawControl(-1, 1.0f, 0, 0.0f);
  DrawToggle(list, "履歴"_sj, "履歴トグル選択"_sj, "履歴トグル"_sj, !registered, x, y);
  DrawToggle(list, "単語"_sj, "単語トグル選択"_sj, "単語トグル"_sj, registered, x, y);
  // 登録 is available under the same condition that KeywordButtonDown tests, a typed word in the
  // registered view; otherwise its grey form is drawn.
  if (registered && !word.empty()) {
    if (PanelControl(kList, "登録"_sj).Contains(x, y)) list.Draw("登録"_sj, 1.0f, 0, 0.0f);
  } else {
    list.Draw("登録グレイ"_sj, 1.0f, 0, 0.0f);
  }
  if (first_ > 0 && PanelControl(kList, "上"_sj).Contains(x, y)) list.Draw("上"_sj, 1.0f, 0, 0.0f);
  if (first_ < count - rows_ && PanelControl(kList, "下"_sj).Contains(x, y)) list.Draw("下"_sj, 1.0f, 0, 0.0f);
  const Rect thumb = ThumbRect();
  if (!thumb.Empty()) {
    // A thumb that is not empty implies that the control exists and has an image, so neither is
    // checked again.
    const SceneControl& c = list.Control(list.FindControl("スクロール"_sj));
    c.image->Blit(thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top, c.srcX, c.srcY, kWhite);
  }
  char name[32];
  for (int r = 0; r < rows_ && first_ + r < count; ++r) {
    std::snprintf(name, sizeof name, "履歴カーソル%d"_sj, r);
    // The highlight is drawn before the word so that the text stays on top of it.
    if (first_ + r == selected_) list.Draw(name, 1.0f, 0, 0.0f);
    const Rect row = PanelControl(kList, name);
    if (font) font->DrawString(row.left, row.top, candidates_[static_cast<std::size_t>(first_ + r)], kWhite);
  }
}
