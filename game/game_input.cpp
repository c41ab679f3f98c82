#include "game/game.h"

#include "host/cp932_literal.h"

// The game's answers to pointer and key input. Until the scenario runner and the screens give
// them their meaning, a click plays the decide sound and a right click the title's voice.
void CGame::OnLButtonDown(std::uint32_t flags, int x, int y) { PlaySe("決定SE"_sj); }
void CGame::OnLButtonUp(std::uint32_t flags, int x, int y) {}
void CGame::OnRButtonDown(std::uint32_t flags, int x, int y) { PlaySystemVoice("タイトル"_sj); }
void CGame::OnMouseMove(std::uint32_t flags, int x, int y) {}
bool CGame::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) { return false; }
void CGame::OnKeyDown(int key, int repeat, std::uint32_t flags) {}
