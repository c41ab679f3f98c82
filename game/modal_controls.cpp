/*
 * Gives dialog controls their hit test, the push button its drawing and press handling, and static
 * text its wrapping and key-letter underline. A button arms on a press, follows the pointer while
 * held, and runs its callback on a release over it or on Space. Static text is stored with its '&'
 * marks, which are stripped at each draw.
 */
#include "game/modal_controls.h"

#include <algorithm>

#include "host/cp932.h"
#include "host/host.h"
#include "platform/glyph_cache.h"

namespace {

// The text without its '&' marks ("&&" is one '&'), and the offset of the marked character
// (npos for none).
std::pair<std::string, std::size_t> WithoutKeyMark(std::string_view text) {
  std::string shown;
  std::size_t marked = std::string::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = cp932::CharLength(text, i);
    // The offset counts in the stripped text: "Save &As" gives "Save As" and 5. Only the first
    // mark sets it, and an '&' at the very end stays as text.
    if (n == 1 && text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && marked == std::string::npos) marked = shown.size();
      continue;
    }
    shown.append(text.substr(i, n));
    i += n;
  }
  return {shown, marked};
}

}  // namespace

bool CDialogControl::Contains(int x, int y) const {
  // Right and bottom are outside, so controls that share an edge do not both contain a point on
  // it.
  return x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
}

// onPush must hold a function, since Push calls it unchecked.
CPushButton::CPushButton(const Rect& bounds, std::string label, std::function<void()> onPush)
    : CDialogControl(bounds), label_(std::move(label)), onPush_(std::move(onPush)) {}

void CPushButton::Draw(const WidgetPaint& p, bool lit) const {
  const bool in = held_;
  DrawPanel(p.display, bounds_, lit ? std::max(p.look.border, 1) : 1,
            lit ? ModalLook::kButtonLitEdge : ModalLook::kButtonEdge, lit || in ? ModalLook::kButtonLit : ModalLook::kButton);
  const int x = (bounds_.left + bounds_.right - p.font.MeasureString(label_).cx) / 2 + (in ? 1 : 0);
  const int y = (bounds_.top + bounds_.bottom - p.look.cell) / 2 + (in ? 1 : 0);
  DrawPlainText(p.font, x, y, label_, lit ? ModalLook::kButtonLitLabel : ModalLook::kButtonLabel);
}

bool CPushButton::OnKey(int virtualKey, std::uint32_t flags) {
  if (virtualKey != host::vk::kSpace) return false;
  // A held Space is still consumed but pushes only once.
  if ((flags & host::kKeyWasDown) == 0) Push();
  return true;
}

void CPushButton::OnRelease(int x, int y) {
  const bool pushed = armed_ && Contains(x, y);
  // Both flags are cleared before the callback runs, so it finds the button at rest.
  armed_ = held_ = false;
  if (pushed) Push();
}

CStaticText::CStaticText(const Rect& bounds, std::string text, bool centred)
    : CDialogControl(bounds), text_(std::move(text)), centred_(centred) {}

void CStaticText::Draw(const WidgetPaint& p, bool) const {
  const auto [shown, marked] = WithoutKeyMark(text_);
  std::vector<std::string> lines = WrapText(p.font, shown, std::max(bounds_.right - bounds_.left, 1));
  // The last line needs only a cell, not a full pitch: height 50, cell 20 and pitch 24 give 30 /
  // 24 + 1 = 2 lines.
  const int fit = std::max((bounds_.bottom - bounds_.top - p.look.cell) / p.look.lineHeight + 1, 1);
  if (static_cast<int>(lines.size()) > fit) lines.resize(static_cast<std::size_t>(fit));
  const int height = (static_cast<int>(lines.size()) - 1) * p.look.lineHeight + p.look.cell;
  int y = centred_ ? (bounds_.top + bounds_.bottom - height) / 2 : bounds_.top;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int x = centred_ ? (bounds_.left + bounds_.right - p.font.MeasureString(line).cx) / 2 : bounds_.left;
    DrawPlainText(p.font, x, y, line, ModalLook::kText);
    // The key letter of a label (a line of its own) is underlined.
    if (i == 0 && marked < line.size()) {
      // The offset was taken in the unwrapped text, so it is applied to the first line alone;
      // npos, for no mark, fails the size test.
      const int ux = x + p.font.MeasureString(std::string_view(line).substr(0, marked)).cx;
      const int uw = p.font.MeasureString(std::string_view(line).substr(marked, cp932::CharLength(line, marked))).cx;
      p.display.FillRect(ux, y + p.look.cell, ux + uw, y + p.look.cell + 1, ModalLook::kText);
    }
    y += p.look.lineHeight;
  }
}
