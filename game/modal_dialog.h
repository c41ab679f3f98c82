// What the engine's dialogs share: a frame with its caption and a close box, controls placed in
// dialog units (1.5 pixels each, in the client area under the caption), centred on the screen,
// and OK and ｷｬﾝｾﾙ buttons.
//
// Keys: Tab and Shift+Tab move the focus through the controls in the order they were added;
// Enter pushes the focused button, else OK; Escape cancels. Keys held down as the dialog opened
// act only once pressed again. While the input method composes into the focused field, Enter,
// Escape, Tab, Backspace, Delete, Home, End and the arrows are its own. The machine's text input
// runs only while a text field has the focus, with the candidates at its caret; any close ends
// a composition. The pointer: a press focuses the control under it, which then has the pointer
// until the release; the close box cancels. A close request cancels and goes on to the game.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/modal_controls.h"
#include "game/modal_layer.h"
#include "host/host.h"

class CGlyphCache;

class CModalDialog : public CModalElement {
 public:
  enum class Result { kOpen, kOk, kCancel };

  ~CModalDialog() override;

  Rect Bounds() const override { return bounds_; }
  void Draw(CDisplay& display) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  void OnLButtonUp(std::uint32_t flags, int x, int y) override;
  void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) override;
  void OnKeyDown(int virtualKey, std::uint32_t flags) override;
  void OnTextInput(std::string_view text) override;
  void OnTextComposition(std::string_view text, int caret) override;
  void OnCloseRequest() override { EndDialog(Result::kCancel); }
  bool PassesCloseRequestOn() const override { return true; }
  bool IsDone() const override { return result_ != Result::kOpen; }

  Result GetResult() const { return result_; }
  const std::string& Caption() const { return caption_; }
  Rect CloseBoxRect() const;
  const CPushButton& OkButton() const { return *ok_; }
  const CPushButton& CancelButton() const { return *cancel_; }
  const CDialogControl* Focus() const { return focus_; }

 protected:
  // display: the screen it is centred on and the owner of fonts it makes; font: the face and
  // size of its texts (not owned, outlives the dialog); textInput: may be null. The client area
  // is widthDu x heightDu dialog units.
  CModalDialog(CDisplay& display, CGlyphCache& font, host::ITextInput* textInput, std::string caption, int widthDu,
               int heightDu);

  // A rectangle of the client area, in dialog units.
  Rect Place(int xDu, int yDu, int widthDu, int heightDu) const;
  // Adds a control (owned by the derived dialog, alive as long as it) next in the focus order.
  void AddControl(CDialogControl& control);
  // Adds OK (the default button) and ｷｬﾝｾﾙ next in the focus order.
  void AddButtons(const Rect& ok, const Rect& cancel);
  // The focus to the first control that takes it; the derived constructor's last step.
  void FocusFirst();
  void EndDialog(Result result);
  // OK was asked for (Enter, the button): ends the dialog with kOk; a dialog whose fields are
  // not filled in as it requires stays open.
  virtual void OnOK() { EndDialog(Result::kOk); }

  CDisplay& Display() const { return display_; }
  CGlyphCache& Font() const { return font_; }
  const ModalLook& Look() const { return look_; }

 private:
  void SetFocus(CDialogControl* control, bool byKeyboard);
  void MoveFocus(int step);
  // Text input on while a text field has the focus, its candidates at the caret; off otherwise.
  void UpdateTextInput();
  void StopTextInput();
  CDialogControl* ControlAt(int x, int y) const;
  void DispatchKey(int virtualKey, std::uint32_t flags);
  void DrawCloseBox(CDisplay& display) const;

  CDisplay& display_;
  CGlyphCache& font_;
  host::ITextInput* textInput_;
  ModalLook look_;
  std::string caption_;
  Rect bounds_;
  std::unique_ptr<CPushButton> ok_, cancel_;
  std::vector<CDialogControl*> controls_;  // in focus order; not owned
  CDialogControl* focus_ = nullptr;
  CDialogControl* pointerOwner_ = nullptr;  // pressed, not yet released
  bool closeBoxArmed_ = false;
  bool textStarted_ = false;
  std::set<int> pressedHere_;  // keys first pressed while the dialog is open
  Result result_ = Result::kOpen;
};
