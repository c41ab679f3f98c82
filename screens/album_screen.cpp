/*
 * Runs a picture gallery: a paged list of thumbnails per category, and a viewer that steps through
 * the pictures already seen. Input handlers and Update move state_ through Enter, which restarts
 * the shared counter_; Update then advances that counter for fades and panning, and Draw only
 * reads the result. A second counter, blend_, slides between list and viewer on its own, so it can
 * turn back midway. Choosing a category fills rows_, and page, cursor and viewer positions index
 * rows_, not the table itself.
 */
#include "screens/album_screen.h"

#include <algorithm>
#include <cstdlib>

#include "game/game.h"
#include "game/system_screen.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

namespace {

// The mask keeps the shift below 32, where a larger one would be undefined; index 32 reads bit 0
// again.
bool Bit(std::uint32_t flags, int k) { return (flags >> (static_cast<unsigned>(k) & 31u)) & 1u; }

int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// The layout must exist before its thumbnail controls are counted, and perPage_ must be set before
// the slots are made and SelectCategory works out the pages.
CAlbumScreen::CAlbumScreen(CGame& game) : game_(game) {
  SetBaseFolder(GetRootFolder());
  list_ = game_.GetListTable(LIST_ALBUM);
  pictureColumn_ = list_ ? list_->FindColumn("画像"_sj) : -1;
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\album\\bg.scn"));
  viewer_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\album\\image.scn"));
  frame_ = std::make_unique<CImage32>(&game_, ResolvePath(FramePicturePath("system\\album")));
  // At least one slot, because BackToList divides by perPage_.
  perPage_ = std::max(1, CountNumberedControls(*layout_, "サムネイル%d"_sj));
  slots_ = SlotPictures(perPage_);
  game_.MarkAllDirty();
  game_.PlayBgm("アルバムBGM"_sj);
  SelectCategory(0);
  game_.ResetFrameClock();
}

CAlbumScreen::~CAlbumScreen() { game_.ResetFrameClock(); }

// An absent table or a negative column reads as an empty cell, which callers take to mean "none".
// The row is not checked here.
std::string CAlbumScreen::Cell(int row, int column) const {
  return list_ && column >= 0 ? list_->GetCell(row, column, "") : std::string();
}

// Variants sit in consecutive columns from the picture column, and the first empty cell ends the
// count: "a", "b", empty, "d" gives 2.
int CAlbumScreen::Variants(int row) const {
  if (pictureColumn_ < 0) return 0;
  int k = 0;
  while (!Cell(row, pictureColumn_ + k).empty()) ++k;
  return k;
}

// Bit k of the result stands for variant k of the row.
std::uint32_t CAlbumScreen::Seen(int row) const {
  return static_cast<std::uint32_t>(game_.GetListSeenFlags(LIST_ALBUM, row));
}

// Turns a position within the category into a table row, or -1 outside the list; callers test for
// the -1 before using the row.
int CAlbumScreen::RowAt(int position) const {
  return position >= 0 && position < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(position)] : -1;
}

// One seen variant is enough, so a row can count as seen while its bit 0 is clear.
bool CAlbumScreen::RowSeen(int position) const {
  const int row = RowAt(position);
  return row >= 0 && Seen(row) != 0;
}

// Flags 0b110 with 3 variants give 1. With no bit found the answer is 0, so the caller still gets
// a usable column offset.
int CAlbumScreen::FirstSeenVariant(std::uint32_t flags, int variants) {
  if (Bit(flags, 0)) return 0;
  for (int k = 1; k < variants; ++k)
    if (Bit(flags, k)) return k;
  return 0;
}

// rows_ has to be complete before the page count, the thumbnails and the completion figure, which
// are all derived from it.
void CAlbumScreen::SelectCategory(int category) {
  category_ = category;
  rows_.clear();
  const int column = list_ ? list_->FindColumn("カテゴリ"_sj) : -1;
  for (int row = 0; list_ && row < list_->GetRowCount(); ++row)
    if (list_->GetInt(row, column, 0) == category) rows_.push_back(row);
  // An empty category still has one page, so page 0 stays valid.
  pageCount_ = std::max(1, PageCount(static_cast<int>(rows_.size()), perPage_));
  SetPage(0);
  cursor_ = 0;
  ComputeCompletion();
}

// With the setting on, every variant counts; otherwise a row counts once, by bit 0 alone. For a
// row with 2 of 3 variants seen (bits 0 and 1) and a single picture seen, that is 3 of 4 against 2
// of 2. Rows without a first picture are left out.
void CAlbumScreen::ComputeCompletion() {
  const bool variants = game_.GetSetting("アルバム差分判定"_sj, "") == "あり"_sj;
  std::int64_t total = 0, seen = 0;
  for (int row : rows_) {
    if (Cell(row, pictureColumn_).empty()) continue;
    const int n = variants ? Variants(row) : 1;
    for (int k = 0; k < n; ++k) {
      ++total;
      seen += Bit(Seen(row), k) ? 1 : 0;
    }
  }
  completion_ = Percent(seen, total);
}

// Neither checks the page nor moves the cursor: callers pass a page below pageCount_ and set
// cursor_ themselves where it should change.
void CAlbumScreen::SetPage(int page) {
  page_ = page;
  const int column = list_ ? list_->FindColumn("サムネイル"_sj) : -1;
  slots_.Load(game_, page, static_cast<int>(rows_.size()), BlankImagePath("system\\album\\al_blank"),
              [&](int n) { return Cell(rows_[static_cast<std::size_t>(n)], column); });
}

// A negative variant asks for the first seen one. This replaces current_ and zeroes the pan, so a
// transition that still needs the old picture calls KeepOutgoing first.
void CAlbumScreen::ShowPicture(int position, int variant) {
  viewerIndex_ = position;
  const int row = RowAt(position);
  viewerVariant_ = variant >= 0 ? variant : FirstSeenVariant(row >= 0 ? Seen(row) : 0, row >= 0 ? Variants(row) : 0);
  panX_ = panY_ = 0;
  panDirection_ = 0;
  {
    // The scope has to cover both resolving the path and constructing the animation.
    BaseFolderScope root(GetRootFolder());
    const std::string cell = row >= 0 && pictureColumn_ >= 0 ? Cell(row, pictureColumn_ + viewerVariant_) : "";
    current_ = std::make_unique<CAnimation>(&game_, 0, cell.empty() ? "" : ResolvePath(cell), "", 0);
  }
  game_.ResetFrameClock();
  game_.MarkAllDirty();
}

void CAlbumScreen::Enter(State state) {
  state_ = state;
  counter_ = 0;
  game_.MarkAllDirty();
}

// Leaves current_ null, so ShowPicture must follow. The pan is saved too, letting the old picture
// fade out from where it stood.
void CAlbumScreen::KeepOutgoing() {
  outgoing_ = std::move(current_);
  outPanX_ = panX_;
  outPanY_ = panY_;
}

void CAlbumScreen::StepPicture(int direction) {
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  int p = viewerIndex_;
  // At most one lap: the shown row is seen, so the walk ends on it at the latest.
  for (int i = 0; i < n; ++i) {
    // Adding n before the remainder wraps backwards steps: with 5 rows, position 0 and direction
    // -1 give 4. The 64-bit sum cannot overflow.
    p = static_cast<int>(((std::int64_t{p} + n + direction) % n + n) % n);
    if (RowSeen(p)) break;
  }
  KeepOutgoing();
  ShowPicture(p, -1);
  Enter(kThroughBlack);
}

// The list reopens where the viewer ended, not where it was entered: with 12 slots a page,
// position 30 gives page 2, cursor 6. current_ is kept, since Draw still shows it during the first
// half of the blend.
void CAlbumScreen::BackToList(const char* sound) {
  page_ = viewerIndex_ / perPage_;
  SetPage(page_);
  cursor_ = viewerIndex_ % perPage_;
  Enter(kList);
  game_.ResetFrameClock();
  game_.PlaySe(sound);
}

// One action whose meaning depends on the state and row: open the picture under the cursor, go to
// the next seen variant, offer the wallpaper, or pan a large picture. The first that applies wins;
// during fades and pans it does nothing.
void CAlbumScreen::AdvanceViewer() {
  if (state_ == kList) {
    const std::int64_t position = std::int64_t{page_} * perPage_ + cursor_;
    if (position >= static_cast<std::int64_t>(rows_.size()) || !RowSeen(static_cast<int>(position))) return;
    ShowPicture(static_cast<int>(position), -1);
    Enter(kViewer);
    game_.PlaySe("決定SE"_sj);
    return;
  }
  if (state_ != kViewer) return;
  const int row = RowAt(viewerIndex_);
  if (row < 0) return;
  const int variants = Variants(row);
  // Every path in this block returns, so a row with several variants never reaches the wallpaper
  // prompt or the pan.
  if (variants > 1) {
    int v = viewerVariant_;
    for (int i = 0; i < variants; ++i) {
      // With 4 variants and bits 0 and 2 seen, variant 0 skips 1 and goes to 2, and 2 skips 3 and
      // wraps to 0. Coming round to the shown variant means no other is seen.
      v = v + 1 >= variants ? 0 : v + 1;
      if (v == viewerVariant_) return;
      if (Bit(Seen(row), v)) break;
    }
    if (v == viewerVariant_ || !Bit(Seen(row), v)) return;
    KeepOutgoing();
    ShowPicture(viewerIndex_, v);
    Enter(kCrossFade);
    game_.PlaySe("決定SE"_sj);
    return;
  }
  // list_ cannot be null here: a valid row comes from rows_, which is filled only from the table.
  const std::string wallpaper = Cell(row, list_->FindColumn("壁紙"_sj));
  if (!wallpaper.empty()) {
    if (game_.ShowMessageBox("このＣＧを壁紙に設定しますか？"_sj, "壁紙"_sj, host::MessageBoxButtons::kYesNo) ==
        host::MessageBoxResult::kYes)
      game_.Evaluate(wallpaper, 0);
    // Either answer leads back to the list; only a yes evaluates the cell.
    return BackToList("決定SE"_sj);
  }
  if (current_ && (current_->Width() > ScreenWidth || current_->Height() > ScreenHeight)) {
    Enter(kPan);
    game_.PlaySe("決定SE"_sj);
  }
}

int CAlbumScreen::Update(int frames, int x, int y) {
  const int n = std::max(frames, 0);
  // Tested before blend_ moves, so the update that brings it to either end still redraws; the
  // first step is covered by the mark in Enter.
  if (blend_ > 0 && blend_ < FadeFrames) game_.MarkAllDirty();
  // Relies on the enum order: a state placed between kViewer and kPan makes blend_ rise towards
  // the viewer, any other makes it fall back to the list.
  if (state_ >= kViewer && state_ <= kPan) blend_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{blend_} + n, FadeFrames));
  else blend_ = std::max(blend_ - n, 0);
  // Holding Shift hides the viewer's buttons; without a window they stay shown.
  const bool overlay = !(game_.Host().window && game_.Host().window->IsShiftHeld());
  if (overlay != overlay_) game_.MarkAllDirty();
  overlay_ = overlay;
  if (blend_ != 0 && current_) current_->Update(n);
  // Reports the end one update late, so that the finished frame is drawn before the state changes.
  // For a fade of 10 and 4 frames an update, counter_ goes 4, 8, 10, and the fourth call returns
  // true.
  auto step = [&] {
    if (counter_ >= FadeFrames) return true;
    counter_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{counter_} + n, FadeFrames));
    return false;
  };
  switch (state_) {
    case kFadeIn:
      game_.MarkAllDirty();
      if (step()) Enter(kList);
      break;
    case kList:
    case kViewer: {
      CSceneLayout& l = state_ == kList ? *layout_ : *viewer_;
      // Draw tests the pointer against these buttons itself, so they are redrawn on each update to
      // follow the hover.
      for (const char* name : {"前"_sj, "次"_sj, "戻る"_sj}) l.Invalidate(name);
      break;
    }
    case kCrossFade:
    case kThroughBlack:
      game_.MarkAllDirty();
      if (step()) {
        outgoing_.reset();
        Enter(kViewer);
      }
      break;
    case kPan: {
      game_.MarkAllDirty();
      const std::int64_t w = current_ ? current_->Width() : 0, h = current_ ? current_->Height() : 0;
      // A side that fits the screen does not move.
      const std::int64_t dx = std::max<std::int64_t>(w - ScreenWidth, 0), dy = std::max<std::int64_t>(h - ScreenHeight, 0);
      const std::int64_t m = std::max(dx, dy);
      // Also keeps m out of the divisions below when it is 0. Flipping the direction makes the
      // next pan of the same picture run back; ShowPicture resets it.
      if (m <= 0 || counter_ >= m) {
        panDirection_ ^= 1;
        Enter(kViewer);
        break;
      }
      counter_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{counter_} + 4 * std::int64_t{n}, m));
      // The longer overhang moves 4 pixels a frame and the shorter in proportion: with dx 200, dy
      // 100 and counter_ 50 the pan is 50, 25, or 150, 75 on the way back.
      const std::int64_t c = panDirection_ == 0 ? counter_ : m - counter_;
      panX_ = Clamp(c * dx / m);
      panY_ = Clamp(c * dy / m);
      break;
    }
    case kFadeOut:
      game_.MarkAllDirty();
      if (step()) game_.SetMode(MODE_TITLE);  // the title replaces this screen
      break;
  }
  return 1;
}

// Leaving the thumbnails keeps the last cursor, which the keyboard shares. Empty slots can be
// selected too; AdvanceViewer refuses them.
void CAlbumScreen::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (state_ != kList) return;
  for (int i = 0; i < perPage_; ++i) {
    if (!layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, i).c_str()).Contains(x, y)) continue;
    if (i != cursor_) {
      game_.MarkAllDirty();
      game_.PlaySe("カーソルSE"_sj);
    }
    cursor_ = i;
  }
}

void CAlbumScreen::OnLButtonDown(std::uint32_t flags, int x, int y) {
  if (state_ == kList) {
    auto in = [&](const std::string& name) { return layout_->GetNamedControlRect(name.c_str()).Contains(x, y); };
    if (in("前"_sj) && page_ > 0) {
      SetPage(page_ - 1);
      game_.PlaySe("ページSE"_sj);
    }
    if (in("次"_sj) && page_ < pageCount_ - 1) {
      SetPage(page_ + 1);
      game_.PlaySe("ページSE"_sj);
    }
    if (in("戻る"_sj)) OnCancel();
    // OnCancel has started the fade-out by now, so the rest of the click must not change page or
    // open a picture.
    if (state_ != kList) return;
    for (int j = 0; j < pageCount_; ++j)
      if (in(NumberedName("ページ%d"_sj, j)) && j != page_) {
        SetPage(j);
        game_.PlaySe("ページSE"_sj);
      }
    for (int c : CategoryButtonsAt(*layout_, x, y)) {
      // Clicking the current category is silent but still reloads it, going back to page 0 and the
      // first slot.
      if (c != category_) game_.PlaySe("ページSE"_sj);
      SelectCategory(c);
    }
    if (in(NumberedName("サムネイル%d"_sj, cursor_))) AdvanceViewer();
    return;
  }
  if (state_ != kViewer) return;
  auto in = [&](const char* name) { return viewer_->GetNamedControlRect(name).Contains(x, y); };
  // Hidden buttons take no clicks: with Shift held, a click anywhere advances the viewer.
  if (overlay_) {
    const bool previous = in("前"_sj), next = in("次"_sj), back = in("戻る"_sj);
    if (previous) {
      StepPicture(-1);
      game_.PlaySe("カーソルSE"_sj);
    } else if (next) {
      StepPicture(+1);
      game_.PlaySe("カーソルSE"_sj);
    } else if (back) {
      OnCancel();
    }
    if (previous || next || back) return;
  }
  AdvanceViewer();
}

int CAlbumScreen::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  if (state_ == kViewer) {
    if (key == host::vk::kReturn || key == host::vk::kSpace) AdvanceViewer();
    else if (key == host::vk::kLeft || key == host::vk::kRight) {
      StepPicture(key == host::vk::kLeft ? -1 : +1);
      game_.PlaySe("カーソルSE"_sj);
    }
    return 1;
  }
  if (state_ != kList) return 1;
  game_.MarkAllDirty();
  switch (key) {
    case host::vk::kUp:
    case host::vk::kLeft:
      if (cursor_ > 0) {
        --cursor_;
        game_.PlaySe("カーソルSE"_sj);
      } else if (page_ > 0) {
        SetPage(page_ - 1);
        cursor_ = perPage_ - 1;
        game_.PlaySe("カーソルSE"_sj);
      }
      break;
    case host::vk::kDown:
    case host::vk::kRight:
      // The cursor steps through slots, not rows, and turns the page at the last slot. On the last
      // page it stops there.
      if (cursor_ == perPage_ - 1) {
        if (page_ < pageCount_ - 1) {
          SetPage(page_ + 1);
          cursor_ = 0;
          game_.PlaySe("カーソルSE"_sj);
        }
      } else {
        ++cursor_;
        game_.PlaySe("カーソルSE"_sj);
      }
      break;
    case host::vk::kPrior:
    case host::vk::kNext: {
      // Widened so that stepping past the largest category cannot overflow; a category without a
      // button in the layout is refused.
      const std::int64_t c = std::int64_t{category_} + (key == host::vk::kPrior ? -1 : 1);
      if (c >= 0 && c <= INT32_MAX && HasCategoryButton(*layout_, static_cast<int>(c))) {
        SelectCategory(static_cast<int>(c));
        game_.PlaySe("ページSE"_sj);
      }
      break;
    }
    case host::vk::kReturn:
    case host::vk::kSpace:
      AdvanceViewer();
      break;
    default:
      break;
  }
  return 1;
}

int CAlbumScreen::OnCancel() {
  if (state_ == kViewer) {
    const int row = RowAt(viewerIndex_);
    // Only a row without variants takes the wallpaper prompt; the back action of the others
    // returns to the list, so that the viewer can always be left.
    const bool wallpaper = row >= 0 && Variants(row) <= 1 && !Cell(row, list_->FindColumn("壁紙"_sj)).empty();
    // With at most one variant and a wallpaper cell, AdvanceViewer goes straight to the prompt and
    // then to the list.
    if (wallpaper) AdvanceViewer();
    else BackToList("キャンセルSE"_sj);
  } else if (state_ == kList) {
    game_.PlaySe("キャンセルSE"_sj);
    Enter(kFadeOut);
  }
  return 1;
}

void CAlbumScreen::Draw(int x, int y) {
  const int f = FadeFrames, h = FadeFrames / 2;
  // blend_, not state_, picks the side, so the change happens under full black: for a fade of 10
  // the list shows at 0 to 4, the viewer from 5. A fade of one frame gives h 0, and only blend_ 0
  // shows the list.
  if (blend_ < h || (h == 0 && blend_ == 0)) {
    layout_->Draw("", 1.0f, 0, 0.0f);
    layout_->Draw(NumberedName("カテゴリ画像%d"_sj, category_).c_str(), 1.0f, 0, 0.0f);
    for (int i = 0; i < perPage_; ++i) {
      const std::int64_t p = std::int64_t{page_} * perPage_ + i;
      const bool inside = p < static_cast<std::int64_t>(rows_.size());
      const std::string slot = NumberedName("サムネイル%d"_sj, i);
      // Slots past the end of the list are still drawn from slots_, while an unseen row draws
      // nothing and leaves the layout's background visible.
      if (!inside || RowSeen(static_cast<int>(p))) BlitIntoRect(slots_.At(i), layout_->GetNamedControlRect(slot.c_str()));
      if (!inside) continue;
      const int row = RowAt(static_cast<int>(p));
      const int total = Variants(row);
      int seen = 0;
      for (int k = 0; k < total; ++k) seen += Bit(Seen(row), k) ? 1 : 0;
      layout_->Draw(NumberedName("差分枚数%d"_sj, i).c_str(), 1.0f, total, 0.0f);
      layout_->Draw(NumberedName("差分達成%d"_sj, i).c_str(), 1.0f, seen, 0.0f);
    }
    DrawSlotFrame(game_, frame_.get(), layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, cursor_).c_str()));
    auto hovered = [&](const char* name) { return layout_->GetNamedControlRect(name).Contains(x, y); };
    if (hovered("戻る"_sj)) layout_->Draw("戻る"_sj, 1.0f, 0, 0.0f);
    if (hovered("前"_sj) && page_ != 0) layout_->Draw("前"_sj, 1.0f, 0, 0.0f);
    if (hovered("次"_sj) && page_ != pageCount_ - 1) layout_->Draw("次"_sj, 1.0f, 0, 0.0f);
    layout_->Draw(NumberedName("ページ%d"_sj, page_).c_str(), 1.0f, 0, 0.0f);
    layout_->Draw("ページ"_sj, 1.0f, page_, 0.0f);
    layout_->Draw(NumberedName("カテゴリ%d"_sj, category_).c_str(), 1.0f, 0, 0.0f);
    DrawPercentDigits(*layout_, completion_);
  } else {
    if (state_ == kCrossFade) {
      // The old picture stays opaque underneath while the new one gains alpha over it, so the
      // background does not show through midway.
      if (outgoing_) outgoing_->Draw(-outPanX_, -outPanY_, 0xFFFFFFFFu, 0, 0, 0, true);
      const auto a = static_cast<std::uint32_t>(FadeAlpha(counter_, f));
      if (current_) current_->Draw(-panX_, -panY_, (a << 24) | 0xFFFFFFu, 0, 0, 0, true);
    } else if (state_ == kThroughBlack) {
      // The pictures swap at the middle, where the distance from h is 0 and the cover is darkest;
      // each keeps its own pan.
      CAnimation* shown = counter_ < h ? outgoing_.get() : current_.get();
      const int px = counter_ < h ? outPanX_ : panX_, py = counter_ < h ? outPanY_ : panY_;
      if (shown) shown->Draw(-px, -py, 0xFFFFFFFFu, 0, 0, 0, true);
      // Past the middle the black climbs above 255 for an odd fade: held to 0..255. A fade of
      // one frame has no middle and no black.
      if (h > 0) DrawBlackCover(game_, 255 - FadeAlpha(std::abs(std::int64_t{counter_} - h), h));
    } else if (current_) {
      current_->Draw(-panX_, -panY_, 0xFFFFFFFFu, 0, 0, 0, true);
    }
    if (overlay_) {
      viewer_->Draw("", 1.0f, 0, 0.0f);
      for (const char* name : {"戻る"_sj, "前"_sj, "次"_sj})
        if (viewer_->GetNamedControlRect(name).Contains(x, y)) viewer_->Draw(name, 1.0f, 0, 0.0f);
    }
  }
  // The switch between list and viewer passes through black (not with a fade of one frame).
  int a = h > 0 ? 255 - FadeAlpha(std::abs(std::int64_t{blend_} - h), h) : 0;
  a = std::clamp(a, 0, 255);
  // The darker cover wins instead of adding up, so leaving while the viewer is still blending out
  // does not brighten the screen.
  if (state_ == kFadeIn) a = std::max(a, FadeAlpha(std::int64_t{f} - counter_, f));
  if (state_ == kFadeOut) a = std::max(a, FadeAlpha(counter_, f));
  DrawBlackCover(game_, a);
}
