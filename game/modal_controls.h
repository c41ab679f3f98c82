// The controls of the engine's dialogs: what every control answers (its place, whether it takes
// the focus, its drawing, its input), the push button and the static text. The edit line and
// the lists are in modal_edit_line.h and modal_list.h; CModalDialog routes input to them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/modal_widgets.h"

class CGlyphCache;

// What a control draws with: the back buffer, the dialog's font (not owned) and its look.
struct WidgetPaint {
  CDisplay& display;
  CGlyphCache& font;
  const ModalLook& look;
};

class CDialogControl {
 public:
  explicit CDialogControl(const Rect& bounds) : bounds_(bounds) {}
  virtual ~CDialogControl() = default;
  CDialogControl(const CDialogControl&) = delete;
  CDialogControl& operator=(const CDialogControl&) = delete;

  const Rect& Bounds() const { return bounds_; }
  bool Contains(int x, int y) const;

  virtual bool TakesFocus() const { return true; }
  virtual bool IsPushButton() const { return false; }
  // lit: focused, or a default button while no other button has the focus.
  virtual void Draw(const WidgetPaint& paint, bool lit) const = 0;

  // Input while the control has the focus (keys with their host flags, typed text); each
  // returns true when the control took it.
  virtual bool OnKey(int virtualKey, std::uint32_t flags) { return false; }
  virtual bool OnText(std::string_view text) { return false; }
  virtual bool OnComposition(std::string_view text, int caret) { return false; }
  // The pointer: a left press on the control, then its moves and the release wherever they are
  // (the control holds the pointer until then); the wheel over it, in notches (positive: down).
  virtual void OnPress(int x, int y, std::uint32_t flags) {}
  virtual void OnDrag(int x, int y) {}
  virtual void OnRelease(int x, int y) {}
  virtual bool OnWheel(int notches) { return false; }
  // The focus came (byKeyboard: by Tab or as the dialog opened) or went.
  virtual void OnFocus(bool gained, bool byKeyboard) {}

  // Text fields: whether they want text input while focused, whether the input method is
  // composing into them, and the caret's rectangle for its candidates.
  virtual bool WantsText() const { return false; }
  virtual bool IsComposing() const { return false; }
  virtual Rect CaretRect() const { return bounds_; }

 protected:
  Rect bounds_;
};

// A push button: a left press and release on it, or Space while it has the focus, pushes it.
class CPushButton final : public CDialogControl {
 public:
  CPushButton(const Rect& bounds, std::string label, std::function<void()> onPush);
  bool IsPushButton() const override { return true; }
  void Draw(const WidgetPaint& paint, bool lit) const override;
  bool OnKey(int virtualKey, std::uint32_t flags) override;
  void OnPress(int x, int y, std::uint32_t flags) override { armed_ = held_ = true; }
  void OnDrag(int x, int y) override { held_ = armed_ && Contains(x, y); }
  void OnRelease(int x, int y) override;
  void Push() const { onPush_(); }
  const std::string& Label() const { return label_; }

 private:
  std::string label_;
  std::function<void()> onPush_;
  bool armed_ = false;  // pressed, not yet released
  bool held_ = false;   // pressed and the pointer on it: drawn pushed in
};

// Text that takes no input, wrapped to its width; the lines that do not fit below are left out.
// An '&' marks the next character as the control's key letter: it is drawn underlined.
class CStaticText final : public CDialogControl {
 public:
  CStaticText(const Rect& bounds, std::string text, bool centred = false);
  bool TakesFocus() const override { return false; }
  void Draw(const WidgetPaint& paint, bool lit) const override;
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool centred_;
};
