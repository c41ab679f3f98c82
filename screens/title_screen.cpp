/*
 * Runs the title as three phases: fade in, choosing, fade out. The highlighted item and the open
 * extras page live in the game's title state, and Shown picks the layout that drawing, hit tests
 * and redraws go through. Mouse and key input counts only while choosing. ChooseItem either acts
 * at once and stays here, or starts the fade-out. When that fade ends, Update hands the selection
 * to LeaveTitle, which moves on to the script or another screen.
 */
#include "screens/title_screen.h"

#include <algorithm>

#include "game/game.h"
#include "game/system_screen.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/random.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/album_screen.h"
#include "screens/flashback_screen.h"
#include "screens/music_room_screen.h"

// The order must follow TitleItem, since the enum values index this array. Each string is also
// part of a voice key, and for the web items the name of a setting, so renaming one affects more
// than the layouts.
const std::array<const char*, TITLE_ITEM_COUNT>& TitleItemNames() {
  static const std::array<const char*, TITLE_ITEM_COUNT> names = {
      "スタート"_sj, "コンティニュー"_sj, "コンフィグ"_sj, "アルバム"_sj, "フラッシュバック"_sj,
      "ミュージック"_sj, "おまけ"_sj, "終了"_sj, "スタート2"_sj, "戻る"_sj,
      "Web", "Web1", "Web2", "Web3", "Web4"};
  return names;
}

std::unique_ptr<CScreenTask> CreateTitleModeScreen(CGame& game, bool enteredFromOtherMode) {
  std::unique_ptr<CScreenTask> task;
  if (game.Title().flashbackReturn == 4) {
    task = std::make_unique<CFlashbackScreen>(game, false);
  } else {
    task = std::make_unique<CTitleScreen>(game);
    if (enteredFromOtherMode) game.PlaySystemVoice("タイトル"_sj);
  }
  // Cleared once the task is built, so the return to the flashback list serves a single entry and
  // the next one gives the title.
  game.Title().flashbackReturn = -1;
  return task;
}

namespace {

// The settings' rows with this key, in order.
template <class Visit>
void ForEachSettingRow(const CGame& game, const std::string& key, Visit visit) {
  // Visits every match without an early exit, which leaves the choice to the caller: the
  // constructor lets the last suitable row win, PlayTitleVoice the first.
  const SettingsState& s = game.Settings();
  for (int row = 0; row < s.table.GetRowCount(); ++row)
    if (s.table.GetCell(row, s.keyColumn, "") == key) visit(row);
}

// Every row of the list has a seen variant (an empty list holds).
bool ListComplete(const CGame& game, CCsvTable* list, ListTable table) {
  if (!list) return true;
  for (int row = 0; row < list->GetRowCount(); ++row)
    if (game.GetListSeenFlags(table, row) == 0) return false;
  return true;
}

}  // namespace

CTitleScreen::CTitleScreen(CGame& game) : game_(game) {
  // The base folder comes first because the relative names below are resolved against it.
  SetBaseFolder(GetRootFolder());
  game_.ResetForNewGame();
  const SettingsState& s = game_.Settings();
  std::string file = "system\\title\\bg.scn";
  // Later rows override earlier ones, and the default file stays when none applies. With row A
  // unconditional, row B evaluating to 0 and row C to 1, the file ends up as C's.
  ForEachSettingRow(game_, "タイトル画面"_sj, [&](int row) {
    const std::string condition = s.table.GetCell(row, s.valueColumn + 1, "");
    if (condition.empty() || game_.Evaluate(condition, 1) != 0) file = s.table.GetCell(row, s.valueColumn, "");
  });
  layouts_[0] = std::make_unique<CSceneLayout>(&game_, ResolvePath(file));
  PlayTitleVoice();
  const std::string extras = ResolvePath("system\\title\\omake.scn");
  // The extras layout is optional. Without it layouts_[1] stays null, Shown keeps to the main
  // layout and ChooseItem ignores the extras item.
  if (CArcManager::Instance().Exists(extras)) layouts_[1] = std::make_unique<CSceneLayout>(&game_, extras);
  game_.Title().selection = -1;
  phase_ = kFadeIn;
  fade_.Restart();
  game_.PlayBgm("タイトルBGM"_sj);
  game_.ResetFrameClock();
}

CTitleScreen::~CTitleScreen() { game_.ResetFrameClock(); }

// Plays the first row whose condition holds and whose bit in the saved mask is still clear, so a
// conditional greeting is heard once. A row with an empty condition ignores its bit and can play
// each time. Condition text that matches none of the known forms never holds.
void CTitleScreen::PlayTitleVoice() {
  const SettingsState& s = game_.Settings();
  std::int32_t& stored = game_.Saves().titleVoiceMask;
  const auto mask = static_cast<std::uint32_t>(stored);
  int k = -1;
  bool taken = false;
  ForEachSettingRow(game_, "タイトルボイス"_sj, [&](int row) {
    if (taken) return;
    // Counts only the rows with this key, from 0, and picks the saved bit. Inserting or reordering
    // such rows therefore changes which row an existing save regards as played.
    ++k;
    const std::string c = s.table.GetCell(row, s.valueColumn, "");
    const std::string prefix = "条件:"_sj;
    bool holds = false;
    if (c.empty()) holds = true;
    else if (c == "画像コンプリート"_sj) holds = ListComplete(game_, game_.GetListTable(LIST_ALBUM), LIST_ALBUM);
    else if (c == "イベントコンプリート"_sj) holds = ListComplete(game_, game_.GetListTable(LIST_FLASHBACK), LIST_FLASHBACK);
    else if (c.compare(0, prefix.size(), prefix) == 0) holds = game_.Evaluate(c.substr(prefix.size()), 0) != 0;
    const std::uint32_t bit = 1u << (static_cast<unsigned>(k) % 32u);
    if (!holds || (!c.empty() && (mask & bit))) return;
    taken = true;
    // Recorded before the voices are read: a row that lists none still uses up its turn and keeps
    // later rows from playing.
    stored = static_cast<std::int32_t>(mask | bit);
    std::vector<std::string> voices;
    // The voices run from the column after the condition to the first empty cell, so a gap hides
    // those behind it.
    for (int col = s.valueColumn + 1;; ++col) {
      std::string cell = s.table.GetCell(row, col, "");
      if (cell.empty()) break;
      voices.push_back(std::move(cell));
    }
    if (voices.empty()) return;
    // Scales the random number to an index: with 3 voices, 16384 * 3 / 32768 gives 1. The clamp on
    // the next line keeps the index within the list whatever number comes back.
    const std::int64_t pick = std::int64_t{host::Random()} * static_cast<std::int64_t>(voices.size()) / 32768;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max<std::int64_t>(pick, 0)), voices.size() - 1);
    game_.PlayAudio(ResolvePath(voices[i]), CHANNEL_VOICE, false, false, 0, 100, false);
  });
}

CSceneLayout* CTitleScreen::Shown() const {
  CSceneLayout* extras = layouts_[1].get();
  return game_.Title().extrasOpen && extras ? extras : layouts_[0].get();
}

int CTitleScreen::Update(int frames, int x, int y) {
  if (phase_ == kFadeIn) {
    game_.MarkAllDirty();
    if (fade_.Step(frames)) {
      phase_ = kChoosing;
      fade_.Restart();
    }
  } else if (phase_ == kFadeOut) {
    game_.MarkAllDirty();
    // LeaveTitle can replace this screen, so no member may be used after it.
    if (fade_.Step(frames)) LeaveTitle(game_.Title().selection);
  }
  return 1;
}

void CTitleScreen::LeaveTitle(int item) {
  // Each of these replaces this screen: nothing of it is touched afterwards.
  CGame& game = game_;
  switch (item) {
    case TITLE_START:
    case TITLE_START2: {
      SetBaseFolder(GetRootFolder());
      const std::string name = game.GetSetting(item == TITLE_START ? "開始スクリプト"_sj : "開始スクリプト2"_sj,
                                               "scenario\\mainScript.adv");
      const bool opened = game.OpenScript(ResolvePath(name), true);
      game.ResetFrameClock();
      // A start script that cannot be opened gives the title back.
      game.SetMode(opened ? MODE_SCRIPT : MODE_TITLE);
      break;
    }
    case TITLE_ALBUM: game.SetTask(std::make_unique<CAlbumScreen>(game)); break;
    case TITLE_FLASHBACK: game.SetTask(std::make_unique<CFlashbackScreen>(game, true)); break;
    case TITLE_MUSIC: game.SetTask(std::make_unique<CMusicRoomScreen>(game)); break;
    default:
      phase_ = kChoosing;  // nothing leaves with this item
      fade_.Restart();
      break;
  }
}

void CTitleScreen::InvalidateItem(int item) {
  if (item >= 0 && item < TITLE_ITEM_COUNT) Shown()->Invalidate(TitleItemNames()[static_cast<std::size_t>(item)]);
}

// Takes -1 (no item) or a valid index, which is used on the name table unchecked. Voice and sound
// play only for a move to another item; clearing the highlight is silent.
void CTitleScreen::Highlight(int item) {
  int& selection = game_.Title().selection;
  if (item != selection && item != -1) {
    game_.PlaySystemVoice(std::string("タイトル:"_sj) + TitleItemNames()[static_cast<std::size_t>(item)] + ":選択"_sj);
    game_.PlaySe("カーソルSE"_sj);
  }
  // The old control is invalidated before the selection is overwritten, the new one after;
  // InvalidateItem ignores -1.
  InvalidateItem(selection);
  selection = item;
  InvalidateItem(item);
}

void CTitleScreen::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (phase_ != kChoosing) return;
  const CSceneLayout* shown = Shown();
  int hit = -1;
  // Stops at the first hit, so where controls overlap the lower index wins.
  for (int i = 0; i < TITLE_ITEM_COUNT && hit < 0; ++i)
    if (shown->GetNamedControlRect(TitleItemNames()[static_cast<std::size_t>(i)]).Contains(x, y)) hit = i;
  if (hit != game_.Title().selection) Highlight(hit);
}

void CTitleScreen::OnLButtonDown(std::uint32_t flags, int x, int y) {
  if (phase_ != kChoosing) return;
  const int s = game_.Title().selection;
  // The keyboard may have moved the highlight away from the pointer, so a click counts only inside
  // the highlighted control.
  if (s >= 0 && s < TITLE_ITEM_COUNT &&
      Shown()->GetNamedControlRect(TitleItemNames()[static_cast<std::size_t>(s)]).Contains(x, y))
    ChooseItem();
}

int CTitleScreen::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  if (phase_ != kChoosing) return 1;
  if (key == host::vk::kUp || key == host::vk::kDown) {
    const int s = Shown()->NextControl(TitleItemNames().data(), TITLE_ITEM_COUNT, game_.Title().selection,
                                       key == host::vk::kUp ? -1 : 1);
    Highlight(s);
  } else if (key == host::vk::kReturn || key == host::vk::kSpace) {
    ChooseItem((flags & host::kKeyWasDown) != 0);
  }
  return 1;
}

void CTitleScreen::StartFadeOut() {
  phase_ = kFadeOut;
  fade_.Restart();
}

// The selection has to survive the fade-out, because Update passes it to LeaveTitle at the end.
// The item's voice is played before the switch, so it is heard even when the item then does
// nothing.
void CTitleScreen::ChooseItem(bool repeat) {
  TitleState& t = game_.Title();
  const int item = t.selection;
  if (item < 0 || item >= TITLE_ITEM_COUNT) return;
  const char* name = TitleItemNames()[static_cast<std::size_t>(item)];
  game_.PlaySystemVoice(std::string("タイトル:"_sj) + name);
  switch (item) {
    case TITLE_START:
      game_.PlaySe("決定SE"_sj);
      // Asked before the music fades: a false answer leaves the title running as it was. The
      // second start skips this question.
      if (!game_.AskHeroName()) return;
      game_.FadeOutChannel(CHANNEL_BGM, 0);
      return StartFadeOut();
    case TITLE_START2:
      game_.PlaySe("決定SE"_sj);
      game_.FadeOutChannel(CHANNEL_BGM, 0);
      return StartFadeOut();
    case TITLE_CONTINUE:
    case TITLE_CONFIG:
    case TITLE_QUIT:
      game_.PlaySe("決定SE"_sj);
      game_.OpenSystemScreen(item == TITLE_CONTINUE ? SCREEN_LOAD : item == TITLE_CONFIG ? SCREEN_CONFIG : SCREEN_QUIT_PROMPT);
      return;
    case TITLE_ALBUM:
    case TITLE_FLASHBACK:
    case TITLE_MUSIC:
      game_.PlaySe("決定SE"_sj);
      // Unlike the starts, these do not fade the music channel here.
      return StartFadeOut();
    case TITLE_EXTRAS:
    case TITLE_BACK: {
      const bool open = item == TITLE_EXTRAS;
      // Extras needs its layout to exist, and back needs the extras page to be open; otherwise
      // nothing changes.
      if (open ? !layouts_[1] : !t.extrasOpen) return;
      game_.PlaySe("決定SE"_sj);
      t.extrasOpen = open;
      // The highlight belonged to the layout being left, so it is dropped and the whole screen is
      // redrawn.
      t.selection = -1;
      game_.MarkAllDirty();
      return;
    }
    default: {
      // A web address: opened once per press, never for a held key.
      if (repeat) return;
      // The item's name doubles as the settings key: "Web1" opens the address stored under "Web1".
      const std::string target = game_.GetSetting(name, "");
      if (game_.Host().urls && host::IsOpenableUrl(target)) game_.Host().urls->Open(cp932::ToUtf8(target));
      return;
    }
  }
}

int CTitleScreen::OnCancel() {
  TitleState& t = game_.Title();
  if (t.extrasOpen) {
    t.extrasOpen = false;
    t.selection = -1;
    game_.MarkAllDirty();
    game_.PlaySe("キャンセルSE"_sj);
  }
  return 1;
}

// The order matters: the layout, then the highlighted item over it, and the black cover last so
// that it darkens both.
void CTitleScreen::Draw(int x, int y) {
  CSceneLayout* shown = Shown();
  shown->Draw("", 1.0f, 0, 0.0f);
  const int s = game_.Title().selection;
  if (s >= 0 && s < TITLE_ITEM_COUNT) shown->Draw(TitleItemNames()[static_cast<std::size_t>(s)], 1.0f, 0, 0.0f);
  if (phase_ == kFadeIn) DrawBlackCover(game_, fade_.InAlpha());
  if (phase_ == kFadeOut) DrawBlackCover(game_, fade_.OutAlpha());
}
