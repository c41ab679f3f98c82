/*
 * Turns window events into focus changes, control actions and finally a result. Text, and keys
 * other than Tab, go to focus_ first; a drag and the release go to pointerOwner_, the control last
 * pressed. Handlers that may have moved the caret or ended the dialog call UpdateTextInput and
 * then Invalidate, so that the input method and the picture follow the new state. result_ leaves
 * kOpen through EndDialog. A derived constructor adds its controls before it calls FocusFirst,
 * which searches controls_.
 */
#include "game/modal_dialog.h"

#include <algorithm>

#include "host/cp932_literal.h"
#include "platform/glyph_cache.h"

namespace {

// Dialog units to pixels: 1.5 pixels each.
constexpr int Pixels(int du) { return du * 3 / 2; }

bool IsInputMethodKey(int key) {
  switch (key) {
    case host::vk::kReturn:
    case host::vk::kEscape:
    case host::vk::kTab:
    case host::vk::kBack:
    case host::vk::kDelete:
    case host::vk::kHome:
    case host::vk::kEnd:
    case host::vk::kLeft:
    case host::vk::kUp:
    case host::vk::kRight:
    case host::vk::kDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

CModalDialog::CModalDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput, std::string caption,
                           int widthDu, int heightDu)
    : display_(display), font_(font), textInput_(textInput), look_(font.CellSize()), caption_(std::move(caption)) {
  const int w = Pixels(widthDu) + 2 * look_.border;
  const int h = Pixels(heightDu) + look_.captionHeight + 2 * look_.border;
  const int left = std::max((display.Width() - w) / 2, 0), top = std::max((display.Height() - h) / 2, 0);
  bounds_ = Rect{left, top, left + w, top + h};
}

CModalDialog::~CModalDialog() { StopTextInput(); }

// Converts both edges rather than the width, since half pixels are dropped: at xDu 1 with widthDu
// 1 the offsets are 1 and 3, and a neighbour at xDu 2 starts at 3 too. Adding Pixels(1) to
// Pixels(1) would leave a gap of one pixel.
Rect CModalDialog::Place(int xDu, int yDu, int widthDu, int heightDu) const {
  const int x = bounds_.left + look_.border, y = bounds_.top + look_.border + look_.captionHeight;
  return Rect{x + Pixels(xDu), y + Pixels(yDu), x + Pixels(xDu + widthDu), y + Pixels(yDu + heightDu)};
}

void CModalDialog::AddControl(CDialogControl& control) { controls_.push_back(&control); }

void CModalDialog::AddButtons(const Rect& ok, const Rect& cancel) {
  ok_ = std::make_unique<CPushButton>(ok, "OK", [this] { OnOK(); });
  cancel_ = std::make_unique<CPushButton>(cancel, "ｷｬﾝｾﾙ"_sj, [this] { EndDialog(Result::kCancel); });
  AddControl(*ok_);
  AddControl(*cancel_);
}

void CModalDialog::FocusFirst() {
  for (CDialogControl* c : controls_)
    if (c->TakesFocus()) return SetFocus(c, true);
}

void CModalDialog::EndDialog(Result result) {
  // The first answer stands: a later call, such as a close request after OK, changes nothing.
  if (result_ != Result::kOpen) return;
  result_ = result;
  if (focus_) focus_->OnFocus(false, false);
  StopTextInput();
  Invalidate();
}

void CModalDialog::SetFocus(CDialogControl* control, bool byKeyboard) {
  // Without this, a click in the field that already has the focus would run OnFocus(false) and
  // lose its composition.
  if (control == focus_) return;
  if (focus_) {
    focus_->OnFocus(false, byKeyboard);
    // A composition in the field left behind ends with it.
    if (focus_->WantsText()) StopTextInput();
  }
  focus_ = control;
  if (focus_) focus_->OnFocus(true, byKeyboard);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::MoveFocus(int step) {
  std::vector<CDialogControl*> order;
  for (CDialogControl* c : controls_)
    if (c->TakesFocus()) order.push_back(c);
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), focus_);
  const int n = static_cast<int>(order.size());
  const int i = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  // The remainder of a negative number is negative or zero in C++, hence the added n: of 3
  // controls, a step of -1 from index 0 gives (-1 + 3) % 3 = 2, the last one.
  SetFocus(order[static_cast<std::size_t>(((i + step) % n + n) % n)], true);
}

void CModalDialog::UpdateTextInput() {
  if (!textInput_) return;
  // focus_ still points at the field after EndDialog, so the IsDone test is what keeps a handler's
  // last UpdateTextInput from starting the input again.
  const bool wanted = !IsDone() && focus_ && focus_->WantsText();
  if (!wanted) return StopTextInput();
  if (!textStarted_) {
    textInput_->Start();
    textStarted_ = true;
  }
  const Rect caret = focus_->CaretRect();
  textInput_->SetCandidateRect(caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top);
}

void CModalDialog::StopTextInput() {
  // textStarted_ is set only once UpdateTextInput has found textInput_ non-null, so this test
  // covers a null textInput_ as well as a repeated call.
  if (!textStarted_) return;
  textInput_->Stop();
  textStarted_ = false;
}

CDialogControl* CModalDialog::ControlAt(int x, int y) const {
  for (CDialogControl* c : controls_)
    if (c->Contains(x, y)) return c;
  return nullptr;
}

Rect CModalDialog::CloseBoxRect() const {
  const int size = look_.captionHeight - 4;
  const int right = bounds_.right - look_.border - 2, top = bounds_.top + look_.border + 2;
  return Rect{right - size, top, right, top + size};
}

void CModalDialog::DrawCloseBox(CDisplay& display) const {
  const Rect r = CloseBoxRect();
  DrawPanel(display, r, 1, ModalLook::kButtonEdge, closeBoxArmed_ ? ModalLook::kButtonLit : ModalLook::kButton);
  // An x of two pixels' width from corner to corner, a quarter in from the edges.
  const int n = (r.right - r.left) / 2, x0 = r.left + (r.right - r.left - n) / 2, y0 = r.top + (r.bottom - r.top - n) / 2;
  // Each row fills a piece of both strokes: in a box 16 pixels wide n is 8 and x0 lies 4 in, so
  // row 0 covers columns 4-5 and 11-12, and row 7 the same columns with the strokes swapped.
  for (int i = 0; i < n; ++i) {
    display.FillRect(x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, ModalLook::kButtonLabel);
    display.FillRect(x0 + n - 1 - i, y0 + i, x0 + n + 1 - i, y0 + i + 1, ModalLook::kButtonLabel);
  }
}

void CModalDialog::Draw(CDisplay& display) {
  DrawModalFrame(display, look_, font_, bounds_, caption_);
  DrawCloseBox(display);
  const WidgetPaint paint{display, font_, look_};
  // OK is drawn as focused while no push button has the focus, since that is when DispatchKey
  // sends an unclaimed Enter to OnOK.
  const bool buttonFocused = focus_ && focus_->IsPushButton();
  for (const CDialogControl* c : controls_) c->Draw(paint, c == focus_ || (c == ok_.get() && !buttonFocused));
}

void CModalDialog::OnKeyDown(int virtualKey, std::uint32_t flags) {
  const bool first = (flags & host::kKeyWasDown) == 0;
  if (first) pressedHere_.insert(virtualKey);
  else if (pressedHere_.count(virtualKey) == 0) return;
  if (focus_ && focus_->IsComposing() && IsInputMethodKey(virtualKey)) return;
  DispatchKey(virtualKey, flags);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::DispatchKey(int virtualKey, std::uint32_t flags) {
  const bool first = (flags & host::kKeyWasDown) == 0;
  if (virtualKey == host::vk::kTab) return MoveFocus((flags & host::kKeyShift) != 0 ? -1 : 1);
  if (focus_ && focus_->OnKey(virtualKey, flags)) return;
  // Enter and Escape act on the first press only, so a held Enter pushes a button once.
  if (!first) return;
  if (virtualKey == host::vk::kReturn) {
    if (focus_ && focus_->IsPushButton()) static_cast<CPushButton*>(focus_)->Push();
    else OnOK();
  } else if (virtualKey == host::vk::kEscape) {
    EndDialog(Result::kCancel);
  }
}

void CModalDialog::OnTextInput(std::string_view text) {
  if (!focus_ || !focus_->WantsText()) return;
  focus_->OnText(text);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::OnTextComposition(std::string_view text, int caret) {
  if (!focus_ || !focus_->WantsText()) return;
  focus_->OnComposition(text, caret);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::OnLButtonDown(std::uint32_t flags, int x, int y) {
  const Rect box = CloseBoxRect();
  if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
    // Only arms the box: OnLButtonUp cancels if the pointer is still inside, so sliding off before
    // the release takes the press back.
    closeBoxArmed_ = true;
    return Invalidate();
  }
  CDialogControl* c = ControlAt(x, y);
  if (!c) return;
  // The focus moves before the press is delivered, so a field left behind has already dropped its
  // composition. Passing false keeps a CEditLine from selecting all its text.
  if (c->TakesFocus()) SetFocus(c, false);
  pointerOwner_ = c;
  c->OnPress(x, y, flags);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (!pointerOwner_ || (flags & host::kMouseLeft) == 0) return;
  pointerOwner_->OnDrag(x, y);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::OnLButtonUp(std::uint32_t flags, int x, int y) {
  if (closeBoxArmed_) {
    closeBoxArmed_ = false;
    const Rect box = CloseBoxRect();
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) EndDialog(Result::kCancel);
    return Invalidate();
  }
  CDialogControl* c = pointerOwner_;
  pointerOwner_ = nullptr;
  if (c) c->OnRelease(x, y);
  UpdateTextInput();
  Invalidate();
}

void CModalDialog::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {
  CDialogControl* c = ControlAt(x, y);
  if (!c) c = focus_;
  // A notch away from the player scrolls up.
  if (c && c->OnWheel(-delta / host::kWheelDelta)) Invalidate();
}
