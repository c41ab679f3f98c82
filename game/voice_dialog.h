// The voice dialog (CVoiceSelectDialog): a check list of the voice classes, each checked when
// its bit of the mask is set. OK sets each listed class's bit from its check and keeps the bits
// of the classes not listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/modal_dialog.h"
#include "game/modal_list.h"

class CVoiceSelectDialog final : public CModalDialog {
 public:
  // classNames: in class order (class i is bit i; names past the 32nd are not listed).
  CVoiceSelectDialog(CDisplay& display, CGlyphCache& font, const std::vector<std::string>& classNames,
                     std::uint32_t mask);

  std::uint32_t Mask() const { return mask_; }
  const CListBox& List() const { return list_; }

 private:
  void OnOK() override;

  CListBox list_;
  std::uint32_t mask_;
};
