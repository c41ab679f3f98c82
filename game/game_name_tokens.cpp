// The hero's names and the name tokens of the scenario (WINDOW NAME, KEYWORD).
#include "game/game.h"
#include "host/cp932_literal.h"

bool CGame::AsksFullName() const { return GetSetting("姓名入力"_sj, "") == "あり"_sj; }

std::string CGame::ExpandNameToken(const std::string& token) const {
  if (AsksFullName()) {
    if (token == "主人公の苗字"_sj) return hero_.family;
    if (token == "主人公の名前"_sj) return hero_.given;
    if (token == "【主人公の名前】"_sj) return "【"_sj + hero_.given + "】"_sj;
  }
  for (const Keyword& k : settings_.keywords)
    if (k.name == token) return k.text;
  return token;
}

std::string CGame::KeywordText(const std::string& name) const {
  for (const Keyword& k : settings_.keywords)
    if (k.name == name) return k.text;
  return {};
}

void CGame::SetKeywordText(const std::string& name, const std::string& text) {
  for (Keyword& k : settings_.keywords)
    if (k.name == name) {
      k.text = text;
      return;
    }
  // A keyword the settings do not have: system.dat keeps it, as it keeps every changed text.
  settings_.keywords.push_back({name, text, std::string()});
}
