/*
 * Runs the riddle's answer entry as a screen task. The key, cancel and click handlers only set
 * bits in input_; Update passes them to Step, which moves the cursor first and then decides or
 * deletes. OnMouseMove sets column_ and row_ directly, so a click acts on the cell it chose last.
 * Row -1 means no cursor, rows 0 to 4 are characters and row 5 is the buttons, where column_ still
 * counts 17 columns. Update returns 0 once Decide has written V.
 */
#include "screens/riddle_screen.h"

#include "game/game.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/host.h"
#include "platform/arc_manager.h"
#include "platform/paths.h"
#include "screens/cursor_keys.h"
#include "screens/system_call_screens.h"

namespace {

// OnKeyDown puts cursor_keys bits straight into input_ and Step tests them with this class's
// InputBit, so the values must agree.
static_assert(cursor_keys::SameBits<CRiddleScreen>());

// Each row is 17 double-byte characters, column 0 first.
const char* const kGrid[CRiddleScreen::kRows] = {
    "ぱばだざがゃぁわらやまはなたさかあ"_sj,
    "ぴびぢじぎゅぃ　り　みひにちしきい"_sj,
    "ぷぶづずぐょぅをるゆむふぬつすくう"_sj,
    "ぺべでぜげっぇ　れ　めへねてせけえ"_sj,
    "ぽぼどぞごーぉんろよもほのとそこお"_sj,
};

const char* const kButtons[4] = {"削除"_sj, "クリア"_sj, "キャンセル"_sj, "決定"_sj};
constexpr int kButtonCount = 4;

// Columns 0-4 give button 0, 5-8 button 1, 9-12 button 2 and 13-16 button 3: column 5 is 20 / 17 =
// 1.
int ButtonOfColumn(int column) { return column * kButtonCount / CRiddleScreen::kColumns; }

// Adding n brings a negative remainder back into range: Wrap(-1, 17) is 16.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

std::unique_ptr<CScreenTask> CreateRiddleScreen(CGame& game) { return std::make_unique<CRiddleScreen>(game); }

CRiddleScreen::CRiddleScreen(CGame& game) : game_(game) {
  BaseFolderScope root(GetRootFolder());
  const std::string png = ResolvePath("system\\riddle\\cursor.png");
  cursor_ = std::make_unique<CImage32>(
      &game_, CArcManager::Instance().Exists(png) ? png : ResolvePath("system\\riddle\\cursor.tm2"));
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\riddle\\bg.scn"));
  const Rect line = layout_->GetNamedControlRect("入力0"_sj);
  // An empty 入力0 rectangle leaves font_ null, and Draw then leaves out the answer and the caret.
  const int cell = line.Empty() ? 0 : line.bottom - line.top;
  if (cell > 0)
    font_ = std::make_unique<CGlyphCache>(&game_, game_.GetSetting("フォント名"_sj, "ＭＳ ゴシック"_sj), cell);
}

CRiddleScreen::~CRiddleScreen() = default;

std::string CRiddleScreen::GridCharacter(int column, int row) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return "";
  return std::string(kGrid[row] + column * 2, 2);
}

bool CRiddleScreen::HasButton(int b) const { return b >= 0 && b < kButtonCount && layout_->FindControl(kButtons[b]) >= 0; }

int CRiddleScreen::Update(int frames, int, int) {
  // One step per frame; the input belongs to the first.
  for (int i = 0; i < frames; ++i) {
    const bool finished = Step();
    input_ = 0;
    if (finished) return 0;
  }
  game_.MarkAllDirty();
  return 1;
}

bool CRiddleScreen::Step() {
  const bool horizontal = input_ & (kLeft | kRight), vertical = input_ & (kUp | kDown);
  if (horizontal) {
    game_.PlaySe("カーソルSE"_sj);
    const int d = (input_ & kLeft) ? -1 : 1;
    if (row_ < 0) {
      column_ = kColumns - 1, row_ = 0;
    } else if (row_ < kButtonRow) {
      column_ = Wrap(column_ + d, kColumns);
    } else {
      // To the next button the layout has; a layout with none leaves the cursor where it is.
      int b = ButtonOfColumn(column_);
      for (int tries = 0; tries < kButtonCount; ++tries) {
        b = Wrap(b + d, kButtonCount);
        if (HasButton(b)) {
          // Gives column 2, 6, 10 or 14, which ButtonOfColumn maps back to b: for b = 2, 34 / 4 +
          // 2 = 10 and 40 / 17 = 2.
          column_ = b * kColumns / kButtonCount + 2;
          break;
        }
      }
    }
  }
  if (vertical) {
    game_.PlaySe("カーソルSE"_sj);
    const int d = (input_ & kUp) ? -1 : 1;
    if (row_ < 0) {
      column_ = kColumns - 1, row_ = 0;
    } else {
      row_ = Wrap(row_ + d, kButtonRow + 1);
      // The button row is skipped where the column has no button: Down from row 4 reaches 5 and
      // goes on to 0.
      if (row_ == kButtonRow && !HasButton(ButtonOfColumn(column_))) row_ = Wrap(row_ + d, kButtonRow + 1);
    }
  }
  // A decide ends the step here, so a cancel from the same frame is dropped.
  if (input_ & kDecide) return Decide();
  if ((input_ & kCancel) && !text_.empty()) {
    game_.PlaySe("キャンセルSE"_sj);
    DropLastCharacter();
  }
  return false;
}

bool CRiddleScreen::Decide() {
  if (row_ < 0) return false;
  if (row_ < kButtonRow) {
    game_.PlaySe("決定SE"_sj);
    // A cell adds two bytes, so the text stops at exactly 72 bytes, 36 characters; after that the
    // sound still plays but nothing is added.
    if (text_.size() < kMaxBytes) text_ += GridCharacter(column_, row_);
    return false;
  }
  switch (ButtonOfColumn(column_)) {
    case 0:  // 削除
      if (!text_.empty()) {
        game_.PlaySe("キャンセルSE"_sj);
        DropLastCharacter();
      }
      return false;
    case 1:  // クリア
      game_.PlaySe("キャンセルSE"_sj);
      text_.clear();
      return false;
    case 2:  // キャンセル
      game_.PlaySe("キャンセルSE"_sj);
      game_.SetInt("V", 2);
      return true;
    default: {  // 決定
      if (text_.empty()) return false;
      game_.PlaySe("決定SE"_sj);
      int v = 0;
      for (const std::string& answer : game_.Detective().select.riddleAnswers)
        if (!answer.empty() && text_ == answer) v = 1;
      game_.SetInt("V", v);
      return true;
    }
  }
}

void CRiddleScreen::DropLastCharacter() {
  // The text holds whole characters: find where the last one starts.
  std::size_t last = 0;
  // Scans from the front, because the second byte of a CP932 character can look like a first byte
  // or like ASCII. Empty text stays empty.
  for (std::size_t i = 0; i < text_.size(); i += cp932::CharLength(text_, i)) last = i;
  text_.resize(last);
}

void CRiddleScreen::OnMouseMove(std::uint32_t, int x, int y) {
  int column = -1, row = -1;
  const Rect grid = layout_->GetNamedControlRect("文字"_sj);
  if (grid.Contains(x, y)) {
    // Scales the offset to a cell: 45 pixels into a grid 340 wide is 45 * 17 / 340 = column 2.
    column = static_cast<int>(std::int64_t{x - grid.left} * kColumns / (grid.right - grid.left));
    row = static_cast<int>(std::int64_t{y - grid.top} * kRows / (grid.bottom - grid.top));
  }
  for (int b = 0; b < kButtonCount; ++b) {
    if (layout_->GetNamedControlRect(kButtons[b]).Contains(x, y)) {
      row = kButtonRow;
      // The + 1 makes up for rounding down: 17 / 4 is column 4, which belongs to button 0, while 5
      // belongs to button 1.
      column = b * kColumns / kButtonCount + 1;
    }
  }
  if (column == column_ && row == row_) return;
  // Away from the grid and the buttons both are -1, which hides the cursor without a sound.
  column_ = column, row_ = row;
  if (row >= 0) game_.PlaySe("カーソルSE"_sj);
}

void CRiddleScreen::OnLButtonDown(std::uint32_t, int x, int y) {
  bool inside = layout_->GetNamedControlRect("文字"_sj).Contains(x, y);
  for (int b = 0; b < kButtonCount; ++b) inside = inside || layout_->GetNamedControlRect(kButtons[b]).Contains(x, y);
  if (inside) input_ |= kDecide;
}

int CRiddleScreen::OnKeyDown(int key, int, std::uint32_t) {
  input_ |= cursor_keys::BitOfKey(key);
  return cursor_keys::BitOfKey(key) != 0 ? 1 : 0;
}

int CRiddleScreen::OnCancel() {
  input_ |= kCancel;
  return 1;
}

void CRiddleScreen::Draw(int x, int y) {
  game_.DrawLayers();
  game_.DrawHud(x, y);
  layout_->DrawControl(-1, 1.0f, 0, 0.0f);
  if (row_ >= 0 && row_ < kButtonRow && !cursor_->Empty()) {
    const Rect g = layout_->GetNamedControlRect("文字"_sj);
    const std::int64_t w = g.right - g.left, h = g.bottom - g.top;
    // w / 34 and h / 10 are half a cell, so the image is centred: in a grid 340 wide, column 2
    // starts at 40 and its middle is at 50.
    const int cx = static_cast<int>(g.left + w * column_ / kColumns + w / 34 - cursor_->Width() / 2);
    const int cy = static_cast<int>(g.top + h * row_ / kRows + h / 10 - cursor_->Height() / 2);
    cursor_->Blit(cx, cy, cursor_->Width(), cursor_->Height(), 0, 0, 0xFFFFFFFFu);
  } else if (row_ == kButtonRow && HasButton(ButtonOfColumn(column_))) {
    layout_->Draw(kButtons[ButtonOfColumn(column_)], 1.0f, 0, 0.0f);
  }
  if (!font_) return;
  for (std::size_t line = 0; line < 2; ++line) {
    const Rect r = layout_->GetNamedControlRect(("入力"_sj + std::to_string(line)).c_str());
    const std::string part = line * kLineBytes < text_.size() ? text_.substr(line * kLineBytes, kLineBytes) : "";
    font_->DrawString(r.left, r.top, part, 0xFF000000u);
    if (text_.size() / kLineBytes == line) {
      const int caretX = r.left + font_->MeasureString(part).cx;
      const int height = r.bottom - r.top;
      game_.FillRect(caretX, r.bottom, caretX + height, r.bottom + 2, 0xFF000000u);
    }
  }
}
