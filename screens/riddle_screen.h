// The riddle: the player spells an answer in hiragana on a grid of 17 x 5 characters with a row
// of four buttons below it (削除, クリア, キャンセル, 決定) and the answer is compared with the
// accepted answers of the riddle call. V = 1 for an accepted answer, 0 for any other, 2 when the
// player gave up.
//
// Layout system\riddle\bg.scn: "文字" the grid, the four buttons by name, "入力0" and "入力1" the
// two lines of the answer (the first one's height is the font's cell size). The cursor image is
// system\riddle\cursor.png, else cursor.tm2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/glyph_cache.h"
#include "platform/image32.h"

class CGame;

class CRiddleScreen final : public CScreenTask {
 public:
  static constexpr int kColumns = 17;
  static constexpr int kRows = 5;
  static constexpr int kButtonRow = 5;  // the cursor row of the buttons
  static constexpr std::size_t kMaxBytes = 72;
  static constexpr std::size_t kLineBytes = 36;
  enum InputBit : std::uint32_t { kDecide = 1, kCancel = 2, kUp = 4, kDown = 8, kLeft = 0x10, kRight = 0x20 };

  explicit CRiddleScreen(CGame& game);
  ~CRiddleScreen() override;
  CRiddleScreen(const CRiddleScreen&) = delete;
  CRiddleScreen& operator=(const CRiddleScreen&) = delete;

  int Update(int frames, int x, int y) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  // The arrows, Enter, Space and Escape are the screen's own: reported as handled, so that none
  // of them goes on to a shortcut (Up opens the backlog) or the game's decide.
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;
  int OnCancel() override;  // deletes a character; never leaves the screen
  void Draw(int x, int y) override;

  // The grid's character at a cell (CP932, two bytes; a full-width blank for an empty cell).
  static std::string GridCharacter(int column, int row);

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  const std::string& Text() const { return text_; }
  const CSceneLayout& Layout() const { return *layout_; }

 private:
  bool HasButton(int b) const;
  bool Step();     // true when the screen has finished
  bool Decide();  // true when the screen has finished
  void DropLastCharacter();

  CGame& game_;
  std::unique_ptr<CImage32> cursor_;
  std::unique_ptr<CSceneLayout> layout_;
  std::unique_ptr<CGlyphCache> font_;
  int column_ = -1, row_ = -1;
  std::uint32_t input_ = 0;
  std::string text_;  // at most kMaxBytes
};
