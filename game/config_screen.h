// The configuration screen, in the layouts system\config\bg.scn (page 0) and bg1.scn ...
// bg9.scn: the buttons of the 54 configuration items (config_items.h) set their values, the
// sliders ("速度", "オート速度", "BGM", "VOICE", "SE": a knob image narrower than its track) follow
// a drag, the row controls ("BGM(選択)" ...) light under the pointer, and "ページ%d", "名前入力",
// "ボイス分類", "フォント", "初期化" and "戻る" do what they say. Buttons a page lacks are simply not
// there. The keys move the pointer onto the buttons (Up, Down), change the value under it (Left,
// Right), turn the page (Page Up, Page Down) and press the control under it (Enter, Space).
#pragma once

#include "game/system_screen.h"

class CConfigScreen final : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;

  void Open() override;
  void Leave() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnKeyDown(int key, bool firstPress) override;
  void OnPromptYes() override;
  void Draw(int x, int y) override;  // config_drawing.cpp

 private:
  // The pointer and the keys (config_screen.cpp).
  void ClickButtons(int x, int y);
  void EnterActionAt(int x, int y);
  void Navigate(int step);        // Up, Down: the next item in reading order
  void Adjust(bool right);        // Left, Right: the value of the item under the pointer
  int ItemAtPointer() const;      // the item one of whose buttons lies on the pointer's line, -1 none
  void MovePointerTo(int item);   // onto the button that shows the item's value

  // Changing the values (config_values.cpp); each returns true when something changed.
  bool Press(int item, int value, int x);  // a click at x on the item's button 'value'
  bool AdjustItem(int item, bool right);
  bool SetValue(int item, int value);
  bool SetScreenMode(int value);    // the item and the display's mode
  bool SetSwitch(int item, int value);
  bool PressVoiceClass(int item, int value);  // with the classes whose keys extend or begin it
  bool SetVoiceClass(int item, bool on);
  bool AdvanceSystemVoice(int step);
  bool StepTextSpeed(int step);
  void StartDrag(int item, int x);
  void DragTo(int x);
  bool IsVoiceClassLocked(int item) const;  // a voice not yet heard
  int ShownButton(int item) const;          // the button that shows the item's value
  bool TowardSecondButton(int item, bool right) const;

  // Drawing (config_drawing.cpp).
  void DrawValues();
  void DrawSliders();
};
