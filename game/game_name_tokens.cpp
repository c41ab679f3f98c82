// Name tokens of the scenario (WINDOW NAME, KEYWORD): the keyword map of the settings.
#include "game/game.h"

std::string CGame::ExpandNameToken(const std::string& token) const {
  for (const Keyword& k : settings_.keywords)
    if (k.name == token) return k.text;
  return token;
}
