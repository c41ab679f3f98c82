/*
 * Builds a modal question box at construction, wrapping the text and fixing every rectangle, so
 * that drawing only reuses them. Pointer and key handlers drive the button row and ask for a
 * repaint when it reports a change. Button choices, Escape and close requests all end in one
 * stored result, whose presence marks the box as done. The game's entry point runs the box on the
 * modal layer and has fallbacks for when that is not possible.
 */
#include "game/message_box.h"

#include <algorithm>
#include <memory>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "host/unshown_message_box.h"
#include "platform/glyph_cache.h"

namespace {

// The order counts: Choose takes index 0 of a question as yes and any other index as no.
std::vector<std::string> ButtonLabels(host::MessageBoxButtons buttons) {
  if (buttons == host::MessageBoxButtons::kYesNo) return {"はい"_sj, "いいえ"_sj};
  return {"OK"};
}

}  // namespace

CMessageBox::CMessageBox(const CDisplay& screen, CGlyphCache& font, std::string_view text, std::string_view caption,
                         host::MessageBoxButtons buttons)
    : font_(font),
      look_(font.CellSize()),
      text_(text),
      caption_(caption),
      buttons_(buttons),
      row_(ButtonLabels(buttons), 0) {
  Layout(screen);
}

void CMessageBox::Layout(const CDisplay& screen) {
  const int sides = 2 * (look_.border + look_.pad);
  // On a screen 800 wide the limit is 600 less the sides, but not under one cell, so a tiny screen
  // still leaves a positive wrap width.
  lines_ = WrapText(font_, text_, std::max(screen.Width() * 3 / 4 - sides, look_.cell));
  // Lines that do not fit on the screen are left out.
  const int fixed = 2 * look_.border + look_.captionHeight + 3 * look_.pad + look_.buttonHeight;
  // The fixed height holds three pads: above the text, between text and buttons, and below the
  // buttons. With a height of 600, 120 fixed and lines of 24, (600 - 120) / 24 = 20 lines fit. The
  // minimum of 1 also keeps a negative quotient from becoming a huge unsigned count.
  const std::size_t fit = static_cast<std::size_t>(std::max((screen.Height() - fixed) / look_.lineHeight, 1));
  if (lines_.size() > fit) lines_.resize(fit);

  int content = std::max(font_.MeasureString(caption_).cx, row_.Width(look_, font_));
  // Measured after the cut, so lines that were dropped do not widen the box.
  for (const std::string& line : lines_) content = std::max(content, font_.MeasureString(line).cx);
  const int w = std::min(content + sides, screen.Width());
  const int h = fixed + static_cast<int>(lines_.size()) * look_.lineHeight;
  const int left = (screen.Width() - w) / 2, top = (screen.Height() - h) / 2;
  bounds_ = Rect{left, top, left + w, top + h};
  row_.Place(look_, font_, left + w / 2, bounds_.bottom - look_.border - look_.pad - look_.buttonHeight);
}

void CMessageBox::Draw(CDisplay& display) {
  DrawModalFrame(display, look_, font_, bounds_, caption_);
  const int x = bounds_.left + look_.border + look_.pad;
  // These offsets repeat the ones counted in Layout; change both together.
  int y = bounds_.top + look_.border + look_.captionHeight + look_.pad;
  for (const std::string& line : lines_) {
    DrawPlainText(font_, x, y, line, ModalLook::kText);
    y += look_.lineHeight;
  }
  row_.Draw(display, look_, font_);
}

void CMessageBox::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (row_.Hover(x, y)) Invalidate();
}

void CMessageBox::OnLButtonDown(std::uint32_t flags, int x, int y) {
  if (row_.Press(x, y)) Invalidate();
}

void CMessageBox::OnLButtonUp(std::uint32_t flags, int x, int y) {
  const int chosen = row_.Release(x, y);
  if (chosen >= 0) Choose(chosen);
}

void CMessageBox::OnKeyDown(int virtualKey, std::uint32_t flags) {
  const bool first = (flags & host::kKeyWasDown) == 0;
  switch (virtualKey) {
    case host::vk::kLeft:
    case host::vk::kUp:
      if (row_.Step(-1)) Invalidate();
      break;
    case host::vk::kRight:
    case host::vk::kDown:
    case host::vk::kTab:
      if (row_.Step(1)) Invalidate();
      break;
    case host::vk::kReturn:
    case host::vk::kSpace:
      if (first) Choose(row_.Lit());
      break;
    case host::vk::kEscape:
      if (first) Answer(SafeAnswer());
      break;
    default:
      break;
  }
}

host::MessageBoxResult CMessageBox::SafeAnswer() const {
  return buttons_ == host::MessageBoxButtons::kYesNo ? host::MessageBoxResult::kNo : host::MessageBoxResult::kOk;
}

void CMessageBox::Answer(host::MessageBoxResult result) {
  // The first answer stands; input that arrives later cannot replace it.
  if (!result_) result_ = result;
}

void CMessageBox::Choose(int button) {
  if (buttons_ == host::MessageBoxButtons::kYesNo)
    Answer(button == 0 ? host::MessageBoxResult::kYes : host::MessageBoxResult::kNo);
  else
    Answer(host::MessageBoxResult::kOk);
}

host::MessageBoxResult CGame::ShowMessageBox(std::string_view text, std::string_view caption,
                                             host::MessageBoxButtons buttons) {
  if (!modal_.CanShow()) return CDisplay::ShowMessageBox(text, caption, buttons);
  // The message window's face at the game's text size; before it is made, or once it is gone,
  // one of the box's own.
  std::unique_ptr<CGlyphCache> own;
  CGlyphCache* font = message_.fonts[FONT_100].get();
  if (!font) {
    own = std::make_unique<CGlyphCache>(this, settings_.fontName, settings_.fontSize);
    font = own.get();
  }
  // The box keeps a reference to the font, so own is declared before it and is therefore destroyed
  // after it.
  CMessageBox box(*this, *font, text, caption, buttons);
  if (!modal_.Run(box)) return host::AnswerUnshownMessageBox(text, caption, buttons);
  return box.Result();
}
