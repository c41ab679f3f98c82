// The command and keyword selection of the investigation (adv_select, adv_select_ex, riddle2):
// the player picks a verb of the command menu, then one of its target areas on the scene, framed
// and reached with a ten-step move; a keyword verb (文字入力) opens the keyword panels, where a
// word is typed with the input method, half-width kana or the on-screen kana keyboard, with the
// words typed before as candidates. Mode 1 is keyword entry alone. The result goes back in V, N
// and the typed word as the game removes the screen.
//
// Layouts, from the root folder: system\tollbrook\select.scn (select1.scn while the meter is off)
// with 選択%d, 非選択%d, アイコン%d and 名前%d per enabled entry (%d its ordinal among them);
// system\tollbrook\target.scn with 領域 (laid over the framed area), 前, 次, 番号 and アイコン;
// system\wz\keyboard0.scn (the input line), keyboard1.scn (the candidate list), keyboard3.scn
// (the kana keyboard).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/display.h"

class CGame;

enum IconSelectState { kStateStart = 0, kStateCommand = 1, kStateArea = 2, kStateMove = 3, kStateKeyword = 4, kStateDone = 5 };

// Input bits: set by the handlers, taken by the next step.
namespace select_input {
constexpr std::uint32_t kKeyboard = 0x10000, kMouse = 0x20000, kWheel = 0x40000;
constexpr std::uint32_t kDecide = 0x0001, kCancel = 0x0002, kUp = 0x0004, kDown = 0x0008, kPrevious = 0x0010,
                        kNext = 0x0020, kListUp = 0x0100, kListDown = 0x0200, kMapButton = 0x1000, kItemButton = 0x2000;
}  // namespace select_input

// KeyboardPanels: bit 1 the list, 2 the kana keyboard, 4 the list shows the registered words.
constexpr int kPanelList = 1, kPanelKeyboard = 2, kPanelRegistered = 4;
constexpr int kItemButtonEntry = 90, kMapButtonEntry = 91;

class CIconSelectScreen final : public CScreenTask {
 public:
  CIconSelectScreen(CGame& game, int mode);
  ~CIconSelectScreen() override;
  CIconSelectScreen(const CIconSelectScreen&) = delete;
  CIconSelectScreen& operator=(const CIconSelectScreen&) = delete;

  void OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  int Update(int frames, int x, int y) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnMouseWheel(std::uint32_t flags, int notches, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  void OnLButtonUp(std::uint32_t flags, int x, int y) override;
  void OnRButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;
  int OnCancel() override;
  void Draw(int x, int y) override;
  const char* GetName() override { return mode_ == 0 ? "IconSelect" : "Riddle2"; }
  // Still while nothing glides, moves or waits in the input bits; in keyword entry until the
  // caret blinks.
  int QuietFrames() override;
  // The results and the clearing, once: V, N, the menu, the keyboard positions, SelectButtons.
  void OnRemove() override;

  // Keyword entry (keyword_entry.cpp).
  void SetInputWord(std::string_view text);
  void AppendChar(std::string_view twoBytes);
  void AddSoundMark(bool semiVoiced);
  void RefreshCandidates();
  void PlaceKeyboard();
  void PlaceCompositionWindow();
  void TogglePanels(int mask);
  void SelectCandidate(int index);
  bool ScrollCandidates(int first, bool clearSelection);

  int State() const { return state_; }
  int Entry() const { return entry_; }
  int Area() const { return area_; }
  int Mode() const { return mode_; }
  const Rect& CurrentFrame() const { return current_; }
  const std::vector<std::string>& Candidates() const { return candidates_; }
  int Selection() const { return selected_; }
  int FirstRow() const { return first_; }
  int VisibleRows() const { return rows_; }
  bool GlideRunning() const { return glide_.count > 0; }
  // The input line's origin (the kana keyboard and the list stack below it).
  int PanelX() const { return panelX_; }
  int PanelY() const { return panelY_; }
  CSceneLayout* Panel(int i) const { return keyboard_[static_cast<std::size_t>(i)].get(); }

 private:
  void SetState(int state);
  void Step();
  void StepCommand();
  void StepArea();
  void StepMove();
  void StepKeyword();
  void StartGlide(const Rect& target);
  void StepGlide();
  bool Enabled(int entry) const;
  bool AreaPresent(int area) const;
  bool AnyEnabled() const;
  int Command() const;  // the current entry's command index, 0 outside the menu
  Rect AreaRect(int area) const;
  Rect EntryControl(const char* format, int entry) const;  // a select-layout control of an entry
  void PlaceTarget();  // the target layout's origin from the current frame
  Rect TargetControl(const char* name) const;  // moved by the origin
  void InvalidateTarget();
  void DrawCommands();
  void DrawFrame(int x, int y);
  // Keyword entry (keyword_entry.cpp).
  void EnterKeyword();
  void LeaveKeyword();
  void OnCharacter(unsigned c);
  bool Fits(std::string_view word) const;
  void WordChanged(bool mark);
  Rect PanelControl(int panel, const char* name) const;  // moved by the panel's origin
  bool PanelShown(int panel) const;
  int Panels() const;
  Rect CaretRect() const;
  void DeleteLastChar();
  void RegisterWord();
  void KeywordMouseMove(int x, int y);
  void KeywordButtonDown(int x, int y);
  void DrawKeyword(int x, int y);
  void DrawToggle(CSceneLayout& layout, const char* control, const char* on, const char* off, bool shown, int x, int y);
  void DrawList(int x, int y);
  Rect ThumbRect() const;
  int LastFirstRow() const;

  CGame& game_;
  const int mode_;
  int state_ = kStateStart;
  int tick_ = 0;
  std::uint32_t input_ = 0;
  struct Glide {
    int startX = 0, startY = 0, targetX = 0, targetY = 0, count = 0;
  } glide_;
  std::unique_ptr<CSceneLayout> select_, target_;
  std::array<std::unique_ptr<CSceneLayout>, 3> keyboard_;  // input line, list, kana keyboard
  int entry_ = 0;
  int area_ = 0;
  Rect current_, start_, targetFrame_;
  std::array<int, 8> number_{};
  // Keyword entry.
  unsigned pendingLead_ = 0;
  std::vector<std::string> candidates_;
  int selected_ = -1, first_ = 0, rows_ = 0, grab_ = 0;
  int panelX_ = 0, panelY_ = 0;
  bool dragging_ = false;
  bool closed_ = false;
};

std::unique_ptr<CScreenTask> CreateIconSelectScreen(CGame& game, int mode);
