// The font dialog (CFontSelectDialog): the machine's Japanese faces in a list, the name in use
// selected when the list holds it, and the sample "Aaあぁアァ" at 24 pixels in the selected face
// under it, following every change of the selection. OK gives the selected name, or the name
// it opened with when nothing is selected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/modal_dialog.h"
#include "game/modal_list.h"

class CFontSelectDialog final : public CModalDialog {
 public:
  static constexpr int kSamplePixels = 24;

  // families: the list's names in order (CP932, host::IFontFaces::ListFamilies); fontName: the
  // name in use.
  CFontSelectDialog(CDisplay& display, CGlyphCache& font, const std::vector<std::string>& families,
                    std::string fontName);
  ~CFontSelectDialog() override;

  const std::string& FontName() const { return fontName_; }
  const CListBox& List() const { return list_; }
  // The face the sample is drawn in.
  const CGlyphCache& SampleFont() const { return *sampleFont_; }

 private:
  // The sample text in the selected face, centred in its place.
  class CSample final : public CDialogControl {
   public:
    CSample(const Rect& bounds, const std::unique_ptr<CGlyphCache>& font) : CDialogControl(bounds), font_(font) {}
    bool TakesFocus() const override { return false; }
    void Draw(const WidgetPaint& paint, bool lit) const override;

   private:
    const std::unique_ptr<CGlyphCache>& font_;
  };

  void OnSelectionChange();  // the font name and the sample follow the selection

  CListBox list_;
  std::unique_ptr<CGlyphCache> sampleFont_;
  CSample sample_;
  std::string fontName_;
};
