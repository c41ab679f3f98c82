/*
 * Runs the music room from one designated track, held as page_ and cursor_, and a separate scroll
 * position, first_. Pointer, keys and step buttons move the designated track, and PlayTrack plays
 * whichever one is designated when it is called. Drawing and hit testing both build a fresh
 * MusicListGeometry from the layout, font and row count, so what is drawn and what is clicked
 * agree. Update moves the state from fade-in to idle, and after OnCancel through the fade-out to
 * the title; apart from the button release, input takes effect only while idle.
 */
#include "screens/music_room_screen.h"

#include <algorithm>

#include "game/game.h"
#include "game/system_screen.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"
#include "platform/paths.h"

namespace {

// Saturates at the int limits, so that sums formed in 64 bits cannot wrap when they return to int.
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// At least one line counts as visible, even when the list is shorter than a line. With a list 200
// high, lines of 24 and 30 pieces, visible is 8, bar and track are set, and the track is 6 x 24 =
// 144 long, between two arrow boxes one line high.
MusicListGeometry::MusicListGeometry(const Rect& r, int l, int n) : list(r), lineHeight(std::max(l, 0)), rows(std::max(n, 0)) {
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  visible = lineHeight > 0 ? static_cast<int>(std::clamp<std::int64_t>(height / lineHeight, 1, INT32_MAX)) : 1;
  bar = lineHeight > 0 && rows > visible;
  track = bar && visible >= 3;
}

// Ends at the last whole line: a list 200 high with lines of 24 ends 192 below its top, and the 8
// left over take no clicks.
int MusicListGeometry::Bottom() const { return Clamp(std::int64_t{list.top} + std::int64_t{visible} * lineHeight); }

// Maps a first line to pixels below the upper arrow. Without a track, top and bottom give the same
// value, so the thumb has no height.
int MusicListGeometry::ThumbTop(int first) const {
  if (!track || rows <= 0) return list.top + lineHeight;
  return Clamp(std::int64_t{list.top} + lineHeight + std::int64_t{TrackLength()} * first / rows);
}

// Uses the line after the last visible one. With 30 rows, 8 visible and a track of 144, first 0
// ends the thumb at 24 + 38 = 62 below the list top, and the last scroll position, 22, ends it at
// 168, exactly where the lower arrow begins.
int MusicListGeometry::ThumbBottom(int first) const {
  if (!track || rows <= 0) return list.top + lineHeight;
  return Clamp(std::int64_t{list.top} + lineHeight + (std::int64_t{first} + visible) * TrackLength() / rows);
}

CMusicRoomScreen::CMusicRoomScreen(CGame& game) : game_(game) {
  SetBaseFolder(GetRootFolder());
  list_ = game_.GetListTable(LIST_MUSIC);
  layout_ = std::make_unique<CSceneLayout>(&game_, ResolvePath("system\\music\\bg.scn"));
  frame_ = std::make_unique<CImage32>(&game_, ResolvePath(FramePicturePath("system\\music")));
  slots_ = SlotPictures(CountNumberedControls(*layout_, "サムネイル%d"_sj));
  // Without thumbnail slots there is one page, page_ stays 0 and cursor_ alone is the row.
  pageCount_ = slots_.Count() > 0 ? ::PageCount(Rows(), slots_.Count()) : 1;
  if (slots_.Count() > 0) SetPage(0);
  std::int64_t unlocked = 0;
  for (int row = 0; row < Rows(); ++row) unlocked += Unlocked(row) ? 1 : 0;
  completion_ = Percent(unlocked, Rows());
  game_.ResetFrameClock();
}

CMusicRoomScreen::~CMusicRoomScreen() {
  game_.ReleasePointer();
  game_.ResetFrameClock();
}

int CMusicRoomScreen::Rows() const { return list_ ? list_->GetRowCount() : 0; }

// The range test comes first, so a missing list (no rows) or an empty slot past the last piece
// counts as locked and the flags are never asked for a row outside the list.
bool CMusicRoomScreen::Unlocked(std::int64_t track) const {
  return track >= 0 && track < Rows() && game_.GetListSeenFlags(LIST_MUSIC, static_cast<int>(track)) != 0;
}

// With 6 slots, page 2 and cursor 3 give track 15. The result can lie past the last row when the
// cursor is on an empty slot of the last page.
int CMusicRoomScreen::Track() const {
  return Clamp(slots_.Count() > 0 ? std::int64_t{page_} * slots_.Count() + cursor_ : cursor_);
}

MusicListGeometry CMusicRoomScreen::Geometry() const {
  const CGlyphCache* font = game_.GlyphCache(FONT_100);
  return MusicListGeometry(layout_->GetNamedControlRect("ファイル"_sj), font ? font->CellSize() : 0, Rows());
}

// Leaves cursor_ alone and does not check the page; callers keep it in range and set the cursor
// themselves where it has to move.
void CMusicRoomScreen::SetPage(int page) {
  page_ = page;
  const int column = list_ ? list_->FindColumn("サムネイル"_sj) : -1;
  slots_.Load(game_, page, Rows(), BlankImagePath("system\\music\\mu_blank"),
              [&](int n) { return list_->GetCell(n, column, ""); });
}

void CMusicRoomScreen::PlayTrack() {
  if (state_ != kIdle) return;
  const int t = Track();
  if (!Unlocked(t)) return;
  // Set again before resolving, since the paths in the list are relative to the root and the base
  // folder is shared state.
  SetBaseFolder(GetRootFolder());
  game_.PlayAudio(ResolvePath(list_->GetCell(t, list_->FindColumn("ファイル"_sj), "")), CHANNEL_BGM, true, false, 0, 100,
                  false);
  std::string picture = list_->GetCell(t, list_->FindColumn("画像"_sj), "");
  // A piece without a picture of its own shows its thumbnail instead.
  if (picture.empty()) picture = list_->GetCell(t, list_->FindColumn("サムネイル"_sj), "");
  picture_ = std::make_unique<CImage32>(&game_, ResolvePath(picture));
  game_.MarkAllDirty();
}

// Expects a track from 0 to the last row. With 6 slots, track 15 becomes page 2, cursor 3; the
// pictures are reloaded only if the page differs.
void CMusicRoomScreen::Designate(int track) {
  const int s = slots_.Count();
  if (s > 0) {
    if (track / s != page_) SetPage(track / s);
    cursor_ = track % s;
  } else {
    cursor_ = track;
  }
  game_.MarkAllDirty();
}

// Scrolls just far enough to show the track: with 8 visible lines and first_ 0, track 10 sets
// first_ to 3, making it the bottom line. The last clamp also covers a track past the end of the
// list.
void CMusicRoomScreen::ScrollToTrack() {
  const MusicListGeometry g = Geometry();
  const int t = Track();
  if (first_ > t) first_ = std::max(t, 0);
  if (g.rows > g.visible && std::int64_t{first_} < std::int64_t{t} - g.visible + 1) first_ = t - g.visible + 1;
  first_ = std::clamp(first_, 0, g.MaxFirst());
}

void CMusicRoomScreen::StepTrack(int direction) {
  const int rows = Rows();
  if (rows <= 0) return;
  const int c = std::clamp(Track(), 0, rows - 1);
  int t = c;
  // One lap at most: back at the start, no other piece is unlocked.
  for (int i = 0; i < rows; ++i) {
    // Adding rows keeps the dividend from going negative: of 5 rows, a step of -1 from 0 gives 4.
    t = static_cast<int>((std::int64_t{t} + rows + direction) % rows);
    if (t == c) return;
    if (Unlocked(t)) break;
  }
  if (!Unlocked(t) || t == c) return;
  Designate(t);
  ScrollToTrack();
  PlayTrack();
}

int CMusicRoomScreen::Update(int frames, int x, int y) {
  switch (state_) {
    case kFadeIn:
      game_.MarkAllDirty();
      if (fade_.Step(frames)) {
        state_ = kIdle;
        fade_.Restart();
      }
      break;
    case kIdle:
      // These buttons are drawn only under the pointer, so their areas are redrawn while idle to
      // follow it.
      for (const char* name : {"前"_sj, "次"_sj, "戻る"_sj, "再生"_sj, "停止"_sj, "前の曲"_sj, "次の曲"_sj})
        layout_->Invalidate(name);
      break;
    case kFadeOut:
      game_.MarkAllDirty();
      // Nothing after this call touches a member, which must stay so because the screen is being
      // replaced.
      if (fade_.Step(frames)) game_.SetMode(MODE_TITLE);  // the title replaces this screen
      break;
  }
  return 1;
}

void CMusicRoomScreen::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (state_ != kIdle) return;
  const MusicListGeometry g = Geometry();
  if (game_.IsPointerCaptured()) {
    const std::int64_t span = std::int64_t{g.list.bottom} - g.list.top - 2 * std::int64_t{g.lineHeight};
    if (!g.track || span <= 0) return;
    // Computed from where the drag began, not from the last move, so rounding does not add up.
    // With 30 rows and a span of 152, pulling 38 down moves the list 7 lines.
    first_ = static_cast<int>(std::clamp<std::int64_t>(dragFirst_ + (std::int64_t{y} - dragY_) * g.rows / span, 0, g.MaxFirst()));
    game_.MarkAllDirty();
    return;
  }
  const int right = g.bar ? g.list.right - g.lineHeight : g.list.right;
  if (g.lineHeight > 0 && g.list.left <= x && x < right && g.list.top <= y && y < g.Bottom()) {
    const std::int64_t t = first_ + (std::int64_t{y} - g.list.top) / g.lineHeight;
    if (t < g.rows && t != Track()) Designate(static_cast<int>(t));
  }
  // Hovering a slot designates it, even an empty one; PlayTrack then refuses it as locked.
  for (int i = 0; i < slots_.Count(); ++i)
    if (layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, i).c_str()).Contains(x, y) && i != cursor_) {
      cursor_ = i;
      game_.MarkAllDirty();
    }
}

void CMusicRoomScreen::OnLButtonDown(std::uint32_t flags, int x, int y) {
  if (state_ != kIdle) return;
  auto in = [&](const std::string& name) { return layout_->GetNamedControlRect(name.c_str()).Contains(x, y); };
  if (in("前"_sj) && page_ > 0) SetPage(page_ - 1);
  if (in("次"_sj) && page_ < pageCount_ - 1) SetPage(page_ + 1);
  if (in("戻る"_sj)) OnCancel();
  // OnCancel has just started the fade-out; without this test the same click could still stop the
  // music or scroll the list.
  if (state_ != kIdle) return;
  if (in("再生"_sj)) PlayTrack();
  if (in("停止"_sj)) {
    game_.FadeOutChannel(CHANNEL_BGM, 0);
    picture_.reset();
    game_.MarkAllDirty();
  }
  if (in("前の曲"_sj) || in("次の曲"_sj)) StepTrack(in("次の曲"_sj) ? 1 : -1);
  for (int j = 0; j < pageCount_ && slots_.Count() > 0; ++j)
    if (in(NumberedName("ページ%d"_sj, j))) SetPage(j);
  // Testing the cursor's slot is enough, because the pointer's move onto a slot has already put
  // the cursor there.
  if (slots_.Count() > 0 && in(NumberedName("サムネイル%d"_sj, cursor_))) PlayTrack();
  ClickList(x, y);
}

// The arrows are tested before the track, so they work on a bar without one. A click beside the
// thumb moves by visible - 1 lines, keeping one in view: with 8 visible, first_ 10 becomes 3 or
// 17.
void CMusicRoomScreen::ClickList(int x, int y) {
  const MusicListGeometry g = Geometry();
  if (g.lineHeight <= 0) return;
  const Rect& r = g.list;
  if (g.bar && r.right - g.lineHeight <= x && x < r.right && r.top <= y && y < g.Bottom()) {
    if (y < r.top + g.lineHeight) first_ = std::max(first_ - 1, 0);
    else if (y >= g.Bottom() - g.lineHeight) first_ = std::min(first_ + 1, g.MaxFirst());
    else if (!g.track) return;
    else if (y < g.ThumbTop(first_)) first_ = std::max(first_ - g.visible + 1, 0);
    else if (y >= g.ThumbBottom(first_)) first_ = std::min(first_ + g.visible - 1, g.MaxFirst());
    else {
      dragFirst_ = first_;
      dragX_ = x;
      dragY_ = y;
      game_.CapturePointer();
    }
    game_.MarkAllDirty();
    return;
  }
  // A click on a line plays the piece it designates.
  const int right = g.bar ? r.right - g.lineHeight : r.right;
  if (r.left <= x && x < right && r.top <= y && y < g.Bottom()) {
    const std::int64_t t = first_ + (std::int64_t{y} - r.top) / g.lineHeight;
    if (t < g.rows) {
      Designate(static_cast<int>(t));
      PlayTrack();
    }
  }
}

void CMusicRoomScreen::OnLButtonUp(std::uint32_t flags, int x, int y) { game_.ReleasePointer(); }

int CMusicRoomScreen::OnKeyDown(int key, int repeat, std::uint32_t flags) {
  if (state_ != kIdle) return 1;
  game_.MarkAllDirty();
  const int s = slots_.Count();
  switch (key) {
    case host::vk::kUp:
    case host::vk::kLeft:
      if (cursor_ > 0) --cursor_;
      else if (page_ > 0) {
        // Going back a page lands on its last slot, and going forward on the first, so the keys
        // run through the tracks in order.
        SetPage(page_ - 1);
        cursor_ = std::max(s - 1, 0);
      }
      break;
    case host::vk::kDown:
    case host::vk::kRight:
      if (s == 0) {
        if (cursor_ < Rows() - 1) ++cursor_;
      } else if (cursor_ < s - 1) {
        ++cursor_;
      } else if (page_ < pageCount_ - 1) {
        cursor_ = 0;
        SetPage(page_ + 1);
      }
      break;
    case host::vk::kReturn:
    case host::vk::kSpace:
      PlayTrack();
      return 1;
    default:
      break;
  }
  ScrollToTrack();
  return 1;
}

int CMusicRoomScreen::OnCancel() {
  // Only an idle screen can leave, so a second cancel does not restart the fade-out.
  if (state_ == kIdle) {
    game_.ReleasePointer();
    state_ = kFadeOut;
    fade_.Restart();
    game_.PlaySe("キャンセルSE"_sj);
  }
  return 1;
}

void CMusicRoomScreen::Draw(int x, int y) {
  layout_->Draw("", 1.0f, 0, 0.0f);
  const int s = slots_.Count();
  for (int i = 0; i < s; ++i) {
    const std::int64_t t = std::int64_t{page_} * s + i;
    // Leaves out only the slots of locked pieces; slots past the last piece are still drawn.
    if (t >= Rows() || Unlocked(t)) BlitIntoRect(slots_.At(i), layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, i).c_str()));
  }
  if (s > 0) DrawSlotFrame(game_, frame_.get(), layout_->GetNamedControlRect(NumberedName("サムネイル%d"_sj, cursor_).c_str()));
  const MusicListGeometry g = Geometry();
  CGlyphCache* small = game_.GlyphCache(FONT_50);
  CGlyphCache* text = game_.GlyphCache(FONT_75);
  if (!g.list.Empty() && g.lineHeight > 0) {
    const int l = g.lineHeight, top = g.list.top, bottom = g.Bottom();
    int right = g.list.right;
    if (g.bar) {
      game_.FillRect(right - l, top, right, bottom, 0x80C0C0C0u);
      if (g.track) game_.FillRect(right - l + 2, g.ThumbTop(first_), right - 2, g.ThumbBottom(first_), 0xFFC0C0C0u);
      game_.FillRect(right - l + 2, top + 2, right - 2, top + l - 2, 0xFFC0C0C0u);
      game_.FillRect(right - l + 2, bottom - l + 2, right - 2, bottom - 2, 0xFFC0C0C0u);
      if (small) {
        // Centres a 12 x 12 box in the arrow square: with lines of 24 it starts 6 in from the left
        // and from the top.
        small->DrawString(right - (l + 12) / 2, (l + 2 * top - 12) / 2, "▲"_sj, 0xFFFFFFFFu);
        small->DrawString(right - (l + 12) / 2, (2 * bottom - l - 12) / 2, "▼"_sj, 0xFFFFFFFFu);
      }
      // From here on the highlight and the titles stop at the bar's left edge.
      right -= l;
    }
    // Negative or beyond visible when the designated track is scrolled out of view; no highlight
    // is drawn then.
    const std::int64_t line = std::int64_t{Track()} - first_;
    if (line >= 0 && line < g.visible) {
      const int y0 = Clamp(top + line * l);
      game_.FillRect(g.list.left, y0, right, y0 + l, 0x80FFFFFFu);
    }
    const int h = text ? text->CellSize() : 0;
    const int titleColumn = list_ ? list_->FindColumn("タイトル"_sj) : -1;
    const std::uint32_t colour = game_.Settings().fontColor;
    for (int j = 0; j < g.visible && std::int64_t{first_} + j < g.rows && text; ++j) {
      const int row = first_ + j;
      const int y0 = top + j * l + (l - h) / 2;
      if (Unlocked(row)) {
        text->DrawString(g.list.left + l, y0, list_->GetCell(row, titleColumn, ""), colour);
      } else {
        const std::string none = "-- ＮＯ ＤＡＴＡ --"_sj;
        const int w = text->MeasureString(none).cx;
        text->DrawString(g.list.left + (right - g.list.left - w) / 2, y0, none, colour);
      }
    }
  }
  auto hovered = [&](const char* name) { return layout_->GetNamedControlRect(name).Contains(x, y); };
  if (hovered("戻る"_sj)) layout_->Draw("戻る"_sj, 1.0f, 0, 0.0f);
  // The page buttons light up under the same page limits that OnLButtonDown applies to their
  // clicks.
  if (hovered("前"_sj) && page_ > 0) layout_->Draw("前"_sj, 1.0f, 0, 0.0f);
  if (hovered("次"_sj) && page_ < pageCount_ - 1) layout_->Draw("次"_sj, 1.0f, 0, 0.0f);
  for (const char* name : {"再生"_sj, "停止"_sj, "前の曲"_sj, "次の曲"_sj})
    if (hovered(name)) layout_->Draw(name, 1.0f, 0, 0.0f);
  layout_->Draw(NumberedName("ページ%d"_sj, page_).c_str(), 1.0f, 0, 0.0f);
  layout_->Draw("ページ"_sj, 1.0f, page_, 0.0f);
  if (picture_) BlitIntoRect(picture_.get(), layout_->GetNamedControlRect("画像"_sj));
  DrawPercentDigits(*layout_, completion_);
  // The cover has to come last, so that it darkens everything drawn before it.
  if (state_ == kFadeIn) DrawBlackCover(game_, fade_.InAlpha());
  if (state_ == kFadeOut) DrawBlackCover(game_, fade_.OutAlpha());
}
