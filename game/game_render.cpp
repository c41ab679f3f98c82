#include "game/game.h"

void CGame::Render() {}
