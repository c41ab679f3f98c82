#include "game/game.h"

// The game's answers to pointer and key input. The scenario runner and the screens give these
// their meaning; until one is active, input changes nothing.
void CGame::OnLButtonDown(std::uint32_t flags, int x, int y) {}
void CGame::OnLButtonUp(std::uint32_t flags, int x, int y) {}
void CGame::OnRButtonDown(std::uint32_t flags, int x, int y) {}
void CGame::OnMouseMove(std::uint32_t flags, int x, int y) {}
bool CGame::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) { return false; }
void CGame::OnKeyDown(int key, int repeat, std::uint32_t flags) {}
