#include "game/game.h"

int CGame::GetInt(const std::string& name) { return variables_.ints[name].value; }

void CGame::SetInt(const std::string& name, int value) { variables_.ints[name].value = value; }
