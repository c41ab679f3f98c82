/*
 * Turns limits into byte counts and builds two dialogs that ask for names. Each constructor lays
 * out its controls, fills the fields, adds everything to the dialog and then sets the focus. OnOK
 * ends the dialog only when the required fields have text; the caller reads the result from the
 * fields.
 */
#include "game/name_dialog.h"

#include <cerrno>
#include <cstdlib>

#include "host/cp932_literal.h"
#include "platform/glyph_cache.h"

namespace {

// Both the ceiling and the fallback for unusable limits. Being odd, it holds 127 double-byte
// characters and one single byte.
constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

std::size_t NameFieldLimit(int bytes) {
  // Testing for 0 or less first keeps a negative number from turning into a huge size_t.
  return bytes <= 0 || static_cast<std::size_t>(bytes) > kMaxNameBytes ? kMaxNameBytes : static_cast<std::size_t>(bytes);
}

std::size_t HeroNameLimit(std::string_view setting) {
  const std::string text(setting);
  // strtol sets errno on overflow but does not clear it on success, so an old error would spoil a
  // good setting.
  errno = 0;
  const long characters = std::strtol(text.c_str(), nullptr, 10);
  // Checked before doubling, so the product fits an int. A setting of 12 gives 24 bytes; 128
  // passes here, but its 256 bytes become 255 in NameFieldLimit.
  if (errno != 0 || characters <= 0 || characters > static_cast<long>(kMaxNameBytes)) return kMaxNameBytes;
  return NameFieldLimit(static_cast<int>(characters * 2));
}

// The field under its message, OK and ｷｬﾝｾﾙ at the right: 187 x 49 dialog units.
CNameDialog::CNameDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput, std::string_view text,
                         std::string message, std::string caption, std::size_t limit, bool required)
    : CModalDialog(display, font, textInput, std::move(caption), 187, 49),
      message_(Place(7, 6, 116, 12), std::move(message)),
      edit_(Place(7, 22, 116, 14), font, limit),
      required_(required) {
  edit_.SetText(text);
  AddControl(message_);
  AddControl(edit_);
  AddButtons(Place(130, 6, 50, 14), Place(130, 24, 50, 14));
  FocusFirst();
}

void CNameDialog::OnOK() {
  // Only an empty text is refused; a single space counts as a name.
  if (required_ && edit_.Text().empty()) return;
  EndDialog(Result::kOk);
}

// The message, the family name's field over the given name's, each with its label, OK and
// ｷｬﾝｾﾙ at the right: 187 x 67 dialog units.
CFullNameDialog::CFullNameDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput,
                                 std::string_view family, std::string_view given, std::size_t limit)
    : CModalDialog(display, font, textInput, "名前"_sj, 187, 67),
      message_(Place(7, 6, 116, 12), "名前を入力してください"_sj),
      familyLabel_(Place(7, 25, 32, 10), "苗字(&F)"_sj),
      givenLabel_(Place(7, 43, 32, 10), "名前(&N)"_sj),
      family_(Place(40, 22, 83, 14), font, limit),
      given_(Place(40, 40, 83, 14), font, limit) {
  family_.SetText(family);
  given_.SetText(given);
  AddControl(message_);
  // Each label is added just before its own field, and the family name's field comes before the
  // given name's.
  AddControl(familyLabel_);
  AddControl(family_);
  AddControl(givenLabel_);
  AddControl(given_);
  AddButtons(Place(130, 6, 50, 14), Place(130, 24, 50, 14));
  FocusFirst();
}

void CFullNameDialog::OnOK() {
  // One missing name is enough to keep the dialog open, with what was typed in the other field
  // left as it is.
  if (family_.Text().empty() || given_.Text().empty()) return;
  EndDialog(Result::kOk);
}
