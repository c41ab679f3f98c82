/*
 * Lets the player browse scenes and start a replay, as a small state machine of a fade-in,
 * browsing and two fade-outs. SelectCategory gathers the list rows of one category in rows_,
 * SetPage loads the thumbnails of one page, and the row under the cursor is at cursor + page size
 * * page. Category, page and cursor live in the game's TitleState, so they outlast this object and
 * a replay can return to them. Input acts only while browsing; leaving runs through a fade, and
 * Update changes the mode once that has ended.
 */
#include "screens/flashback_screen.h"

#include <algorithm>

#include "game/game.h"
#include "game/system_screen.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"


CFlashbackScreen::CFlashbackScreen(CGame& game, bool fromTitle) : game_(game) {
  list_ = game_.GetListTable(LIST_FLASHBACK);
  SetBaseFolder(GetRootFolder());
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\flashback\\bg.scn"));
  frame_ = std::make_unique<CImage32>(&game_, ResolvePath(FramePicturePath("system\\flashback")));
  // The layout must be loaded first, since its numbered thumbnail controls set the page size. The
  // minimum of 1 keeps the range 0 .. perPage_ - 1, to which SelectCategory clamps the cursor,
  // from being inverted.
  perPage_ = std::max(1, CountNumberedControls(*layout_, "サムネイル%d"_sj));
  slots_ = SlotPictures(perPage_);
  state_ = kFadeIn;
  fade_.Restart();
  game_.MarkAllDirty();
  game_.PlayBgm("フラッシュバックBGM"_sj);
  TitleState& t = game_.Title();
  if (fromTitle) t.flashbackCategory = t.flashbackPage = t.flashbackCursor = 0;
  SelectCategory(t.flashbackCategory, t.flashbackPage, t.flashbackCursor);
  game_.ResetFrameClock();
}

CFlashbackScreen::~CFlashbackScreen() { game_.ResetFrameClock(); }

// A position outside the rows, such as an empty slot on the last page, counts as unseen. That
// makes this the range check for ReplayScene too.
bool CFlashbackScreen::RowSeen(std::int64_t position) const {
  return position >= 0 && position < static_cast<std::int64_t>(rows_.size()) &&
         game_.GetListSeenFlags(LIST_FLASHBACK, rows_[static_cast<std::size_t>(position)]) != 0;
}

void CFlashbackScreen::SelectCategory(int category, int page, int cursor) {
  TitleState& t = game_.Title();
  t.flashbackCategory = category;
  rows_.clear();
  const int column = list_ ? list_->FindColumn("カテゴリ"_sj) : -1;
  for (int row = 0; list_ && row < list_->GetRowCount(); ++row)
    if (list_->GetInt(row, column, 0) == category) rows_.push_back(row);
  pageCount_ = ::PageCount(static_cast<int>(rows_.size()), perPage_);
  // rows_ must be complete before this call, because SetPage passes its size to the slot loader.
  // The page is stored unchecked, so callers keep it within the page count.
  SetPage(page);
  t.flashbackCursor = std::clamp(cursor, 0, perPage_ - 1);
  std::int64_t seen = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) seen += RowSeen(static_cast<std::int64_t>(i)) ? 1 : 0;
  completion_ = Percent(seen, static_cast<std::int64_t>(rows_.size()));
}

void CFlashbackScreen::SetPage(int page) {
  game_.Title().flashbackPage = page;
  const int column = list_ ? list_->FindColumn("サムネイル"_sj) : -1;
  // Without a list table rows_ is empty, so the callback's use of list_ relies on Load asking only
  // for positions below the count it is given.
  slots_.Load(game_, page, static_cast<int>(rows_.size()), BlankImagePath("system\\flashback\\fl_blank"),
              [&](int n) { return list_->GetCell(rows_[static_cast<std::size_t>(n)], column, ""); });
}

int CFlashbackScreen::Update(int frames, int x, int y) {
  switch (state_) {
    case kFadeIn:
      game_.MarkAllDirty();
      if (fade_.Step(frames)) {
        state_ = kBrowsing;
        fade_.Restart();
        game_.MarkAllDirty();
      }
      break;
    case kBrowsing:
      // Draw shows these buttons according to the pointer position, so they are marked for
      // redrawing at each update while browsing.
      for (const char* name : {"前"_sj, "次"_sj, "戻る"_sj}) layout_->Invalidate(name);
      break;
    case kFadeToReplay:
      game_.MarkAllDirty();
      // StartReplay can end in a SetMode that removes this screen, so no member may be used after
      // it.
      if (fade_.Step(frames)) StartReplay();
      break;
    case kFadeToTitle:
      game_.MarkAllDirty();
      if (fade_.Step(frames)) {
        game_.Title().replay = false;
        game_.SetMode(MODE_TITLE);  // a new title replaces this screen
      }
      break;
  }
  return 1;
}

void CFlashbackScreen::StartReplay() {
  CGame& game = game_;
  TitleState& t = game.Title();
  // With 12 slots a page, page 2 and cursor 3 give position 27 in rows_.
  const std::int64_t n = std::int64_t{t.flashbackCursor} + std::int64_t{perPage_} * t.flashbackPage;
  if (n < 0 || n >= static_cast<std::int64_t>(rows_.size())) return void(state_ = kBrowsing);
  const int column = list_->FindColumn("シナリオ"_sj);
  const std::string script = list_->GetCell(rows_[static_cast<std::size_t>(n)], column, "");
  t.flashbackReturn = 4;
  t.replay = true;
  SetBaseFolder(GetRootFolder());
  const bool opened = game.OpenScript(ResolvePath(script), true);
  game.ResetFrameClock();
  if (opened) return game.SetMode(MODE_SCRIPT);  // this screen is gone
  // A scene that cannot be opened brings the list back where it was.
  t.replay = false;
  game.SetMode(MODE_TITLE);
}

void CFlashbackScreen::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (state_ != kBrowsing) return;
  int& cursor = game_.Title().flashbackCursor;
  for (int i = 0; i < perPage_; ++i) {
    if (!layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, i).c_str()).Contains(x, y)) continue;
    if (i != cursor) {
      game_.MarkAllDirty();
      game_.PlaySe("カーソルSE"_sj);
    }
    cursor = i;
  }
}

void CFlashbackScreen::OnLButtonDown(std::uint32_t flags, int x, int y) {
  if (state_ != kBrowsing) return;
  TitleState& t = game_.Title();
  auto in = [&](const std::string& name) { return layout_->GetNamedControlRect(name.c_str()).Contains(x, y); };
  if (in("前"_sj) && t.flashbackPage > 0) {
    SetPage(t.flashbackPage - 1);
    game_.PlaySe("ページSE"_sj);
  }
  if (in("次"_sj) && t.flashbackPage < pageCount_ - 1) {
    SetPage(t.flashbackPage + 1);
    game_.PlaySe("ページSE"_sj);
  }
  if (in("戻る"_sj)) OnCancel();
  // The back button has just started the fade to the title; without this check the same click
  // could still change the page or category.
  if (state_ != kBrowsing) return;
  for (int i = 0; i < pageCount_; ++i)
    if (in(NumberedName("ページ%d"_sj, i)) && i != t.flashbackPage) {
      SetPage(i);
      game_.PlaySe("ページSE"_sj);
    }
  for (int c : CategoryButtonsAt(*layout_, x, y)) {
    if (c != t.flashbackCategory) game_.PlaySe("ページSE"_sj);
    SelectCategory(c, 0, 0);
  }
  // Only the slot already under the cursor replays; OnMouseMove has normally put the cursor there.
  // After a category change in this same click the slot tested is 0.
  if (in(NumberedName("サムネイル%d"_sj, t.flashbackCursor))) ReplayScene();
}

int CFlashbackScreen::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  if (state_ != kBrowsing) return 1;
  game_.MarkAllDirty();
  TitleState& t = game_.Title();
  switch (key) {
    case host::vk::kUp:
    case host::vk::kLeft:
      if (t.flashbackCursor > 0) {
        --t.flashbackCursor;
        game_.PlaySe("カーソルSE"_sj);
      } else if (t.flashbackPage > 0) {
        // Stepping back from slot 0 lands on the last slot of the previous page; on the first page
        // the cursor stays where it is.
        t.flashbackCursor = perPage_ - 1;
        SetPage(t.flashbackPage - 1);
        game_.PlaySe("カーソルSE"_sj);
      }
      break;
    case host::vk::kDown:
    case host::vk::kRight:
      // The cursor may step onto slots past the last row, because ReplayScene refuses them through
      // RowSeen. It stops at the last slot of the last page.
      if (t.flashbackCursor == perPage_ - 1) {
        if (t.flashbackPage < pageCount_ - 1) {
          t.flashbackCursor = 0;
          SetPage(t.flashbackPage + 1);
          game_.PlaySe("カーソルSE"_sj);
        }
      } else {
        ++t.flashbackCursor;
        game_.PlaySe("カーソルSE"_sj);
      }
      break;
    case host::vk::kPrior:
    case host::vk::kNext: {
      // The 64-bit sum cannot overflow when the category is INT32_MAX. The -1 reached from
      // category 0 is refused, and otherwise the category buttons of the layout decide which
      // categories can be entered.
      const std::int64_t c = std::int64_t{t.flashbackCategory} + (key == host::vk::kPrior ? -1 : 1);
      if (c >= 0 && c <= INT32_MAX && HasCategoryButton(*layout_, static_cast<int>(c))) {
        SelectCategory(static_cast<int>(c), 0, 0);
        game_.PlaySe("ページSE"_sj);
      }
      break;
    }
    case host::vk::kReturn:
    case host::vk::kSpace:
      ReplayScene();
      break;
    default:
      break;
  }
  return 1;
}

void CFlashbackScreen::ReplayScene() {
  if (state_ != kBrowsing) return;
  const TitleState& t = game_.Title();
  if (!RowSeen(std::int64_t{t.flashbackCursor} + std::int64_t{perPage_} * t.flashbackPage)) return;
  game_.PlaySe("決定SE"_sj);
  game_.FadeOutChannel(CHANNEL_BGM, 0);
  state_ = kFadeToReplay;
  fade_.Restart();
  game_.MarkAllDirty();
}

int CFlashbackScreen::OnCancel() {
  if (state_ == kBrowsing) {
    game_.PlaySe("キャンセルSE"_sj);
    state_ = kFadeToTitle;
    fade_.Restart();
    game_.MarkAllDirty();
  }
  return 1;
}

void CFlashbackScreen::Draw(int x, int y) {
  const TitleState& t = game_.Title();
  layout_->Draw("", 1.0f, 0, 0.0f);
  layout_->Draw(NumberedName("カテゴリ画像%d"_sj, t.flashbackCategory).c_str(), 1.0f, 0, 0.0f);
  for (int i = 0; i < perPage_; ++i) {
    const std::int64_t n = i + std::int64_t{perPage_} * t.flashbackPage;
    // Only unseen scenes are left out. Slots past the last row are drawn as well, with whatever
    // picture slots_ holds for them.
    if (n >= static_cast<std::int64_t>(rows_.size()) || RowSeen(n))
      BlitIntoRect(slots_.At(i), layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, i).c_str()));
  }
  DrawSlotFrame(game_, frame_.get(), layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, t.flashbackCursor).c_str()));
  auto hovered = [&](const char* name) { return layout_->GetNamedControlRect(name).Contains(x, y); };
  if (hovered("戻る"_sj)) layout_->Draw("戻る"_sj, 1.0f, 0, 0.0f);
  if (hovered("前"_sj) && t.flashbackPage > 0) layout_->Draw("前"_sj, 1.0f, 0, 0.0f);
  if (hovered("次"_sj) && t.flashbackPage < pageCount_ - 1) layout_->Draw("次"_sj, 1.0f, 0, 0.0f);
  layout_->Draw(NumberedName("ページ%d"_sj, t.flashbackPage).c_str(), 1.0f, 0, 0.0f);
  layout_->Draw("ページ"_sj, 1.0f, t.flashbackPage, 0.0f);
  layout_->Draw(NumberedName("カテゴリ%d"_sj, t.flashbackCategory).c_str(), 1.0f, 0, 0.0f);
  DrawPercentDigits(*layout_, completion_);
  if (state_ == kFadeIn) DrawBlackCover(game_, fade_.InAlpha());
  if (state_ == kFadeToReplay || state_ == kFadeToTitle) DrawBlackCover(game_, fade_.OutAlpha());
}
