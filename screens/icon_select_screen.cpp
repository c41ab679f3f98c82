/*
 * Lets the player choose a command and, where the command has areas, one of them, over the plain
 * scene. Outside keyword entry, clicks, wheel and keys collect bits in input_; Update runs one
 * Step per frame, which hands them to the method of the current state. The usual path is command,
 * moving frame, area, then the end or keyword entry, while mode 1 goes straight to keyword entry.
 * SetState does the work of leaving and entering a state. OnRemove stores the choice in the
 * variables V and N, from which the next screen starts.
 */
#include "screens/icon_select_screen.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"
#include "platform/paths.h"
#include "script/date_format.h"

namespace {

constexpr int kGlideSteps = 10;
constexpr int kMoveSteps = 10;
constexpr std::uint32_t kDim = 0x3F000000u;

// A modulo that stays in 0 .. n - 1 for negative values too.
int Wrap(std::int64_t value, int n) { return static_cast<int>(((value % n) + n) % n); }

// A negative amount shrinks the rectangle, which DrawFrame uses to get the inner edge of its
// lines.
Rect Grown(const Rect& r, int by) {
  return {ClampToInt(std::int64_t{r.left} - by), ClampToInt(std::int64_t{r.top} - by),
          ClampToInt(std::int64_t{r.right} + by), ClampToInt(std::int64_t{r.bottom} + by)};
}

Rect Moved(const Rect& r, int dx, int dy) {
  if (r.Empty()) return r;
  return {ClampToInt(std::int64_t{r.left} + dx), ClampToInt(std::int64_t{r.top} + dy),
          ClampToInt(std::int64_t{r.right} + dx), ClampToInt(std::int64_t{r.bottom} + dy)};
}

// (a * k + b * (n - k)) / n in 64 bits: the point k / n of the way back from b to a.
int Between(int a, int b, int k, int n) {
  // k = n gives a and k = 0 gives b. With a = 200, b = 100, k = 3 and n = 10 the result is (600 +
  // 700) / 10 = 130.
  return ClampToInt((std::int64_t{a} * k + std::int64_t{b} * (n - k)) / n);
}

}  // namespace

// Any mode but 1 becomes 0. Mode 1 leaves select_ and target_ null, which is why the methods using
// them test for null first.
CIconSelectScreen::CIconSelectScreen(CGame& game, int mode) : game_(game), mode_(mode == 1 ? 1 : 0) {
  game_.MarkAllDirty();
  BaseFolderScope root(GetRootFolder());
  const CommandSelectState& s = game_.Detective().select;
  if (mode_ == 0) {
    select_ = std::make_unique<CSceneLayout>(
        &game_, ResolvePath(game_.Detective().meterVisible ? "system\\tollbrook\\select.scn" : "system\\tollbrook\\select1.scn"));
    target_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\tollbrook\\target.scn"));
  }
  // The keyboard layouts are needed in mode 1, and in mode 0 as soon as one enabled entry carries
  // the keyword command.
  bool keyword = mode_ == 1;
  for (int e = 0; e < 8; ++e)
    if (Enabled(e) && s.menu[static_cast<std::size_t>(e)].command == kKeywordCommand) keyword = true;
  if (keyword) {
    const char* const names[] = {"system\\wz\\keyboard0.scn", "system\\wz\\keyboard1.scn", "system\\wz\\keyboard3.scn"};
    for (std::size_t i = 0; i < keyboard_.size(); ++i) keyboard_[i] = std::make_unique<CSceneLayout>(&game_, ResolvePath(names[i]));
    char name[32];
    // The history rows are counted by probing the numbered controls until one is missing: controls
    // 0 to 4 give rows_ = 5.
    for (rows_ = 0;; ++rows_) {
      std::snprintf(name, sizeof name, "履歴カーソル%d"_sj, rows_);
      if (keyboard_[1]->FindControl(name) < 0) break;
    }
  }
  int ordinal = 0;
  for (int e = 0; e < 8; ++e)
    if (Enabled(e)) number_[static_cast<std::size_t>(e)] = ordinal++;
  // The entry chosen last time (V - 1), else the next enabled one after it.
  const std::int64_t last = std::max<std::int64_t>(std::int64_t{game_.GetInt("V")} - 1, 0);
  // V is one-based, so 4 means entry 3, and 0 falls back to entry 0. A value past the menu is kept
  // for now; the search below wraps it into 0 .. 7, and AnyEnabled guarantees that the search
  // ends.
  entry_ = ClampToInt(last);
  if (!Enabled(entry_) && AnyEnabled()) {
    std::int64_t e = entry_;
    do e = Wrap(e + 1, 8);
    while (!Enabled(static_cast<int>(e)));
    entry_ = static_cast<int>(e);
  }
}

CIconSelectScreen::~CIconSelectScreen() { OnRemove(); }

std::unique_ptr<CScreenTask> CreateIconSelectScreen(CGame& game, int mode) {
  return std::make_unique<CIconSelectScreen>(game, mode);
}

// closed_ lets this run both on an explicit removal and from the destructor, with effect only the
// first time. The old state is examined before it is overwritten, since it decides whether keyword
// entry has to be left. Choosing entry 2 and area 0 stores V = 3 and N = 1.
void CIconSelectScreen::OnRemove() {
  if (closed_) return;
  closed_ = true;
  if (state_ >= kStateArea && state_ <= kStateKeyword) game_.Detective().commandTargetActive = false;
  if (state_ == kStateKeyword) LeaveKeyword();
  if (dragging_) game_.ReleasePointer();
  dragging_ = false;
  state_ = kStateDone;
  CommandSelectState& s = game_.Detective().select;
  s.menu = {};
  s.keyboard = {};
  game_.SetInt("V", ClampToInt(std::int64_t{entry_} + 1));
  game_.SetInt("N", ClampToInt(std::int64_t{area_} + 1));
  game_.Detective().clock.selectButtons = 0;
  game_.MarkAllDirty();
}

// The range check matters because entry_ can hold a value from outside the menu, taken from V or
// set for the item and map buttons.
bool CIconSelectScreen::Enabled(int entry) const {
  if (entry < 0 || entry >= 8) return false;
  return (game_.Detective().select.menu[static_cast<std::size_t>(entry)].mask & kCommandEnabled) != 0;
}

bool CIconSelectScreen::AnyEnabled() const {
  for (int e = 0; e < 8; ++e)
    if (Enabled(e)) return true;
  return false;
}

// The low eight bits of an entry's mask say which areas it has: a low byte of 0x05 means areas 0
// and 2.
bool CIconSelectScreen::AreaPresent(int area) const {
  if (!Enabled(entry_) || area < 0 || area >= 8) return false;
  return (game_.Detective().select.menu[static_cast<std::size_t>(entry_)].mask & (1u << area)) != 0;
}

int CIconSelectScreen::Command() const {
  if (entry_ < 0 || entry_ >= 8) return 0;
  return game_.Detective().select.menu[static_cast<std::size_t>(entry_)].command;
}

Rect CIconSelectScreen::AreaRect(int area) const {
  if (entry_ < 0 || entry_ >= 8 || area < 0 || area >= 8) return {};
  return game_.Detective().select.menu[static_cast<std::size_t>(entry_)].rect[static_cast<std::size_t>(area)];
}

// The format receives the entry's ordinal from number_. A disabled entry has no ordinal of its
// own, so it yields an empty rectangle.
Rect CIconSelectScreen::EntryControl(const char* format, int entry) const {
  if (!select_ || !Enabled(entry)) return {};
  char name[48];
  std::snprintf(name, sizeof name, format, number_[static_cast<std::size_t>(entry)]);
  return select_->GetNamedControlRect(name);
}

// The old state is left before state_ changes and the new one is entered after it, so going from
// one target state to another ends with the target flag set. StepMove relies on tick_ starting at
// 0 here. The range tests depend on the numeric order of the states, so a new state must be placed
// with care.
void CIconSelectScreen::SetState(int state) {
  if (state_ >= kStateArea && state_ <= kStateKeyword) game_.Detective().commandTargetActive = false;
  if (state_ == kStateKeyword) LeaveKeyword();
  state_ = state;
  tick_ = 0;
  game_.MarkAllDirty();
  if (state_ >= kStateArea && state_ <= kStateKeyword) game_.Detective().commandTargetActive = true;
  if (state_ == kStateCommand && Enabled(entry_)) StartGlide(EntryControl("選択%d"_sj, entry_));
  if (state_ == kStateKeyword) EnterKeyword();
}

// The glide starts at the pointer's present position and replaces a glide still running. It aims
// at the centre: edges 100 and 180 give 140.
void CIconSelectScreen::StartGlide(const Rect& target) {
  game_.GetCursorPosition(&glide_.startX, &glide_.startY);
  glide_.targetX = ClampToInt((std::int64_t{target.left} + target.right) / 2);
  glide_.targetY = ClampToInt((std::int64_t{target.top} + target.bottom) / 2);
  glide_.count = kGlideSteps;
}

void CIconSelectScreen::StepGlide() {
  if (glide_.count <= 0) return;
  // The count is lowered before use, so k runs from 9 to 0: a glide from 100 to 200 goes to 110
  // first and lands exactly on 200 in the tenth step.
  const int k = --glide_.count;
  game_.WarpCursor(Between(glide_.startX, glide_.targetX, k, kGlideSteps), Between(glide_.startY, glide_.targetY, k, kGlideSteps));
}

int CIconSelectScreen::Update(int frames, int x, int y) {
  for (int i = 0; i < frames && state_ != kStateDone; ++i) {
    Step();
    // Input is cleared after the first step, so one key press acts once however many frames have
    // passed. With zero frames no step runs and the input waits for the next update.
    input_ = 0;
  }
  if (state_ != kStateDone) return 1;
  game_.SaveGame(SLOT_RING);
  return 0;
}

int CIconSelectScreen::QuietFrames() {
  // Pending input, a running glide or a state that moves by itself needs the very next frame. The
  // command and area states otherwise change only on input.
  if (input_ != 0 || glide_.count > 0 || (state_ != kStateCommand && state_ != kStateArea && state_ != kStateKeyword))
    return 1;
  if (state_ != kStateKeyword) return kQuietForever;
  // The caret changes at every 512 milliseconds.
  const std::uint64_t now = game_.Host().clock ? game_.Host().clock->NowMs() : 0;
  const std::uint64_t left = 0x200 - (now & 0x1FF);
  // Rounding down wakes the screen slightly early rather than late: 500 milliseconds left give 30
  // frames, while 16 give 0, raised to 1.
  return static_cast<int>(std::max<std::uint64_t>(left * 60 / 1000, 1));
}

void CIconSelectScreen::Step() {
  tick_ = ClampToInt(std::int64_t{tick_} + 1);
  StepGlide();
  switch (state_) {
    case kStateStart:
      if (mode_ == 1) {
        // A rectangle of no size at the centre stands for the missing target area, and DrawFrame
        // draws nothing for it.
        current_ = {ScreenWidth / 2, ScreenHeight / 2, ScreenWidth / 2, ScreenHeight / 2};
        SetState(kStateKeyword);
      } else {
        SetState(kStateCommand);
      }
      break;
    case kStateCommand: StepCommand(); break;
    case kStateArea: StepArea(); break;
    case kStateMove: StepMove(); break;
    case kStateKeyword: StepKeyword(); break;
    default: break;
  }
}

void CIconSelectScreen::StepCommand() {
  using namespace select_input;
  if ((input_ & (kPrevious | kNext)) && Enabled(entry_)) {
    const int step = (input_ & kPrevious) ? -1 : 1;
    int e = entry_;
    // Eight tries cover the whole ring, so a sole enabled entry finds itself again. Stepping back
    // from entry 0 wraps to 7.
    for (int n = 0; n < 8; ++n) {
      e = Wrap(std::int64_t{e} + step, 8);
      if (Enabled(e)) break;
    }
    entry_ = e;
    game_.PlaySe("ターゲットカーソルSE"_sj);
    game_.MarkAllDirty();
    StartGlide(EntryControl("選択%d"_sj, entry_));
  }
  if ((input_ & kDecide) && Enabled(entry_)) {
    const CommandMenuEntry& e = game_.Detective().select.menu[static_cast<std::size_t>(entry_)];
    // An entry without areas has no target to choose, so the decision ends the screen at once.
    if ((e.mask & 0xFFu) == 0) {
      SetState(kStateDone);
      game_.PlaySe("決定SE"_sj);
      return;
    }
    // The area chosen last time when this is the entry chosen last time.
    std::int64_t first = 0;
    if (std::int64_t{entry_} == std::int64_t{game_.GetInt("V")} - 1) first = std::max<std::int64_t>(std::int64_t{game_.GetInt("N")} - 1, 0);
    // An area remembered from beyond the eight becomes -1, from which the search starts at area 0.
    // The loop ends because the entry is enabled and has at least one area bit, as checked above.
    int a = first < 8 ? static_cast<int>(first) : -1;
    while (!AreaPresent(a)) a = Wrap(std::int64_t{a} + 1, 8);
    area_ = a;
    start_ = EntryControl("選択%d"_sj, entry_);
    targetFrame_ = AreaRect(area_);
    // The frame sets out from the entry's own control, so a draw before the first move step
    // already shows it there.
    current_ = start_;
    SetState(kStateMove);
    game_.PlaySe("決定SE"_sj);
    StartGlide(targetFrame_);
    return;
  }
  if (input_ & kItemButton) {
    entry_ = kItemButtonEntry;
    SetState(kStateDone);
    game_.PlaySe("決定SE"_sj);
  } else if (input_ & kMapButton) {
    entry_ = kMapButtonEntry;
    SetState(kStateDone);
    game_.PlaySe("決定SE"_sj);
  }
}

// Lines up the top right corner of the layout's region control with that of the frame. A control
// with right 300 and top 20 and a frame with right 500 and top 100 give the origin (200, 80).
void CIconSelectScreen::PlaceTarget() {
  if (!target_) return;
  const Rect r = target_->GetNamedControlRect("領域"_sj);
  target_->SetOrigin(ClampToInt(std::int64_t{current_.right} - r.right), ClampToInt(std::int64_t{current_.top} - r.top));
}

Rect CIconSelectScreen::TargetControl(const char* name) const {
  if (!target_) return {};
  return Moved(target_->GetNamedControlRect(name), target_->OriginX(), target_->OriginY());
}

void CIconSelectScreen::InvalidateTarget() {
  if (target_) {
    PlaceTarget();
    if (target_->Background())
      game_.MarkDirty({target_->OriginX(), target_->OriginY(), ClampToInt(std::int64_t{target_->OriginX()} + target_->Background()->Width()),
                       ClampToInt(std::int64_t{target_->OriginY()} + target_->Background()->Height())});
    for (const char* name : {"前"_sj, "次"_sj, "番号"_sj, "アイコン"_sj}) target_->Invalidate(name);
  }
  game_.MarkDirty(Grown(current_, 2));
}

void CIconSelectScreen::StepArea() {
  using namespace select_input;
  InvalidateTarget();
  if (input_ & (kPrevious | kNext)) {
    const bool previous = (input_ & kPrevious) != 0;
    start_ = AreaRect(area_);
    int a = area_;
    for (int n = 0; n < 8; ++n) {
      a = Wrap(std::int64_t{a} + (previous ? -1 : 1), 8);
      if (AreaPresent(a)) break;
    }
    // With a single area the search comes back to it, and neither the move nor the sound is
    // started.
    if (a == area_) return;
    // The pointer over the button pressed follows the button to the area's new place.
    int px = 0, py = 0;
    game_.GetCursorPosition(&px, &py);
    const char* button = previous ? "前"_sj : "次"_sj;
    const Rect before = TargetControl(button);
    const Rect area = target_ ? target_->GetNamedControlRect("領域"_sj) : Rect{};
    area_ = a;
    targetFrame_ = AreaRect(area_);
    SetState(kStateMove);
    game_.PlaySe("ターゲットカーソルSE"_sj);
    if (before.Contains(px, py) && target_) {
      // The target layout still has its old origin here, so the button's future place is worked
      // out from the origin PlaceTarget will set once the frame has arrived.
      const int ox = ClampToInt(std::int64_t{targetFrame_.right} - area.right), oy = ClampToInt(std::int64_t{targetFrame_.top} - area.top);
      StartGlide(Moved(target_->GetNamedControlRect(button), ox, oy));
    } else {
      StartGlide(targetFrame_);
    }
    return;
  }
  if (input_ & kDecide) {
    SetState(Command() == kKeywordCommand ? kStateKeyword : kStateDone);
    game_.PlaySe("決定SE"_sj);
    return;
  }
  if (input_ & kCancel) {
    SetState(kStateCommand);
    game_.PlaySe("キャンセルSE"_sj);
  }
}

void CIconSelectScreen::StepMove() {
  // Marking before and after the change redraws both the place the frame leaves and the one it
  // reaches.
  InvalidateTarget();
  // Step raises tick_ before this runs, so t goes from 1 to 10. At 10 the frame equals
  // targetFrame_ exactly, and the same step enters the area state.
  const int t = std::min(tick_, kMoveSteps);
  current_ = {Between(targetFrame_.left, start_.left, t, kMoveSteps), Between(targetFrame_.top, start_.top, t, kMoveSteps),
              Between(targetFrame_.right, start_.right, t, kMoveSteps), Between(targetFrame_.bottom, start_.bottom, t, kMoveSteps)};
  InvalidateTarget();
  if (tick_ >= kMoveSteps) SetState(kStateArea);
}

// -- Input.

void CIconSelectScreen::OnMouseMove(std::uint32_t, int x, int y) {
  if (state_ == kStateKeyword) return KeywordMouseMove(x, y);
  // A running glide moves the pointer across other icons, which must not change the selection on
  // the way.
  if (state_ != kStateCommand || glide_.count > 0 || !select_) return;
  for (int e = 0; e < 8; ++e) {
    if (!Enabled(e) || e == entry_ || !EntryControl("アイコン%d"_sj, e).Contains(x, y)) continue;
    entry_ = e;
    game_.PlaySe("ターゲットカーソルSE"_sj);
    game_.MarkAllDirty();
    return;
  }
}

void CIconSelectScreen::OnMouseWheel(std::uint32_t, int notches, int, int) {
  using namespace select_input;
  if (notches == 0) return;
  if (state_ == kStateCommand || state_ == kStateArea) input_ |= kWheel | (notches < 0 ? kPrevious : kNext);
  else if (state_ == kStateKeyword) input_ |= kWheel | (notches < 0 ? kListUp : kListDown);
}

void CIconSelectScreen::OnLButtonDown(std::uint32_t, int x, int y) {
  using namespace select_input;
  if (state_ == kStateKeyword) return KeywordButtonDown(x, y);
  if (mode_ != 0) return;
  if (state_ == kStateCommand) {
    // Only the icon of the current entry decides; hovering has normally made the entry under the
    // pointer current.
    if (EntryControl("アイコン%d"_sj, entry_).Contains(x, y)) input_ |= kMouse | kDecide;
    if (CSceneLayout* clock = game_.ClockLayout()) {
      const std::int32_t buttons = game_.Detective().clock.selectButtons;
      if ((buttons & 4) && clock->GetNamedControlRect("マップ"_sj).Contains(x, y)) input_ |= kMapButton;
      if ((buttons & 2) && clock->GetNamedControlRect("アイテム"_sj).Contains(x, y)) input_ |= kItemButton;
    }
  } else if (state_ == kStateArea) {
    // The buttons are tested before the frame, so a button lying inside the frame is not taken for
    // a decision.
    if (TargetControl("前"_sj).Contains(x, y)) input_ |= kMouse | kPrevious;
    else if (TargetControl("次"_sj).Contains(x, y)) input_ |= kMouse | kNext;
    else if (current_.Contains(x, y)) input_ |= kMouse | kDecide;
  }
}

void CIconSelectScreen::OnLButtonUp(std::uint32_t, int, int) {
  // The end of a scroll-bar drag.
  if (dragging_) game_.ReleasePointer();
  dragging_ = false;
}

void CIconSelectScreen::OnRButtonDown(std::uint32_t, int, int) {
  // While the word has characters, a right click deletes the last one; only with an empty word
  // does it cancel.
  if (state_ == kStateKeyword && !game_.Detective().select.inputWord.empty()) {
    DeleteLastChar();
    game_.PlaySe("キャンセルSE"_sj);
    return;
  }
  input_ |= select_input::kMouse | select_input::kCancel;
}

namespace {

// Keys that type text (letters, digits, the punctuation keys, the numeric pad): in keyword
// entry they belong to the word, never to the shortcut keys.
bool TypesText(int key, std::uint32_t flags) {
  if (flags & host::kKeyControl) return false;
  return (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) ||
         (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDF) || key == host::vk::kSpace;
}

}  // namespace

int CIconSelectScreen::OnKeyDown(int key, int, std::uint32_t flags) {
  using namespace select_input;
  switch (key) {
    case host::vk::kBack: return 1;  // the character message deletes
    case host::vk::kReturn:
    case host::vk::kSpace: input_ |= kKeyboard | kDecide; return 1;
    case host::vk::kEscape: input_ |= kKeyboard | kCancel; return 1;
    case host::vk::kLeft: input_ |= kKeyboard | kPrevious; return 1;
    case host::vk::kUp: input_ |= kKeyboard | kUp; return 1;
    case host::vk::kRight: input_ |= kKeyboard | kNext; return 1;
    case host::vk::kDown: input_ |= kKeyboard | kDown; return 1;
    // During keyword entry a key that types text is reported as handled although it sets no input
    // bit.
    default: return state_ == kStateKeyword && TypesText(key, flags) ? 1 : 0;
  }
}

int CIconSelectScreen::OnCancel() { return state_ == kStateCommand ? 0 : 1; }

// -- Drawing.

void CIconSelectScreen::Draw(int x, int y) {
  game_.DrawPlainScene(x, y);
  if (state_ == kStateCommand) DrawCommands();
  if (state_ >= kStateArea && state_ <= kStateKeyword) DrawFrame(x, y);
  if (state_ == kStateKeyword) DrawKeyword(x, y);
}

void CIconSelectScreen::DrawCommands() {
  if (!select_) return;
  select_->DrawControl(-1, 1.0f, 0, 0.0f);
  char name[48];
  for (int e = 0; e < 8; ++e) {
    if (!Enabled(e)) continue;
    const int n = number_[static_cast<std::size_t>(e)];
    // The command number selects the cell of the icon and name pictures, while the ordinal selects
    // the control they are drawn in.
    const int cell = game_.Detective().select.menu[static_cast<std::size_t>(e)].command;
    std::snprintf(name, sizeof name, e == entry_ ? "選択%d"_sj : "非選択%d"_sj, n);
    select_->Draw(name, 1.0f, 0, 0.0f);
    std::snprintf(name, sizeof name, "アイコン%d"_sj, n);
    select_->Draw(name, 1.0f, cell, 0.0f);
    if (e != entry_) continue;
    std::snprintf(name, sizeof name, "名前%d"_sj, n);
    select_->Draw(name, 1.0f, cell, 0.0f);
  }
}

void CIconSelectScreen::DrawFrame(int x, int y) {
  const Rect f = current_;
  if (f.Empty()) return;
  const int W = game_.Width(), H = game_.Height();
  if (state_ == kStateArea || state_ == kStateKeyword) {
    // The four dimmed parts meet without overlapping, so no pixel around the frame is darkened
    // twice.
    game_.FillRect(0, 0, W, f.top, kDim);
    game_.FillRect(0, f.bottom, W, H, kDim);
    game_.FillRect(0, f.top, f.left, f.bottom, kDim);
    game_.FillRect(f.right, f.top, W, f.bottom, kDim);
  }
  // 1-pixel lines: grey on the edge, dark grey outside it, black inside it.
  auto outline = [&](const Rect& r, std::uint32_t colour, int width) {
    const Rect in = Grown(r, -width);
    game_.FillRect(r.left, r.top, r.right, in.top, colour);
    game_.FillRect(r.left, in.bottom, r.right, r.bottom, colour);
    game_.FillRect(r.left, in.top, in.left, in.bottom, colour);
    game_.FillRect(in.right, in.top, r.right, in.bottom, colour);
  };
  outline(Grown(f, 1), 0xFF404040u, 1);
  outline(f, 0xFF808080u, 1);
  outline(Grown(f, -1), 0xFF000000u, 1);
  if (!target_) return;
  PlaceTarget();
  target_->DrawControl(-1, 1.0f, 0, 0.0f);
  if (state_ == kStateArea && f.Contains(x, y)) outline(Grown(f, -2), 0xFFFFFF00u, 2);
  // The area's ordinal among the entry's areas, and their number.
  int ordinal = 0, count = 0;
  for (int a = 0; a < 8; ++a)
    if (AreaPresent(a)) {
      ++count;
      // With areas 0, 2 and 5 and area 2 chosen, the text is "2/3".
      if (a <= area_) ++ordinal;
    }
  if (CGlyphCache* font = game_.GlyphCache(FONT_50)) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", ordinal, count);
    const Rect box = TargetControl("番号"_sj);
    // FontEffect is shared by other text drawing, so its value is put back after this string.
    const int saved = FontEffect;
    FontEffect |= TEXT_NO_SHADOW_PASS;
    font->DrawString(ClampToInt((std::int64_t{box.left} + box.right - font->MeasureString(text).cx) / 2), box.top, text,
                     0xFFFFFFFFu);
    FontEffect = saved;
  }
  target_->Draw("アイコン"_sj, 1.0f, Command(), 0.0f);
  // With a single area the buttons stay undrawn, as StepArea would have nowhere to move.
  if (state_ == kStateArea && count > 1) {
    for (const char* button : {"前"_sj, "次"_sj})
      if (TargetControl(button).Contains(x, y)) target_->Draw(button, 1.0f, 0, 0.0f);
  }
}
