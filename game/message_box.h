// The engine's message box, drawn in the game's window on the modal layer: a frame with the
// caption line, the text wrapped to three quarters of the screen, and one OK button or the
// buttons はい and いいえ, centred on the screen.
//
// Keys: Left, Right, Up, Down and Tab move the light; Enter and Space choose the lit button and
// Escape answers いいえ (or OK), each on a first press only (a key held down from the game does
// not answer). The pointer lights the button it hovers; a left press and release on a button
// chooses it. A close request answers いいえ (or OK).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/modal_layer.h"
#include "game/modal_widgets.h"
#include "host/host.h"

class CMessageBox final : public CModalElement {
 public:
  // screen: the size to centre on; font: the face and size of every text (not owned, outlives
  // the box). Questions light はい first.
  CMessageBox(const CDisplay& screen, CGlyphCache& font, std::string_view text, std::string_view caption,
              host::MessageBoxButtons buttons);

  Rect Bounds() const override { return bounds_; }
  void Draw(CDisplay& display) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  void OnLButtonUp(std::uint32_t flags, int x, int y) override;
  void OnKeyDown(int virtualKey, std::uint32_t flags) override;
  void OnCloseRequest() override { Answer(SafeAnswer()); }
  bool IsDone() const override { return result_.has_value(); }

  // The player's answer; the safe one (いいえ, OK) until there is one.
  host::MessageBoxResult Result() const { return result_.value_or(SafeAnswer()); }
  const std::string& Text() const { return text_; }
  const std::string& Caption() const { return caption_; }
  host::MessageBoxButtons Buttons() const { return buttons_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The lit button: 0 はい or OK, 1 いいえ.
  int Lit() const { return row_.Lit(); }
  Rect ButtonRect(int i) const { return row_.ButtonRect(i); }

 private:
  host::MessageBoxResult SafeAnswer() const;
  void Answer(host::MessageBoxResult result);
  void Choose(int button);
  void Layout(const CDisplay& screen);

  CGlyphCache& font_;
  ModalLook look_;
  std::string text_, caption_;
  host::MessageBoxButtons buttons_;
  std::vector<std::string> lines_;
  CButtonRow row_;
  Rect bounds_;
  std::optional<host::MessageBoxResult> result_;
};
