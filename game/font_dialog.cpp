/*
 * Fills the list and builds a new glyph cache on each selection change; the sample control refers
 * to the owning pointer rather than the cache, so its next draw uses the new face.
 */
#include "game/font_dialog.h"

#include "host/cp932_literal.h"
#include "platform/glyph_cache.h"

// The list at the left with the sample under it, OK and ｷｬﾝｾﾙ at the right: 191 x 117 dialog
// units.
CFontSelectDialog::CFontSelectDialog(CDisplay& display, CGlyphCache& font, const std::vector<std::string>& families,
                                     std::string fontName)
    : CModalDialog(display, font, nullptr, "フォント"_sj, 191, 117),
      list_(Place(7, 7, 120, 74), font, false, [this] { OnSelectionChange(); }),
      sample_(Place(7, 86, 177, 24), sampleFont_),
      fontName_(std::move(fontName)) {
  for (std::size_t i = 0; i < families.size(); ++i) {
    list_.AddString(families[i]);
    // With duplicate names the last match wins; without a match, no selection is set here and
    // fontName_ keeps the name passed in.
    if (families[i] == fontName_) list_.SetSelection(static_cast<int>(i));
  }
  AddControl(list_);
  AddControl(sample_);
  AddButtons(Place(134, 7, 50, 14), Place(134, 24, 50, 14));
  // Needed even when nothing matched: it makes the first cache, which Draw dereferences
  // unconditionally.
  OnSelectionChange();
  FocusFirst();
}

CFontSelectDialog::~CFontSelectDialog() = default;

void CFontSelectDialog::OnSelectionChange() {
  if (list_.Selection() >= 0) fontName_ = list_.Text(list_.Selection());
  sampleFont_ = std::make_unique<CGlyphCache>(&Display(), fontName_, kSamplePixels);
}

void CFontSelectDialog::CSample::Draw(const WidgetPaint& p, bool) const {
  static const std::string kSample = "Aaあぁアァ"_sj;
  CGlyphCache& face = *font_;
  // Half of the edges' sum less the width: edges 10 and 210 with text 100 wide give 60.
  const int x = (bounds_.left + bounds_.right - face.MeasureString(kSample).cx) / 2;
  const int y = (bounds_.top + bounds_.bottom - face.CellSize()) / 2;
  DrawPlainText(face, x, y, kSample, ModalLook::kText);
}
