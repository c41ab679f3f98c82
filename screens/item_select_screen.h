// The item selection (item_select): a cursor over the items the player holds, listed in the item
// window of the heads-up display (CGame::DrawItemWindow), six at a time in rows of two. Ends with
// V = the visible place (1..6) and K = the item's number, or V = 22 when the player backs out.
// The window stays open after the screen until the background changes.
#pragma once

#include <cstdint>

#include "game/modes.h"

class CGame;
struct ItemWindowState;

class CItemSelectScreen final : public CScreenTask {
 public:
  enum InputBit : std::uint32_t {
    kDecide = 0x1, kCancel = 0x2, kUp = 0x4, kDown = 0x8, kLeft = 0x10, kRight = 0x20,
    kScrollUp = 0x100, kScrollDown = 0x200,
  };

  explicit CItemSelectScreen(CGame& game) : game_(game) {}

  int Update(int frames, int x, int y) override;
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnMouseWheel(std::uint32_t flags, int notches, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // 1 for its keys and Backspace
  int OnCancel() override;
  void Draw(int x, int y) override;
  const char* GetName() override { return "ItemSelect"; }

 private:
  CGame& game_;
  std::uint32_t input_ = 0;
};

// The items held, in ascending order, into the window's list; then the cursor and the first
// visible row held to that list (a save or an item_del may have left them outside it): the cursor
// on a listed item (0 with none), the first row even and showing the cursor.
void ListHeldItems(ItemWindowState& window, const std::uint8_t* flags, int count);
