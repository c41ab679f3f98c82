#include "game/voice_dialog.h"

#include <algorithm>

#include "host/cp932_literal.h"

namespace {

constexpr std::size_t kMaxClasses = 32;

}  // namespace

// The check list over the width, OK and ｷｬﾝｾﾙ under it at the right: 175 x 137 dialog units.
CVoiceSelectDialog::CVoiceSelectDialog(CDisplay& display, CGlyphCache& font, const std::vector<std::string>& classNames,
                                       std::uint32_t mask)
    : CModalDialog(display, font, nullptr, "ボイス"_sj, 175, 137), list_(Place(7, 7, 161, 105), font, true), mask_(mask) {
  for (std::size_t i = 0; i < std::min(classNames.size(), kMaxClasses); ++i) {
    list_.AddString(classNames[i]);
    list_.SetChecked(static_cast<int>(i), (mask >> i) & 1u);
  }
  // The first class has the list's caret, so that Space toggles it at once.
  list_.SetSelection(0);
  AddControl(list_);
  AddButtons(Place(63, 117, 50, 14), Place(118, 117, 50, 14));
  FocusFirst();
}

void CVoiceSelectDialog::OnOK() {
  for (int i = 0; i < list_.Count(); ++i) {
    const std::uint32_t bit = 1u << i;
    mask_ = list_.Checked(i) ? mask_ | bit : mask_ & ~bit;
  }
  EndDialog(Result::kOk);
}
