// The name dialogs: CNameDialog, one field under a message (the hero's name on the configuration
// screen, the save title), and CFullNameDialog, the family and the given name (a new game). Each
// field holds at most its limit in bytes of CP932; OK with a field the dialog requires left
// empty keeps it open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/modal_dialog.h"
#include "game/modal_edit_line.h"

// A field's limit in bytes: 1 to 255 as given; 0 or less, and anything above, is 255 (as much as
// a save keeps).
std::size_t NameFieldLimit(int bytes);
// The limit of the hero's name fields from the setting "名前入力上限" (characters): twice the
// number in bytes; a setting that is no number, or 0 or less, gives 255.
std::size_t HeroNameLimit(std::string_view setting);

class CNameDialog final : public CModalDialog {
 public:
  // text: the field's first text (cut at the limit by whole characters); message: the text over
  // the field; caption: the dialog's; required: OK needs a text.
  CNameDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput, std::string_view text,
              std::string message, std::string caption, std::size_t limit, bool required);

  const std::string& Text() const { return edit_.Text(); }
  const CEditLine& Edit() const { return edit_; }
  const std::string& Message() const { return message_.Text(); }

 private:
  void OnOK() override;

  CStaticText message_;
  CEditLine edit_;
  bool required_;
};

class CFullNameDialog final : public CModalDialog {
 public:
  // The limit applies to both fields; OK needs both.
  CFullNameDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput, std::string_view family,
                  std::string_view given, std::size_t limit);

  const std::string& Family() const { return family_.Text(); }
  const std::string& Given() const { return given_.Text(); }
  const CEditLine& FamilyEdit() const { return family_; }
  const CEditLine& GivenEdit() const { return given_; }

 private:
  void OnOK() override;

  CStaticText message_, familyLabel_, givenLabel_;
  CEditLine family_, given_;
};
