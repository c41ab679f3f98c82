// The dialogs as the game opens them: the name, font and voice dialogs on the modal layer, in a
// 12-pixel face of their own; the hero's name entry of a new game; and what the configuration
// screen's buttons and the save screen's title editor do with the answers.
#include <memory>

#include "game/font_dialog.h"
#include "game/game.h"
#include "game/name_dialog.h"
#include "game/voice_dialog.h"
#include "host/cp932_literal.h"
#include "host/font_faces.h"
#include "platform/glyph_cache.h"

namespace {

// Modal questions are asked and their answers stored here. The Run methods build a dialog and its
// glyph cache on the stack, pass both through Accepted, and return nullopt for a dialog that was
// not shown or not answered OK. ChooseFont, ChooseVoiceClasses and EditHeroName ask through
// Dialogs(), whose CWindowDialogs form leads back to those Run methods; AskHeroName calls its
// dialog directly. Settings and keywords change after an answer has come back, so cancelling
// leaves them as they were.
constexpr int kDialogFontPixels = 12;
constexpr int kSaveTitleBytes = 32;

// The face the dialogs are drawn in.
CGlyphCache DialogFont(CGame& game) { return CGlyphCache(&game, "ＭＳ Ｐゴシック"_sj, kDialogFontPixels); }

// Runs a dialog; true when it was shown and answered OK.
bool Accepted(CModalLayer& layer, CModalDialog& dialog) {
  // The result is read after Run has returned true; a dialog that was not shown counts as
  // cancelled.
  return layer.Run(dialog) && dialog.GetResult() == CModalDialog::Result::kOk;
}

}  // namespace

std::optional<std::string> CGame::RunNameDialog(const std::string& text, int limit, const std::string& message,
                                                const std::string& caption, bool required) {
  // Declared before the dialog that takes it, so it is destroyed after the dialog.
  CGlyphCache font = DialogFont(*this);
  CNameDialog dialog(*this, font, host_.textInput, text, message, caption, NameFieldLimit(limit), required);
  if (!Accepted(modal_, dialog)) return std::nullopt;
  return dialog.Text();
}

std::optional<HeroNames> CGame::RunFullNameDialog(const HeroNames& names, int limit) {
  CGlyphCache font = DialogFont(*this);
  CFullNameDialog dialog(*this, font, host_.textInput, names.family, names.given, NameFieldLimit(limit));
  if (!Accepted(modal_, dialog)) return std::nullopt;
  return HeroNames{dialog.Family(), dialog.Given()};
}

std::optional<std::string> CGame::RunFontDialog(const std::string& current) {
  CGlyphCache font = DialogFont(*this);
  // Without a font host the list is empty and the dialog still opens with the current name.
  const std::vector<std::string> families = host_.fonts ? host_.fonts->ListFamilies() : std::vector<std::string>();
  CFontSelectDialog dialog(*this, font, families, current);
  if (!Accepted(modal_, dialog)) return std::nullopt;
  return dialog.FontName();
}

std::optional<std::uint32_t> CGame::RunVoiceDialog(const std::vector<std::string>& names, std::uint32_t mask) {
  CGlyphCache font = DialogFont(*this);
  CVoiceSelectDialog dialog(*this, font, names, mask);
  if (!Accepted(modal_, dialog)) return std::nullopt;
  return dialog.Mask();
}

// Returns true without asking when the full name is not wanted, so false means just that the
// player cancelled.
bool CGame::AskHeroName() {
  if (!AsksFullName()) return true;
  const HeroNames offered{KeywordText("主人公の苗字"_sj), KeywordText("主人公の名前"_sj)};
  const std::optional<HeroNames> names =
      RunFullNameDialog(offered, static_cast<int>(HeroNameLimit(GetSetting("名前入力上限"_sj, "4"))));
  if (!names) return false;
  SetKeywordText("主人公の苗字"_sj, names->family);
  SetKeywordText("主人公の名前"_sj, names->given);
  hero_ = *names;
  ResetFrameClock();
  return true;
}

// The request keeps its limit after the texts, while RunNameDialog takes it second; both orders
// must be kept in step.
std::optional<std::string> CWindowDialogs::AskName(const NameRequest& r) {
  return game_.RunNameDialog(r.text, r.limit, r.message, r.caption, r.required);
}
std::optional<std::string> CWindowDialogs::AskFont(const std::string& current) { return game_.RunFontDialog(current); }
std::optional<std::uint32_t> CWindowDialogs::AskVoiceClasses(const std::vector<std::string>& names,
                                                             std::uint32_t mask) {
  return game_.RunVoiceDialog(names, mask);
}

bool CGame::EditHeroName() {
  const int limit = static_cast<int>(HeroNameLimit(GetSetting("名前入力上限"_sj, "4")));
  const std::optional<std::string> name =
      Dialogs().AskName({KeywordText("主人公の名前"_sj), "名前を入力してください"_sj, "名前"_sj, limit, true});
  if (!name) return false;
  SetKeywordText("主人公の名前"_sj, *name);
  return true;
}

bool CGame::ChooseVoiceClasses() {
  std::vector<std::string> names;
  for (const NamedValue& c : settings_.voiceClasses) {
    // The list ends at the first unnamed class. Skipping a gap instead would shift the later names
    // away from their index in the settings.
    if (c.name.empty()) break;
    names.push_back(c.name);
  }
  const std::optional<std::uint32_t> mask =
      Dialogs().AskVoiceClasses(names, static_cast<std::uint32_t>(settings_.voiceSwitchMask));
  if (!mask) return false;
  settings_.voiceSwitchMask = static_cast<int>(*mask);
  return true;
}

bool CGame::ChooseFont() {
  const std::optional<std::string> face = Dialogs().AskFont(settings_.fontName);
  if (!face) return false;
  // The name is stored before the caches are rebuilt; the text already on screen then has to be
  // drawn again.
  settings_.fontName = *face;
  RebuildGlyphCaches();
  MarkAllDirty();
  return true;
}

// Stores nothing itself: the caller gets the title. An empty answer is allowed here, unlike in
// EditHeroName.
std::optional<std::string> CGame::EditSaveTitle() {
  return Dialogs().AskName({SaveTitle(), GetSetting("セーブファイル編集メッセージ"_sj, "名前を入力してください"_sj),
                           GetSetting("セーブファイル編集タイトル"_sj, "名前"_sj), kSaveTitleBytes, false});
}
