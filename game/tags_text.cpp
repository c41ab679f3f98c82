// What the elements of running text do: characters and ruby, EXP and KEYWORD printed into the
// text, CLEAR and SPEED.
#include "game/game.h"
#include "game/tag_actions.h"
#include "script/flow_tags.h"

// Shares AddText with the ruby element below; an empty last argument stands for no ruby.
void CTagActions::Execute(const CCharacterElement& element) {
  game_.AddText(element.GetText().c_str(), element.Size(), static_cast<std::uint32_t>(element.Color()), "");
}

void CTagActions::Execute(const CRubyElement& element) {
  game_.AddText(element.GetText().c_str(), element.Size(), static_cast<std::uint32_t>(element.Color()),
                element.Ruby().c_str());
}

// The expression is evaluated even when nothing is printed. The notice gets the expression's text,
// while the message gets its value in decimal.
void CTagActions::Execute(const CExpCommand& tag) {
  const int value = game_.Evaluate(tag.Exp(), 0);
  game_.ShowNotice(tag.Exp());
  if (tag.Output())
    game_.AddText(std::to_string(value).c_str(), tag.Size(), static_cast<std::uint32_t>(tag.Color()), "");
}

void CTagActions::Execute(const CKeywordCommand& tag) {
  const std::string text = game_.ExpandNameToken(tag.GetText());
  game_.AddText(text.c_str(), tag.Size(), static_cast<std::uint32_t>(tag.Color()), "");
}

void CTagActions::Execute(const CClearCommand& tag) { game_.ClearMessage(true); }

// The expression is reduced to a number here, so a later change to a variable in it does not alter
// the wait already set.
void CTagActions::Execute(const CSpeedCommand& tag) { game_.SetTextWait(game_.Evaluate(tag.Attr().time, 0)); }
